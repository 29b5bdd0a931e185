/*
 * Builds the forms that maintain the small code tables: departments, reward and punishment
 * phrases, comments, the school calendar and cadre codes. A form is made in two steps: create
 * opens its table in the workspace and returns null after showing a failure, and the constructor
 * then binds boxes or a grid to that table by its alias. The constructors replace some of the
 * frame's button actions and finish with refreshForm and syncStates. Actions that work on the
 * table select its alias first and do nothing to it when that fails. The phrase and cadre code
 * forms refuse to close until their own exit has raised leaving_, and the menu reaches the forms
 * through the registry at the end.
 */
#include "basedata/codeforms.h"

#include "basedata/classcadre_form.h"

#include "data/catalog.h"
#include "data/deptno.h"
#include "data/grptask.h"
#include "data/phrase.h"
#include "data/stutask.h"
#include "data/weekday.h"
#include "lib/browse.h"
#include "lib/caption.h"
#include "lib/inputmask.h"
#include "lib/ui.h"
#include "lib/window_parts.h"
#include "lib/workspace.h"
#include "shell/app_window.h"
#include "shell/formhost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace lumhold::basedata {

using lib::CursorGrid;
using lib::GridColumn;
using lib::SltBtn;

namespace {

// 列印 over the form's own table as the form shows it (its order and filter).
void printOver(lib::FormFrame& frame, const QString& alias) {
    // The print action is called without a table, so the form's alias has to be the selected one
    // first; when it cannot be selected nothing is printed.
    if (frame.selectAlias(alias) != nullptr) {
        frame.actions()->print();
    }
}

// Adds a grid with the settings the code forms share. The scroll bar is kept in view so that the
// columns do not shift as rows are added, and the last column fills the width; the calendar turns
// that stretch off again.
CursorGrid* codeGrid(lib::MirelForm& form, const QString& alias, std::vector<GridColumn> columns) {
    CursorGrid* grid = form.addGrid(alias, std::move(columns));
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Sizes a grid so that every column shows whole, each at least as wide as `sample` or its
// heading, with `rows` rows in view: the form opens readable at its own size.
void showWholeWidth(QTableView* grid, int rows, const QString& sample) {
    const QFontMetrics fm(grid->font());
    grid->resizeColumnsToContents();
    int width = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        // The widest of heading, content and sample wins. With a heading of 60 pixels, content of
        // 40 and a sample of 72, the column gets 72 + 16 = 88.
        const int w = std::max({grid->horizontalHeader()->sectionSizeHint(c), grid->columnWidth(c),
                                fm.horizontalAdvance(sample) + 16});
        grid->setColumnWidth(c, w);
        width += w;
    }
    const int frame = 2 * grid->frameWidth();
    // A minimum and not a fixed size, so the layout may still enlarge the grid. The scroll bar and
    // both frame edges are counted in, or the last column would be partly covered.
    grid->setMinimumWidth(width + grid->verticalHeader()->sizeHint().width() +
                          grid->verticalScrollBar()->sizeHint().width() + frame);
    // The rows are counted at the default height: 12 rows of 24 pixels take 288, to which the
    // heading, the horizontal scroll bar and the frame are added.
    grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() +
                           rows * grid->verticalHeader()->defaultSectionSize() +
                           grid->horizontalScrollBar()->sizeHint().height() + frame);
}

