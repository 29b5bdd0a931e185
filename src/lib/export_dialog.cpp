/*
 * Builds the modal export window in code and passes what its boxes hold to the export functions,
 * doing no file or table work itself. The start button sends both texts and the checked kind to
 * runExport and keeps the result; the folder button lets chooseSourceFile fill the source box.
 * Both run against the caller's workspace, held by reference, and a copy of the places. Starting
 * an export leaves the window open, so several can be run before the person ends it.
 */
#include "lib/export_dialog.h"

#include "lib/caption.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

namespace lumhold::lib {

namespace {

// The window's texts, as the person reads them.
const QString kCaption = QStringLiteral("檔案輸出格式視窗");
const QString kTargetLabel = QStringLiteral("[輸出檔名]");
const QString kSourceLabel = QStringLiteral("[來源]");
const QString kPathTip = QStringLiteral("來源檔案路徑名稱");
const QString kOpenSourceTip = QStringLiteral("開啟來源檔案");
const QString kStart = QStringLiteral("開始轉出(T)");
const QString kStartTip = QStringLiteral("開始執行合併檔案");
const QString kEnd = QStringLiteral("結束作業(X)");
const QString kEndTip = QStringLiteral("結束目前工作回到建檔工作");
const QString kExplanation = QStringLiteral(
    "本功能會依<輸出檔名>設定的檔案名稱，將目前的考生基本資料(含成績)檔資料轉出至指定的檔中，"
    "而這個輸出檔是可以指定輸出的格式(DBF 或 XLS)");

}  // namespace

OutputDialog::OutputDialog(engine::Workspace& workspace, ExportPlaces places, QWidget* parent)
    : QDialog(parent), workspace_(workspace), places_(std::move(places)) {
    setObjectName(QStringLiteral("output"));
    setWindowTitle(kCaption);
    setModal(true);

    targetLabel = new QLabel(kTargetLabel, this);
    // Reads the member because the parameter has been moved from. The suggested name, such as
    // "/srv/qorin/DATA1", carries no extension, since exportTargetPath adds the one for the chosen
    // kind.
    df = new QLineEdit(defaultExportTarget(places_), this);
    df->setObjectName(QStringLiteral("df"));
    df->setToolTip(kPathTip);

    auto* kinds = new QGroupBox(this);
    auto* kindsLayout = new QHBoxLayout(kinds);
    options = new QButtonGroup(this);
    dbaseOption = new QRadioButton(QStringLiteral("資料庫格式"), kinds);
    excelOption = new QRadioButton(QStringLiteral("MS-EXCEL"), kinds);
    textOption = new QRadioButton(QStringLiteral("純文字檔"), kinds);
    // The button ids are the ExportKind values themselves, which lets kind() turn the checked id
    // back into a kind.
    options->addButton(dbaseOption, int(ExportKind::Dbase));
    options->addButton(excelOption, int(ExportKind::Excel));
    options->addButton(textOption, int(ExportKind::Text));
    for (QRadioButton* b : {dbaseOption, excelOption, textOption}) {
        kindsLayout->addWidget(b);
    }
    // One option is checked from the start, so the exclusive group has a choice whenever an export
    // is started.
    dbaseOption->setChecked(true);

    sourceLabel = new QLabel(kSourceLabel, this);
    sf = new QLineEdit(this);
    sf->setObjectName(QStringLiteral("sf"));
    sf->setToolTip(kPathTip);
    openSourceButton = new QToolButton(this);
    openSourceButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    openSourceButton->setToolTip(kOpenSourceTip);

    startButton = new QPushButton(accessCaption(kStart), this);
    startButton->setToolTip(kStartTip);
    // Push buttons in a QDialog are auto-default unless told otherwise; turned off here and on the
    // end button, so Enter in a path box does not press either.
    startButton->setAutoDefault(false);
    endButton = new QPushButton(accessCaption(kEnd), this);
    endButton->setToolTip(kEndTip);
    endButton->setAutoDefault(false);

    explanation = new QLabel(kExplanation, this);
    explanation->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(targetLabel, 0, 0);
    grid->addWidget(df, 0, 1, 1, 2);
    grid->addWidget(kinds, 1, 0, 1, 3);
    grid->addWidget(sourceLabel, 2, 0);
    grid->addWidget(sf, 2, 1);
    grid->addWidget(openSourceButton, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(startButton);
    buttons->addWidget(endButton);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->addWidget(explanation, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(520);

    connect(startButton, &QPushButton::clicked, this, &OutputDialog::start);
    connect(endButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(openSourceButton, &QToolButton::clicked, this, &OutputDialog::chooseSource);
}

// With no button checked the id is -1, which falls through to Dbase, the same kind the constructor
// checks.
ExportKind OutputDialog::kind() const {
    const int id = options->checkedId();
    return id == int(ExportKind::Excel)  ? ExportKind::Excel
           : id == int(ExportKind::Text) ? ExportKind::Text
                                         : ExportKind::Dbase;
}

void OutputDialog::start() {
    // The texts go over as typed, because runExport trims them and shows its own failure boxes.
    lastEnd_ = runExport({sf->text(), df->text(), kind()}, workspace_, places_);
}

void OutputDialog::chooseSource() {
    // The box is set twice with the same path: the callback fills it before the table is browsed,
    // the return value after the browse window closes. A cancelled file dialog gives an empty
    // path, which clears the box.
    sf->setText(
        chooseSourceFile(workspace_, places_, [this](const QString& path) { sf->setText(path); }));
}

void showExportDialog(engine::Workspace& workspace, const ExportPlaces& places, QWidget* parent) {
    // The dialog lives on the stack and exec() blocks until it closes, so the workspace reference
    // stays valid throughout.
    OutputDialog dialog(workspace, places, parent ? parent : QApplication::activeWindow());
    // Qt centres a dialog over its parent, or on the screen without one.
    dialog.exec();
}

}  // namespace lumhold::lib
