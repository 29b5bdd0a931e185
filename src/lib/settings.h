// The settings file `sch`: one file in the suite root holding a set of named settings,
// each a text, a number or a date. Every use reads the whole file afresh and every
// change writes the whole set back, so what one form or workstation saves is what the
// next use anywhere sees.
//
// File layout (UTF-8, one setting a line, in the order the file holds them):
//
//     lumhold-settings 1              the first line, always
//     <name> TAB <type> TAB <value>   type C text, N number, D date
//
// Text values escape backslash, tab, line feed and carriage return as \\ \t \n \r and
// keep every blank they hold. Numbers are written in their shortest exact decimal form
// ("8", "0.5", "-3"). Dates are yyyy-MM-dd, or empty for the empty date. Empty lines
// are skipped. Anything else is damage, reported with the file name and line.
#pragma once

#include "text/result.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace lumhold::lib {

using text::Result;
using text::Status;

enum class SettingType { Text, Number, Date };

using SettingValue = std::variant<QString, double, QDate>;

SettingType typeOf(const SettingValue& v);

// The number a text begins with, the way the settings of older files that hold numbers
// as text are read: leading blanks skipped, an optional sign, digits with an optional
// fraction; 0 when the text does not begin with a number ("  8節" gives 8, "abc" 0).
double leadingNumber(const QString& text);

class Settings {
  public:
    struct Entry {
        QString name;
        SettingValue value;
        bool operator==(const Entry&) const = default;
    };

    // Reads the whole file. NotFound when it does not exist, IOError when it cannot be
    // read, Corruption (naming the file and line) when it is not a settings file.
    static Result<Settings> read(const QString& path);
    // Writes the whole set to a new file and renames it over `path`, so a failure at
    // any point leaves the old file as it was. IOError naming the file on failure.
    Status write(const QString& path) const;

    static Result<Settings> parse(const QByteArray& bytes, const QString& fileName);
    QByteArray format() const;

    // Names are matched without regard to case and kept as first written.
    bool contains(const QString& name) const;
    std::optional<SettingValue> value(const QString& name) const;
    // Replaces the setting's value (and type) where it stands, or appends it.
    void set(const QString& name, SettingValue value);
    bool remove(const QString& name);
    const std::vector<Entry>& entries() const { return entries_; }

    // The value when it is held with that type, else nothing. A number held as text
    // is read by leadingNumber() for the settings that older files hold so (the
    // catalog's LeadingNumber settings), and is no number for any other setting.
    std::optional<QString> text(const QString& name) const;
    std::optional<double> number(const QString& name) const;
    std::optional<QDate> date(const QString& name) const;

    // The value of that type, else the catalog's default (missing, or of another
    // type); nothing when the catalog gives no default.
    std::optional<QString> textOrDefault(const QString& name) const;
    std::optional<double> numberOrDefault(const QString& name) const;
    std::optional<QDate> dateOrDefault(const QString& name) const;

    bool operator==(const Settings&) const = default;

  private:
    std::vector<Entry>::const_iterator find(const QString& name) const;
    std::vector<Entry> entries_;
};

// What the settings form does to an older file when it opens, in memory only: every
// LeadingNumber setting that is not a number becomes the number its text begins with
// (0 when it is missing or not text), and every setting with a Default conversion that
// is missing or of another type gets its default (s_abs9 0, s_limit 21, s_dhsco 98,
// s_a2u_lim 55, s_ttl_m 20 blanks, s_awdate today).
void convertOlderValues(Settings& s);

// The settings held with a type the catalog cannot read them as (a number held as a
// date, say): InvalidArgument naming the file and each such setting, as the start-up
// shows it; the forms would find those settings missing. Settings the catalog replaces
// by their default when they are of another type pass.
Status checkSettingTypes(const Settings& s, const QString& path);

// --- the settings file of the running installation ---

// The file `sch` in the session's root folder.
QString settingsPath();
// Reads it whole.
Result<Settings> readSettings();
// Writes the set whole.
Status saveSettings(const Settings& s);
// Reads the file, lets `change` set what it sets, and saves the whole set.
Status changeSettings(const std::function<void(Settings&)>& change);

// An option control opening: reads the file and gives the setting's value when it is
// of its catalog type; otherwise `fallback` (when given) or the catalog's default, and
// when the catalog marks the default as saved at once, saves the set with it first.
// InvalidArgument when there is neither a value of the type nor a default.
Result<SettingValue> readOption(const QString& name,
                                std::optional<SettingValue> fallback = std::nullopt);
// The same for a 0/1 check-box option: true for any number but 0.
Result<bool> readFlag(const QString& name);
// An option control changing: reads the file, sets the one setting and saves.
Status setOption(const QString& name, SettingValue value);
Status setFlag(const QString& name, bool on);

// --- the workstation's own configuration ---

// Settings that belong to one workstation and its user, never to the shared folder
// (a program to run, say, which nobody else may choose for this user): the user's own
// file lumhold/workstation.conf in the configuration folder ($XDG_CONFIG_HOME, else
// ~/.config).
QString workstationConfigPath();
// The text of a workstation setting; nothing when it is missing.
std::optional<QString> workstationText(const QString& name);
// Stores a workstation setting. IOError naming the file when it cannot be written.
Status setWorkstationText(const QString& name, const QString& value);

}  // namespace lumhold::lib