// The semester cell of the calendar: two option buttons "上" (1) and "下" (2) side by
// side; a click on one, while the cell takes entry, stores its number.
class SemesterOptions : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The rectangle of option i. The right half takes the odd pixel: a cell 101 wide is split into
    // 50 and 51, and the second part starts 50 pixels from the left. Painting and clicking both
    // use this, so what is drawn and what answers agree.
    static QRect half(const QRect& cell, int i) {
        const int w = cell.width() / 2;
        return QRect(cell.left() + i * w, cell.top(), i == 0 ? w : cell.width() - w, cell.height());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The cell is first drawn as an ordinary item with its text removed, which keeps the
        // background and the selection colour under the buttons without showing the stored digit.
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        base.text.clear();
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);
        const QString value = index.data(Qt::DisplayRole).toString().trimmed();
        const bool editable = index.flags() & Qt::ItemIsEditable;
        for (int i = 0; i < 2; ++i) {
            QStyleOptionButton b;
            b.rect = half(option.rect, i);
            b.text = QString(kWords[i]);
            // Option i stands for the stored number i + 1, so "2" turns on the second button. A
            // blank or other value leaves both off, and a cell that takes no entry shows them
            // greyed.
            b.state = (value == QString::number(i + 1) ? QStyle::State_On : QStyle::State_Off) |
                      (editable ? QStyle::State_Enabled : QStyle::State_None);
            style->drawControl(QStyle::CE_RadioButton, &b, painter, option.widget);
        }
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // A double click is reported as handled so that the view does not go on to open an editor;
        // other events than the release are left to the view.
        if (event->type() != QEvent::MouseButtonRelease || !(index.flags() & Qt::ItemIsEditable)) {
            return event->type() == QEvent::MouseButtonDblClick;  // no text editor here
        }
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Whatever is not in the left half counts as the right one. In a cell 100 wide, a click 70
        // pixels from its left edge gives i = 1 and stores "2".
        const int i = half(option.rect, 0).contains(at) ? 0 : 1;
        model->setData(index, QString::number(i + 1), Qt::EditRole);
        return true;
    }

    // Returning no editor also covers editing begun from the keyboard, so the value is changed by
    // the mouse alone through this delegate.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        return nullptr;
    }

  private:
    static constexpr char16_t kWords[2] = {u'上', u'下'};
};

}  // namespace

// --- the department form ---------------------------------------------------------------

std::unique_ptr<DeptWindow> DeptWindow::create(engine::Workspace& ws) {
    // showFailure hands back the status it was given, so one expression both tells the person and
    // decides whether to go on. The table has to be open before the constructor runs, because the
    // boxes bind to its alias.
    if (!lib::showFailure(
             data::use(ws, data::deptno::kTable, data::deptno::kTag, data::At::First).status())
             .ok()) {
        return nullptr;
    }
    return std::unique_ptr<DeptWindow>(new DeptWindow(ws));
}

DeptWindow::DeptWindow(engine::Workspace& ws) : BasForm(ws, QStringLiteral("deptno")) {
    setObjectName(QStringLiteral("deptno"));
    lib::centreInArea(this);
    setTitle(codesText::kDeptTitle);
    const QString alias = QStringLiteral("deptno");
    auto* fields = new QWidget(body());
    auto* form = new QFormLayout(fields);
    static const std::pair<const char*, const char*> kBoxes[] = {
        {"dp_no", "代碼"},   {"dp_name", "名稱"},          {"dp_srtna", "簡稱"}, {"dp_cno", "統碼"},
        {"dp_mark", "記號"}, {"code42", "四技二專推甄碼"}, {"dp_bno", "保甄碼"}};
    for (const auto& [field, caption] : kBoxes) {
        auto* box = new lib::FieldEdit(ws, alias, QString::fromLatin1(field), fields);
        // The field name doubles as the object name, and box() finds the entry by it; renaming one
        // here breaks that lookup.
        box->setObjectName(QString::fromLatin1(field));
        form->addRow(QString::fromUtf8(caption), box);
    }
    body()->layout()->addWidget(fields);
    view_ = new QPushButton(lib::accessCaption(codesText::kDeptView), body());
    view_->setObjectName(QStringLiteral("viewcmd"));
    view_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    body()->layout()->addWidget(view_);
    connect(view_, &QPushButton::clicked, this, [this] { viewAll(); });

    // The search box is prepared here but appears when the query action calls showBox.
    lib::QryFuncBox* box = addSearchBox(alias);
    box->logic().prompt = codesText::kDeptPrompt;
    // Three characters, letters shown upper-case.
    box->logic().inputMask = lib::qtInputMask(u"!!!", lib::MaskPositions::Optional);
    frame().actions()->setAction(SltBtn::Query, [box] { box->logic().showBox(); });
    frame().actions()->setAction(SltBtn::Print, [this, alias] { printOver(frame(), alias); });
    // The boxes start closed to entry. This comes after they have been created, since it has to
    // find them.
    disableDataControls();
    refreshForm();
    syncStates();
}

