#include "lib/browse.h"

#include "lib/ui.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace lumhold::lib {

using engine::FieldType;
using engine::RecNo;
using text::Status;

namespace {

const QString kTitle = QStringLiteral("訊息視窗");

std::function<void(BrowseRows&)>& browseHook() {
    static std::function<void(BrowseRows&)> hook;
    return hook;
}

const engine::FieldDef& defOf(const engine::Table& table, int field) {
    return table.layout().field(field).def;
}

// Refuses typing past the field's width in Big5 bytes. Characters Big5 has no code
// for are let through here and refused when stored, with the message that names them.
class ByteWidthValidator : public QValidator {
  public:
    ByteWidthValidator(int width, QObject* parent) : QValidator(parent), width_(width) {}
    State validate(QString& input, int&) const override {
        return text::byteLength(input) <= width_ ? Acceptable : Invalid;
    }

  private:
    int width_;
};

}  // namespace

RowListBrowse::RowListBrowse(engine::Table& table, std::vector<RecNo> rows, QString title)
    : table_(table), rows_(std::move(rows)), title_(std::move(title)) {}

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
            return empty ? (memo ? QStringLiteral("memo") : QStringLiteral("gen"))
                         : (memo ? QStringLiteral("Memo") : QStringLiteral("Gen"));
        }
        case FieldType::Date: {
            text::Result<QDate> d = r.date(field);
            return d ? text::dateDisplayText(*d) : QString::fromLatin1(bytes.toByteArray());
        }
        case FieldType::Logical:
            return r.logical(field) ? QStringLiteral("T") : QStringLiteral("F");
        case FieldType::Numeric:
        case FieldType::Float:
            return QString::fromLatin1(bytes.toByteArray()).trimmed();
        default: {
            text::Result<QString> t = text::decodeBig5(bytes);
            return t ? *t : QString::fromLatin1(bytes.toByteArray());
        }
    }
}

bool browseEditable(const engine::Table& table, int field) {
    const FieldType type = defOf(table, field).type;
    return !engine::isMemoType(type) && type != FieldType::NullFlags;
}

Status browseSetField(engine::Record& record, int field, const QString& typed) {
    const engine::FieldDef& def = record.layout().field(field).def;
    const QString name = def.name.toLower();
    if (engine::isMemoType(def.type) || def.type == FieldType::NullFlags) {
        return Status::invalidArgument(QStringLiteral("欄位 %1 不能在此修改").arg(name));
    }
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
                    QStringLiteral("欄位 %1 只能輸入數字：%2").arg(name, typed));
            }
            set = record.setNumber(field, v);
            if (!set.ok()) {
                return Status::invalidArgument(
                    QStringLiteral("欄位 %1 放不下這個數字：%2").arg(name, typed));
            }
            break;
        }
        case FieldType::Date: {
            text::Result<QDate> d = text::parseDate(typed);
            if (!d) {
                return Status::invalidArgument(
                    QStringLiteral("欄位 %1 的日期不正確：%2").arg(name, typed));
            }
            set = record.setDate(field, *d);
            break;
        }
        case FieldType::Logical: {
            const QString t = typed.trimmed().toUpper();
            if (!t.isEmpty() && t != u"T" && t != u"Y" && t != u"F" && t != u"N") {
                return Status::invalidArgument(
                    QStringLiteral("欄位 %1 只能輸入 T 或 F：%2").arg(name, typed));
            }
            set = record.setLogical(field, t == u"T" || t == u"Y");
            break;
        }
        default: {
            text::Result<QByteArray> bytes = text::encodeBig5(typed);
            if (!bytes) {
                return Status::invalidArgument(
                    QStringLiteral("欄位 %1：%2").arg(name, bytes.status().message()));
            }
            if (bytes->size() > def.width) {
                return Status::invalidArgument(
                    QStringLiteral("欄位 %1 最多 %2 個位元組").arg(name).arg(def.width));
            }
            set = record.setText(field, *bytes);
            break;
        }
    }
    return set;
}

Status browseWrite(engine::Table& table, RecNo n, int field, const QString& typed) {
    engine::Record record = table.copyRecord(n);
    if (Status s = browseSetField(record, field, typed); !s.ok()) {
        return s;
    }
    if (Status s = table.update(n, record); !s.ok()) {
        return s;
    }
    return table.flush();
}

BrowseModel::BrowseModel(BrowseRows& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows) {
    const engine::Layout& layout = rows_.table().layout();
    for (int i = 0; i < layout.fieldCount(); ++i) {
        if (layout.field(i).def.type != FieldType::NullFlags) {
            fields_.push_back(i);
        }
    }
}

int BrowseModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_.count();
}

int BrowseModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields_.size());
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return browseText(rows_.table(), rows_.recordAt(index.row()), fieldOf(index.column()));
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    return rows_.table().layout().field(fieldOf(section)).def.name.toLower();
}

Qt::ItemFlags BrowseModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && browseEditable(rows_.table(), fieldOf(index.column()))) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool BrowseModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    const RecNo n = rows_.recordAt(index.row());
    const int field = fieldOf(index.column());
    if (value.toString() == browseText(rows_.table(), n, field)) {
        return true;  // left without a change: nothing to write
    }
    if (Status s = browseWrite(rows_.table(), n, field, value.toString()); !s.ok()) {
        ui().stop(kTitle, s.message());
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

QWidget* BrowseDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    const auto* model = qobject_cast<const BrowseModel*>(index.model());
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (model && line) {
        const engine::FieldDef& def = defOf(model->table(), model->fieldOf(index.column()));
        if (def.type != FieldType::Date) {
            line->setValidator(new ByteWidthValidator(def.width, line));
        }
    }
    return editor;
}

BrowseWindow::BrowseWindow(BrowseRows& rows, QWidget* parent)
    : QDialog(parent), model_(new BrowseModel(rows, this)), grid_(new QTableView(this)) {
    setWindowTitle(rows.title());
    setModal(true);
    grid_->setModel(model_);
    grid_->setItemDelegate(new BrowseDelegate(grid_));
    grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->resizeColumnsToContents();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    resize(720, 420);
}

void showBrowse(BrowseRows& rows) {
    if (browseHook()) {
        browseHook()(rows);
        return;
    }
    BrowseWindow window(rows, QApplication::activeWindow());
    window.exec();
}

ScopedBrowseRecorder::ScopedBrowseRecorder(std::function<void(BrowseRows&)> show)
    : onShow(std::move(show)) {
    browseHook() = [this](BrowseRows& rows) {
        Shown s{rows.title(), {}};
        for (int i = 0; i < rows.count(); ++i) {
            s.records.push_back(rows.recordAt(i));
        }
        shown.push_back(std::move(s));
        if (onShow) {
            onShow(rows);
        }
    };
}

ScopedBrowseRecorder::~ScopedBrowseRecorder() {
    browseHook() = nullptr;
}

}  // namespace lumhold::lib
