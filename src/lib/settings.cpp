// Reading and writing the settings file, and the typed reads that the forms use.
#include "lib/settings.h"

#include "lib/session.h"
#include "lib/settings_catalog.h"
#include "text/clock.h"
#include "text/winpath.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>

namespace lumhold::lib {

namespace {

// parse() wants exactly this first line and format() writes it, so changing it makes existing
// settings files unreadable.
constexpr char kHeader[] = "lumhold-settings 1";
constexpr char kDateFormat[] = "yyyy-MM-dd";

// parse() checks names against this, but set() stores a name as given; a caller must pass one that
// fits, or the saved file is refused at the next read.
const QRegularExpression& namePattern() {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re;
}

// These letters must stay in step with the type branches in parse(). The final return serves only
// a value outside the enumeration.
QChar typeLetter(SettingType t) {
    switch (t) {
        case SettingType::Text:
            return QLatin1Char('C');
        case SettingType::Number:
            return QLatin1Char('N');
        case SettingType::Date:
            return QLatin1Char('D');
    }
    return QLatin1Char('C');
}

// Keeps a text on one line of the file. A raw line feed would split the entry, and a raw carriage
// return at the end would be cut off as part of the line ending. The backslash is escaped too, so
// that unescape() can restore the text exactly.
QString escape(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reverses escape(), taking a backslash and the character after it as one pair: two backslashes
// and an n give a backslash and an n, not a line feed. An unknown pair makes the whole text
// invalid.
std::optional<QString> unescape(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('\\')) {
            out += s[i];
            continue;
        }
        // Steps to the character after the backslash; a backslash at the very end has none.
        if (++i == s.size()) {
            return std::nullopt;
        }
        switch (s[i].unicode()) {
            case '\\':
                out += QLatin1Char('\\');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// Writes the fewest digits that read back as the same double, so saving a file again does not
// change its numbers: 0.1 stays "0.1".
QString formatNumber(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> parseNumber(const QString& s) {
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    // QLocale also accepts words such as "inf" and "nan", which are refused here.
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

Status damaged(const QString& fileName, int line, const QString& what) {
    return Status::corruption(
        QStringLiteral("設定檔 %1 第 %2 行損壞：%3").arg(fileName).arg(line).arg(what));
}

}  // namespace

SettingType typeOf(const SettingValue& v) {
    // The cast holds only while SettingType lists its types in the same order as the alternatives
    // of SettingValue.
    return static_cast<SettingType>(v.index());
}

// Reads the number a text starts with, after blanks, and ignores the rest: " 12人" gives 12, ".5"
// gives 0.5 and "abc" gives 0. Exponents are not part of the pattern, so "1e3" gives 1.
double leadingNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^ *([+-]?(\\d+(\\.\\d*)?|\\.\\d+))"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) {
        return 0;
    }
    return parseNumber(m.captured(1)).value_or(0);
}

Result<Settings> Settings::parse(const QByteArray& bytes, const QString& fileName) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result becomes a QString, so the type must be spelled out here;
    // with auto, hasError() would be asked before anything was decoded.
    const QString all = utf8.decode(bytes);
    if (utf8.hasError()) {
        return Status::corruption(QStringLiteral("設定檔 %1 損壞：不是 UTF-8 文字").arg(fileName));
    }
    QStringList lines = all.split(QLatin1Char('\n'));
    // One carriage return at the end is allowed, so files with Windows line endings pass. Empty
    // input splits into one empty line and fails the comparison.
    if (lines.isEmpty() ||
        lines.front().chopped(lines.front().endsWith(QLatin1Char('\r')) ? 1 : 0) !=
            QLatin1String(kHeader)) {
        return Status::corruption(QStringLiteral("設定檔 %1 損壞：第一行不是 \"%2\"")
                                      .arg(fileName, QLatin1String(kHeader)));
    }
    Settings s;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        QString line = lines[n];
        // Index 0 is the header, so index n is line n + 1 as an editor counts.
        const int lineNo = static_cast<int>(n + 1);
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        // Also passes over the empty piece after the final line feed that format() writes.
        if (line.isEmpty()) {
            continue;
        }
        // Only the first two tabs separate fields; later ones belong to the value. For s_year, N
        // and 115 parted by tabs, tab1 is 6 and tab2 is 8, so the name is characters 0 to 5, the
        // type is character 7 and the value starts at 9.
        const qsizetype tab1 = line.indexOf(QLatin1Char('\t'));
        const qsizetype tab2 = tab1 < 0 ? -1 : line.indexOf(QLatin1Char('\t'), tab1 + 1);
        if (tab2 < 0) {
            return damaged(fileName, lineNo, QStringLiteral("應為 名稱<TAB>型態<TAB>值"));
        }
        const QString name = line.left(tab1);
        const QString type = line.mid(tab1 + 1, tab2 - tab1 - 1);
        const QString raw = line.mid(tab2 + 1);
        if (!namePattern().match(name).hasMatch()) {
            return damaged(fileName, lineNo, QStringLiteral("名稱 \"%1\" 不合法").arg(name));
        }
        // contains() ignores case, so "S_YEAR" after "s_year" counts as a repeat.
        if (s.contains(name)) {
            return damaged(fileName, lineNo, QStringLiteral("%1 重複").arg(name));
        }
        SettingValue value;
        if (type == QLatin1String("C")) {
            const std::optional<QString> t = unescape(raw);
            if (!t) {
                return damaged(fileName, lineNo,
                               QStringLiteral("%1 的文字跳脫字元不合法").arg(name));
            }
            value = *t;
        } else if (type == QLatin1String("N")) {
            const std::optional<double> v = parseNumber(raw);
            if (!v) {
                return damaged(fileName, lineNo, QStringLiteral("%1 不是數字：%2").arg(name, raw));
            }
            value = *v;
        } else if (type == QLatin1String("D")) {
            const QDate d = QDate::fromString(raw, QLatin1String(kDateFormat));
            // An empty date is a legal value: it is stored as a null QDate, which still has the
            // date type and so differs from a missing setting.
            if (!raw.isEmpty() && !d.isValid()) {
                return damaged(fileName, lineNo, QStringLiteral("%1 不是日期：%2").arg(name, raw));
            }
            value = d;
        } else {
            return damaged(fileName, lineNo,
                           QStringLiteral("%1 的型態 \"%2\" 不明").arg(name, type));
        }
        s.entries_.push_back({name, std::move(value)});
    }
    return s;
}

// Writes the entries in the order held, which after parse() is the file's order. Blank lines and
// carriage returns at line ends are not kept.
QByteArray Settings::format() const {
    QString out = QLatin1String(kHeader) + QLatin1Char('\n');
    for (const Entry& e : entries_) {
        out += e.name + QLatin1Char('\t') + typeLetter(typeOf(e.value)) + QLatin1Char('\t');
        if (const QString* t = std::get_if<QString>(&e.value)) {
            out += escape(*t);
        } else if (const double* v = std::get_if<double>(&e.value)) {
            out += formatNumber(*v);
        } else {
            const QDate d = std::get<QDate>(e.value);
            // An invalid date leaves the field empty, which parse() reads back as an empty date.
            if (d.isValid()) {
                out += d.toString(QLatin1String(kDateFormat));
            }
        }
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

Result<Settings> Settings::read(const QString& path) {
    QFile f(path);
    if (!f.exists()) {
        return Status::notFound(QStringLiteral("找不到設定檔 %1").arg(path));
    }
    if (!f.open(QIODevice::ReadOnly)) {
        return Status::ioError(QStringLiteral("無法讀取設定檔 %1：%2").arg(path, f.errorString()));
    }
    const QByteArray bytes = f.readAll();
    // readAll() returns whatever it got before an error, so without this check a partly read file
    // could pass for a shorter one and lose settings at the next save.
    if (f.error() != QFileDevice::NoError) {
        return Status::ioError(QStringLiteral("無法讀取設定檔 %1：%2").arg(path, f.errorString()));
    }
    return parse(bytes, path);
}

Status Settings::write(const QString& path) const {
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a failed or
    // short write leaves the former settings file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        return Status::ioError(QStringLiteral("無法寫入設定檔 %1：%2").arg(path, f.errorString()));
    }
    const QByteArray bytes = format();
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        return Status::ioError(QStringLiteral("無法寫入設定檔 %1：%2").arg(path, f.errorString()));
    }
    return {};
}

// Names match without regard to case; the lookups, set() and remove() all go through here and so
// agree on what counts as the same setting.
std::vector<Settings::Entry>::const_iterator Settings::find(const QString& name) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

bool Settings::contains(const QString& name) const {
    return find(name) != entries_.end();
}

std::optional<SettingValue> Settings::value(const QString& name) const {
    const auto it = find(name);
    if (it == entries_.end()) {
        return std::nullopt;
    }
    return it->value;
}

void Settings::set(const QString& name, SettingValue value) {
    const auto it = find(name);
    if (it == entries_.end()) {
        entries_.push_back({name, std::move(value)});
        return;
    }
    // An existing entry keeps its place and the spelling of its name; its value may change type.
    // The index is needed because find() returns a const iterator.
    entries_[static_cast<std::size_t>(it - entries_.begin())].value = std::move(value);
}

bool Settings::remove(const QString& name) {
    const auto it = find(name);
    if (it == entries_.end()) {
        return false;
    }
    entries_.erase(it);
    return true;
}

// A missing setting and one of another type both give nullopt; a number is not turned into text.
std::optional<QString> Settings::text(const QString& name) const {
    const std::optional<SettingValue> v = value(name);
    if (!v || !std::holds_alternative<QString>(*v)) {
        return std::nullopt;
    }
    return std::get<QString>(*v);
}

std::optional<double> Settings::number(const QString& name) const {
    const std::optional<SettingValue> v = value(name);
    if (!v) {
        return std::nullopt;
    }
    if (const double* d = std::get_if<double>(&*v)) {
        return *d;
    }
    const SettingInfo* info = findSetting(name);
    // Text stands in for a number only where the catalog says so. It then always gives a number, 0
    // for "abc", so numberOrDefault() does not go on to the default.
    if (info != nullptr && info->conversion == Conversion::LeadingNumber) {
        if (const QString* t = std::get_if<QString>(&*v)) {
            return leadingNumber(*t);
        }
    }
    return std::nullopt;
}

std::optional<QDate> Settings::date(const QString& name) const {
    const std::optional<SettingValue> v = value(name);
    if (!v || !std::holds_alternative<QDate>(*v)) {
        return std::nullopt;
    }
    // An empty date comes back as an invalid QDate inside a filled optional, so dateOrDefault()
    // returns it instead of the default; callers must check isValid().
    return std::get<QDate>(*v);
}

namespace {

// Gives nullopt when the name is not in the catalog, has no default, or has a default of a type
// other than T.
template <typename T>
std::optional<T> catalogDefault(const QString& name) {
    const SettingInfo* info = findSetting(name);
    if (info == nullptr) {
        return std::nullopt;
    }
    const std::optional<SettingValue> d = defaultOf(*info);
    if (!d || !std::holds_alternative<T>(*d)) {
        return std::nullopt;
    }
    return std::get<T>(*d);
}

}  // namespace

std::optional<QString> Settings::textOrDefault(const QString& name) const {
    if (std::optional<QString> t = text(name)) {
        return t;
    }
    return catalogDefault<QString>(name);
}

std::optional<double> Settings::numberOrDefault(const QString& name) const {
    if (std::optional<double> n = number(name)) {
        return n;
    }
    return catalogDefault<double>(name);
}

std::optional<QDate> Settings::dateOrDefault(const QString& name) const {
    if (std::optional<QDate> d = date(name)) {
        return d;
    }
    return catalogDefault<QDate>(name);
}

// Brings the settings form's values to their catalog types, in memory only; the caller saves.
// Values already of the right type stay untouched, as do settings whose conversion is neither of
// the two handled below.
void convertOlderValues(Settings& s) {
    for (const SettingInfo& info : settingCatalog()) {
        if (info.group != SettingGroup::SettingsForm || !info.type) {
            continue;
        }
        const std::optional<SettingValue> v = s.value(info.name);
        const bool ofType = v && typeOf(*v) == *info.type;
        if (ofType) {
            continue;
        }
        if (info.conversion == Conversion::LeadingNumber) {
            const QString* t = v ? std::get_if<QString>(&*v) : nullptr;
            // Text such as "30天" becomes 30; a missing setting or a date becomes 0.
            s.set(info.name, t != nullptr ? leadingNumber(*t) : 0.0);
        } else if (info.conversion == Conversion::Default) {
            // Replaces a missing or wrongly typed value with the catalog default; without a
            // default the setting stays as it is.
            if (std::optional<SettingValue> d = defaultOf(info)) {
                s.set(info.name, std::move(*d));
            }
        }
    }
}

QString settingsPath() {
    // File names are matched without regard to case, as where the suite comes from: an
    // installation's "SCH" is its settings file.
    const QString root = QFileInfo(session().rootPath(QStringLiteral("sch"))).absolutePath();
    // With no match the plain "sch" path is returned, so a read reports that file as missing and a
    // save creates it.
    return text::findNoCase(root, u"sch").value_or(session().rootPath(QStringLiteral("sch")));
}

Result<Settings> readSettings() {
    return Settings::read(settingsPath());
}

Status saveSettings(const Settings& s) {
    return s.write(settingsPath());
}

// Reads the file afresh, applies `change` and writes everything back, so settings saved since an
// earlier read are kept. If the read fails, `change` is not called and nothing is written.
Status changeSettings(const std::function<void(Settings&)>& change) {
    Result<Settings> s = readSettings();
    if (!s) {
        return s.status();
    }
    change(*s);
    return saveSettings(*s);
}

// Takes the stored value if its type fits, else `fallback`, else the catalog default, and fails
// when none of them exists.
Result<SettingValue> readOption(const QString& name, std::optional<SettingValue> fallback) {
    Result<Settings> s = readSettings();
    if (!s) {
        return s.status();
    }
    const SettingInfo* info = findSetting(name);
    const std::optional<SettingValue> v = s->value(name);
    // A name without a catalog type accepts any stored type. Text is not converted here, unlike in
    // number(): "1" stored for a number setting counts as unusable and the default is taken.
    if (v && (info == nullptr || !info->type || typeOf(*v) == *info->type)) {
        return *v;
    }
    std::optional<SettingValue> d = fallback;
    if (!d && info != nullptr) {
        d = defaultOf(*info);
    }
    if (!d) {
        return Status::invalidArgument(
            QStringLiteral("設定檔 %1 缺少設定 %2").arg(settingsPath(), name));
    }
    // Writes the chosen value, `fallback` included, over a stored one of the wrong type as well.
    // If saving fails, the caller gets the error and not the value.
    if (info != nullptr && info->saveDefaultAtOnce) {
        s->set(info->name, *d);
        if (Status saved = saveSettings(*s); !saved.ok()) {
            return saved;
        }
    }
    return *d;
}

Result<bool> readFlag(const QString& name) {
    Result<SettingValue> v = readOption(name);
    if (!v) {
        return v.status();
    }
    if (const double* d = std::get_if<double>(&*v)) {
        // Any number but 0 counts as on; text and dates end in the error below.
        return *d != 0;
    }
    return Status::invalidArgument(
        QStringLiteral("設定檔 %1 的設定 %2 不是 0/1").arg(settingsPath(), name));
}

Status setOption(const QString& name, SettingValue value) {
    // Moving out of `value` is sound because changeSettings() calls the function at most once.
    return changeSettings([&](Settings& s) { s.set(name, std::move(value)); });
}

Status setFlag(const QString& name, bool on) {
    return setOption(name, on ? 1.0 : 0.0);
}

// Gathers every wrongly typed setting into one message instead of stopping at the first. Names
// without a catalog type are passed over, and so are settings that convertOlderValues() may reset
// to a default.
Status checkSettingTypes(const Settings& s, const QString& path) {
    auto typeName = [](SettingType t) {
        switch (t) {
            case SettingType::Text:
                return QStringLiteral("文字");
            case SettingType::Number:
                return QStringLiteral("數字");
            case SettingType::Date:
                break;
        }
        return QStringLiteral("日期");
    };
    QStringList wrong;
    for (const Settings::Entry& e : s.entries()) {
        const SettingInfo* info = findSetting(e.name);
        if (info == nullptr || !info->type || info->conversion == Conversion::Default) {
            continue;
        }
        const SettingType held = typeOf(e.value);
        // Follows the rule of number(): text is acceptable for a number setting only with the
        // LeadingNumber conversion.
        const bool readable = held == *info->type ||
                              (info->conversion == Conversion::LeadingNumber &&
                               held == SettingType::Text);
        if (!readable) {
            wrong << QStringLiteral("%1 應該是%2，卻存成%3")
                         .arg(e.name, typeName(*info->type), typeName(held));
        }
    }
    if (wrong.isEmpty()) {
        return {};
    }
    return Status::invalidArgument(QStringLiteral("設定檔 %1 的設定型態不對，各表單會當作沒有這些設定：\n")
                                       .arg(path) +
                                   wrong.join(u'\n'));
}

QString workstationConfigPath() {
    // The generic location does not depend on the application's name, so programs run by the same
    // user share this file.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/lumhold/workstation.conf");
}

std::optional<QString> workstationText(const QString& name) {
    QSettings conf(workstationConfigPath(), QSettings::IniFormat);
    const QVariant v = conf.value(name);
    // Only a missing key gives nullopt; a stored empty text comes back as an empty string.
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

Status setWorkstationText(const QString& name, const QString& value) {
    QSettings conf(workstationConfigPath(), QSettings::IniFormat);
    conf.setValue(name, value);
    // Forces the write now, so that status() can report a failure; left to the destructor, the
    // error would be lost.
    conf.sync();
    if (conf.status() != QSettings::NoError)
        return Status::ioError(workstationConfigPath() + QStringLiteral(": cannot be written"));
    return Status();
}

}  // namespace lumhold::lib
