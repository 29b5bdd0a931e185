#include "attendance/entrycodes.h"

#include "lib/settings.h"
#include "text/big5.h"

#include <algorithm>

namespace lumhold::attendance {

namespace ab = data::absence;

namespace entryText {

QString unknownCode(const QString& text) {
    return QStringLiteral("代碼有誤!無法辨識<") + text + QStringLiteral(">");
}

QString refusedCode(const QString& seat, const QString& name, const QString& code) {
    return QStringLiteral("<") + seat + QStringLiteral(">") + name + QStringLiteral("代碼：<") +
           code + QStringLiteral(">不正確");
}

}  // namespace entryText

namespace {

// Period of each cell; 0 for the slots.
constexpr std::array<int, kDayCells> kPeriodOfCell = {0, 0, 1, 2, 3, 4, 0, 5, 6, 7, 8, 0};

}  // namespace

namespace {

using Cell = DayLayout::Cell;
constexpr Cell period(int p) {
    return {p, ab::ExtraSlot::EarlyStudy};
}
constexpr Cell slot(ab::ExtraSlot s) {
    return {0, s};
}

}  // namespace

const DayLayout& eightPeriodDay() {
    static const DayLayout layout{"dayabs",
                                  {slot(ab::ExtraSlot::EarlyStudy), slot(ab::ExtraSlot::FlagRaising),
                                   period(1), period(2), period(3), period(4),
                                   slot(ab::ExtraSlot::NoonStudy), period(5), period(6), period(7),
                                   period(8), slot(ab::ExtraSlot::FlagLowering)},
                                  ab::kFlagLoweringPeriods};
    return layout;
}

const DayLayout& ninePeriodDay() {
    static const DayLayout layout{"dayabs9",
                                  {slot(ab::ExtraSlot::EarlyStudy), slot(ab::ExtraSlot::FlagRaising),
                                   period(1), period(2), period(3), period(4),
                                   slot(ab::ExtraSlot::NoonStudy), period(5), period(6), period(7),
                                   period(8), period(9), slot(ab::ExtraSlot::FlagLowering)},
                                  {8, 9},
                                  DayLayout::Options::JudgeStoredOnExit,
                                  0};
    return layout;
}

const DayLayout& eveningDay() {
    static const DayLayout layout{
        "dayabs5",
        {period(1), period(2), period(3), period(4), period(5)},
        {8, 9},
        DayLayout::Options::JudgeStoredOnExit,
        8,
        true};
    return layout;
}

int DayLayout::periodOfCell(int cell) const {
    return cell >= 0 && cell < cellCount() ? cells[static_cast<std::size_t>(cell)].period : 0;
}

int DayLayout::cellOfPeriod(int p) const {
    for (int c = 0; c < cellCount(); ++c) {
        if (cells[static_cast<std::size_t>(c)].period == p) {
            return c;
        }
    }
    return -1;
}

int DayLayout::cellOfSlot(ab::ExtraSlot s) const {
    for (int c = 0; c < cellCount(); ++c) {
        const Cell& k = cells[static_cast<std::size_t>(c)];
        if (k.period == 0 && k.slot == s) {
            return c;
        }
    }
    return -1;
}

QString DayLayout::fieldOfCell(int cell) const {
    const Cell& k = cells.at(static_cast<std::size_t>(cell));
    return k.period > 0 ? ab::periodField(k.period) : ab::extraSlotField(k.slot);
}

QString DayLayout::heading(int cell) const {
    static const char16_t* const numerals[] = {u"一", u"二", u"三", u"四", u"五",
                                               u"六", u"七", u"八", u"九"};
    const Cell& k = cells.at(static_cast<std::size_t>(cell));
    return k.period > 0 ? QString::fromUtf16(numerals[k.period - 1]) : ab::extraSlotWord(k.slot);
}

int DayLayout::lastPeriod() const {
    int last = 0;
    for (const Cell& k : cells) {
        last = std::max(last, k.period);
    }
    return last;
}

bool DayLayout::hasSlots() const {
    return std::any_of(cells.begin(), cells.end(), [](const Cell& k) { return k.period == 0; });
}

bool DayLayout::shows(const QString& field) const {
    for (int c = 0; c < cellCount(); ++c) {
        if (fieldOfCell(c) == field) {
            return true;
        }
    }
    return false;
}

const std::array<QString, kDayCells>& dayCellHeadings() {
    static const std::array<QString, kDayCells> h = {
        QStringLiteral("早修"), QStringLiteral("升旗"), QStringLiteral("一"),
        QStringLiteral("二"),   QStringLiteral("三"),   QStringLiteral("四"),
        QStringLiteral("午修"), QStringLiteral("五"),   QStringLiteral("六"),
        QStringLiteral("七"),   QStringLiteral("八"),   QStringLiteral("降旗")};
    return h;
}

int periodOfCell(int cell) {
    return cell >= 0 && cell < kDayCells ? kPeriodOfCell[static_cast<std::size_t>(cell)] : 0;
}

int cellOfPeriod(int period) {
    for (int c = 0; c < kDayCells; ++c) {
        if (kPeriodOfCell[static_cast<std::size_t>(c)] == period) {
            return c;
        }
    }
    return -1;
}

ab::ExtraSlot slotOfCell(int cell) {
    switch (static_cast<DayCell>(cell)) {
        case DayCell::FlagRaising:
            return ab::ExtraSlot::FlagRaising;
        case DayCell::NoonStudy:
            return ab::ExtraSlot::NoonStudy;
        case DayCell::FlagLowering:
            return ab::ExtraSlot::FlagLowering;
        default:
            return ab::ExtraSlot::EarlyStudy;
    }
}

int cellOfSlot(ab::ExtraSlot slot) {
    switch (slot) {
        case ab::ExtraSlot::EarlyStudy:
            return static_cast<int>(DayCell::EarlyStudy);
        case ab::ExtraSlot::FlagRaising:
            return static_cast<int>(DayCell::FlagRaising);
        case ab::ExtraSlot::NoonStudy:
            return static_cast<int>(DayCell::NoonStudy);
        case ab::ExtraSlot::FlagLowering:
            return static_cast<int>(DayCell::FlagLowering);
    }
    return -1;
}

QString fieldOfCell(int cell) {
    const int p = periodOfCell(cell);
    return p > 0 ? ab::periodField(p) : ab::extraSlotField(slotOfCell(cell));
}

QString typedCell(const QString& text) {
    return text.left(ab::kCodeWidth).toUpper();
}

bool isButtonCode(const QString& cellText) {
    static const QStringList codes = {
        QStringLiteral("A"),  QStringLiteral("B"),  QStringLiteral("AC"), QStringLiteral("AD"),
        QStringLiteral("AE"), QStringLiteral("AF"), QStringLiteral("AG")};
    return codes.contains(text::trimBlanks(cellText));
}

void warnUnknownCode(lib::Ui& ui, const QString& cellText) {
    const QString t = text::trimBlanks(cellText);
    if (!t.isEmpty() && !isButtonCode(t)) {
        ui.message({QString(), lib::Icon::None, lib::Buttons::Ok, entryText::unknownCode(t)});
    }
}

bool isSavablePeriodCode(const QString& cellText) {
    const QByteArray code = storedCode(cellText);
    if (ab::isBlank(code) || code == "A " || code == "B ") {
        return true;
    }
    const ab::Mark mark = ab::markOf(code);
    const ab::Leave leave = ab::leaveOf(code);
    return (mark == ab::Mark::Absent || mark == ab::Mark::Late ||
            mark == ab::Mark::WrittenInError) &&
           leave != ab::Leave::None && leave != ab::Leave::Unknown;
}

QByteArray storedCode(const QString& cellText) {
    // Cells take what the keyboard gives; a character outside Big5 or a two-byte one is
    // no code, and reaches no record as anything but the refused text.
    QByteArray bytes = cellText.left(ab::kCodeWidth).toLatin1();
    for (char& c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            c = '?';
        }
    }
    return text::fitBytes(bytes, ab::kCodeWidth);
}