// Looks among the child widgets for an entry box with this object name, and gives nullptr for a
// field the form does not show.
lib::FieldEdit* DeptWindow::box(const QString& field) const {
    return findChild<lib::FieldEdit*>(field);
}

// Shows the whole table in a browse window over the form's own cursor. The person may have moved
// in it or changed rows, so the table is flushed and the boxes are filled again; the refresh runs
// even when the table could not be selected.
void DeptWindow::viewAll() {
    if (engine::Cursor* c = frame().selectAlias(QStringLiteral("deptno"))) {
        lib::showBrowse(*c);
        frame().flush();
    }
    refreshForm();
}

// --- the phrase pickers ----------------------------------------------------------------

std::unique_ptr<PhraseWindow> PhraseWindow::create(engine::Workspace& ws, PhraseKind kind) {
    // The kind picks the table, while both tables are opened with the same tag.
    if (!lib::showFailure(
             data::use(ws, phraseTableName(kind), data::phrase::kTag, data::At::First).status())
             .ok()) {
        return nullptr;
    }
    return std::unique_ptr<PhraseWindow>(new PhraseWindow(ws, kind));
}

// The result starts as a phrase of blanks at full width, so a reader gets a value of the right
// length even before the form has been left.
PhraseWindow::PhraseWindow(engine::Workspace& ws, PhraseKind kind)
    : BasForm1(ws, phraseTableName(kind)), kind_(kind), result_(data::phrase::kPhraseWidth, ' ') {
    const QString alias = phraseTableName(kind);
    setObjectName(alias);
    setWindowTitle(kind == PhraseKind::Reward ? codesText::kRewardCaption
                                              : codesText::kPunishmentCaption);
    lib::centreInArea(this);
    // With no close box and a closeEvent that refuses, the exit action is what ends this form,
    // which guarantees that a phrase has been read by then.
    lib::dropCloseBox(this);
    setWindowModality(Qt::ApplicationModal);
    grid_ = codeGrid(
        *this, alias,
        {{QStringLiteral("au_no"), codesText::kCodeHeader},
         {QStringLiteral("au_name"),
          kind == PhraseKind::Reward ? codesText::kRewardHeader : codesText::kPunishmentHeader}});
    lib::QryFuncBox* box = addSearchBox(alias);
    frame().actions()->setAction(SltBtn::Query, [box] { box->logic().showBox(); });
    frame().actions()->setAction(SltBtn::Exit, [this] { leave(); });
    frame().actions()->setAction(SltBtn::Print, [this, alias] { printOver(frame(), alias); });
    // The grid can be typed in at once; the return from edit mode makes its cells
    // read-only.
    refreshForm();
    syncStates();
}

// The order matters: the phrase is read while the form still stands on its row, the caller gets it
// next, and leaving_ is raised before close(), because closeEvent would otherwise refuse.
void PhraseWindow::leave() {
    result_ = currentPhrase(workspace(), kind_);
    if (onResult) {
        onResult(result_);
    }
    leaving_ = true;
    close();
}

void PhraseWindow::closeEvent(QCloseEvent* e) {
    // 離開 is the only way out.
    if (leaving_) {
        e->accept();
    } else {
        // Removing the close box does not stop other requests to close, such as a keyboard
        // shortcut of the window system; they end here.
        e->ignore();
    }
}

