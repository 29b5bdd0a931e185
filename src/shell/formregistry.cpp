// The form registry: a plain map from form names to factories.
#include "shell/formregistry.h"

#include <QtGlobal>

namespace lumhold::shell {

bool FormRegistry::registerForm(const QString& name, FormFactory factory) {
    // The assertion stops a debug build; where assertions are compiled out, the check below
    // refuses the empty factory with a warning.
    Q_ASSERT_X(factory != nullptr, "FormRegistry::registerForm", "empty factory");
    if (factory == nullptr) {
        qWarning("form %s registered without a factory", qPrintable(name));
        return false;
    }
    if (factories_.count(name) != 0) {
        qWarning("form %s registered twice; the first registration stays", qPrintable(name));
        return false;
    }
    factories_.emplace(name, std::move(factory));
    return true;
}

const FormFactory* FormRegistry::factory(const QString& name) const {
    auto it = factories_.find(name);
    // The pointer leads into the map's own entry. Later registrations leave it valid, but
    // unregistering the name does not.
    return it == factories_.end() ? nullptr : &it->second;
}

std::unique_ptr<QWidget> FormRegistry::create(const QString& name) const {
    const FormFactory* f = factory(name);
    if (f == nullptr) {
        return nullptr;
    }
    return (*f)();
}

// std::map iterates in key order, which is what makes the list sorted.
QStringList FormRegistry::names() const {
    QStringList out;
    for (const auto& entry : factories_) {
        out.append(entry.first);
    }
    return out;
}

FormRegistry& formRegistry() {
    // Built on the first call, so it is ready whenever the first form registers.
    static FormRegistry registry;
    return registry;
}

}  // namespace lumhold::shell
