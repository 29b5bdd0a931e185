// The main menu's logic, apart from its widget: what choosing an entry does and the exit
// question. It reads the stored periods a day before every choice, opens the entry's form
// through the form registry and a form host, and talks to the person only through ui().
#pragma once

#include "shell/formhost.h"
#include "shell/formregistry.h"
#include "shell/menutable.h"

#include <QString>

#include <functional>
#include <optional>

namespace lumhold::shell {

// What a choice needs of the settings file, read afresh: the stored periods a day, or why
// it could not be had. `readError` set means the file itself could not be read; otherwise
// an empty `periods` means the file holds no periods a day.
struct StoredPeriods {
    std::optional<int> periods;
    QString readError;
};

// The program's reading: the settings file `sch` of the session, read whole, and its
// `s_pind` as a number (an older file's text read as the number it begins with).
StoredPeriods readStoredPeriods();

enum class ChoiceOutcome {
    Nothing,         // the root, a group, entry 10, or an index outside the tree
    Opened,          // the form was opened (and, when modal, has closed again)
    NotBuilt,        // no form of that name is registered; a plain box said so
    NotOpened,       // the form could not open; it said why itself
    SettingsFailed,  // the settings could not be read; a stop box said why
};

struct ChoiceResult {
    ChoiceOutcome outcome = ChoiceOutcome::Nothing;
    MenuChoice choice;  // the form the entry stands for, when it stands for one
};

// The texts the menu shows, in one place.
namespace menutext {
inline const QString kCaption = QStringLiteral("學生生活管理系統");
inline const QString kExitButton = QStringLiteral("離開");  // with the access letter X
inline const QString kExitQuestion = QStringLiteral("要離開了嗎?別忘了要定期備份資料哦!");
// Not the section's own texts: said where the program cannot do what the entry asks.
QString notBuilt(const MenuEntry& entry, const MenuChoice& choice);
QString noPeriods();
}  // namespace menutext

class MenuController {
  public:
    using PeriodsReader = std::function<StoredPeriods()>;

    // `registry` and `host` must outlive the controller.
    MenuController(const FormRegistry& registry, FormHost& host, PeriodsReader readPeriods);

    // Chooses the entry at `index`: reads the settings, then opens the entry's form by the
    // menu's table (modal ones return only when closed). Every entry that opens a form
    // reads the settings first; the daily-entry entries take their form from the periods.
    ChoiceResult choose(int index);

    // The exit question; true when the person answered Yes.
    bool confirmExit() const;

  private:
    const FormRegistry& registry_;
    FormHost& host_;
    PeriodsReader readPeriods_;
};

}  // namespace lumhold::shell
