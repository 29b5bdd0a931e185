// The settings form's widgets. A control writes its working copy only when the person
// edits it, so a value the form merely shows (a text with its blanks, a year outside the
// spinner's usual range) is saved back exactly as the file held it.
#include "shell/pubvarwidget.h"

#include "lib/ui.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValidator>

#include <cmath>

namespace lumhold::shell {

namespace {

using lib::SettingValue;

constexpr int kYearFrom = text::kFirstFullRocYear;
constexpr int kYearTo = text::kLastFullRocYear;

// Limits a text box to the Big5 byte width of the value it was given.
class ByteWidthValidator : public QValidator {
  public:
    // The width is that of the stored text with its padding, while the box shows it trimmed, so
    // the person can type into the room the blanks took.
    ByteWidthValidator(qsizetype width, QObject* parent) : QValidator(parent), width_(width) {}
    State validate(QString& input, int&) const override {
        // There is no intermediate state: a key that would pass the width is simply not taken.
        // With a width of 6, three Chinese characters fit, or six Latin letters.
        return text::byteLength(input) <= width_ ? Acceptable : Invalid;
    }

  private:
    qsizetype width_;
};

QString numberText(const std::optional<SettingValue>& v) {
    if (v) {
        if (const double* d = std::get_if<double>(&*v)) {
            // Fifteen significant digits hide binary rounding: 3.0 shows as "3" and 0.1 as "0.1".
            return QString::number(*d, 'g', 15);
        }
        if (const QString* t = std::get_if<QString>(&*v)) {
            return t->trimmed();
        }
    }
    // A date or a missing value gives an empty text, which wholeOf() then takes as no number.
    return {};
}

QString textShown(const std::optional<SettingValue>& v) {
    if (!v) {
        return {};
    }
    if (const QString* t = std::get_if<QString>(&*v)) {
        // The box shows the text without the blanks that pad it to its width; they are
        // put back when the person edits it.
        return text::trimBlanks(*t, text::TrimSide::Right);
    }
    return numberText(v);
}

// Goes through the text form so that the number 2 and the text " 2 " both give 2; 1.5 and an empty
// text give nothing. The size limit is tested before the cast, which keeps the value within an
// int.
std::optional<int> wholeOf(const std::optional<SettingValue>& v) {
    const QString t = numberText(v);
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 1e6) {
        return std::nullopt;
    }
    return static_cast<int>(d);
}

}  // namespace

