#include "data/absence.h"

#include "text/big5.h"
#include "text/rocdate.h"

namespace lumhold::data::absence {

namespace {

char at(QByteArrayView code, qsizetype i) {
    return i < code.size() ? code[i] : ' ';
}

}  // namespace

std::vector<engine::FieldDef> fields() {
    using engine::FieldDef;
    std::vector<FieldDef> f = {
        FieldDef::date(QStringLiteral("ab_date")), FieldDef::text(QStringLiteral("ab_clno"), 5),
        FieldDef::text(QStringLiteral("ab_no"), 3), FieldDef::text(QStringLiteral("ab_stno"), 8)};
    for (int p = 1; p <= kPeriodCount; ++p) {
        f.push_back(FieldDef::text(periodField(p), kCodeWidth));
    }
    for (ExtraSlot slot : kExtraSlots) {
        f.push_back(FieldDef::text(extraSlotField(slot), kCodeWidth));
    }
    return f;
}

engine::TableDef table() {
    const QString date = QStringLiteral("ab_date");
    const QString klass = QStringLiteral("ab_clno");
    const QString seat = QStringLiteral("ab_no");
    const QString student = QStringLiteral("ab_stno");
    return {
        QString::fromLatin1(kTable),
        fields(),
        {
            engine::TagDef::on(QString::fromLatin1(kTagDateClassSeat), {date, klass, seat}),
            engine::TagDef::on(QString::fromLatin1(kTagStudentDate), {student, date}),
            engine::TagDef::on(QString::fromLatin1(kTagDateClassStudent), {date, klass, student}),
        }};
}

QString periodField(int period) {
    if (period < 1 || period > kPeriodCount) {
        return {};
    }
    return QStringLiteral("ab_seg") + QString::number(period);
}

QString extraSlotField(ExtraSlot slot) {
    return QStringLiteral("ab_seg") + QChar(u'a' + static_cast<int>(slot));
}

QString extraSlotWord(ExtraSlot slot) {
    switch (slot) {
        case ExtraSlot::EarlyStudy:
            return QStringLiteral("早修");
        case ExtraSlot::FlagRaising:
            return QStringLiteral("升旗");
        case ExtraSlot::NoonStudy:
            return QStringLiteral("午修");
        case ExtraSlot::FlagLowering:
            return QStringLiteral("降旗");
    }
    return {};
}

QByteArray dayKey(const QDate& date, QByteArrayView class5) {
    return text::dateKeyText(date).toLatin1() + text::fitBytes(class5, 5);
}

QByteArray recordKey(const QDate& date, QByteArrayView class5, QByteArrayView seat) {
    return dayKey(date, class5) + text::fitBytes(seat, 3);
}

Mark markOf(QByteArrayView code) {
    switch (at(code, 0)) {
        case ' ':
            return isBlank(code) ? Mark::None : Mark::Unknown;
        case kAbsentLetter:
            return Mark::Absent;
        case kLateLetter:
            return Mark::Late;
        case kWrittenInErrorLetter:
            return Mark::WrittenInError;
        default:
            return Mark::Unknown;
    }
}

Leave leaveOf(QByteArrayView code) {
    switch (at(code, 1)) {
        case ' ':
            return Leave::None;
        case 'C':
            return Leave::Sick;
        case 'D':
            return Leave::Personal;
        case 'E':
            return Leave::Bereavement;
        case 'F':
            return Leave::Official;
        case 'G':
            return Leave::Other;
        default:
            return Leave::Unknown;
    }
}

char leaveLetter(Leave leave) {
    switch (leave) {
        case Leave::Sick:
            return 'C';
        case Leave::Personal:
            return 'D';
        case Leave::Bereavement:
            return 'E';
        case Leave::Official:
            return 'F';
        case Leave::Other:
            return 'G';
        case Leave::None:
        case Leave::Unknown:
            break;
    }
    return ' ';
}

QString leaveWord(Leave leave) {
    switch (leave) {
        case Leave::Sick:
            return QStringLiteral("病");
        case Leave::Personal:
            return QStringLiteral("事");
        case Leave::Bereavement:
            return QStringLiteral("喪");
        case Leave::Official:
            return QStringLiteral("公");
        case Leave::Other:
            return QStringLiteral("其");
        case Leave::None:
        case Leave::Unknown:
            break;
    }
    return {};
}

bool isBlank(QByteArrayView code) {
    for (char c : code) {
        if (c != ' ') {
            return false;
        }
    }
    return true;
}

bool countsAsAbsence(QByteArrayView code) {
    return markOf(code) == Mark::Absent && leaveOf(code) == Leave::None;
}

bool countsAsLateness(QByteArrayView code) {
    return markOf(code) == Mark::Late && leaveOf(code) == Leave::None;
}

bool countsAsLeave(QByteArrayView code) {
    const Mark m = markOf(code);
    const Leave l = leaveOf(code);
    return (m == Mark::Absent || m == Mark::Late) && l != Leave::None && l != Leave::Unknown;
}

QByteArray withKind(char letter, QByteArrayView former) {
    QByteArray out(kCodeWidth, ' ');
    out[0] = letter;
    out[1] = at(former, 1);
    return out;
}

std::vector<int> linkedPeriods(ExtraSlot slot, std::array<int, 2> flagLowering) {
    switch (slot) {
        case ExtraSlot::EarlyStudy:
        case ExtraSlot::FlagRaising:
            return {1};
        case ExtraSlot::NoonStudy:
            return {4, 5};
        case ExtraSlot::FlagLowering:
            return {flagLowering[0], flagLowering[1]};
    }
    return {};
}

bool anyCode(QByteArrayView periodCode) {
    return !isBlank(periodCode);
}

QByteArray extraSlotCode(ExtraSlot slot, QByteArrayView storedSlot,
                         const std::function<QByteArray(int period)>& periodCode,
                         const MarkTest& isMark, std::array<int, 2> flagLowering) {
    for (int p : linkedPeriods(slot, flagLowering)) {
        if (isMark(periodCode(p))) {
            return QByteArray(kCodeWidth, ' ');
        }
    }
    return withKind(kAbsentLetter, storedSlot);
}

}  // namespace lumhold::data::absence
