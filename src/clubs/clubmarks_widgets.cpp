#include "clubs/clubmarks_widgets.h"

#include "clubs/clubmarks.h"
#include "clubs/grpbase.h"
#include "data/grpbase.h"
#include "lib/ui.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::clubs {

namespace {
engine::Cursor* clubsOf(engine::Workspace& ws) {
    return ws.cursor(QString::fromLatin1(data::grpbase::kTable));
}
}  // namespace

ClubMarkList::ClubMarkList(engine::Workspace& ws, std::vector<lib::GridColumn> columns,
                           QWidget* parent)
    : lib::Grid(ws, QString::fromLatin1(data::grpbase::kTable), std::move(columns), parent),
      ws_(ws) {
    setObjectName(QStringLiteral("clubs"));
    setSeveralRows(true);
    setMinimumWidth(320);
}

void ClubMarkList::redraw() {
    lib::showFailure(model()->reload());
    syncToCursor();
    resizeColumnsToContents();
}

void ClubMarkList::keyPressEvent(QKeyEvent* event) {
    engine::Cursor* clubs = clubsOf(ws_);
    const QModelIndex at = currentIndex();
    if (clubs != nullptr && at.isValid() && !event->text().isEmpty() &&
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        text::Result<bool> typed = typeClubMark(*clubs, model()->cache().recordAt(at.row()), event->text());
        if (!lib::showFailure(typed.status()).ok() || *typed) {
            lib::showFailure(model()->reload());
            setCurrentIndex(model()->index(at.row(), at.column()));
            emit markTyped();
            return;
        }
    }
    lib::Grid::keyPressEvent(event);
}

ClubMarkPanel::ClubMarkPanel(engine::Workspace& ws, std::vector<lib::GridColumn> columns,
                             QWidget* parent)
    : QWidget(parent), ws_(ws) {
    list_ = new ClubMarkList(ws, std::move(columns), this);
    mark_ = new QLineEdit(this);
    mark_->setObjectName(QStringLiteral("mark"));
    mark_->setInputMask(QStringLiteral(">N;_"));
    mark_->setText(QStringLiteral("A"));
    mark_->setMaximumWidth(40);
    mark_->setAttribute(Qt::WA_InputMethodEnabled, false);
    stamp_ = new QPushButton(QStringLiteral("記"), this);
    stamp_->setObjectName(QStringLiteral("stamp"));
    stamp_->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(mark_);
    row->addWidget(stamp_);
    row->addStretch();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(list_);
    page->addLayout(row);
    connect(stamp_, &QPushButton::clicked, this, &ClubMarkPanel::stamp);
}

void ClubMarkPanel::stamp() {
    if (engine::Cursor* c = clubsOf(ws_)) {
        lib::showFailure(stampMark(*c, list_->selectedRecords(), mark_->text().trimmed()));
        lib::showFailure(ws_.flush());
    }
    list_->redraw();
    list_->setFocus();
}

}  // namespace lumhold::clubs
