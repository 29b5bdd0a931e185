// The two student data forms over `perdata`, without their widgets: the registrar's form
// `perdata` (every field, adding and deleting students, the browse window and the update
// from a downloaded table) and the guidance section's contact form `peraddr` (identity
// data read-only, no adding or deleting). Both open for one student when another form
// passes a student number, and hand back the number of the row they showed.
//
// What they share: the query (student_query.h) and its right-click, the mark filter, the
// post-code pass "Zip", "同上" and the photo. The photo takes PNG, JPEG and BMP files,
// stored byte for byte; "編輯照片" writes it to a file of its own, runs the image program
// of the workstation setting `s_picedit` on it (started directly with an argument list, through the
// user-interface services, never a shell), and takes the file back when the program
// ends.
//
// Filters are left as the forms' rules say: the registrar's form keeps its query or mark
// filter on `perdata` when it closes, for the forms that read the table next; the
// contact form clears it and goes to the first row.
#pragma once

#include "basedata/student_query.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "output/desktop_program.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace lumhold::basedata {

enum class StudentFormKind {
    Registrar,  // `perdata`, "學生個人基本資料(註冊組)"
    Contact,    // `peraddr`, "學生個人通訊資料(生輔組)"
};

namespace studentFormText {
inline const QString kRegistrarCaption = QStringLiteral("學生個人基本資料(註冊組)");
inline const QString kRegistrarLabel = QStringLiteral("學生個人基本資料");
inline const QString kContactCaption = QStringLiteral("學生個人通訊資料(生輔組)");
inline const QString kContactLabel = QStringLiteral("學生個人通訊資料");
inline const QString kQueryTip = QStringLiteral("按右鍵可以解除篩選");
inline const QString kBrowseTip = QStringLiteral("流覽資料庫");
inline const QString kZipTip = QStringLiteral("找出所有的地址的郵遞區號");
inline const QString kMarkTip = QStringLiteral("篩選出左側指定的記號資料");
inline const QString kUpdateTip = QStringLiteral("指定下載檔案更新學生地址、電話");
inline const QString kSameAbove = QStringLiteral("同上");
inline const QString kZip = QStringLiteral("Zip");
inline const QString kShowPhoto = QStringLiteral("顯示照片");
inline const QString kInsertPhoto = QStringLiteral("插入照片");
inline const QString kEditPhoto = QStringLiteral("編輯照片");
inline const QString kUpdate = QStringLiteral("指定更新");
// "查不到指定學號<number>的個人基本資料，要新增嗎"
QString notFoundQuestion(const QString& number);
// The picture-file dialog of "插入照片".
inline const QString kPhotoFilter = QStringLiteral("圖片檔 (*.png *.jpg *.jpeg *.bmp)");
inline const QString kPhotoPrompt = QStringLiteral("插入照片");
inline const QString kPhotoOpen = QStringLiteral("插入");
// "照片只能是 PNG、JPEG 或 BMP 圖片檔：<file>"
QString notAPhoto(const QString& file);
inline const QString kNoStudent = QStringLiteral("目前沒有學生資料");
inline const QString kNoPhoto = QStringLiteral("這位學生還沒有照片，請先按「插入照片」");
// "無法啟動編輯照片的程式「<program>」(設定 s_picedit)：<why>"
QString editorNotStarted(const QString& program, const QString& why);
}  // namespace studentFormText

// --- the photo ---

// The kinds of picture file the photo takes: PNG, JPEG and BMP.
bool acceptedPhoto(QByteArrayView bytes);

// The image program of "編輯照片": the setting `s_picedit` of this workstation's own
// configuration (lib::workstationText; never the shared settings file), a program and
// its first arguments, split into words as a command line is, never run through a
// shell; "gimp" when the setting is missing or blank.
output::DesktopProgram photoEditor();

// --- the post-code pass ---

