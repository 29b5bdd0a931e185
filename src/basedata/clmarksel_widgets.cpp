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
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    const QString t = e->text();
    return !t.isEmpty() && t.front().isPrint();
}

void setUpList(QTableView* v) {
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
    v->horizontalHeader()->setHighlightSections(false);
    // A class or a seat list holds some tens of rows: the columns fit what they show.
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    v->horizontalHeader()->setStretchLastSection(true);
}

}  // namespace

std::vector<ListColumn> classListColumns(bool rosterColumns) {
    using namespace clmarkselText;
    std::vector<ListColumn> c{{kMarkHeading, QStringLiteral("cl_mark2")},
                              {kCodeHeading, QStringLiteral("cl_no")},
                              {kNameHeading, QStringLiteral("cl_name")}};
    if (rosterColumns) {
        c.push_back({kTeacherHeading, QStringLiteral("cl_sir")});
        c.push_back({kNumuHeading, QStringLiteral("cl_numu")});
        c.push_back({kNumlHeading, QStringLiteral("cl_numl")});
    }
    return c;
}

std::vector<ListColumn> seatListColumns() {
    return {{QStringLiteral("記"), QStringLiteral("sc_mark")},
            {QStringLiteral("學號"), QStringLiteral("sc_stno")},
            {QStringLiteral("座"), QStringLiteral("sc_clno")},
            {QStringLiteral("姓名(* 女)"), data::kSeatViewNameColumn},
            {QStringLiteral("退學"), QStringLiteral("sc_quit")}};
}

// --- CursorListModel ---

CursorListModel::CursorListModel(CursorSource cursor, RowSource rows,
                                 std::vector<ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent),
      cursor_(std::move(cursor)),
      rowSource_(std::move(rows)),
      columns_(std::move(columns)) {}

int CursorListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CursorListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant CursorListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) {
        return {};
    }
    Cursor* c = cursor_();
    const RecNo n = recordAt(index.row());
    if (c == nullptr || n == 0 || n > c->table().recordCount()) {
        return {};
    }
    const int field = c->fieldIndex(columns_[static_cast<std::size_t>(index.column())].field);
    if (field < 0) {
        return {};
    }
    return lib::browseText(c->table(), n, field);
}

QVariant CursorListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(columns_.size())) {
        return {};
    }
    return columns_[static_cast<std::size_t>(section)].heading;
}

RecNo CursorListModel::recordAt(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)]
                                                            : 0;
}

int CursorListModel::rowOf(RecNo n) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i] == n) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

text::Status CursorListModel::reload() {
    text::Result<std::vector<RecNo>> rows = rowSource_();
    if (!rows) {
        return rows.status();
    }
    beginResetModel();
    rows_ = std::move(*rows);
    endResetModel();
    return {};
}

void CursorListModel::rowChanged(int row) {
    if (row >= 0 && row < rowCount()) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

// --- ClassMarkList ---

ClassMarkList::ClassMarkList(ClassMarkSelector& selector, std::vector<ListColumn> columns,
                             QWidget* parent)
    : QTableView(parent), selector_(selector) {
    model_ = new CursorListModel(
        [this]() -> Cursor* {
            text::Result<Cursor*> c = selector_.classes();
            return c ? *c : nullptr;
        },
        [this] { return selector_.rows(); }, std::move(columns), this);
    setModel(model_);
    setUpList(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                if (!redrawing_) {
                    rowEntered(now.row());
                }
            });
    redraw();
}

void ClassMarkList::redraw() {
    redrawing_ = true;
    if (text::Status s = model_->reload(); !s.ok()) {
        lib::showFailure(s);
    }
    RecNo at = 0;
    if (text::Result<Cursor*> c = selector_.classes(); c && !(*c)->eof()) {
        at = (*c)->recno();
    }
    const int row = model_->rowOf(at);
    if (row >= 0) {
        setCurrentIndex(model_->index(row, 1));
    } else {
        selectionModel()->clearCurrentIndex();
        at = 0;
    }
    redrawing_ = false;
    emit classChanged(at);
}

