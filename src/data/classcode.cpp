#include "data/classcode.h"

#include "text/big5.h"

namespace lumhold::data {

using text::fitText;
using text::midText;

namespace {

// Byte-positioned part of a code, blank-padded so that a short code keeps its shape.
QString part(QStringView code, qsizetype pos, qsizetype n) {
    return fitText(midText(code, pos, n), n);
}

}  // namespace

QString class5Of(QStringView clNo) {
    return part(clNo, 2, kClass5Width);
}

QString clNoOf(QStringView class5, const Term& term) {
    return fitText(term.year, 2) + fitText(class5, kClass5Width) + fitText(term.semester, 1);
}

QString yearOf(QStringView clNo) {
    return part(clNo, 0, 2);
}
QString departmentOf(QStringView clNo) {
    return part(clNo, 2, 3);
}
QString gradeOf(QStringView clNo) {
    return part(clNo, 5, 1);
}
QString classLetterOf(QStringView clNo) {
    return part(clNo, 6, 1);
}
QString semesterOf(QStringView clNo) {
    return part(clNo, 7, 1);
}

int gradeNumber(QStringView clNo) {
    const QString g = gradeOf(clNo);
    if (g == u"1" || g == u"2" || g == u"3") {
        return g.at(0).digitValue();
    }
    return 0;
}

Term termOfYrul(QStringView yrulText) {
    return Term{part(yrulText, 0, 2), part(yrulText, 2, 1)};
}

bool isInTerm(QStringView clNo, const Term& term) {
    return yearOf(clNo) == fitText(term.year, 2) && semesterOf(clNo) == fitText(term.semester, 1);
}

QString headCountField(QStringView semester) {
    return semester == u"1" ? QStringLiteral("cl_numu") : QStringLiteral("cl_numl");
}

bool runsInSemester(double numu, double numl, QStringView semester) {
    return (semester == u"1" ? numu : numl) != 0;
}

bool classRuns(const engine::RecordView& row, QStringView semester) {
    const int i = row.layout().indexOf(headCountField(semester));
    if (i < 0) {
        return false;
    }
    const text::Result<double> count = row.number(i);
    return count.ok() && *count != 0;
}

text::Result<bool> readClassRuns(const engine::RecordView& row, QStringView semester) {
    const int i = row.layout().indexOf(headCountField(semester));
    if (i < 0) {
        return false;
    }
    const text::Result<double> count = row.number(i);
    if (!count) {
        return count.status();
    }
    return *count != 0;
}

bool classInTerm(const engine::RecordView& row, const Term& term) {
    const QByteArrayView code = row.field(u"cl_no");
    if (code.size() < kClNoWidth) {
        return false;
    }
    // Term keys are ASCII, so they compare with the stored bytes as they stand.
    return code.first(2) == fitText(term.year, 2).toLatin1() &&
           code.sliced(7, 1) == fitText(term.semester, 1).toLatin1();
}

QString gradeptKey(QStringView clNo) {
    return gradeOf(clNo) + departmentOf(clNo) + classLetterOf(clNo) + yearOf(clNo) +
           semesterOf(clNo);
}

QString gradeptSearchKey(QStringView class5) {
    const QString c = fitText(class5, kClass5Width);
    return midText(c, 3, 1) + midText(c, 0, 3) + midText(c, 4, 1);
}

QString completeTypedClassCode(QStringView typed, QStringView semesterDigit) {
    const QString trimmed = text::trimBlanks(typed);
    if (trimmed.size() == 7) {
        return trimmed + semesterDigit.toString();
    }
    return typed.toString();
}

const QStringList& classKindWords() {
    static const QStringList words = {
        QStringLiteral("綜合日"),   QStringLiteral("綜合補"), QStringLiteral("職日"),
        QStringLiteral("職補"),     QStringLiteral("秋實"),   QStringLiteral("春實"),
        QStringLiteral("國中技藝"),
    };
    return words;
}

QString classKindWord(int kind) {
    const QStringList& words = classKindWords();
    return kind >= 1 && kind <= words.size() ? words.at(kind - 1) : QString();
}

}  // namespace lumhold::data
