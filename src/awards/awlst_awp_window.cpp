#include "awards/awlst_awp_window.h"

#include "basedata/clmarksel_widgets.h"
#include "basedata/student_form_widget.h"
#include "data/seat.h"
#include "shell/app_window.h"
#include "shell/formhost.h"

#include <QVBoxLayout>

namespace lumhold::awards {

namespace {

// The student list's columns: 記, 學號, 座, 姓名(* 女), 退.
std::vector<lib::GridColumn> studentColumns() {
    std::vector<lib::GridColumn> columns = basedata::seatListColumns();
    columns.back().header = QStringLiteral("退");
    return columns;
}

}  // namespace

std::unique_ptr<AwlstAwpWindow> AwlstAwpWindow::create(engine::Workspace& ws) {
    text::Result<std::unique_ptr<AwlstAwp>> logic = AwlstAwp::open(ws, lib::ui());
    if (!logic) {
        return nullptr;
    }
    return std::make_unique<AwlstAwpWindow>(std::move(*logic));
}

AwlstAwpWindow::AwlstAwpWindow(std::unique_ptr<AwlstAwp> logic, QWidget* parent)
    : QWidget(parent), logic_(std::move(logic)) {
    setObjectName(QStringLiteral("awlst_awp"));
    setWindowTitle(awpText::kCaption);
    AwlstAwp& f = *logic_;
    basedata::MarkedPrintFrame::Actions actions;
    actions.viewAlias = [] { return data::seatTablesFor(AwlstAwp::semester()).view; };
    actions.showClass = [&f] {
        if (text::Result<engine::Cursor*> v = f.showClass(); !v) {
            lib::showFailure(v.status());
        }
    };
    actions.mark = [&f](const std::vector<QByteArray>& numbers, const QString& box, bool clear) {
        (void)f.markStudents(numbers, box, clear);
    };
    actions.clearAll = [&f] { return f.clearStudentMarks().valueOr(false); };
    actions.openStudent = [this](const QString& number) {
        (void)basedata::runStudentForm(logic_->workspace(), basedata::StudentFormKind::Registrar,
                                       number, this);
    };
    actions.run = [&f](const QString& classMark, const QString& studentMark) {
        (void)f.run(classMark, studentMark);
    };
    basedata::MarkedPrintFrame::Options options;
    options.caption = awpText::kCaption;
    options.studentColumns = studentColumns();
    frame_ = new basedata::MarkedPrintFrame(f.selector(), f.marks(), f.workspace(), std::move(options),
                                  std::move(actions), this);
    f.progress = [this](const QString& text) { frame_->say(text); };
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(frame_);
    resize(sizeHint());
}

void openAwardProofPrint(engine::Workspace& ws) {
    std::unique_ptr<AwlstAwpWindow> w = AwlstAwpWindow::create(ws);
    if (!w) {
        return;
    }
    // Beside the entry form, which goes on taking input meanwhile.
    shell::WindowFormHost(shell::appWindow()).showModeless(std::move(w));
}

}  // namespace lumhold::awards
