/*
 * Connects the mark selector to Qt widgets: what a person does goes to ClassMarkSelector or
 * StudentMarks, and list models read the shared tables back through workspace cursors. A button or
 * the check box runs a selector action and then signals limitChanged; the combined window answers
 * by redrawing the class list, which reloads its rows, finds the record the table stands on and
 * emits classChanged. Moving in the list runs the other way, from the row to the table's cursor,
 * and the redrawing_ flag keeps the two directions apart. The student list works on a seat view
 * whose alias can change, so it may swap its model at a redraw.
 */
#include "basedata/clmarksel_widgets.h"

#include "data/seatview.h"
#include "lib/browse.h"
#include "lib/templates.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::basedata {

using engine::Cursor;
using engine::RecNo;

namespace {

// A key that types a character (not a move, not a shortcut).
bool typesText(const QKeyEvent* e) {
    // Shift is left out on purpose of the test: Shift with a letter still types a mark, while a
    // combination with Control, Alt or Meta goes on to the table view.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    // Arrow keys carry no text, and Enter, Escape and Backspace carry control characters, so they
    // fail here and keep their usual effect. A space is printable, so it passes and can blank a
    // mark.
    const QString t = e->text();
    return !t.isEmpty() && t.front().isPrint();
}

// Common look of the class list and the student list. The selection mode is left to the
// constructors, because one list takes a single row and the other several.
void setUpList(QTableView* v) {
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
    v->horizontalHeader()->setHighlightSections(false);
    // A class or a seat list holds some tens of rows: the columns fit what they show.
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The last section is stretched in spite of the mode set above, so no empty strip is left at
    // the right.
    v->horizontalHeader()->setStretchLastSection(true);
}

}  // namespace

// The mark must stay in column 0 and the code in column 1: ClassMarkList::redraw places the
// current cell at column 1, so a column set with fewer than two columns would give it an invalid
// index.
std::vector<lib::GridColumn> classListColumns(bool rosterColumns) {
    using namespace clmarkselText;
    auto col = [](const char* field, const QString& heading) {
        return lib::GridColumn{QString::fromLatin1(field), heading, lib::GridColumn::Text, false};
    };
    std::vector<lib::GridColumn> c{col("cl_mark2", kMarkHeading), col("cl_no", kCodeHeading),
                                   col("cl_name", kNameHeading)};
    if (rosterColumns) {
        c.push_back(col("cl_sir", kTeacherHeading));
        c.push_back(col("cl_numu", kNumuHeading));
        c.push_back(col("cl_numl", kNumlHeading));
    }
    return c;
}

// Column 1 is again where the redraw places the current cell. The name column comes from the seat
// view's own constant, while the other fields are given by name.
std::vector<lib::GridColumn> seatListColumns() {
    auto col = [](const QString& field, const char* heading) {
        return lib::GridColumn{field, QString::fromUtf8(heading), lib::GridColumn::Text, false};
    };
    return {col(QStringLiteral("sc_mark"), "記"), col(QStringLiteral("sc_stno"), "學號"),
            col(QStringLiteral("sc_clno"), "座"), col(data::kSeatViewNameColumn, "姓名(* 女)"),
            col(QStringLiteral("sc_quit"), "退學")};
}

// --- ClassMarkList ---

ClassMarkList::ClassMarkList(ClassMarkSelector& selector, std::vector<lib::GridColumn> columns,
                             QWidget* parent)
    : QTableView(parent), selector_(selector) {
    // The class table is opened (and limited) by the selector before the model reads it.
    (void)selector_.classes();
    // This alias has to be the one under which the selector opens the class table; otherwise the
    // model would read another cursor than the one rowEntered moves.
    model_ = new lib::CursorModel(selector_.workspace(), QStringLiteral("class"),
                                  std::move(columns), this);
    setModel(model_);
    setUpList(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection made earlier would not reach it.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                if (!redrawing_) {
                    rowEntered(now.row());
                }
            });
    // This first redraw emits classChanged before a form can have connected to it, so a form has
    // to fetch the starting class itself or call redraw again.
    redraw();
}

