/*
 * Puts the class grid on screen and joins it to the selector's controls and the buttons. An edit
 * goes from the delegate's editor through the model's setData to ClassBase, which writes the
 * table; a refusal is shown in a box. The drop-downs hand over a list position, not a text, so the
 * delegate and the model must use the same lists in the same order. After a change of limitation
 * or the add dialog the grid is reloaded from its first row, and closing the window lifts the
 * limitation.
 */
#include "basedata/classbase_form.h"

#include "basedata/appclass_dialog.h"
#include "data/classcode.h"
#include "lib/caption.h"
#include "lib/templates.h"
#include "lib/window_parts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace lumhold::basedata {

using engine::RecNo;

namespace {

// The index is not checked, so c must be a column of the grid; the model's columns come from the
// same list.
const GridColumn& columnAt(int c) {
    return classbaseColumns()[static_cast<std::size_t>(c)];
}

}  // namespace

// --- ClassBaseModel ---

namespace {

// The grid's columns over the class table: 姓名 only shown, the rest typed or picked.
std::vector<lib::GridColumn> modelColumns() {
    // The order must stay that of classbaseColumns, or columnAt would name another field than the
    // one the model shows. Numbers and kinds are declared as text too, since data and setData do
    // the conversion.
    std::vector<lib::GridColumn> out;
    for (const GridColumn& c : classbaseColumns()) {
        out.push_back({c.field, c.heading, lib::GridColumn::Text, c.edit != GridEdit::ReadOnly});
    }
    return out;
}

}  // namespace

// The logic is held by reference and must be alive whenever the model is used.
ClassBaseModel::ClassBaseModel(ClassBase& logic, std::vector<Teacher> teachers, QObject* parent)
    : lib::CursorModel(logic.workspace(), ClassMarkSelector::alias(), modelColumns(), parent),
      logic_(logic),
      teachers_(std::move(teachers)) {}

// Shown text and edit text are the same, so an editor opens with what the cell displays.
QVariant ClassBaseModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return lib::CursorModel::data(index, role);
    }
    return logic_.cellText(recordAt(index.row()), columnAt(index.column()));
}

// For the teacher and kind columns the value is a position in the drop-down; for the others it is
// the typed text. True is returned only when the table took the value.
bool ClassBaseModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    const RecNo n = recordAt(index.row());
    const GridColumn& column = columnAt(index.column());
    text::Status s;
    switch (column.edit) {
        case GridEdit::Teacher: {
            const int i = value.toInt();
            if (i < 0 || i >= static_cast<int>(teachers_.size())) {
                return false;
            }
            s = logic_.pickTeacher(n, teachers_[static_cast<std::size_t>(i)]);
            break;
        }
        case GridEdit::Kind:
            // Positions count from 0 and stored kinds from 1, so the third word, position 2, is
            // stored as 3.
            s = logic_.setKind(n, value.toInt() + 1);
            break;
        default:
            s = logic_.setCell(n, column, value.toString());
            break;
    }
    if (!s.ok()) {
        lib::showFailure(s);
        return false;
    }
    // The teacher's pick changes the name beside it too.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

text::Status ClassBaseModel::reload() {
    // The cursor is asked for first, so a failure of the selector is returned before the base
    // class reloads anything.
    if (text::Result<engine::Cursor*> c = logic_.classes(); !c) {
        return c.status();
    }
    return lib::CursorModel::reload();
}

// Gives the grid row of the new record, or -1 once the failure has been shown.
int ClassBaseModel::appendBlankRow() {
    text::Result<RecNo> n = logic_.appendBlankRow();
    if (!n) {
        lib::showFailure(n.status());
        return -1;
    }
    return appendRow(*n);
}

// --- ClassBaseDelegate ---