PubvarWindow::PubvarWindow(Pubvar form, QWidget* parent) : QWidget(parent), form_(std::move(form)) {
    setObjectName(QStringLiteral("pubvar"));
    setWindowTitle(pubvartext::kCaption);

    auto* grid = new QGridLayout;
    const std::vector<PubvarField>& fields = pubvarFields();
    // Half the fields, rounded up, so that an odd count puts the extra one on the left. The fields
    // run down the left pair of columns and then the right: with 30 fields there are 15 rows, and
    // index 17 lands in row 2, column 2.
    const int rows = static_cast<int>((fields.size() + 1) / 2);
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        const PubvarField& f = fields[static_cast<size_t>(i)];
        const int row = i % rows;
        const int column = (i / rows) * 2;
        QWidget* control = makeControl(f);
        if (!f.tip.isEmpty()) {
            control->setToolTip(f.tip);
        }
        if (f.control == PubvarControl::Options) {
            // The group box carries the caption as its own title, so it takes the label's column
            // as well.
            grid->addWidget(control, row, column, 1, 2);
        } else {
            grid->addWidget(new QLabel(f.caption, this), row, column);
            grid->addWidget(control, row, column + 1);
        }
    }

    save_ = new QPushButton(pubvartext::kSave, this);
    keep_ = new QPushButton(pubvartext::kKeep, this);
    keep_->setToolTip(pubvartext::kKeepTip);
    drop_ = new QPushButton(pubvartext::kDrop, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(keep_);
    buttons->addWidget(drop_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(save_, &QPushButton::clicked, this, [this] {
        // A false result means nothing was saved, and the window stays open so that the entries
        // can be mended.
        if (form_.save()) {
            close();
        }
    });
    connect(keep_, &QPushButton::clicked, this, [this] {
        if (form_.keepForRun()) {
            close();
        }
    });
    // Edits live only in the working copies, so closing is enough to drop them.
    connect(drop_, &QPushButton::clicked, this, &QWidget::close);
}

// Fills a control from its working copy, connects it to write later edits back, and records line
// edits and option groups by setting for lineEdit(), options() and dateEdited().
QWidget* PubvarWindow::makeControl(const PubvarField& f) {
    const std::optional<SettingValue> v = form_.value(f.setting);
    const QString setting = f.setting;
    switch (f.control) {
        case PubvarControl::Text: {
            auto* edit = new QLineEdit(textShown(v), this);
            // A width of 0 means there was no text to measure; the box then takes any length, and
            // setValue() does not pad it either.
            if (const qsizetype width = form_.textWidth(setting); width > 0) {
                edit->setValidator(new ByteWidthValidator(width, edit));
            }
            connect(edit, &QLineEdit::textEdited, this,
                    [this, setting](const QString& t) { form_.setValue(setting, t); });
            edits_[setting] = edit;
            return edit;
        }
        case PubvarControl::Year: {
            year_ = new QSpinBox(this);
            const std::optional<int> year = wholeOf(v);
            // A stored year outside the usual range is shown as it is, not clamped.
            year_->setRange(std::min(kYearFrom, year.value_or(kYearFrom)),
                            std::max(kYearTo, year.value_or(kYearTo)));
            if (year) {
                year_->setValue(*year);
            } else {
                // A spinner cannot be empty, so a missing year is shown as a blank at the minimum.
                // The working copy stays unset until the spinner moves.
                year_->setSpecialValueText(QStringLiteral(" "));
                year_->setValue(year_->minimum());
            }
            // Connected after the starting value is set: `valueChanged` also fires for changes
            // made by code, and an earlier connection would write the shown year into the form
            // without an edit.
            connect(year_, &QSpinBox::valueChanged, this,
                    [this, setting](int y) { form_.setValue(setting, static_cast<double>(y)); });
            return year_;
        }
        case PubvarControl::Options: {
            auto* box = new QGroupBox(f.caption, this);
            auto* row = new QHBoxLayout(box);
            auto* group = new QButtonGroup(box);
            const std::optional<int> chosen = wholeOf(v);
            for (int i = 0; i < f.options.size(); ++i) {
                auto* b = new QRadioButton(f.options[i], box);
                // Button ids count from 1 like the stored numbers, so a stored 2 checks the second
                // button. A number without a button leaves the group unchecked, and the working
                // copy keeps it until a click.
                b->setChecked(chosen && *chosen == i + 1);
                group->addButton(b, i + 1);
                row->addWidget(b);
            }
            connect(group, &QButtonGroup::idClicked, this,
                    [this, setting](int id) { form_.setValue(setting, static_cast<double>(id)); });
            groups_[setting] = group;
            return box;
        }
        case PubvarControl::Number:
        case PubvarControl::Number3: {
            auto* edit = new QLineEdit(numberText(v), this);
            const bool three = f.control == PubvarControl::Number3;
            // The three-digit box takes neither sign nor point. The other lets "-2.5" through;
            // Pubvar::warnings() asks about negative divisors at the save.
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(three ? QStringLiteral("\\d{0,3}")
                                         : QStringLiteral("-?\\d*(\\.\\d*)?")),
                edit));
            if (three) {
                edit->setMaxLength(3);
            }
            connect(edit, &QLineEdit::textEdited, this, [this, setting](const QString& t) {
                // An empty or unfinished box ("-", ".") holds 0, as an emptied number box
                // does.
                bool ok = false;
                const double d = t.toDouble(&ok);
                // Runs at each keystroke: typing "-5" stores 0 after the "-" and then -5.
                form_.setValue(setting, ok ? d : 0.0);
            });
            edits_[setting] = edit;
            return edit;
        }
        case PubvarControl::Date: {
            // Stays a null date when the setting is missing or is not held as a date; showing it
            // does not touch the working copy.
            QDate date;
            if (v) {
                if (const QDate* d = std::get_if<QDate>(&*v)) {
                    date = *d;
                }
            }
            auto* edit = new QLineEdit(text::dateDisplayText(date), this);
            dateShown_[setting] = edit->text();
            // Waits for Enter or loss of focus, since a half-typed date would not parse.
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, setting] { dateEdited(setting); });
            edits_[setting] = edit;
            return edit;
        }
    }
    // A new kind of control needs its own case above: the constructor uses the result without
    // testing for null.
    return nullptr;
}

// A date box takes any date; a text that is no date puts the box back as it was.
void PubvarWindow::dateEdited(const QString& setting) {
    QLineEdit* edit = edits_.at(setting);
    // `editingFinished` also comes when the person merely leaves the box; an unchanged text must
    // not rewrite the stored value.
    if (edit->text() == dateShown_[setting]) {
        return;
    }
    text::Result<QDate> d = text::parseDate(edit->text());
    if (!d) {
        // Put back before the message: if its box takes the focus, `editingFinished` can come
        // again, and the restored text then ends that call at once.
        edit->setText(dateShown_[setting]);
        lib::showFailure(d.status());
        return;
    }
    form_.setValue(setting, *d);
    edit->setText(text::dateDisplayText(*d));
    // Remembers the text as the box now shows it, so the next comparison is with the rewritten
    // form and not with what was typed.
    dateShown_[setting] = edit->text();
}

// Null for the year and the option groups, which are not line edits.
QLineEdit* PubvarWindow::lineEdit(const QString& setting) const {
    auto it = edits_.find(setting);
    return it == edits_.end() ? nullptr : it->second;
}

QButtonGroup* PubvarWindow::options(const QString& setting) const {
    auto it = groups_.find(setting);
    return it == groups_.end() ? nullptr : it->second;
}

// The caller must expect null: a settings file that cannot be read gives a message and no window.
std::unique_ptr<QWidget> PubvarWindow::create(ApplyTerm applyTerm) {
    text::Result<Pubvar> form = Pubvar::open(std::move(applyTerm));
    if (!form) {
        lib::showFailure(form.status());
        return nullptr;
    }
    return std::make_unique<PubvarWindow>(std::move(*form));
}

}  // namespace lumhold::shell