// Runs the phrase form and returns what the person left it on. When the table cannot be opened,
// the result is the blank phrase at full width, so callers get the same length in both cases.
QByteArray pickPhrase(engine::Workspace& ws, PhraseKind kind, QWidget* parent) {
    (void)parent;  // the host makes it modal to the whole application
    QByteArray phrase(data::phrase::kPhraseWidth, ' ');
    std::unique_ptr<PhraseWindow> form = PhraseWindow::create(ws, kind);
    if (form == nullptr) {
        return phrase;
    }
    // The callback writes into a local variable by reference, which holds because runModal comes
    // back after the form is done. It has to be set before the form is moved into the host.
    form->onResult = [&phrase](const QByteArray& picked) { phrase = picked; };
    shell::WindowFormHost().runModal(std::move(form));
    return phrase;
}

// --- the comment form ------------------------------------------------------------------

std::unique_ptr<CommentWindow> CommentWindow::create(engine::Workspace& ws) {
    // As with the other code tables, a table that does not open ends here with a message and no
    // window.
    if (!lib::showFailure(
             data::use(ws, data::comment::kTable, data::comment::kTag, data::At::First).status())
             .ok()) {
        return nullptr;
    }
    return std::unique_ptr<CommentWindow>(new CommentWindow(ws));
}

CommentWindow::CommentWindow(engine::Workspace& ws) : BasForm1(ws, QStringLiteral("comment")) {
    const QString alias = QStringLiteral("comment");
    setObjectName(alias);
    setWindowTitle(codesText::kCommentCaption);
    lib::centreInArea(this);
    setTitle(codesText::kCommentTitle);
    // The grid shows the code and the text; the text column takes the remaining width through the
    // stretch set in codeGrid.
    grid_ = codeGrid(*this, alias,
                     {{QStringLiteral("cm_no"), codesText::kCodeHeader},
                      {QStringLiteral("cm_txt"), codesText::kCommentHeader}});
    // 查詢 keeps the class's behaviour: nothing.
    frame().actions()->setAction(SltBtn::Print, [this, alias] { printOver(frame(), alias); });
    refreshForm();
    syncStates();
}

// --- the school calendar ---------------------------------------------------------------

std::unique_ptr<CalendarWindow> CalendarWindow::create(engine::Workspace& ws) {
    // The calendar has an opening routine of its own, which is given the session's term, unlike
    // the plain code tables that go through data::use.
    if (!lib::showFailure(openCalendar(ws, lib::session().term).status()).ok()) {
        return nullptr;
    }
    return std::unique_ptr<CalendarWindow>(new CalendarWindow(ws));
}