QString cellOf(QByteArrayView stored) {
    if (ab::isBlank(stored)) {
        return {};
    }
    return QString::fromLatin1(stored);
}

const std::array<StampButton, 7>& stampButtons() {
    static const std::array<StampButton, 7> b = {{
        {QStringLiteral("曠(A)"), QStringLiteral("A ")},
        {QStringLiteral("遲(B)"), QStringLiteral("B ")},
        {QStringLiteral("病(AC)"), QStringLiteral("AC")},
        {QStringLiteral("事(AD)"), QStringLiteral("AD")},
        {QStringLiteral("喪(AE)"), QStringLiteral("AE")},
        {QStringLiteral("公(AF)"), QStringLiteral("AF")},
        {QStringLiteral("其(AG)"), QStringLiteral("AG")},
    }};
    return b;
}

const std::array<WholeDayButton, 8>& wholeDayButtons() {
    static const std::array<WholeDayButton, 8> b = {{
        {QStringLiteral("曠"), WholeDay::Absent},
        {QStringLiteral("遲"), WholeDay::Late},
        {QStringLiteral("病"), WholeDay::Sick},
        {QStringLiteral("事"), WholeDay::Personal},
        {QStringLiteral("喪"), WholeDay::Bereavement},
        {QStringLiteral("公"), WholeDay::Official},
        {QStringLiteral("其"), WholeDay::Other},
        {QStringLiteral("消除"), WholeDay::Clear},
    }};
    return b;
}

