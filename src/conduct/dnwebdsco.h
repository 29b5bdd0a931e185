// The import of the teachers' entries `dnwebdsco` ("匯入指定網路成績資料作業視窗"),
// without its widgets: the homeroom teachers' additions, comments, 群育 scores and
// 群育 additions, from a table in the worksheet's layout that the school's web service
// leaves on a network drive (its path in the setting `s_webdir1`, a Windows path that
// the suite's drive map turns into a file).
//
// The source is opened shared and read-only, and never written. Before anything is
// written every row the import would take is checked against the worksheet: each value
// must fit its field (in Big5 bytes) and the additions and the 群育 score must be whole
// numbers. A refused file writes nothing; its box names the row and the field.
//
// `s_webdir1` lives in the one settings file every form reads (lib/settings.h).
#pragma once

#include "data/term.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

namespace lumhold::conduct {

namespace dnwebdscoText {
inline const QString kCaption = QStringLiteral("匯入指定網路成績資料作業視窗");
inline const QString kIntro = QStringLiteral(
    "「轉入」作業會將指定的路徑內的成績檔的內容，在確認年度學期考次後，開始轉入系統內相對應的檔案。");
inline const QString kSource = QStringLiteral("[來源]");
inline const QString kPickTip = QStringLiteral("選擇檔案後自動開啟");
inline const QString kOpenTip = QStringLiteral("開啟資料庫");
inline const QString kOpenCaption = QStringLiteral("開啟");
inline const QString kBrowse = QStringLiteral("流覽來源檔(W)");
inline const QString kYear = QStringLiteral("學年度");
inline const QString kSemester = QStringLiteral("學期");
inline const QString kFirstSemester = QStringLiteral("上");
inline const QString kSecondSemester = QStringLiteral("下");
inline const QString kAddition = QStringLiteral("加扣分");
inline const QString kAdditionTip = QStringLiteral("導師加扣分(德育)");
inline const QString kComment = QStringLiteral("評語");
inline const QString kCommentTip = QStringLiteral("導師評語");
inline const QString kGroup = QStringLiteral("群育");
inline const QString kGroupTip = QStringLiteral("群育成績");
inline const QString kGroupAddition = QStringLiteral("群育加扣分");
inline const QString kGroupAdditionTip = QStringLiteral("這項加分會直接加到群育成績");
inline const QString kChosen = QStringLiteral("指定");
inline const QString kChosenTip = QStringLiteral("指定匯入的班級代碼");
inline const QString kClassCode = QStringLiteral("[班級代碼]");
inline const QString kClassCodeTip = QStringLiteral("請輸入指定的班級代碼8碼");
inline const QString kClassCodeMask = QStringLiteral("99!99999");
inline const QString kGrade = QStringLiteral("[年級]");
inline const QString kGradeTip = QStringLiteral("請輸入指定的年級");
inline const QString kStart = QStringLiteral("開始轉入(T)");
inline const QString kEnd = QStringLiteral("結束作業(X)");
inline const QString kChooseFirst = QStringLiteral("請先選擇檔案開啟");
QString done(int count);  // 轉入完畢，共轉入更新<n>筆資料
}  // namespace dnwebdscoText

// The default source of a semester: "j:\dscoU.dbf" for "1", else "j:\dscoL.dbf".
QString defaultSourcePath(QStringView semester);
// The path with its file name switched to the semester: every "dscoL" becomes "dscoU"
// in the first semester, every "dscoU" "dscoL" in the second (letters as written).
QString pathForSemester(const QString& path, QStringView semester);

// What the import takes.
struct ImportChoice {
    QString year;      // two characters
    QString semester;  // "1" or "2"
    bool addition = true;
    bool comment = true;
    bool group = true;
    bool groupAddition = false;
    bool chosen = false;  // "指定"
    QString classCode;    // with chosen: one class (cl_no form)
    QString grade;        // with chosen and no class: one grade
};

class TeacherImport {
  public:
    TeacherImport(engine::Workspace& ws, lib::Ui& ui, data::Term term);
    ~TeacherImport();
    TeacherImport(const TeacherImport&) = delete;
    TeacherImport& operator=(const TeacherImport&) = delete;

    // The path box at open: `s_webdir1`, set to the semester's default (and saved) when
    // it is missing or no text, switched to the semester.
    text::Result<QString> pathAtOpen();
    // Stores a typed path in `s_webdir1`.
    text::Status storePath(const QString& path);

    // Opens the source named by the path box: false (nothing opened) when no file is
    // there. The path is stored in `s_webdir1`; a source opened earlier is closed.
    text::Result<bool> open(const QString& typedPath);
    bool isOpen() const;
    // The alias of the open source (for the browse window).
    static QString alias();
    // The number of source rows of the term.
    text::Result<int> termRows() const;

    // "開始轉入": the count of updates, after its box. A refused file (a value that does
    // not fit its field) gets a stop box naming the row and field and writes nothing.
    text::Result<int> run(const ImportChoice& choice);

    // "結束作業": the source closed.
    void close();

  private:
    engine::Workspace& ws_;
    lib::Ui& ui_;
    data::Term term_;
    bool open_ = false;
};

}  // namespace lumhold::conduct