QWidget* ClassBaseDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    // The cast gives null when the index belongs to another kind of model; the teacher drop-down
    // is then empty.
    const auto* model = qobject_cast<const ClassBaseModel*>(index.model());
    switch (columnAt(index.column()).edit) {
        case GridEdit::Mark: {
            auto* line = new QLineEdit(parent);
            line->setMaxLength(1);
            line->setAttribute(Qt::WA_InputMethodEnabled, false);
            // setText does not fire textEdited, so changing the text inside its own handler cannot
            // loop.
            connect(line, &QLineEdit::textEdited, line,
                    [line](const QString& t) { line->setText(t.toUpper()); });
            return line;
        }
        case GridEdit::Teacher: {
            // Two columns, code and name, as the add-a-class dialog's picker shows them.
            std::vector<QStringList> rows;
            if (model != nullptr) {
                for (const Teacher& t : model->teachers()) {
                    rows.push_back({t.no, t.name});
                }
            }
            return lib::codeDropDown(rows, 0, parent);
        }
        case GridEdit::Kind: {
            auto* combo = new QComboBox(parent);
            combo->addItems(data::classKindWords());
            return combo;
        }
        default:
            return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void ClassBaseDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QString shown = index.data().toString();
        if (columnAt(index.column()).edit == GridEdit::Kind) {
            // indexOf gives -1 for a word not in the list, an empty one included. Nothing is then
            // selected, and setModelData writes nothing.
            combo->setCurrentIndex(static_cast<int>(data::classKindWords().indexOf(shown)));
        } else if (const auto* model = qobject_cast<const ClassBaseModel*>(index.model())) {
            // Cleared first, so a code no teacher has leaves the box without a choice. The cell's
            // text comes without trailing blanks, so a teacher's code matches only in that form;
            // where two share a code, the later one is selected.
            combo->setCurrentIndex(-1);
            for (std::size_t i = 0; i < model->teachers().size(); ++i) {
                if (model->teachers()[i].no == shown) {
                    combo->setCurrentIndex(static_cast<int>(i));
                }
            }
        }
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void ClassBaseDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Without a choice the stored value stays, so opening such a cell and leaving it again
        // changes nothing.
        if (combo->currentIndex() >= 0) {
            model->setData(index, combo->currentIndex());
        }
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

// --- ClassBaseGrid ---

ClassBaseGrid::ClassBaseGrid(ClassBase& logic, ClassBaseModel* model, QWidget* parent)
    : lib::Grid(model, parent), model_(model) {
    setItemDelegate(new ClassBaseDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    // These triggers include the current cell changing, so an editor can open on arrival at a
    // cell, also when code moves there.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The capture refers to the ClassBase itself and not to the parameter, so it holds after the
    // constructor for as long as the logic lives.
    setFootRow([&logic] { return logic.appendBlankRow(); });
}

// A failed reload is shown, but the grid still takes the focus. In an empty grid no cell is made
// current, as there is no row 0.
void ClassBaseGrid::redrawFromFirst() {
    if (text::Status s = model_->reload(); !s.ok()) {
        lib::showFailure(s);
    }
    if (model_->rowCount() > 0) {
        setCurrentIndex(model_->index(0, 0));
    }
    setFocus();
}

// --- ClassBaseWindow ---

ClassBaseWindow::ClassBaseWindow(std::unique_ptr<ClassBase> logic, std::vector<Teacher> teachers,
                                 QWidget* parent)
    : QWidget(parent), logic_(std::move(logic)) {
    using namespace classbaseText;
    setWindowTitle(kCaption);
    auto* model = new ClassBaseModel(*logic_, std::move(teachers), this);
    grid_ = new ClassBaseGrid(*logic_, model, this);
    controls_ = new ClassMarkControls(logic_->selector(), /*markBox=*/false, this);

    add_ = new QPushButton(kAdd, this);
    add_->setToolTip(kAddTip);
    delete_ = new QPushButton(kDelete, this);
    delete_->setToolTip(kDeleteTip);
    print_ = new QPushButton(kPrint, this);
    exit_ = new QPushButton(lib::accessCaption(kExit), this);
    for (QPushButton* b : {add_, delete_, print_, exit_}) {
        b->setAutoDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(controls_);
    buttons->addStretch();
    for (QPushButton* b : {add_, delete_, print_, exit_}) {
        buttons->addWidget(b);
    }
    auto* page = new QVBoxLayout(this);
    page->addWidget(new QLabel(kTitleLabel, this));
    page->addWidget(grid_, 1);
    page->addLayout(buttons);

    connect(controls_, &ClassMarkControls::limitChanged, grid_, &ClassBaseGrid::redrawFromFirst);
    connect(add_, &QPushButton::clicked, this, [this] {
        // This returns only when the dialog has closed, so the redraw that follows reads the row
        // as the dialog left it.
        AppClassDialog::run(logic_->workspace(), lib::ui(), settingsSemesterDigit(), this);
        grid_->redrawFromFirst();
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        // Both record numbers are taken before the question is asked. With the first row current,
        // row - 1 is -1, and deleteRow counts on recordAt giving 0 for that, its sign for no row
        // before.
        const int row = grid_->currentIndex().row();
        ClassBaseModel* m = grid_->gridModel();
        text::Result<bool> done =
            logic_->deleteRow(lib::ui(), m->recordAt(row), m->recordAt(row - 1));
        if (!done) {
            lib::showFailure(done.status());
        }
        if (done && *done) {
            // Taken before the reload, which may lose the current cell, so the person stays in the
            // same column.
            const int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : 0;
            (void)m->reload();
            text::Result<engine::Cursor*> c = logic_->classes();
            // deleteRow left the cursor on the row before the deleted one, so deleting the fifth
            // row leads back to the fourth. At the end of the table, or when that record is not
            // listed, the first row is used instead.
            const int at = c && !(*c)->eof() ? m->rowOf((*c)->recno()) : -1;
            if (at >= 0) {
                grid_->setCurrentIndex(m->index(at, column));
            } else if (m->rowCount() > 0) {
                grid_->setCurrentIndex(m->index(0, column));
            }
        }
        grid_->setFocus();
    });
    // The records are passed in the grid's order, which sets the page numbers. A failure has
    // already been shown by print, so its result is dropped.
    connect(print_, &QPushButton::clicked, this,
            [this] { (void)logic_->print(grid_->gridModel()->records()); });
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);

    // The first load of the rows; the model and the grid must both exist by now.
    grid_->redrawFromFirst();
    resize(980, 560);
}

ClassBaseWindow::~ClassBaseWindow() = default;

// The teachers are read first, because ClassBase::open deletes empty rows and sets the limitation;
// a failed read leaves both untouched. A null result means no window, with the reason already
// shown.
std::unique_ptr<QWidget> ClassBaseWindow::create(engine::Workspace& ws) {
    text::Result<std::vector<Teacher>> teachers = teacherList(ws);
    if (!teachers) {
        lib::showFailure(teachers.status());
        return nullptr;
    }
    text::Result<std::unique_ptr<ClassBase>> logic = ClassBase::open(ws);
    if (!logic) {
        lib::showFailure(logic.status());
        return nullptr;
    }
    return std::make_unique<ClassBaseWindow>(std::move(*logic), std::move(*teachers));
}

void ClassBaseWindow::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        // Set before the call, so a second close event, even one that comes while the failure box
        // is up, does not lift the limitation again. A failure does not keep the window open.
        closed_ = true;
        if (text::Status s = logic_->close(); !s.ok()) {
            lib::showFailure(s);
        }
    }
    QWidget::closeEvent(event);
}

}  // namespace lumhold::basedata
