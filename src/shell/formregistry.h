// The one registry through which the main menu opens forms: a form's name (as the menu's
// table names it: "pubvar", "awph", "absence1", ...) to a factory that makes a new window
// of that form, opened with no arguments.
//
// Each layer that builds forms registers them from one function of its own, one call per
// form, for example
//
//     void registerForms(shell::FormRegistry& registry) {
//         registry.registerForm("awph", [] { return std::make_unique<PhraseWindow>(...); });
//     }
//
// and the program calls those functions once at start-up, before the menu opens. A name
// that nobody registered makes the menu say that the form is not built yet.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace lumhold::shell {

// Makes a new, unparented window of a form. Whoever opens it (the menu's form host) takes
// it over, shows it, and deletes it when it closes. Null when the form could not open
// (its data could not be read, say); it has then told the person why itself.
using FormFactory = std::function<std::unique_ptr<QWidget>()>;

class FormRegistry {
  public:
    // Registers `factory` under `name`. Returns false, keeping the first factory, when the
    // name is taken already: two forms claiming one name is a fault of the program.
    bool registerForm(const QString& name, FormFactory factory);

    bool contains(const QString& name) const { return factories_.count(name) != 0; }

    // The factory of `name`, or null when no form of that name is registered.
    const FormFactory* factory(const QString& name) const;

    // Makes a window of `name`; null when none is registered or the form did not open.
    std::unique_ptr<QWidget> create(const QString& name) const;

    // The registered names, sorted.
    QStringList names() const;

    // Removes `name`; true when it was registered. For tests that stand in a form.
    bool unregisterForm(const QString& name) { return factories_.erase(name) != 0; }

  private:
    std::map<QString, FormFactory> factories_;
};

// The program's registry, which the menu opens its forms from.
FormRegistry& formRegistry();

}  // namespace lumhold::shell
