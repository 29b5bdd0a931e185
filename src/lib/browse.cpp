/*
 * Shows a cursor's records in an editable grid and turns fields into text and back. showBrowse
 * refreshes the cursor and runs a modal BrowseWindow, unless a hook set by ScopedBrowseRecorder
 * takes its place. In the window the grid's current row and the cursor's record move together, and
 * BrowseDelegate gives its line editors the limits of the field through limitTyping. browseText
 * makes the shown text from the stored bytes; browseWrite checks typed text again, stores it in
 * one field and flushes the table. The hook is the one piece of state shared by the whole program.
 */
#include "lib/browse.h"

#include "lib/inputmask.h"
#include "lib/ui.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QValidator>

#include <algorithm>
#include <memory>

namespace lumhold::lib {

using engine::FieldType;
using engine::RecNo;
using text::Status;

namespace {

// A static inside the function, returned by reference, so that showBrowse and ScopedBrowseRecorder
// work on the same hook. Empty means the real window is shown.
std::function<void(engine::Cursor&)>& browseHook() {
    static std::function<void(engine::Cursor&)> hook;
    return hook;
}

const engine::FieldDef& defOf(const engine::Table& table, int field) {
    return table.layout().field(field).def;
}

// Refuses typing past the field's width in Big5 bytes. Characters Big5 has no code
// for are let through here and refused when stored, with the message that names them.
// Refuses, as it is typed, what the field could not store.
class FieldValidator : public QValidator {
  public:
    FieldValidator(const engine::FieldDef& def, QObject* parent)
        : QValidator(parent), type_(def.type), width_(def.width) {}
    State validate(QString& input, int&) const override {
        switch (type_) {
            case FieldType::Numeric:
            case FieldType::Float:
                return number(input);
            case FieldType::Date:
                // Only characters and length are checked, so half a date can be typed. Whether the
                // text is a date is decided by parseDate in browseWrite.
                return only(input, u"0123456789/ ", 10);
            case FieldType::Logical:
                return only(input, u"TtFfYyNn ", 1);
            default:
                if (isMemoType(type_)) {
                    // A memo's text has no width limit here; it only has to be encodable.
                    return text::encodeBig5(input) ? Acceptable : Invalid;
                }
                // The limit counts bytes, not characters: a field of width 10 takes ten Latin
                // letters or five Chinese characters.
                return text::byteLength(input) <= width_ && text::encodeBig5(input)
                           ? Acceptable
                           : Invalid;
        }
    }

  private:
    static State only(const QString& input, QStringView allowed, int most) {
        if (input.size() > most) {
            return Invalid;
        }
        for (QChar c : input) {
            if (!allowed.contains(c)) {
                return Invalid;
            }
        }
        return Acceptable;
    }
    State number(const QString& input) const {
        // Measured before trimming, so blanks typed around the number use up width too. With width
        // 4, "-12.5" is refused for its five characters.
        if (input.size() > width_) {
            return Invalid;
        }
        const QString t = input.trimmed();
        bool point = false;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = t[i];
            // isDigit is also true for digits of other scripts, such as full-width ones; the
            // second test keeps to ASCII.
            if (c.isDigit() && c.unicode() < 128) {
                continue;
            }
            if (c == u'.' && !point) {
                point = true;
                continue;
            }
            if ((c == u'-' || c == u'+') && i == 0) {
                continue;
            }
            return Invalid;
        }
        // A lone sign or point is no number yet but may become one, as "-" does on the way to
        // "-5". Intermediate lets it stand in the box without counting as finished. Empty text is
        // acceptable and is stored as a blank.
        return t == u"-" || t == u"+" || t == u"." ? Intermediate : Acceptable;
    }

    FieldType type_;
    int width_;
};

}  // namespace

QValidator* fieldValidator(const engine::FieldDef& def, QObject* parent) {
    return new FieldValidator(def, parent);
}

