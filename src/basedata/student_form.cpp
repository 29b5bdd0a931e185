#include "basedata/student_form.h"

#include "data/catalog.h"
#include "data/student.h"
#include "lib/browse.h"
#include "lib/settings.h"
#include "text/big5.h"
#include "text/result.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

namespace lumhold::basedata {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace studentFormText {
QString notFoundQuestion(const QString& number) {
    return QStringLiteral("查不到指定學號") + number + QStringLiteral("的個人基本資料，要新增嗎");
}
QString notAPhoto(const QString& file) {
    return QStringLiteral("照片只能是 PNG、JPEG 或 BMP 圖片檔：") + file;
}
QString editorNotStarted(const QString& program, const QString& why) {
    return QStringLiteral("無法啟動編輯照片的程式「") + program +
           QStringLiteral("」(設定 s_picedit)：") + why;
}
}  // namespace studentFormText

namespace {

const QString kNumber = QString::fromLatin1(data::perdata::kTagNumber);
const QString kPicture = QStringLiteral("pict");
const QString kEditorSetting = QStringLiteral("s_picedit");
const QString kDefaultEditor = QStringLiteral("gimp");

// The markers of the post-code pass, in the order they are tested.
const std::vector<QByteArray>& markers() {
    static const std::vector<QByteArray> m = [] {
        std::vector<QByteArray> out;
        for (const char16_t* ch : {u"區", u"市", u"鎮", u"鄉"}) {
            out.push_back(text::encodeBig5(QStringView(ch)).value());
        }
        return out;
    }();
    return m;
}
constexpr qsizetype kKeyLead = 4;   // bytes before the marker
constexpr qsizetype kKeyWidth = 6;  // two characters and the marker

QString extensionOf(data::PictureFormat f) {
    switch (f) {
        case data::PictureFormat::Png:
            return QStringLiteral("png");
        case data::PictureFormat::Jpeg:
            return QStringLiteral("jpg");
        case data::PictureFormat::Bmp:
            return QStringLiteral("bmp");
        case data::PictureFormat::Gif:
            return QStringLiteral("gif");
        case data::PictureFormat::None:
            break;
    }
    return QStringLiteral("img");
}

Result<QByteArray> readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return Status::ioError(path + QStringLiteral(": ") + f.errorString());
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        return Status::ioError(path + QStringLiteral(": ") + f.errorString());
    }
    return bytes;
}

}  // namespace

bool acceptedPhoto(QByteArrayView bytes) {
    const data::PictureFormat f = data::pictureFormat(bytes);
    return f == data::PictureFormat::Png || f == data::PictureFormat::Jpeg ||
           f == data::PictureFormat::Bmp;
}

output::DesktopProgram photoEditor() {
    // A program to run as this user is this workstation's own choice: a setting of the
    // shared folder would let anyone who can write there run a program here.
    const QString line = lib::workstationText(kEditorSetting).value_or(QString());
    QStringList words = QProcess::splitCommand(line);
    if (words.isEmpty()) {
        return {kDefaultEditor, {}};
    }
    const QString program = words.takeFirst();
    return {program, words};
}

QByteArray postCodeKey(QByteArrayView address) {
    for (const QByteArray& marker : markers()) {
        const qsizetype at = text::indexOfBig5(address, marker);
        if (at < 0) {
            continue;
        }
        if (at == 0) {
            return {};
        }
        if (at < kKeyLead) {
            return address.first(at + marker.size()).toByteArray();
        }
        return text::midBytes(address, at - kKeyLead, kKeyWidth);
    }
    return {};
}

Result<std::unique_ptr<StudentData>> StudentData::make(engine::Workspace& ws,
                                                       StudentFormKind kind) {
    std::unique_ptr<StudentData> d(new StudentData(ws, kind));
    Result<Cursor*> per = d->perdata();
    if (!per) {
        return per.status();
    }
    if (Status s = (*per)->setOrder(kNumber); !s.ok()) {
        return s;
    }
    return d;
}

Result<std::vector<CodeEntry>> StudentData::codeEntries(const QString& table,
                                                        const QString& nameField) const {
    Result<Cursor*> c = data::use(ws_, table);
    if (!c) {
        return c.status();
    }
    const engine::Table& t = (*c)->table();
    const int name = t.fieldIndex(nameField);
    Result<std::vector<RecNo>> rows = (*c)->rows();
    (void)ws_.select(QString::fromLatin1(data::perdata::kTable));
    if (!rows) {
        return rows.status();
    }
    std::vector<CodeEntry> entries;
    if (name < 0) {
        return entries;
    }
    for (RecNo n : *rows) {
        CodeEntry e;
        for (int col = 0; col < std::min(2, t.layout().fieldCount()); ++col) {
            e.columns << text::trimBlanks(lib::browseText(t, n, col));
        }
        e.name = text::trimBlanks(lib::browseText(t, n, name));
        entries.push_back(std::move(e));
    }
    return entries;
}

Result<Cursor*> StudentData::perdata() const {
    return data::use(ws_, u"perdata");
}