void ClassMarkList::redraw() {
    // Setting the current row below raises currentRowChanged. While the flag is up rowEntered is
    // not called, so the redraw does not move the table in reply to itself and classChanged goes
    // out once, at the end.
    redrawing_ = true;
    RecNo at = 0;
    text::Result<Cursor*> c = selector_.classes();
    if (!c) {
        lib::showFailure(c.status());
    } else {
        if (text::Status s = model_->reload(); !s.ok()) {
            lib::showFailure(s);
        }
        // The position is read after the reload. Past the end there is no record to look for, and
        // 0 stands for that, as it does in classChanged.
        at = (*c)->eof() ? 0 : (*c)->recno();
    }
    int row = model_->cache().rowOf(at);
    // The table stands on no listed class (past its end after a dialog appended one, say):
    // the list stands on its first class.
    if (row < 0 && model_->rowCount() > 0 && c) {
        // If the move fails, row stays negative and the list ends with no current row and reports
        // 0.
        if (text::Status s = (*c)->goTo(model_->cache().recordAt(0)); s.ok()) {
            row = 0;
            at = (*c)->recno();
        }
    }
    if (row >= 0) {
        setCurrentIndex(model_->index(row, 1));
    } else {
        selectionModel()->clearCurrentIndex();
        at = 0;
    }
    redrawing_ = false;
    // Emitted after the flag is lowered, so a slot that moves the list in reply gets the normal
    // handling of rowEntered.
    emit classChanged(at);
}

// Carries a move in the list over to the shared table. The list row is first turned into a record
// number, because under a limitation the third row may well be record 17.
void ClassMarkList::rowEntered(int row) {
    const RecNo n = model_->cache().recordAt(row);
    if (n == 0) {
        return;
    }
    text::Result<Cursor*> c = selector_.classes();
    if (!c) {
        lib::showFailure(c.status());
        return;
    }
    // No move is made when the table already stands on the record, but classChanged is still
    // emitted so that the form shows the class.
    if ((*c)->recno() != n) {
        if (text::Status s = (*c)->goTo(n); !s.ok()) {
            lib::showFailure(s);
            return;
        }
    }
    emit classChanged(n);
}

void ClassMarkList::keyPressEvent(QKeyEvent* event) {
    if (!typesText(event)) {
        QTableView::keyPressEvent(event);
        return;
    }
    // Every typed character is the mark's business: one that is no mark changes
    // nothing (and does not search the list either).
    event->accept();
    // The mark goes to the record of the list's current row, by number, so it does not depend on
    // where the table's cursor stands at this moment.
    const int row = currentIndex().row();
    text::Result<bool> written = selector_.typeKeyOn(model_->cache().recordAt(row), event->text());
    if (!written) {
        lib::showFailure(written.status());
    } else if (*written) {
        // The row is repainted across its columns without a reload. A class blanked with a space
        // under the ticked limitation therefore stays in view until the next redraw, and the
        // person can correct a slip.
        emit model_->dataChanged(model_->index(row, 0),
                                 model_->index(row, model_->columnCount() - 1));
    }
}

// --- ClassMarkControls ---