// The key of an address (stored Big5 bytes): the marker is the first of 區, 市, 鎮, 鄉
// (tested in that order) that occurs anywhere in it as a whole character, at its first
// occurrence; the key is the 6 bytes that begin 4 bytes before it (two characters and
// the marker). With fewer than 4 bytes before the marker, the key is what stands before
// it and the marker; with nothing before it, or no marker, the key is empty.
QByteArray postCodeKey(QByteArrayView address);

// One entry of a code table's pick list (`county`, `corp`): the table's first two
// columns as the list shows them, and the name a pick writes into the student's field.
struct CodeEntry {
    QStringList columns;
    QString name;
    bool operator==(const CodeEntry&) const = default;
};

class StudentData {
  public:
    // Opens `perdata` (by the catalog when no form has it open) in order `p_no`. The
    // table's filter and position are left as they are; open() sets them.
    static text::Result<std::unique_ptr<StudentData>> make(engine::Workspace& ws,
                                                           StudentFormKind kind);

    StudentFormKind kind() const { return kind_; }
    engine::Workspace& workspace() const { return ws_; }
    // `perdata` as the workspace has it open, opened again by the catalog when a tool
    // closed it meanwhile.
    text::Result<engine::Cursor*> perdata() const;

    // The form opens. With a number (8 characters):
    //   Registrar: the filter is cleared and the number looked up; not found, the
    //   question (information icon) and on Yes a row with that number and nothing else
    //   is added; on No the form does not open (false) and nothing is written.
    //   Contact: the number is looked up among the rows the filter lets through; not
    //   found, the form opens on no student.
    // A blank number opens on no student (the registrar's form asks nothing).
    // Without a number: the last row in number order that the filter lets through.
    text::Result<bool> open(const std::optional<QString>& number, lib::Ui& ui);

    // The student number of the current row, trailing blanks removed; empty at eof.
    QString currentNumber() const;

    // The form closes: returns the number of the row it showed. The contact form then
    // clears the filter on `perdata` and goes to its first row; the registrar's keeps
    // order `p_no`, the row and the filter.
    text::Result<QString> close();

    // 查詢 with the dialog's result (applyStudentQuery); right-click: the filter
    // cleared and the last row current.
    text::Status query(const StudentQuery& q);
    text::Status clearQuery();

    // The mark filter: an empty mark clears the filter; otherwise the rows whose `p_mark`
    // is that character (compared with the value given now). Then the first row.
    text::Status markFilter(const QString& mark);

    // The pick list of the code table `table` (opened when it is not open), in its
    // order, the name read from `nameField`, blanks around every text removed;
    // `perdata` is made current again.
    text::Result<std::vector<CodeEntry>> codeEntries(const QString& table,
                                                     const QString& nameField) const;

    // "同上": `p_add` copied into `p_padd` of the current row (nothing at eof).
    text::Status copyAddress();

    // "Zip": zip1 from p_add, then zip2 from p_padd, for every row the filter lets
    // through, in number order; a value is written only where it changes. `zip` is left
    // in order `zip_name` without a filter; `perdata` on the row it was on. Returns the
    // number of post codes written.
    text::Result<int> postCodePass();

    // The photo of the current row; empty when it has none or at eof.
    text::Result<QByteArray> photo() const;
    // "插入照片": the picture-file dialog; a chosen PNG, JPEG or BMP file is stored as the
    // photo of the current row byte for byte; another kind of file is refused in a stop
    // box; a cancelled dialog changes nothing. True when a photo was stored.
    text::Result<bool> insertPhoto(lib::Ui& ui);
    // "編輯照片": the photo written to a file of its own kind, the image program run on
    // it and waited for, and the file, when changed and still a PNG, JPEG or BMP
    // picture, stored back. A row without a photo gets the box kNoPhoto. True when a
    // changed photo was stored.
    text::Result<bool> editPhoto(lib::Ui& ui, const output::DesktopProgram& editor);

  private:
    StudentData(engine::Workspace& ws, StudentFormKind kind) : ws_(ws), kind_(kind) {}
    text::Status storePhoto(QByteArray bytes);

    engine::Workspace& ws_;
    StudentFormKind kind_;
};

}  // namespace lumhold::basedata