Result<bool> StudentData::open(const std::optional<QString>& number, lib::Ui& ui) {
    Result<Cursor*> per = perdata();
    if (!per) {
        return per.status();
    }
    Cursor& c = **per;
    LUMHOLD_TRY(c.setOrder(kNumber));
    if (!number) {
        LUMHOLD_TRY(c.last());
        return true;
    }
    if (text::trimBlanks(*number).isEmpty()) {
        // A caller with no student: the form shows none, and no student without a
        // number is offered.
        c.toEof();
        return true;
    }
    Result<QByteArray> bytes = text::encodeBig5(*number);
    if (!bytes) {
        return bytes.status();
    }
    const QByteArray key =
        text::fitBytes(*bytes, c.table().layout().field(c.fieldIndex(kNumber)).def.width);
    if (kind_ == StudentFormKind::Registrar) {
        c.clearFilter();
    }
    Result<bool> found = c.seek(key);
    if (!found) {
        return found.status();
    }
    if (*found || kind_ == StudentFormKind::Contact) {
        return true;
    }
    if (!ui.askYesNo(lib::kBoxTitle, studentFormText::notFoundQuestion(*number),
                     lib::Icon::Information)) {
        return false;
    }
    engine::Record r = c.blankRecord();
    LUMHOLD_TRY(r.setText(kNumber, key));
    if (Result<RecNo> added = c.append(r); !added) {
        return added.status();
    }
    LUMHOLD_TRY(ws_.flush());
    return true;
}

QString StudentData::currentNumber() const {
    const Cursor* c = ws_.cursor(u"perdata");
    if (c == nullptr || c->eof()) {
        return {};
    }
    const QByteArray no = text::trimBlankBytes(c->current().field(kNumber));
    return text::decodeBig5(no).valueOr(QString::fromLatin1(no));
}

Result<QString> StudentData::close() {
    const QString shown = currentNumber();
    Result<Cursor*> per = perdata();
    if (!per) {
        return per.status();
    }
    LUMHOLD_TRY((*per)->setOrder(kNumber));
    if (kind_ == StudentFormKind::Contact) {
        (*per)->clearFilter();
        LUMHOLD_TRY((*per)->first());
    }
    return shown;
}

Status StudentData::query(const StudentQuery& q) {
    Result<Cursor*> per = perdata();
    if (!per) {
        return per.status();
    }
    return applyStudentQuery(**per, q);
}

Status StudentData::clearQuery() {
    Result<Cursor*> per = perdata();
    if (!per) {
        return per.status();
    }
    LUMHOLD_TRY((*per)->setOrder(kNumber));
    (*per)->clearFilter();
    return (*per)->last();
}

Status StudentData::markFilter(const QString& mark) {
    Result<Cursor*> per = perdata();
    if (!per) {
        return per.status();
    }
    Cursor& c = **per;
    const QString typed = text::trimBlanks(mark);
    if (typed.isEmpty()) {
        c.clearFilter();
    } else {
        Result<QByteArray> bytes = text::encodeBig5(typed.left(1));
        if (!bytes) {
            return bytes.status();
        }
        const int field = c.fieldIndex(u"p_mark");
        if (field < 0) {
            return Status::invalidArgument(QStringLiteral("perdata 沒有欄位 p_mark"));
        }
        // A mark of two bytes never equals the one-byte field.
        c.setFilter([field, want = *bytes](const engine::RecordView& r) {
            return r.field(field) == QByteArrayView(want);
        });
    }
    return c.first();
}

Status StudentData::copyAddress() {
    Result<Cursor*> per = perdata();
    if (!per) {
        return per.status();
    }
    Cursor& c = **per;
    if (c.eof()) {
        return {};
    }
    const QByteArray address = c.current().field(u"p_add").toByteArray();
    LUMHOLD_TRY(c.replaceText(u"p_padd", address));
    return ws_.flush();
}

Result<int> StudentData::postCodePass() {
    Result<Cursor*> per = perdata();
    if (!per) {
        return per.status();
    }
    Cursor& c = **per;
    // The post-code areas in name order, read once.
    Result<Cursor*> zipOpen = data::use(ws_, data::zip::kTable, data::zip::kTagName);
    if (!zipOpen) {
        return zipOpen.status();
    }
    Cursor& zip = **zipOpen;
    zip.clearFilter();
    Result<std::vector<RecNo>> zipRows = zip.rows();
    if (!zipRows) {
        return zipRows.status();
    }
    std::vector<std::pair<QByteArray, QByteArray>> areas;  // zip_name, zip_no
    for (RecNo n : *zipRows) {
        const engine::RecordView r = zip.table().record(n);
        areas.emplace_back(r.field(u"zip_name").toByteArray(), r.field(u"zip_no").toByteArray());
    }
    (void)zip.first();
    auto codeOf = [&](QByteArrayView address) -> QByteArray {
        const QByteArray key = postCodeKey(address);
        if (key.isEmpty()) {
            return {};
        }
        for (const auto& [name, code] : areas) {
            if (text::containsBig5(name, key)) {
                return code;
            }
        }
        return {};
    };

    const Cursor::Position was = c.position();
    LUMHOLD_TRY(c.setOrder(kNumber));
    Result<std::vector<RecNo>> rows = c.rows();
    if (!rows) {
        return rows.status();
    }
    int written = 0;
    Status failure;
    for (auto [from, to] : {std::pair{u"p_add", u"zip1"}, std::pair{u"p_padd", u"zip2"}}) {
        const int toField = c.fieldIndex(to);
        const int width = toField < 0 ? 0 : c.layout().field(toField).def.width;
        for (RecNo n : *rows) {
            if (failure = c.goTo(n); !failure.ok()) {
                break;
            }
            const QByteArray code = text::fitBytes(codeOf(c.current().field(from)), width);
            if (c.current().field(to) == QByteArrayView(code)) {
                continue;
            }
            if (failure = c.replaceText(to, code); !failure.ok()) {
                break;
            }
            ++written;
        }
        if (!failure.ok()) {
            break;
        }
    }
    c.restore(was);
    // perdata is the form's table again (列印 exports the table current now).
    (void)ws_.select(c.alias());
    const Status flushed = ws_.flush();
    if (!failure.ok()) {
        return failure;
    }
    if (!flushed.ok()) {
        return flushed;
    }
    return written;
}

