#include "clubs/grpyrul_window.h"

#include "clubs/club_parts.h"
#include "clubs/grpyrul.h"
#include "lib/browse.h"
#include "lib/export.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "lib/window_parts.h"
#include "text/rocdate.h"
#include "text/big5.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumhold::clubs {

GrpyrulDialog::GrpyrulDialog(engine::Workspace& ws, lib::TermKeys term, QWidget* parent)
    : QDialog(parent), ws_(ws), term_(std::move(term)) {
    setObjectName(QStringLiteral("grpyrul"));
    setWindowTitle(grpyrulText::kTitle);
    setModal(true);
    const SourceTerm start = defaultSource(term_);

    year_ = new QSpinBox(this);
    year_->setObjectName(QStringLiteral("year"));
    year_->setRange(1, text::kLastFullRocYear);
    year_->setValue(start.year);
    first_ = new QRadioButton(grpyrulText::kFirst, this);
    second_ = new QRadioButton(grpyrulText::kSecond, this);
    auto* semesters = new QButtonGroup(this);
    semesters->addButton(first_, 1);
    semesters->addButton(second_, 2);
    (start.semester == 1 ? first_ : second_)->setChecked(true);
    named_ = new QCheckBox(grpyrulText::kNamedFile, this);
    named_->setObjectName(QStringLiteral("named"));
    QString webFolder;
    if (text::Result<lib::Settings> s = lib::readSettings()) {
        webFolder = s->text(QStringLiteral("s_wdir")).value_or(QString());
    }
    file_ = new QLineEdit(defaultSourceFile(webFolder), this);
    file_->setObjectName(QStringLiteral("file"));
    file_->setEnabled(false);
    connect(named_, &QCheckBox::toggled, file_, &QLineEdit::setEnabled);

    copy_ = new QPushButton(grpyrulText::kCopy, this);
    copy_->setObjectName(QStringLiteral("copy"));
    copy_->setToolTip(grpyrulText::kCopyTip);
    copy_->setAutoDefault(false);
    auto* exit = new QPushButton(QStringLiteral("離開(&X)"), this);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setAutoDefault(false);

    auto* semesterRow = new QHBoxLayout;
    semesterRow->addWidget(first_);
    semesterRow->addWidget(second_);
    auto* form = new QFormLayout;
    form->addRow(grpyrulText::kYearLabel, year_);
    form->addRow(grpyrulText::kSemesterLabel, semesterRow);
    form->addRow(named_);
    form->addRow(file_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy_);
    buttons->addWidget(exit);
    auto* page = new QVBoxLayout(this);
    page->addLayout(form);
    page->addLayout(buttons);

    connect(copy_, &QPushButton::clicked, this, &GrpyrulDialog::copyFromSeats);
    onRightClick(copy_, [this] { copyFromNamedFile(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(420);
    lib::centreInArea(this);
}

SourceTerm GrpyrulDialog::source() const {
    return {year_->value(), second_->isChecked() ? 2 : 1};
}

bool GrpyrulDialog::confirmed() const {
    const SourceTerm s = source();
    return lib::ui().askYesNo(lib::kBoxTitle,
                              grpyrulText::ask(s.yearText(), QString::number(s.semester), term_),
                              lib::Icon::Question);
}

void GrpyrulDialog::copyFromSeats() {
    if (!confirmed()) {
        return;
    }
    text::Result<int> changed = copyFromSeatList(ws_, term_, source());
    if (lib::showFailure(changed.status()).ok()) {
        lib::ui().message(
            {lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, grpyrulText::done(*changed)});
    }
}

void GrpyrulDialog::copyFromNamedFile() {
    if (!named_->isChecked()) {
        lib::ui().stop(lib::kBoxTitle, grpyrulText::kTickFirst);
        return;
    }
    if (!confirmed()) {
        return;
    }
    // The file box is read as the person types paths, Windows drives included.
    const lib::ExportPlaces places = lib::exportPlacesFor(lib::session().rootFolder);
    QString typed = text::trimBlanks(file_->text());
    if (QFileInfo(typed).suffix().isEmpty()) {
        typed += QStringLiteral(".dbf");
    }
    text::Result<QString> path = places.drives.toLinuxPath(typed, places.defaultFolder);
    if (!lib::showFailure(path.status()).ok()) {
        return;
    }
    text::Result<int> changed = copyFromFile(
        ws_, term_, source(), *path, [](engine::Cursor& rows) { lib::showBrowse(rows); },
        [](const QString& missing) {
            lib::ui().message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, missing});
        });
    if (lib::showFailure(changed.status()).ok()) {
        lib::ui().message(
            {lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, grpyrulText::done(*changed)});
    }
}

}  // namespace lumhold::clubs