// addWeek and fill both work on term_, taken from the same session term that create opened the
// calendar with.
CalendarWindow::CalendarWindow(engine::Workspace& ws)
    : BasForm1(ws, QStringLiteral("weekday")), term_(lib::session().term) {
    const QString alias = QStringLiteral("weekday");
    setObjectName(alias);
    setWindowTitle(codesText::kCalendarCaption);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    lib::centreInArea(this);
    setTitle(codesText::kCalendarTitle);
    // The positions count: the semester buttons are attached to column 1 and the week padding to
    // column 2, so a column put in front of them means changing both numbers.
    std::vector<GridColumn> columns{{QStringLiteral("w_year"), QStringLiteral("年")},
                                    {QStringLiteral("w_ul"), QStringLiteral("上下學期別")},
                                    {QStringLiteral("w_order"), QStringLiteral("週次")}};
    static const char* const kDays[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    // Days are numbered from 1 in the table and from 0 in the local list of names, so day 1 takes
    // kDays[0]. The bound is the table's constant, which must not exceed the six names listed
    // here.
    for (int d = 1; d <= data::weekday::kDays; ++d) {
        columns.push_back({data::weekday::dateField(d), QString::fromUtf8(kDays[d - 1])});
    }
    columns.push_back({QStringLiteral("w_rest"), QStringLiteral("休"), GridColumn::Check});
    columns.push_back({QStringLiteral("w_grp"), QStringLiteral("社團"), GridColumn::Check});
    grid_ = codeGrid(*this, alias, std::move(columns));
    // Undoes the stretch from codeGrid, so the widths worked out by showWholeWidth are kept for
    // the last column too.
    grid_->horizontalHeader()->setStretchLastSection(false);
    // The view does not take ownership of a column delegate; the grid as its parent deletes it.
    grid_->setItemDelegateForColumn(1, new SemesterOptions(grid_));
    // A week number left in its cell is stored with its leading zero.
    const int weekColumn = 2;
    // Runs after a cell has been written and looks at the week column alone. A week typed as "3"
    // is stored a second time as "03"; text that equals its padded form is not written again,
    // which also keeps the correction from repeating itself.
    connect(grid_->model(), &lib::CursorModel::written, this, [this, weekColumn](int row, int c) {
        if (c != weekColumn) {
            return;
        }
        lib::CursorModel* m = grid_->model();
        const QString shown = m->data(m->index(row, c), Qt::EditRole).toString();
        const QString padded = data::weekday::padWeek(shown);
        if (padded != shown) {
            if (text::Status s = m->write(row, c, padded); !s.ok()) {
                lib::showFailure(s);
            }
        }
    });

    // The year, semester, week, the six days and the two marks all in view.
    showWholeWidth(grid_, 12, QStringLiteral("115/08/31"));

    fill_ = new QPushButton(codesText::kFill, body());
    fill_->setObjectName(QStringLiteral("autofill"));
    fill_->setToolTip(codesText::kFillTip);
    body()->layout()->addWidget(fill_);
    connect(fill_, &QPushButton::clicked, this, [this] { fill(); });

    SltBtn& actions = *frame().actions();
    // The frame's new-record action is replaced because a new week is made from the term and the
    // weeks already there, not as an empty row.
    actions.setAction(SltBtn::New, [this] { addWeek(); });
    actions.setAction(SltBtn::Print, [this, alias] { printOver(frame(), alias); });
    actions.setEnabled(SltBtn::Query, false);
    // The grid and its cells are disabled until 修改.
    disableDataControls();
    grid_->setEnabled(false);
    // Disabling the grid stops the widget, and this stops the cells of its model; both have to be
    // lifted before a week can be typed in.
    grid_->model()->setAllEnabled(false);
    refreshForm();
    syncStates();
}

// Adds one week through the function of the same name that works on the cursor. A failure is
// shown, and the flush and refresh still follow, so the grid matches the table either way.
void CalendarWindow::addWeek() {
    engine::Cursor* c = frame().selectAlias(QStringLiteral("weekday"));
    if (c == nullptr) {
        return;
    }
    // The namespace is needed: inside the class, the plain name finds this member, which takes no
    // arguments.
    lib::showFailure(basedata::addWeek(*c, term_));
    frame().flush();
    refreshForm();
    // Outside edit mode the grid is disabled and could not make use of the focus.
    if (grid_->isEnabled()) {
        grid_->setFocus();
    }
}

void CalendarWindow::fill() {
    engine::Cursor* c = frame().selectAlias(QStringLiteral("weekday"));
    if (c == nullptr) {
        return;
    }
    // After a failure the form still flushes and refreshes, so weeks written before the error are
    // shown. How the filling ended is not looked at beyond that test.
    text::Result<FillEnd> end = fillCalendar(*c, term_);
    if (!end) {
        lib::showFailure(end.status());
    }
    frame().flush();
    refreshForm();
    grid_->setFocus();
}

// --- the cadre code forms --------------------------------------------------------------

std::unique_ptr<CadreCodeWindow> CadreCodeWindow::create(engine::Workspace& ws, Kind kind) {
    // The table and its tag have to be chosen by the same test, because a tag belongs to its own
    // table. The constructor repeats the choice for the alias and must agree with it.
    const bool classes = kind == Kind::Class;
    if (!lib::showFailure(data::use(ws, classes ? data::stutask::kTable : data::grptask::kTable,
                                    classes ? data::stutask::kTag : data::grptask::kTag,
                                    data::At::First)
                              .status())
             .ok()) {
        return nullptr;
    }
    return std::unique_ptr<CadreCodeWindow>(new CadreCodeWindow(ws, kind));
}

CadreCodeWindow::CadreCodeWindow(engine::Workspace& ws, Kind kind)
    : BasForm1(ws, QString::fromLatin1(kind == Kind::Class ? data::stutask::kTable
                                                           : data::grptask::kTable)) {
    const QString alias =
        QString::fromLatin1(kind == Kind::Class ? data::stutask::kTable : data::grptask::kTable);
    // The object name has a suffix and so differs from the alias; code that looks for the window
    // must use the longer name.
    setObjectName(kind == Kind::Class ? QStringLiteral("stutask_ph")
                                      : QStringLiteral("grptask_ph"));
    setWindowTitle(kind == Kind::Class ? codesText::kClassCadreCaption
                                       : codesText::kClubCadreCaption);
    lib::dropCloseBox(this);
    setWindowModality(Qt::ApplicationModal);
    // The two tables name their fields differently, so the field names follow the kind while the
    // grid, headings and search are shared.
    const QString code = kind == Kind::Class ? QStringLiteral("tk_no") : QStringLiteral("grp_no");
    const QString name =
        kind == Kind::Class ? QStringLiteral("tk_name") : QStringLiteral("grp_name");
    grid_ =
        codeGrid(*this, alias, {{code, codesText::kCodeHeader}, {name, codesText::kCadreHeader}});
    lib::QryFuncBox* box = addSearchBox(alias);
    box->logic().prompt = codesText::kCadrePrompt;
    // One character, upper-cased.
    box->logic().inputMask = lib::qtInputMask(u"!", lib::MaskPositions::Optional);
    frame().actions()->setAction(SltBtn::Query, [box] { box->logic().showBox(); });
    frame().actions()->setAction(SltBtn::Print, [this, alias] { printOver(frame(), alias); });
    // The frame's close hook raises leaving_ before it calls close(), since closeEvent turns down
    // a request that comes without it. Unlike the phrase form, nothing is handed to a caller here.
    frame().onClose = [this] {
        leaving_ = true;
        close();
    };
    refreshForm();
    syncStates();
}

// Lets the window go once the hook above has run, and turns down requests from elsewhere.
void CadreCodeWindow::closeEvent(QCloseEvent* e) {
    if (leaving_) {
        e->accept();
    } else {
        e->ignore();
    }
}

// --- the menu's forms ------------------------------------------------------------------

void registerCodeForms(shell::FormRegistry& registry) {
    // The makers run when a form is asked for, so the workspace is fetched then and not at
    // registration. A maker can return null when its table does not open, after the person has
    // been told.
    registry.registerForm(QStringLiteral("deptno"),
                          [] { return DeptWindow::create(lib::workspace()); });
    // This name and the next lead to the same window class; the kind decides the table, the
    // caption and the heading.
    registry.registerForm(QStringLiteral("awph"), [] {
        return PhraseWindow::create(lib::workspace(), PhraseKind::Reward);
    });
    registry.registerForm(QStringLiteral("puph"), [] {
        return PhraseWindow::create(lib::workspace(), PhraseKind::Punishment);
    });
    registry.registerForm(QStringLiteral("comment"),
                          [] { return CommentWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("weekday"),
                          [] { return CalendarWindow::create(lib::workspace()); });
    // This name opens the class cadre form from the included header. The cadre code form above is
    // not registered here, so it has to be created directly through its create function.
    registry.registerForm(QStringLiteral("stutask"),
                          [] { return ClassCadreWindow::create(lib::workspace()); });
}

}  // namespace lumhold::basedata
