// The settings form's logic: its controls, the working copies and the three buttons.
#include "shell/pubvar.h"

#include "lib/ui.h"
#include "shell/app_window.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <cmath>

namespace lumhold::shell {

namespace {

using lib::SettingValue;

const QString kYear = QStringLiteral("s_year");
const QString kSemester = QStringLiteral("s_ul");
const QString kExam = QStringLiteral("s_exam");
const QString kTitle = QStringLiteral("s_ttl");

// The school years the year spinner offers; a stored year outside them is shown as it
// is. Below kFirstYear the keys still hold it, so it is only asked about before a save;
// outside kFirstKeyedYear..kLastYear it gives no term keys at all.
constexpr int kFirstYear = text::kFirstFullRocYear;
constexpr int kLastYear = text::kLastFullRocYear;
constexpr int kFirstKeyedYear = 1;

// The "幾次扣一分" settings the conduct computation divides by. It takes 0 as "costs
// nothing" (schools set 喪假 and 公假 so), but a negative count would turn every absence
// into points gained. `s_abs9` is shown there and never counted.
const QStringList kDivisors = {"s_abs1", "s_abs2", "s_abs3", "s_abs4",
                               "s_abs5", "s_abs6", "s_abs7", "s_abs8"};

std::optional<double> asNumber(const std::optional<SettingValue>& v) {
    if (v) {
        if (const double* d = std::get_if<double>(&*v)) {
            return *d;
        }
    }
    return std::nullopt;
}

// A whole number held as a number or, as older files hold the term, as text.
std::optional<int> asWhole(const std::optional<SettingValue>& v) {
    if (!v) {
        return std::nullopt;
    }
    if (const double* d = std::get_if<double>(&*v)) {
        if (std::isfinite(*d) && std::floor(*d) == *d && std::fabs(*d) < 1e6) {
            return static_cast<int>(*d);
        }
        return std::nullopt;
    }
    if (const QString* t = std::get_if<QString>(&*v)) {
        bool ok = false;
        const int n = t->trimmed().toInt(&ok);
        if (ok) {
            return n;
        }
    }
    return std::nullopt;
}

QString shown(const SettingValue& v) {
    if (const double* d = std::get_if<double>(&v)) {
        return QString::number(*d, 'g', 15);
    }
    if (const QString* t = std::get_if<QString>(&v)) {
        return *t;
    }
    return std::get<QDate>(v).toString(Qt::ISODate);
}

const PubvarField* fieldOf(const QString& setting) {
    for (const PubvarField& f : pubvarFields()) {
        if (f.setting == setting) {
            return &f;
        }
    }
    return nullptr;
}

QString captionOf(const QString& setting) {
    const PubvarField* f = fieldOf(setting);
    return f != nullptr ? f->caption : setting;
}

}  // namespace

const std::vector<PubvarField>& pubvarFields() {
    using C = PubvarControl;
    static const std::vector<PubvarField> fields = {
        {"[全銜]", "s_ttl", C::Text, {}, {}},
        {"[學年度]", "s_year", C::Year, {}, {}},
        {"[學期]", "s_ul", C::Options, {"上學期", "下學期"}, {}},
        {"[部別]",
         "s_dir",
         C::Options,
         {"綜合高中(日)", "綜合高中(補校)", "職校(日)", "職校(補校)", "實用技能班(秋)",
          "實用技能班(春)"},
         {}},
        {"[學校簡稱]", "s_ttle3c", C::Text, {}, {}},
        {"[學校代碼]", "s_ttlno", C::Text, {}, {}},
        {"[每週統計天數]", "s_dinw", C::Number, {}, {}},
        {"[每天統計節數]", "s_pind", C::Number, {}, {}},
        {"[地址]", "s_addc", C::Text, {}, {}},
        {"[電話]", "s_tel", C::Text, {}, {}},
        {"[傳真]", "s_fax", C::Text, {}, {}},
        {"[大功過一次扣幾分]", "s_awpu1", C::Number, {}, {}},
        {"[小功過一次扣幾分]", "s_awpu2", C::Number, {}, {}},
        {"[嘉獎警告一次扣幾分]", "s_awpu3", C::Number, {}, {}},
        {"[曠課幾次扣一分]", "s_abs1", C::Number, {}, {}},
        {"[遲到幾次扣一分]", "s_abs2", C::Number, {}, {}},
        {"[病假幾次扣一分]", "s_abs3", C::Number, {}, {}},
        {"[事假幾次扣一分]", "s_abs4", C::Number, {}, {}},
        {"[早午修幾次扣一分]", "s_abs7", C::Number, {}, {}},
        {"[升降旗幾次扣一分]", "s_abs8", C::Number, {}, {}},
        {"[全勤加分]", "s_xabs", C::Number, {}, {}},
        {"[留察基本分]", "s_xbas", C::Number, {}, {}},
        {"[喪假幾次扣一分]", "s_abs5", C::Number, {}, {}},
        {"[公假幾次扣一分]", "s_abs6", C::Number, {}, {}},
        {"[其他幾次扣一分]", "s_abs9", C::Number, {}, {}},
        {"[退學節數限制]", "s_limit", C::Number, {}, {}},
        {"[德行最高限制]", "s_dhsco", C::Number3, {}, {}},
        {"[學年平均及格限制]",
         "s_a2u_lim",
         C::Number3,
         {},
         "下學期60，上學期需達幾分，學年平均及格"},
        {"[助學貸款學校名稱]", "s_ttl_m", C::Text, {}, {}},
        {"[獎懲統計日]", "s_awdate", C::Date, {}, "德行成績作業中統計獎懲的學期截止日"},
    };
    return fields;
}

const QStringList& pubvarCarried() {
    static const QStringList carried = {"s_sttl", "s_exam", "s_e_new", "s_e_out"};
    return carried;
}

ApplyTerm runningApplyTerm() {
    return applyTerm;
}

text::Result<Pubvar> Pubvar::open(ApplyTerm applyTerm) {
    text::Result<lib::Settings> read = lib::readSettings();
    if (!read) {
        return read.status();
    }
    lib::Settings& s = *read;
    lib::convertOlderValues(s);

    Pubvar form(std::move(applyTerm));
    for (const PubvarField& f : pubvarFields()) {
        form.working_[f.setting] = s.value(f.setting);
        if (f.control == PubvarControl::Text) {
            const std::optional<SettingValue>& v = form.working_[f.setting];
            form.widths_[f.setting] = v ? text::byteLength(shown(*v)) : 0;
        }
    }
    for (const QString& name : pubvarCarried()) {
        form.working_[name] = s.value(name);
    }
    return form;
}

std::optional<SettingValue> Pubvar::value(const QString& setting) const {
    auto it = working_.find(setting);
    return it == working_.end() ? std::nullopt : it->second;
}

qsizetype Pubvar::textWidth(const QString& setting) const {
    auto it = widths_.find(setting);
    return it == widths_.end() ? 0 : it->second;
}

void Pubvar::setValue(const QString& setting, SettingValue value) {
    if (const QString* t = std::get_if<QString>(&value)) {
        // A text box keeps the width of the value it held, as the stored text did.
        const qsizetype width = textWidth(setting);
        if (width > 0) {
            value = text::fitText(*t, width);
        }
    }
    working_[setting] = std::move(value);
}

QString Pubvar::yearShown() const {
    const std::optional<SettingValue> v = value(kYear);
    return v ? shown(*v).trimmed() : QStringLiteral("（空白）");
}

QStringList Pubvar::termRefusals() const {
    QStringList out;
    const std::optional<int> year = asWhole(value(kYear));
    if (!year || *year < kFirstKeyedYear || *year > kLastYear) {
        out.append(QStringLiteral("[學年度] %1 不是可用的學年度（%2 到 %3）。")
                       .arg(yearShown())
                       .arg(kFirstYear)
                       .arg(kLastYear));
    }
    const std::optional<int> semester = asWhole(value(kSemester));
    if (!semester || (*semester != 1 && *semester != 2)) {
        out.append(QStringLiteral("[學期] 沒有選上學期或下學期。"));
    }
    const std::optional<int> exam = asWhole(value(kExam));
    if (!exam || *exam < 0 || *exam > 9) {
        out.append(QStringLiteral("設定檔中的考次不是 0 到 9 的數字。"));
    }
    return out;
}

QStringList Pubvar::warnings() const {
    QStringList out;
    for (const QString& name : kDivisors) {
        const std::optional<double> n = asNumber(value(name));
        if (n && *n < 0) {
            out.append(QStringLiteral("%1 是 %2：負數會使缺曠反而加分，應為 0（不扣分）或大於 0。")
                           .arg(captionOf(name), QString::number(*n, 'g', 15)));
        }
    }
    // A year the keys can hold but the system was never meant for (a mistyped 115, say).
    const std::optional<int> year = asWhole(value(kYear));
    if (year && *year >= kFirstKeyedYear && *year < kFirstYear) {
        out.append(QStringLiteral("[學年度] %1 不在 %2 到 %3 之間。")
                       .arg(yearShown())
                       .arg(kFirstYear)
                       .arg(kLastYear));
    }
    return out;
}

text::Result<lib::TermKeys> Pubvar::formTerm() const {
    const std::optional<int> year = asWhole(value(kYear));
    const std::optional<int> semester = asWhole(value(kSemester));
    const std::optional<int> exam = asWhole(value(kExam));
    if (!year || !semester || !exam) {
        return text::Status::invalidArgument(
            QStringLiteral("學年度、學期或考次沒有設定，無法作為目前的學期。"));
    }
    return lib::makeTermKeys(*year, *semester, *exam);
}

bool Pubvar::save() {
    // The start-up derives the term keys from the stored year, semester and exam number
    // and cannot start without them: a set that gives none is never saved, or the next
    // start would lock everybody out until the file is mended by hand.
    if (const QStringList refused = termRefusals(); !refused.isEmpty()) {
        lib::ui().stop(lib::kBoxTitle,
                       refused.join(QLatin1Char('\n')) + QStringLiteral("\n設定沒有存儲。"));
        return false;
    }
    const QStringList problems = warnings();
    if (!problems.isEmpty()) {
        const QString question = problems.join(QLatin1Char('\n')) + QStringLiteral("\n仍要存儲嗎?");
        if (!lib::ui().askYesNo(lib::kBoxTitle, question, lib::Icon::Warning)) {
            return false;
        }
    }
    // Text goes into Big5 tables and prints: a character Big5 has no code for is
    // refused here, before anything is written.
    for (const PubvarField& f : pubvarFields()) {
        const std::optional<SettingValue> v = value(f.setting);
        const QString* t = v ? std::get_if<QString>(&*v) : nullptr;
        if (t == nullptr) {
            continue;
        }
        if (text::Result<QByteArray> e = text::encodeBig5(*t); !e) {
            lib::ui().stop(lib::kBoxTitle, f.caption + e.status().message());
            return false;
        }
    }

    // Read again, so that options other forms saved meanwhile survive.
    text::Result<lib::Settings> read = lib::readSettings();
    if (!read) {
        lib::showFailure(read.status());
        return false;
    }
    lib::Settings& s = *read;
    for (const auto& [name, v] : working_) {
        if (v) {
            s.set(name, *v);
        }
    }
    if (text::Status st = lib::saveSettings(s); !st.ok()) {
        lib::showFailure(st);
        return false;
    }

    text::Result<lib::TermKeys> term = lib::termKeysFromSettings(s);
    if (!term) {
        lib::ui().stop(lib::kBoxTitle, QStringLiteral("設定已存檔，但") + term.status().message() +
                                           QStringLiteral("\n本次執行仍使用原來的學期。"));
        return true;
    }
    applyTerm_(*term, s.text(kTitle).value_or(QString()), false);
    return true;
}

bool Pubvar::keepForRun() {
    if (const QStringList refused = termRefusals(); !refused.isEmpty()) {
        lib::ui().stop(lib::kBoxTitle,
                       refused.join(QLatin1Char('\n')) + QStringLiteral("\n沒有套用。"));
        return false;
    }
    text::Result<lib::TermKeys> term = formTerm();
    if (!term) {
        lib::showFailure(term.status());
        return false;
    }
    const std::optional<SettingValue> title = value(kTitle);
    const QString* t = title ? std::get_if<QString>(&*title) : nullptr;
    applyTerm_(*term, t != nullptr ? *t : QString(), true);
    return true;
}

}  // namespace lumhold::shell
