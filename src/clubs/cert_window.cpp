#include "clubs/cert_window.h"

#include "basedata/student_form_widget.h"
#include "basedata/codeforms.h"
#include "data/seatview.h"
#include "lib/window_parts.h"
#include "shell/formhost.h"
#include "text/big5.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace lumhold::clubs {

namespace {

using lib::GridColumn;

std::vector<GridColumn> studentColumns(CertKind kind) {
    const auto col = [](const char* field, const char* heading) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(heading), GridColumn::Text, false};
    };
    if (kind == CertKind::ClubCadre || kind == CertKind::ClubParticipation) {
        return {col("sc_mark1", "記"), col("sc_stno", "學號"), col("sc_clno", "座"),
                col("exp_4", "姓名"), col("grp", "社團"), col("grptask", "幹部")};
    }
    return {col("sc_mark", "記"), col("sc_stno", "學號"), col("sc_clno", "座"), col("exp_4", "姓名"),
            col("sc_quit", "退"), col("sc_task", "幹部")};
}

}  // namespace

std::unique_ptr<QWidget> CertificateWindow::create(engine::Workspace& ws, CertKind kind) {
    text::Result<std::unique_ptr<Certificates>> logic = Certificates::open(ws, lib::ui(), kind);
    if (!logic) {
        return nullptr;
    }
    return std::make_unique<CertificateWindow>(std::move(*logic));
}

CertificateWindow::CertificateWindow(std::unique_ptr<Certificates> logic, QWidget* parent)
    : QWidget(parent), logic_(std::move(logic)) {
    Certificates& f = *logic_;
    const CertForm& form = f.form();
    setObjectName(form.name);
    setWindowTitle(form.caption);

    basedata::MarkedPrintFrame::Actions actions;
    actions.viewAlias = [&f] { return f.viewAlias(); };
    actions.showClass = [&f] {
        if (text::Result<engine::Cursor*> v = f.showClass(); !v) {
            lib::showFailure(v.status());
        }
    };
    actions.mark = [&f](const std::vector<QByteArray>& numbers, const QString& box, bool clear) {
        (void)f.markStudents(numbers, box, clear);
    };
    actions.clearAll = [&f] { return f.clearStudentMarks().valueOr(false); };
    const bool club = form.kind == CertKind::ClubCadre || form.kind == CertKind::ClubParticipation;
    // The club forms open the contact form, the others the student data form.
    actions.openStudent = [this, club](const QString& number) {
        (void)basedata::runStudentForm(logic_->workspace(),
                                       club ? basedata::StudentFormKind::Contact
                                            : basedata::StudentFormKind::Registrar,
                                       number, this);
    };
    actions.run = [this](const QString& classMark, const QString& studentMark) {
        (void)logic_->run(rebuild_->isChecked(), classMark, studentMark);
    };
    basedata::MarkedPrintFrame::Options options;
    options.caption = form.caption;
    options.studentColumns = studentColumns(form.kind);
    options.markField = form.markField;
    if (form.kind == CertKind::Passport) {
        options.classMarkTip = certText::kAllClassesTip;
    }
    if (club) {
        options.classHeading = certText::kClassListHeading;
        options.studentHeading = certText::kStudentListHeading;
    }
    frame_ = new basedata::MarkedPrintFrame(f.selector(), f.marks(), f.workspace(), std::move(options),
                                          std::move(actions), this);
    f.progress = [this](const QString& text) { frame_->say(text); };

    QHBoxLayout* row = frame_->formRow();
    if (!form.postField.isEmpty()) {
        posts_ = new QComboBox(this);
        posts_->setObjectName(QStringLiteral("posts"));
        posts_->setToolTip(club ? certText::kClubPostTip : certText::kClassPostTip);
        lib::setUpCodeDropDown(posts_, new QStandardItemModel(0, 2, posts_));
        static_cast<QTableView*>(posts_->view())->horizontalHeader()->setStretchLastSection(true);
        posts_->setMinimumContentsLength(6);
        // The list wide enough for a code and a title of four characters on one line.
        posts_->view()->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("WW 風紀股長風紀")) + 40);
        row->addWidget(posts_);
        connect(posts_, &QComboBox::activated, this, [this](int index) {
            auto* model = static_cast<QStandardItemModel*>(posts_->model());
            if (index < 0 || index >= model->rowCount()) {
                return;
            }
            const QByteArray code = model->item(index, 0)->text().toLatin1();
            (void)logic_->setPost(frame_->selectedNumbers(), code);
            frame_->showClass();
        });
        clearPost_ = new QPushButton(certText::kClearPost, this);
        clearPost_->setToolTip(certText::kClearPostTip);
        row->addWidget(clearPost_);
        connect(clearPost_, &QPushButton::clicked, this, [this] {
            (void)logic_->setPost(frame_->selectedNumbers(), {});
            frame_->showClass();
        });
        if (form.kind != CertKind::ClubParticipation) {
            titles_ = new QPushButton(certText::kPostTitles, this);
            titles_->setToolTip(certText::kPostTitlesTip);
            row->addWidget(titles_);
            connect(titles_, &QPushButton::clicked, this, [this, club] {
                shell::WindowFormHost().runModal(basedata::CadreCodeWindow::create(
                    logic_->workspace(), club ? basedata::CadreCodeWindow::Kind::Club
                                              : basedata::CadreCodeWindow::Kind::Class));
                reloadPosts();
                frame_->showClass();
            });
        }
        reloadPosts();
    }
    rebuild_ = new QCheckBox(certText::kRebuild, this);
    rebuild_->setObjectName(QStringLiteral("rebuild"));
    row->addWidget(rebuild_);
    row->addStretch();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(frame_);
    resize(sizeHint());
}

CertificateWindow::~CertificateWindow() = default;

void CertificateWindow::reloadPosts() {
    auto* model = static_cast<QStandardItemModel*>(posts_->model());
    model->removeRows(0, model->rowCount());
    text::Result<std::vector<std::pair<QByteArray, QByteArray>>> posts = logic_->posts();
    if (!posts) {
        lib::showFailure(posts.status());
        return;
    }
    for (const auto& [code, title] : *posts) {
        model->appendRow({new QStandardItem(QString::fromLatin1(code).trimmed()),
                          new QStandardItem(text::trimBlanks(text::decodeBig5(title).valueOr(QString())))});
    }
    posts_->setCurrentIndex(-1);
}

}  // namespace lumhold::clubs