ClassMarkControls::ClassMarkControls(ClassMarkSelector& selector, bool markBox, QWidget* parent)
    : QWidget(parent), selector_(selector) {
    using namespace clmarkselText;
    check_ = new QCheckBox(kCheck, this);
    check_->setToolTip(kCheckTip);
    // Set before toggled is connected further down, so showing the selector's present state does
    // not set a limitation again.
    check_->setChecked(selector.ticked());
    clear_ = new QPushButton(kClear, this);
    // The grade is captured by value, and its button sits one place lower in the array: grade 3 is
    // grades_[2].
    for (int g = 1; g <= 3; ++g) {
        auto* b = new QPushButton(QString::number(g), this);
        b->setToolTip(gradeTip(g));
        grades_[g - 1] = b;
        connect(b, &QPushButton::clicked, this,
                [this, g] { press([this, g] { return selector_.markGrade(g); }); });
    }
    all_ = new QPushButton(kAll, this);
    for (QPushButton* b : {clear_, grades_[0], grades_[1], grades_[2], all_}) {
        // In a dialog, Enter would otherwise press one of these buttons and could change the marks
        // of many classes.
        b->setAutoDefault(false);
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(check_);
    row->addWidget(clear_);
    for (QPushButton* b : grades_) {
        b->setMaximumWidth(40);
        row->addWidget(b);
    }
    all_->setMaximumWidth(40);
    row->addWidget(all_);
    if (markBox) {
        markBox_ = new QLineEdit(this);
        markBox_->setObjectName(QStringLiteral("markBox"));
        markBox_->setMaxLength(1);
        markBox_->setMaximumWidth(40);
        // A mark box takes no Chinese input method.
        markBox_->setAttribute(Qt::WA_InputMethodEnabled, false);
        // textEdited reports typing but not setText, so the correction does not call this slot
        // again. A typed "b" becomes "B", and a typed space empties the box.
        connect(markBox_, &QLineEdit::textEdited, this, [this](const QString& t) {
            const QString m = markBoxText(t);
            if (m != t) {
                markBox_->setText(m);
            }
        });
        row->addSpacing(12);
        row->addWidget(new QLabel(kMarkLabel, this));
        row->addWidget(markBox_);
    }
    row->addStretch();

    // toggled also fires when a program changes the box, so a form that calls setChecked with a
    // new state sets the limitation as a click would.
    connect(check_, &QCheckBox::toggled, this,
            [this](bool on) { press([this, on] { return selector_.setTicked(on); }); });
    connect(clear_, &QPushButton::clicked, this,
            [this] { press([this] { return selector_.clearMarks(); }); });
    connect(all_, &QPushButton::clicked, this,
            [this] { press([this] { return selector_.markAll(); }); });
}

QPushButton* ClassMarkControls::gradeButton(int grade) const {
    return grade >= 1 && grade <= 3 ? grades_[grade - 1] : nullptr;
}

// The text is filtered once more because text put into the box by a program does not pass the
// textEdited slot.
QString ClassMarkControls::mark() const {
    return markBox_ == nullptr ? QString() : markBoxText(markBox_->text());
}

// The common path of the buttons and the check box. The signal goes out after a failure too, so
// the list is read again from the table as it then stands.
void ClassMarkControls::press(const std::function<text::Status()>& action) {
    if (text::Status s = action(); !s.ok()) {
        lib::showFailure(s);
    }
    emit limitChanged();
}

// --- ClassMarkSelectorWindow ---

ClassMarkSelectorWindow::ClassMarkSelectorWindow(ClassMarkSelector& selector, Options options,
                                                 QWidget* parent)
    : QWidget(parent) {
    list_ = new ClassMarkList(selector, std::move(options.columns), this);
    controls_ = new ClassMarkControls(selector, options.markBox, this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(list_, 1);
    box->addWidget(controls_);
    connect(controls_, &ClassMarkControls::limitChanged, this, [this] {
        list_->redraw();
        // The focus goes back to the list, so the next key typed marks a class instead of acting
        // on the button just pressed.
        list_->setFocus();
    });
}

// --- StudentMarkList ---

StudentMarkList::StudentMarkList(StudentMarks& marks, engine::Workspace& ws,
                                 std::function<QString()> viewAlias,
                                 std::vector<lib::GridColumn> columns, QWidget* parent)
    : QTableView(parent),
      marks_(marks),
      ws_(ws),
      viewAlias_(std::move(viewAlias)),
      columns_(std::move(columns)) {
    useModelOf(viewAlias_());
    setUpList(this);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setToolTip(clmarkselText::kStudentListTip);
    // The slot reads model_ at the time of the click, so it stays right after useModelOf has put
    // another model in place.
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        Cursor* v = model_->cursor();
        const RecNo n = model_->cache().recordAt(i.row());
        if (v == nullptr || n == 0) {
            return;
        }
        const QString stno = lib::browseText(v->table(), n, v->fieldIndex(u"sc_stno"));
        emit studentActivated(stno.trimmed());
    });
}

// Keeps the model while the alias is the same apart from case, and otherwise builds one for the
// new view. Callers must take model_ and selectionModel() afresh afterwards.
void StudentMarkList::useModelOf(const QString& alias) {
    if (model_ != nullptr && model_->alias().compare(alias, Qt::CaseInsensitive) == 0) {
        return;
    }
    lib::CursorModel* old = model_;
    model_ = new lib::CursorModel(ws_, alias, columns_, this);
    setModel(model_);
    // Deleted after setModel, so the view does not hold a dead model in between.
    delete old;
}

void StudentMarkList::redraw() {
    useModelOf(viewAlias_());
    // A view not asked yet shows no rows; that is no failure.
    if (text::Status s = model_->reload(); !s.ok() && model_->cursor() != nullptr) {
        lib::showFailure(s);
    }
    // The cursor on the first student, none of them selected: a run over the selected
    // rows takes only those the person picks.
    if (model_->rowCount() > 0) {
        // NoUpdate moves the current cell without selecting it; the view's own setCurrentIndex
        // would select the row as well.
        selectionModel()->setCurrentIndex(model_->index(0, 1), QItemSelectionModel::NoUpdate);
    }
}

// Walks the rows from the top, so the order is the list's and not that of the clicks: picking row
// 4 and then row 2 gives row 2 first.
std::vector<RecNo> StudentMarkList::selectedRecords() const {
    std::vector<RecNo> out;
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (selectionModel()->isRowSelected(row, {})) {
            out.push_back(model_->cache().recordAt(row));
        }
    }
    return out;
}

void StudentMarkList::keyPressEvent(QKeyEvent* event) {
    if (!typesText(event)) {
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
    Cursor* v = model_->cursor();
    // With several rows selected, the key still marks just the current one.
    const int row = currentIndex().row();
    if (v == nullptr || row < 0) {
        return;
    }
    text::Result<bool> written = marks_.typeKey(*v, model_->cache().recordAt(row), event->text());
    if (!written) {
        lib::showFailure(written.status());
    } else if (*written) {
        emit model_->dataChanged(model_->index(row, 0),
                                 model_->index(row, model_->columnCount() - 1));
    }
}

}  // namespace lumhold::basedata