void limitTyping(QLineEdit* box, const engine::FieldDef& def) {
    QValidator* v = fieldValidator(def, box);
    box->setValidator(v);
    // The last text that passed, shared with the handler so that it lasts from one change to the
    // next. It starts as the box's present text, which has not been checked.
    auto last = std::make_shared<QString>(box->text());
    // setText does not ask a validator, so the handler checks each change itself and keeps as much
    // of the new text as fits. The box is the connection's context, so the handler ends with it
    // and does not outlive the validator, which is the box's child.
    QObject::connect(box, &QLineEdit::textChanged, box, [box, v, last](const QString& now) {
        QString t = now;
        int pos = 0;
        if (v->validate(t, pos) != QValidator::Invalid) {
            *last = now;
            return;
        }
        // What was put in between the text kept before and after it.
        const QString& was = *last;
        // Finds the inserted piece by its unchanged surroundings. From "ABCD" to "ABxyzCD" the
        // head is 2, the tail is 2 and the piece is "xyz".
        qsizetype head = 0;
        while (head < was.size() && head < now.size() && was[head] == now[head]) {
            ++head;
        }
        qsizetype tail = 0;
        // The tail may not reach into the head. From "aa" to "aaa" the head is 2, so the tail must
        // stay 0 and the piece is "a"; without the bound the tail would be 2 and the piece's
        // length -1.
        while (tail < was.size() - head && tail < now.size() - head &&
               was[was.size() - 1 - tail] == now[now.size() - 1 - tail]) {
            ++tail;
        }
        const QString added = now.mid(head, now.size() - head - tail);
        // Tries the longest beginning of the piece first. In a field of width 6, "ABxyzCD" is
        // refused and "ABxyCD" fits, with k = 2 and the caret at 4. At k = 0 the whole piece is
        // dropped.
        for (qsizetype k = added.size(); k >= 0; --k) {
            QString candidate = was.left(head) + added.left(k) + was.right(tail);
            if (v->validate(candidate, pos) != QValidator::Invalid) {
                *last = candidate;
                // Keeps the setText below from calling this handler again.
                const QSignalBlocker block(box);
                box->setText(candidate);
                box->setCursorPosition(static_cast<int>(head + k));
                return;
            }
        }
        // Even the text without the piece was refused, which can happen when the box began with
        // text the field does not take. The text kept last is put back.
        const QSignalBlocker block(box);
        box->setText(was);
    });
}

QString browseText(const engine::Table& table, RecNo n, int field) {
    const engine::FieldDef& def = defOf(table, field);
    const engine::RecordView r = table.record(n);
    const QByteArrayView bytes = r.field(field);
    switch (def.type) {
        case FieldType::Memo:
        case FieldType::General:
        case FieldType::Picture:
        case FieldType::Binary: {
            // No block: blanks, zeros, or a binary pointer of zero bytes.
            const bool empty = std::all_of(bytes.begin(), bytes.end(),
                                           [](char c) { return c == ' ' || c == '0' || c == 0; });
            const bool memo = def.type == FieldType::Memo;
            // Capitals tell that there is something to read: "Memo" or "Gen" for a field with a
            // block, "memo" or "gen" for an empty one.
            return empty ? (memo ? QStringLiteral("memo") : QStringLiteral("gen"))
                         : (memo ? QStringLiteral("Memo") : QStringLiteral("Gen"));
        }
        case FieldType::Date: {
            text::Result<QDate> d = r.date(field);
            // Bytes that are not a date are shown as they are stored, so that the person sees what
            // is in the field.
            return d ? text::dateDisplayText(*d) : QString::fromLatin1(bytes.toByteArray());
        }
        case FieldType::Logical:
            return r.logical(field) ? QStringLiteral("T") : QStringLiteral("F");
        case FieldType::Numeric:
        case FieldType::Float:
            // Drops the padding: a stored "   12.5" is shown as "12.5".
            return QString::fromLatin1(bytes.toByteArray()).trimmed();
        default: {
            text::Result<QString> t = text::decodeBig5(bytes);
            return t ? *t : QString::fromLatin1(bytes.toByteArray());
        }
    }
}

