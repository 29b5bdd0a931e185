#include "conduct/dnwebdsco_window.h"

#include "data/seat.h"
#include "lib/browse.h"
#include "lib/caption.h"
#include "lib/inputmask.h"
#include "lib/session.h"
#include "lib/ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumhold::conduct {

ImportDialog::ImportDialog(engine::Workspace& ws, data::Term term, QWidget* parent)
    : QDialog(parent), ws_(ws), term_(term),
      logic_(std::make_unique<TeacherImport>(ws, lib::ui(), term)) {
    setObjectName(QStringLiteral("dnwebdsco"));
    setWindowTitle(dnwebdscoText::kCaption);
    setModal(true);
    auto* page = new QVBoxLayout(this);
    auto* intro = new QLabel(dnwebdscoText::kIntro, this);
    intro->setWordWrap(true);
    intro->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    page->addWidget(intro);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(dnwebdscoText::kSource, this));
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("path"));
    pathRow->addWidget(path_, 1);
    auto* pickButton = new QToolButton(this);
    pickButton->setText(QStringLiteral("…"));
    pickButton->setToolTip(dnwebdscoText::kPickTip);
    auto* openButton = new QToolButton(this);
    openButton->setObjectName(QStringLiteral("open"));
    openButton->setText(QStringLiteral("開"));
    openButton->setToolTip(dnwebdscoText::kOpenTip);
    pathRow->addWidget(pickButton);
    pathRow->addWidget(openButton);
    page->addLayout(pathRow);

    browse_ = new QPushButton(lib::accessCaption(dnwebdscoText::kBrowse), this);
    browse_->setObjectName(QStringLiteral("browse"));
    browse_->setEnabled(false);

    auto* grid = new QGridLayout;
    year_ = new QSpinBox(this);
    year_->setRange(0, 99);
    year_->setValue(term_.year.trimmed().toInt());
    year_->setEnabled(false);
    first_ = new QRadioButton(dnwebdscoText::kFirstSemester, this);
    second_ = new QRadioButton(dnwebdscoText::kSecondSemester, this);
    auto* semesters = new QButtonGroup(this);
    semesters->addButton(first_);
    semesters->addButton(second_);
    (data::isFirstSemester(term_.semester) ? first_ : second_)->setChecked(true);
    first_->setEnabled(false);
    second_->setEnabled(false);
    grid->addWidget(new QLabel(dnwebdscoText::kYear, this), 0, 0);
    grid->addWidget(year_, 0, 1);
    grid->addWidget(new QLabel(dnwebdscoText::kSemester, this), 0, 2);
    grid->addWidget(first_, 0, 3);
    grid->addWidget(second_, 0, 4);

    auto check = [this](const QString& caption, const QString& tip, bool on) {
        auto* b = new QCheckBox(caption, this);
        b->setToolTip(tip);
        b->setChecked(on);
        return b;
    };
    addition_ = check(dnwebdscoText::kAddition, dnwebdscoText::kAdditionTip, true);
    comment_ = check(dnwebdscoText::kComment, dnwebdscoText::kCommentTip, true);
    group_ = check(dnwebdscoText::kGroup, dnwebdscoText::kGroupTip, true);
    groupAddition_ = check(dnwebdscoText::kGroupAddition, dnwebdscoText::kGroupAdditionTip, false);
    groupAddition_->setObjectName(QStringLiteral("groupAddition"));
    grid->addWidget(addition_, 1, 0);
    grid->addWidget(comment_, 1, 1);
    grid->addWidget(group_, 1, 2);
    grid->addWidget(groupAddition_, 1, 3, 1, 2);

    chosen_ = check(dnwebdscoText::kChosen, dnwebdscoText::kChosenTip, false);
    chosen_->setObjectName(QStringLiteral("chosen"));
    classCode_ = new QLineEdit(this);
    classCode_->setObjectName(QStringLiteral("classCode"));
    classCode_->setInputMask(lib::qtInputMask(dnwebdscoText::kClassCodeMask, lib::MaskPositions::Optional));
    classCode_->setToolTip(dnwebdscoText::kClassCodeTip);
    grade_ = new QLineEdit(this);
    grade_->setObjectName(QStringLiteral("grade"));
    grade_->setInputMask(lib::qtInputMask(u"9", lib::MaskPositions::Optional));
    grade_->setToolTip(dnwebdscoText::kGradeTip);
    grade_->setMaximumWidth(40);
    grid->addWidget(chosen_, 2, 0);
    grid->addWidget(new QLabel(dnwebdscoText::kClassCode, this), 2, 1);
    grid->addWidget(classCode_, 2, 2);
    grid->addWidget(new QLabel(dnwebdscoText::kGrade, this), 2, 3);
    grid->addWidget(grade_, 2, 4);
    page->addLayout(grid);

    start_ = new QPushButton(lib::accessCaption(dnwebdscoText::kStart), this);
    start_->setObjectName(QStringLiteral("start"));
    start_->setEnabled(false);
    auto* end = new QPushButton(lib::accessCaption(dnwebdscoText::kEnd), this);
    end->setObjectName(QStringLiteral("end"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(browse_);
    buttons->addStretch();
    buttons->addWidget(start_);
    buttons->addWidget(end);
    page->addLayout(buttons);
    page->addStretch();

    text::Result<QString> at = logic_->pathAtOpen();
    if (lib::showFailure(at.status()).ok()) {
        path_->setText(*at);
    }
    showChosen();
    connect(chosen_, &QCheckBox::toggled, this, &ImportDialog::showChosen);
    connect(path_, &QLineEdit::returnPressed, this,
            [this] { lib::showFailure(logic_->storePath(path_->text().trimmed())); });
    connect(pickButton, &QToolButton::clicked, this, &ImportDialog::pick);
    connect(openButton, &QToolButton::clicked, this, &ImportDialog::openSource);
    connect(browse_, &QPushButton::clicked, this, [this] {
        engine::Cursor* c = ws_.cursor(TeacherImport::alias());
        if (path_->text().trimmed().isEmpty() || c == nullptr) {
            lib::ui().stop(lib::kBoxTitle, dnwebdscoText::kChooseFirst);
            return;
        }
        lib::BrowseWindow browse(*c, this);
        browse.exec();
    });
    connect(start_, &QPushButton::clicked, this, &ImportDialog::start);
    connect(end, &QPushButton::clicked, this, &QDialog::accept);
    resize(640, 300);
}

ImportDialog::~ImportDialog() { logic_->close(); }

void ImportDialog::showChosen() {
    classCode_->setEnabled(chosen_->isChecked());
    grade_->setEnabled(chosen_->isChecked());
}

void ImportDialog::pick() {
    std::optional<QString> file = lib::ui().openFile(
        {QStringLiteral("*.dbf"), dnwebdscoText::kSource, dnwebdscoText::kOpenCaption,
         lib::session().rootFolder});
    if (!file.has_value()) {
        return;
    }
    path_->setText(*file);
    openSource();
}

void ImportDialog::openSource() {
    text::Result<bool> opened = logic_->open(path_->text());
    if (!lib::showFailure(opened.status()).ok() || !*opened) {
        return;
    }
    browse_->setEnabled(true);
    start_->setEnabled(true);
}

ImportChoice ImportDialog::choice() const {
    ImportChoice c;
    c.year = term_.year;
    c.semester = first_->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    c.addition = addition_->isChecked();
    c.comment = comment_->isChecked();
    c.group = group_->isChecked();
    c.groupAddition = groupAddition_->isChecked();
    c.chosen = chosen_->isChecked();
    c.classCode = classCode_->text().trimmed();
    c.grade = grade_->text().trimmed();
    return c;
}

void ImportDialog::start() { lib::showFailure(logic_->run(choice()).status()); }

}  // namespace lumhold::conduct
