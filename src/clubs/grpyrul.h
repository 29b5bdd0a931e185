// The copy of club assignments from another term `grpyrul` (社團資料轉入作業) without its
// widgets: every student of a chosen year and semester who also has a seat row in the
// current term gets that term's club number `sc_grpno` (a blank and "***" included);
// nothing else of the row changes. The source is the seat list of the chosen semester
// (`scou` for 1, `scol` for 2) or a table file the person names (a copy of a seat list),
// in either case its rows of the chosen term; students are matched by number alone.
//
// The named file is opened read-only, apart from the program's open tables, and its
// fields sc_no, sc_stno and sc_grpno are checked before anything is written. The year and
// semester are compared as values with the stored class codes.
#pragma once

#include "engine/cursor.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace lumhold::clubs {

namespace grpyrulText {
inline const QString kTitle = QStringLiteral("社團資料轉入作業視窗");
inline const QString kYearLabel = QStringLiteral("來源學年");
inline const QString kSemesterLabel = QStringLiteral("來源學期");
inline const QString kFirst = QStringLiteral("上學期");
inline const QString kSecond = QStringLiteral("下學期");
inline const QString kNamedFile = QStringLiteral("指定來源檔案");
inline const QString kCopy = QStringLiteral("轉入");
inline const QString kCopyTip =
    QStringLiteral("指定的學年度學期的社團分組載至目前學期編班(右鍵:可指定來源)");
inline const QString kExit = QStringLiteral("離開(X)");
inline const QString kTickFirst = QStringLiteral("請先將「指定來源檔案」選項打勾");
inline const QString kNotFound = QStringLiteral("找不到");
// The confirming question.
QString ask(const QString& sourceYear, const QString& sourceSemester, const lib::TermKeys& term);
// "指定社團資料轉入完畢，共更新" + count right-aligned in six + "筆資料".
QString done(int count);
// A named file without one of the three fields it must have.
QString missingField(const QString& path, const QString& field);
}  // namespace grpyrulText

// The source term as the dialog's boxes give it: the year as shown (115) and 1 or 2.
struct SourceTerm {
    int year = 0;
    int semester = 1;
    // The year right-aligned in two characters as class codes carry it ("15", " 9").
    QString yearText() const;
};

// The dialog's defaults: the term just before the current one.
SourceTerm defaultSource(const lib::TermKeys& term);
// The default file box: s_wdir trimmed followed by "SCOU".
QString defaultSourceFile(const QString& webFolder);

// "轉入": from the seat list of the source semester into the current one. Returns the
// rows changed. The seat tables are left without a filter, in the order they had.
text::Result<int> copyFromSeatList(engine::Workspace& ws, const lib::TermKeys& term,
                                   const SourceTerm& source);

// Right click on "轉入": from the table file `path`. The file's rows of the source term
// are first shown through `browse` (the copy goes on when it returns); a source student
// without a row in the current term goes to `missing` (the text "找不到" + number).
// InvalidArgument naming the file and the field when a field is missing; the open's error
// when the file cannot be opened. Nothing is written in either case.
text::Result<int> copyFromFile(engine::Workspace& ws, const lib::TermKeys& term,
                               const SourceTerm& source, const QString& path,
                               const std::function<void(engine::Cursor&)>& browse,
                               const std::function<void(const QString&)>& missing);

}  // namespace lumhold::clubs