bool browseEditable(const engine::Table& table, int field) {
    const FieldType type = defOf(table, field).type;
    // A memo field's own bytes only point to its block, so typed text must not be written over
    // them. browseWrite asks this again, whatever the caller allowed.
    return !engine::isMemoType(type) && type != FieldType::NullFlags;
}

Status browseWrite(engine::Cursor& cursor, RecNo n, int field, const QString& typed,
                   const QString& caption) {
    const engine::Table& table = cursor.table();
    const engine::FieldDef& def = defOf(table, field);
    // The box as the person reads it: its caption, or the field's name in the browse
    // window, whose headings are the names.
    const QString name = caption.isEmpty() ? QStringLiteral("欄位 ") + def.name.toLower() + u' '
                                           : QStringLiteral("「") + caption + QStringLiteral("」");
    if (!browseEditable(table, field)) {
        return Status::invalidArgument(QStringLiteral("%1不能在此修改").arg(name));
    }
    // The cursor is moved to the record and stays there, also when the typed text is refused
    // afterwards.
    if (cursor.recno() != n) {
        if (Status s = cursor.goTo(n); !s.ok()) {
            return s;
        }
    }
    // Changes are made to this record and reach the table only through replace below, so each
    // earlier return leaves the stored record as it was.
    text::Result<engine::Record> edited = cursor.edit();
    if (!edited) {
        return edited.status();
    }
    engine::Record& record = *edited;
    Status set;
    switch (def.type) {
        case FieldType::Numeric:
        case FieldType::Float: {
            const QString t = typed.trimmed();
            if (t.isEmpty()) {
                set = record.setRaw(field, QByteArrayView());
                break;
            }
            bool ok = false;
            const double v = t.toDouble(&ok);
            if (!ok) {
                return Status::invalidArgument(
                    QStringLiteral("%1只能輸入數字：%2").arg(name, typed));
            }
            set = record.setNumber(field, v);
            if (!set.ok()) {
                return Status::invalidArgument(
                    QStringLiteral("%1放不下這個數字：%2").arg(name, typed));
            }
            break;
        }
        case FieldType::Date: {
            text::Result<QDate> d = text::parseDate(typed);
            if (!d) {
                return Status::invalidArgument(
                    QStringLiteral("%1的日期不正確：%2，請以 年/月/日 輸入").arg(name, typed));
            }
            set = record.setDate(field, *d);
            break;
        }
        case FieldType::Logical: {
            const QString t = typed.trimmed().toUpper();
            // Lower case and blanks around the letter are accepted. "y" and "T" store true; "n",
            // "F" and an emptied box store false.
            if (!t.isEmpty() && t != u"T" && t != u"Y" && t != u"F" && t != u"N") {
                return Status::invalidArgument(
                    QStringLiteral("%1只能輸入 T 或 F：%2").arg(name, typed));
            }
            set = record.setLogical(field, t == u"T" || t == u"Y");
            break;
        }
        default: {
            text::Result<QByteArray> bytes = text::encodeBig5(typed);
            if (!bytes) {
                return Status::invalidArgument(
                    QStringLiteral("%1：%2").arg(name, bytes.status().message()));
            }
            // Checked here as well, since the text need not come from a box with limitTyping on
            // it.
            if (bytes->size() > def.width) {
                return Status::invalidArgument(
                    (def.width >= 2 ? QStringLiteral("%1最多 %2 個位元組（%3 個中文字）")
                                    : QStringLiteral("%1最多 %2 個位元組"))
                        .arg(name)
                        .arg(def.width)
                        .arg(def.width / 2));
            }
            set = record.setText(field, *bytes);
            break;
        }
    }
    if (!set.ok()) {
        return set;
    }
    if (Status s = cursor.replace(record); !s.ok()) {
        return s;
    }
    // Each edit is put on the disk at once, and a failure to do so is returned to the caller like
    // any other.
    return cursor.source().flush();
}

