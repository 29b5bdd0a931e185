// The main menu's choice logic and exit question.
#include "shell/menu.h"

#include "lib/settings.h"
#include "lib/ui.h"

#include <cmath>

namespace lumhold::shell {

namespace menutext {

QString notBuilt(const MenuEntry& entry, const MenuChoice& choice) {
    return QStringLiteral("「%1」的作業畫面（%2）尚未完成，暫時無法使用。")
        .arg(entry.caption, choice.form);
}

QString noPeriods() {
    return QStringLiteral("設定檔中沒有[每天統計節數]，請先在「公用變數設定」中設定。");
}

}  // namespace menutext

StoredPeriods readStoredPeriods() {
    text::Result<lib::Settings> s = lib::readSettings();
    if (!s) {
        return {std::nullopt, s.status().message()};
    }
    const std::optional<double> n = s->number(QStringLiteral("s_pind"));
    if (!n || !std::isfinite(*n)) {
        return {};
    }
    // Only the comparisons with 5 and 8 matter; a fraction counts as the periods begun.
    return {static_cast<int>(std::clamp(std::ceil(*n), -1000.0, 1000.0)), {}};
}

MenuController::MenuController(const FormRegistry& registry, FormHost& host,
                               PeriodsReader readPeriods)
    : registry_(registry), host_(host), readPeriods_(std::move(readPeriods)) {}

ChoiceResult MenuController::choose(int index) {
    const MenuEntry* entry = menuEntry(index);
    if (entry == nullptr || !entry->opensForm()) {
        return {};
    }

    // The stored settings decide, not what a form applied for this run only.
    const StoredPeriods stored = readPeriods_();
    if (!stored.readError.isEmpty()) {
        lib::ui().stop(lib::kBoxTitle, stored.readError);
        return {ChoiceOutcome::SettingsFailed,
                MenuChoice{entry->form, entry->folder, entry->modal}};
    }
    if (entry->periods != PeriodRule::None && !stored.periods.has_value()) {
        lib::ui().stop(lib::kBoxTitle, menutext::noPeriods());
        return {ChoiceOutcome::SettingsFailed,
                MenuChoice{entry->form, entry->folder, entry->modal}};
    }

    const MenuChoice choice = menuChoice(*entry, stored.periods.value_or(0));
    const FormFactory* factory = registry_.factory(choice.form);
    if (factory == nullptr) {
        lib::ui().message({lib::kBoxTitle, lib::Icon::None, lib::Buttons::Ok,
                           menutext::notBuilt(*entry, choice)});
        return {ChoiceOutcome::NotBuilt, choice};
    }
    std::unique_ptr<QWidget> form = (*factory)();
    if (form == nullptr) {
        return {ChoiceOutcome::NotOpened, choice};
    }
    if (choice.modal) {
        host_.runModal(std::move(form));
    } else {
        host_.showModeless(std::move(form));
    }
    return {ChoiceOutcome::Opened, choice};
}

bool MenuController::confirmExit() const {
    return lib::ui().askYesNo(lib::kBoxTitle, menutext::kExitQuestion, lib::Icon::Warning);
}

}  // namespace lumhold::shell