Result<QByteArray> StudentData::photo() const {
    const Cursor* c = ws_.cursor(u"perdata");
    if (c == nullptr || c->eof()) {
        return QByteArray();
    }
    const int field = c->fieldIndex(kPicture);
    if (field < 0) {
        return QByteArray();
    }
    return c->table().memo(c->recno(), field);
}

Status StudentData::storePhoto(QByteArray bytes) {
    Result<Cursor*> per = perdata();
    if (!per) {
        return per.status();
    }
    Result<engine::Record> r = (*per)->edit();
    if (!r) {
        return r.status();
    }
    LUMHOLD_TRY(data::setPhoto(*r, std::move(bytes)));
    LUMHOLD_TRY((*per)->replace(*r));
    return ws_.flush();
}

Result<bool> StudentData::insertPhoto(lib::Ui& ui) {
    Result<Cursor*> per = perdata();
    if (!per) {
        return per.status();
    }
    if ((*per)->eof()) {
        ui.info(lib::kBoxTitle, studentFormText::kNoStudent);
        return false;
    }
    const RecNo row = (*per)->recno();
    const std::optional<QString> file =
        ui.openFile({studentFormText::kPhotoFilter, studentFormText::kPhotoPrompt,
                     studentFormText::kPhotoOpen, QString()});
    if (!file || file->isEmpty()) {
        return false;
    }
    Result<QByteArray> bytes = readFile(*file);
    if (!bytes) {
        return bytes.status();
    }
    if (!acceptedPhoto(*bytes)) {
        ui.stop(lib::kBoxTitle, studentFormText::notAPhoto(*file));
        return false;
    }
    // The dialog may have let other work move the table: the photo goes to the row the
    // button was pressed on.
    LUMHOLD_TRY((*per)->goTo(row));
    LUMHOLD_TRY(storePhoto(std::move(*bytes)));
    return true;
}

Result<bool> StudentData::editPhoto(lib::Ui& ui, const output::DesktopProgram& editor) {
    Result<Cursor*> per = perdata();
    if (!per) {
        return per.status();
    }
    if ((*per)->eof()) {
        ui.info(lib::kBoxTitle, studentFormText::kNoStudent);
        return false;
    }
    const RecNo row = (*per)->recno();
    Result<QByteArray> before = photo();
    if (!before) {
        return before.status();
    }
    if (before->isEmpty()) {
        ui.info(lib::kBoxTitle, studentFormText::kNoPhoto);
        return false;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        return Status::ioError(QStringLiteral("無法建立暫存資料夾：") + dir.errorString());
    }
    // The file is named by the student, keeping only letters and digits of the number:
    // a stored number is no path.
    QString stem;
    for (QChar ch : currentNumber()) {
        if (ch.unicode() < 0x80 && ch.isLetterOrNumber()) {
            stem += ch;
        }
    }
    const QString name = (stem.isEmpty() ? QStringLiteral("photo") : stem) + u'.' +
                         extensionOf(data::pictureFormat(*before));
    const QString path = QDir(dir.path()).filePath(name);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(*before) != before->size() || !f.flush()) {
            return Status::ioError(path + QStringLiteral(": ") + f.errorString());
        }
    }
    const lib::ProgramResult ran =
        ui.runProgram({editor.program, editor.arguments + QStringList{path}, dir.path(), true});
    if (!ran.started) {
        ui.stop(lib::kBoxTitle, studentFormText::editorNotStarted(editor.program, ran.error));
        return false;
    }
    Result<QByteArray> after = readFile(path);
    if (!after || *after == *before || after->isEmpty()) {
        // Nothing to take back: the program left the file as it was, or removed it.
        return false;
    }
    if (!acceptedPhoto(*after)) {
        ui.stop(lib::kBoxTitle, studentFormText::notAPhoto(path));
        return false;
    }
    LUMHOLD_TRY((*per)->goTo(row));
    LUMHOLD_TRY(storePhoto(std::move(*after)));
    return true;
}

}  // namespace lumhold::basedata