BrowseModel::BrowseModel(engine::Cursor& cursor, QObject* parent)
    : CursorModel(cursor, fieldColumns(cursor.layout(), GridColumn::Text), parent) {}

QWidget* BrowseDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    const auto* model = qobject_cast<const CursorModel*>(index.model());
    auto* line = qobject_cast<QLineEdit*>(editor);
    // The model may be of another class, and a column may have no field (a negative fieldOf); the
    // editor then stays without a limit. The mask below depends on the column alone.
    if (model && line && model->cursor() && model->fieldOf(index.column()) >= 0) {
        const engine::FieldDef& def =
            defOf(model->cursor()->table(), model->fieldOf(index.column()));
        limitTyping(line, def);
    }
    if (model && line) {
        if (const QString& mask = model->column(index.column()).mask; !mask.isEmpty()) {
            line->setInputMask(qtInputMask(mask, MaskPositions::Optional));
        }
    }
    return editor;
}

void BrowseDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && !line->inputMask().isEmpty()) {
        QString t = line->text();
        // In a masked box the padding would take up positions of the mask: "ABC  " becomes "ABC".
        while (t.endsWith(u' ')) {
            t.chop(1);
        }
        line->setText(t);
        // Comes after setText, which clears the selection. With everything selected, the first key
        // typed replaces the old text.
        line->selectAll();
    }
}

BrowseWindow::BrowseWindow(engine::Cursor& cursor, QWidget* parent)
    : QDialog(parent), model_(new BrowseModel(cursor, this)), grid_(new QTableView(this)) {
    setWindowTitle(cursor.alias());
    setModal(true);
    grid_->setModel(model_);
    // A view does not own its delegate, so the grid is made its parent.
    grid_->setItemDelegate(new BrowseDelegate(grid_));
    grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->resizeColumnsToContents();
    // The row the person is on is the cursor's record.
    if (const int row = model_->rowOf(cursor.recno()); row >= 0) {
        grid_->setCurrentIndex(model_->index(row, 0));
    }
    // Connected after setModel, which gives the grid a new selection model, and after the first
    // row is set, so that opening the window does not move the cursor.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                if (now.isValid()) {
                    // A record deleted elsewhere meanwhile: the cursor stays where it was.
                    (void)model_->cursor().goTo(model_->recordAt(now.row()));
                }
            });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    resize(720, 420);
}

void showBrowse(engine::Cursor& cursor) {
    // With a hook set, neither the refresh nor the window happens: the hook gets the cursor as it
    // stands.
    if (browseHook()) {
        browseHook()(cursor);
        return;
    }
    if (Status s = cursor.refresh(); !s.ok()) {
        showFailure(s);
        return;
    }
    BrowseWindow window(cursor, QApplication::activeWindow());
    // Blocks until the window is closed. The cursor is then on the last row the person moved to.
    window.exec();
}

ScopedBrowseRecorder::ScopedBrowseRecorder(std::function<void(engine::Cursor&)> show)
    : onShow(std::move(show)) {
    // The hook holds this object's address, so the recorder must stay in place while it is set.
    // There is one hook: a second recorder takes over from the first, and its end leaves none.
    browseHook() = [this](engine::Cursor& cursor) {
        // Recorded before onShow runs, so what onShow does to the cursor does not change the
        // record. Rows that cannot be read are recorded as an empty list.
        shown.push_back({cursor.alias(), cursor.rows().valueOr({})});
        if (onShow) {
            onShow(cursor);
        }
    };
}

ScopedBrowseRecorder::~ScopedBrowseRecorder() {
    // Without this the hook would go on calling into a destroyed recorder.
    browseHook() = nullptr;
}

}  // namespace lumhold::lib