void ClassMarkList::rowEntered(int row) {
    const RecNo n = model_->recordAt(row);
    if (n == 0) {
        return;
    }
    text::Result<Cursor*> c = selector_.classes();
    if (!c) {
        lib::showFailure(c.status());
        return;
    }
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
    const int row = currentIndex().row();
    text::Result<bool> written = selector_.typeKeyOn(model_->recordAt(row), event->text());
    if (!written) {
        lib::showFailure(written.status());
    } else if (*written) {
        model_->rowChanged(row);
    }
}

// --- ClassMarkControls ---

ClassMarkControls::ClassMarkControls(ClassMarkSelector& selector, bool markBox, QWidget* parent)
    : QWidget(parent), selector_(selector) {
    using namespace clmarkselText;
    check_ = new QCheckBox(kCheck, this);
    check_->setToolTip(kCheckTip);
    check_->setChecked(selector.ticked());
    clear_ = new QPushButton(kClear, this);
    for (int g = 1; g <= 3; ++g) {
        auto* b = new QPushButton(QString::number(g), this);
        b->setToolTip(gradeTip(g));
        grades_[g - 1] = b;
        connect(b, &QPushButton::clicked, this,
                [this, g] { press([this, g] { return selector_.markGrade(g); }); });
    }
    all_ = new QPushButton(kAll, this);
    for (QPushButton* b : {clear_, grades_[0], grades_[1], grades_[2], all_}) {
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

QString ClassMarkControls::mark() const {
    return markBox_ == nullptr ? QString() : markBoxText(markBox_->text());
}

void ClassMarkControls::press(const std::function<text::Status()>& action) {
    if (text::Status s = action(); !s.ok()) {
        lib::showFailure(s);
    }
    emit limitChanged();
}

// --- ClassMarkSelectorWidget ---

ClassMarkSelectorWidget::ClassMarkSelectorWidget(ClassMarkSelector& selector, Options options,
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
        list_->setFocus();
    });
}

// --- StudentMarkList ---

StudentMarkList::StudentMarkList(StudentMarks& marks, CursorListModel::CursorSource view,
                                 std::vector<ListColumn> columns, QWidget* parent)
    : QTableView(parent), marks_(marks), view_(std::move(view)) {
    model_ = new CursorListModel(
        view_,
        [this]() -> text::Result<std::vector<RecNo>> {
            Cursor* v = view_();
            if (v == nullptr) {
                return std::vector<RecNo>{};
            }
            return v->rows();
        },
        std::move(columns), this);
    setModel(model_);
    setUpList(this);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setToolTip(clmarkselText::kStudentListTip);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        Cursor* v = view_();
        const RecNo n = model_->recordAt(i.row());
        if (v == nullptr || n == 0) {
            return;
        }
        const QString stno = lib::browseText(v->table(), n, v->fieldIndex(u"sc_stno"));
        emit studentActivated(stno.trimmed());
    });
}

void StudentMarkList::redraw() {
    if (text::Status s = model_->reload(); !s.ok()) {
        lib::showFailure(s);
    }
    // The cursor on the first student, none of them selected: a run over the selected
    // rows takes only those the person picks.
    if (model_->rowCount() > 0) {
        selectionModel()->setCurrentIndex(model_->index(0, 1), QItemSelectionModel::NoUpdate);
    }
}

std::vector<RecNo> StudentMarkList::selectedRecords() const {
    std::vector<RecNo> out;
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (selectionModel()->isRowSelected(row, {})) {
            out.push_back(model_->recordAt(row));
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
    Cursor* v = view_();
    const int row = currentIndex().row();
    if (v == nullptr || row < 0) {
        return;
    }
    text::Result<bool> written = marks_.typeKey(*v, model_->recordAt(row), event->text());
    if (!written) {
        lib::showFailure(written.status());
    } else if (*written) {
        model_->rowChanged(row);
    }
}

}  // namespace lumhold::basedata
