// Every setting the system reads from `sch`: its type, how a value of another type is
// read, its default and whether an option control saves the default at once.
#pragma once

#include "lib/settings.h"

#include <QString>

#include <optional>
#include <vector>

namespace lumhold::lib {

enum class Conversion {
    None,           // used as stored
    LeadingNumber,  // older files hold it as text: the number the text begins with
    Default,        // missing or of another type: the default
};

enum class DefaultKind {
    None,   // no default
    Value,  // `value`
    Today,  // today's date, from the clock service
};

// Who keeps a setting.
enum class SettingGroup {
    SettingsForm,  // edited in the settings form
    Carried,       // carried by the settings form without a control
    Option,        // an option a single form keeps
};

struct SettingInfo {
    QString name;
    SettingGroup group = SettingGroup::SettingsForm;
    // The setting's type; nothing for the settings carried as stored (s_sttl, ...).
    std::optional<SettingType> type;
    Conversion conversion = Conversion::None;
    DefaultKind defaultKind = DefaultKind::None;
    SettingValue value = QString();  // the default when defaultKind is Value
    bool saveDefaultAtOnce = false;  // an option control saves the default when missing
    QString caption;                 // the settings form's caption, or the control's
};

const std::vector<SettingInfo>& settingCatalog();
// The catalog entry of a setting (case does not matter), or nullptr.
const SettingInfo* findSetting(const QString& name);
// The setting's default now, or nothing.
std::optional<SettingValue> defaultOf(const SettingInfo& info);

}  // namespace lumhold::lib
