// The settings form `pubvar` without its widgets: the controls it has (caption, kind,
// setting), the working copies it fills when it opens, and its three buttons. "存儲"
// saves the set and applies the term, "暫存" applies only the term for this run, "放棄"
// does nothing. The form refuses no value the system can work with, but it asks before
// saving a negative counting divisor or a year below the system's range (see
// warnings()), and it never saves a term the start-up could not key (termRefusals()).
#pragma once

#include "lib/session.h"
#include "lib/settings.h"
#include "text/result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace lumhold::shell {

enum class PubvarControl {
    Text,     // a text box, within the byte width of the value it holds
    Year,     // the school-year spinner
    Options,  // an option group; option i (from 0) stands for the number i + 1
    Number,   // a number box
    Number3,  // a number box of three digits
    Date,     // a date box, ROC year/mm/dd
};

struct PubvarField {
    QString caption;
    QString setting;
    PubvarControl control = PubvarControl::Text;
    QStringList options;  // the option captions of an option group
    QString tip;
};

// The controls in the order the form shows them.
const std::vector<PubvarField>& pubvarFields();

// The settings the form carries without a control and sets back unchanged.
const QStringList& pubvarCarried();

// The texts of the form, in one place.
namespace pubvartext {
inline const QString kCaption = QStringLiteral("生輔組公用變數設定");
inline const QString kSave = QStringLiteral("存儲");
inline const QString kKeep = QStringLiteral("暫存");
inline const QString kKeepTip = QStringLiteral("關機之前有效");
inline const QString kDrop = QStringLiteral("放棄");
}  // namespace pubvartext

// Applies a term for the run: sets the session's term keys and the application
// window's title from the full title by the title rule, in its second form when
// `provisional` ("暫存"). Tests record the calls; the program applies them.
using ApplyTerm =
    std::function<void(const lib::TermKeys& term, const QString& fullTitle, bool provisional)>;

// The program's: the running session and the application window.
ApplyTerm runningApplyTerm();

class Pubvar {
  public:
    // Opening: reads the settings file, converts the numbers older files hold as text
    // and defaults the four limits, the loan school name and the statistics date, all
    // in memory. Fails with the read's status when the file cannot be read.
    static text::Result<Pubvar> open(ApplyTerm applyTerm = runningApplyTerm());

    // The working copy of a control's setting or a carried one; nothing when the file
    // held none and no default applies.
    std::optional<lib::SettingValue> value(const QString& setting) const;
    // Sets a working copy as its control edits it. A text is cut to and padded to the
    // byte width of its box (a box without a width takes the text as typed).
    void setValue(const QString& setting, lib::SettingValue value);

    // The Big5 byte width a text box edits within: the width of the value the file held
    // (20 for the defaulted loan school name); 0 when there is no value to measure.
    qsizetype textWidth(const QString& setting) const;

    // The negative "幾次扣一分" counts, which the conduct computation would turn into
    // points gained, and a year below the
    // system's range, one line each; empty when there is nothing to ask about.
    QStringList warnings() const;
    // Why the form's year, semester and exam number give no term keys, one line each;
    // empty when they give them.
    QStringList termRefusals() const;

    // "存儲": refuses a term that gives no keys and text that Big5 cannot hold (a stop
    // box, nothing written), asks about the warnings (No: nothing happens), reads the
    // file again, sets every setting of the form and the
    // carried ones, saves, then applies the saved term and the title. Returns true when
    // the form is to close; false leaves it open (the person said No, or a box said why
    // nothing was saved).
    bool save();

    // "暫存": applies the form's term and the title in its second form, writing
    // nothing. False (and a stop box) when the form's year, semester or exam number
    // give no term.
    bool keepForRun();

  private:
    explicit Pubvar(ApplyTerm applyTerm) : applyTerm_(std::move(applyTerm)) {}
    text::Result<lib::TermKeys> formTerm() const;
    QString yearShown() const;

    ApplyTerm applyTerm_;
    std::map<QString, std::optional<lib::SettingValue>> working_;
    std::map<QString, qsizetype> widths_;
};

}  // namespace lumhold::shell