QString wholeDayCell(WholeDay action, const QString& cell) {
    const bool holds = !text::trimBlanks(cell).isEmpty();
    switch (action) {
        case WholeDay::Absent:
            return QStringLiteral("A ");
        case WholeDay::Late:
            return QStringLiteral("B ");
        case WholeDay::Sick:
            return holds ? QStringLiteral("AC") : cell;
        case WholeDay::Personal:
            return holds ? QStringLiteral("AD") : cell;
        case WholeDay::Bereavement:
            return holds ? QStringLiteral("AE") : cell;
        case WholeDay::Official:
            return holds ? QStringLiteral("AF") : cell;
        case WholeDay::Other:
            return holds ? QStringLiteral("AG") : cell;
        case WholeDay::Clear:
            return {};
    }
    return cell;
}

void applyWholeDay(std::array<QString, kDayCells>& cells, WholeDay action, int periods,
                   const std::array<bool, 4>& ticked) {
    applyWholeDay(std::span<QString>(cells), eightPeriodDay(), action, periods, ticked);
}

void applyWholeDay(std::span<QString> cells, const DayLayout& layout, WholeDay action,
                   int periods, const std::array<bool, 4>& ticked) {
    for (int p = 1; p <= std::min(periods, layout.lastPeriod()); ++p) {
        const int cell = layout.cellOfPeriod(p);
        if (cell >= 0 && cell < static_cast<int>(cells.size())) {
            QString& c = cells[static_cast<std::size_t>(cell)];
            c = wholeDayCell(action, c);
        }
    }
    for (std::size_t i = 0; i < ab::kExtraSlots.size(); ++i) {
        const int cell = layout.cellOfSlot(ab::kExtraSlots[i]);
        if (ticked[i] && cell >= 0 && cell < static_cast<int>(cells.size())) {
            QString& c = cells[static_cast<std::size_t>(cell)];
            c = wholeDayCell(action, c);
        }
    }
}

const std::array<QString, 4>& slotOptions() {
    static const std::array<QString, 4> names = {
        QStringLiteral("s_abs_a"), QStringLiteral("s_abs_b"), QStringLiteral("s_abs_c"),
        QStringLiteral("s_abs_d")};
    return names;
}

text::Status readSlotOptions(std::array<bool, 4>& ticked) {
    for (std::size_t i = 0; i < slotOptions().size(); ++i) {
        text::Result<bool> on = lib::readFlag(slotOptions()[i]);
        if (!on) {
            return on.status();
        }
        ticked[i] = *on;
    }
    return {};
}

}  // namespace lumhold::attendance
