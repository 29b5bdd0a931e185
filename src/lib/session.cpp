// The term keys, the title rule and the session of the run.
#include "lib/session.h"

#include "lib/settings.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <QDir>

#include <cmath>

namespace lumhold::lib {

using text::Result;
using text::Status;

namespace {

const QString kFixedTitle = QStringLiteral("Tamrel生活輔導管理系統(學年學分版)");

// A whole number held as a number or, in older files, as text ("115", " 1 ").
std::optional<int> wholeNumber(const Settings& s, const QString& name) {
    const std::optional<SettingValue> v = s.value(name);
    if (!v) {
        return std::nullopt;
    }
    double d = 0;
    if (const double* n = std::get_if<double>(&*v)) {
        d = *n;
    } else if (const QString* t = std::get_if<QString>(&*v)) {
        // Text is held to a stricter form than a number: "115.0" as text fails here, while the
        // number 115.0 passes.
        bool ok = false;
        d = text::trimBlanks(*t).toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    // The comparison with floor() drops fractions and NaN; the bound drops infinities and keeps
    // the cast to int defined.
    if (d != std::floor(d) || std::fabs(d) > 1e6) {
        return std::nullopt;
    }
    return static_cast<int>(d);
}

// The year is padded to two places, so year 5, semester 1, exam 2 gives "< 5學年度第1學期第2考次>", while
// 115 stays as it is.
QString termPart(const TermKeys& term) {
    return QStringLiteral("<%1學年度第%2學期第%3考次>")
        .arg(QString::number(term.year).rightJustified(2, QLatin1Char(' ')), term.gvarul,
             term.gvarexam);
}

// ScopedSession swaps the value held here, not the object, so a reference taken from session()
// stays valid and sees the replacement.
Session& current() {
    static Session s;
    return s;
}

}  // namespace

Result<TermKeys> makeTermKeys(int year, int semester, int exam) {
    if (year < 1 || year > 199) {
        return Status::invalidArgument(QStringLiteral("學年度 %1 不在 1 到 199 之間").arg(year));
    }
    if (semester != 1 && semester != 2) {
        return Status::invalidArgument(QStringLiteral("學期 %1 不是 1 或 2").arg(semester));
    }
    if (exam < 0 || exam > 9) {
        return Status::invalidArgument(QStringLiteral("考次 %1 不是一位數").arg(exam));
    }
    TermKeys t;
    t.year = year;
    t.semester = semester;
    t.exam = exam;
    // Years 15 and 115 both give "15" here, so code that must tell them apart needs the full
    // `year`.
    t.gvaryear = text::yearKey(year);
    t.gvarul = QString::number(semester);
    t.gvarexam = QString::number(exam);
    return t;
}

Result<TermKeys> termKeysFromSettings(const Settings& s) {
    struct Need {
        const char* name;
        const char* what;
    };
    const Need needs[] = {{"s_year", "學年度"}, {"s_ul", "學期"}, {"s_exam", "考次"}};
    int values[3] = {0, 0, 0};
    // The first setting that is missing or not whole ends the loop and is named in the message;
    // ranges are checked afterwards by makeTermKeys().
    for (int i = 0; i < 3; ++i) {
        const QString name = QLatin1String(needs[i].name);
        const std::optional<int> v = wholeNumber(s, name);
        if (!v) {
            return Status::invalidArgument(
                QStringLiteral("設定檔 %1 沒有可用的%2 %3")
                    .arg(settingsPath(), QString::fromUtf8(needs[i].what), name));
        }
        values[i] = *v;
    }
    return makeTermKeys(values[0], values[1], values[2]);
}

QString applicationTitle(const QString& fullTitle, const TermKeys& term) {
    return kFixedTitle + text::trimBlanks(fullTitle) + termPart(term);
}

QString provisionalApplicationTitle(const QString& fullTitle, const TermKeys& term) {
    return kFixedTitle + QStringLiteral(" (") + text::trimBlanks(fullTitle) + termPart(term) +
           QLatin1Char(')');
}

QString Session::rootPath(const QString& fileName) const {
    // An empty root means the process's current folder. QDir::filePath() returns an absolute
    // `fileName` unchanged.
    return QDir(rootFolder.isEmpty() ? QDir::currentPath() : rootFolder).filePath(fileName);
}

QString Session::dataFolder() const {
    const QDir root(rootFolder.isEmpty() ? QDir::currentPath() : rootFolder);
    // The first folder whose name matches wins. With no match the plain "data" path is returned,
    // though no such folder was found, and nothing is created.
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name.compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
            return root.filePath(name);
        }
    }
    return root.filePath(QStringLiteral("data"));
}

Session& session() {
    return current();
}

// The old session is moved out before the new one goes in. Nested objects must end in reverse
// order, or an outer session is put back too early.
ScopedSession::ScopedSession(Session s) : saved_(std::move(current())) {
    current() = std::move(s);
}

ScopedSession::~ScopedSession() {
    current() = std::move(saved_);
}

}  // namespace lumhold::lib
