// The loan form's export run ("列印>P"): the current term's applications written to the
// lending bank's files (one per interest case, each with its one-line summary) and to
// the fiscal data centre's file, in the data folder and, when the person says so, on
// the removable medium that stands for drive A: (the drive map's A:, or a folder picked
// in the folder dialog).
//
// Every file is fixed-width Big5 text, one record a line ending in CR LF, no separator
// and no header:
//   bank record (minbank.txt, twobank.txt, halfbank.txt): the 38 fields a0 .. a39 of the
//     application at their widths in data/minbank.h, as stored (text left-aligned, the
//     amount right-aligned), 394 bytes;
//   summary record (sumbank.txt, stwbank.txt, shfbank.txt): s1 .. s8 of `sumbank`, 78
//     bytes;
//   fiscal-centre record ("F" + school code + "." + digit + gvaryear): 75 bytes, see
//     fiscalLine().
// The files hold national identity numbers: each is written whole under a temporary name
// with owner-only permissions and renamed into place, so a failure never leaves half a
// file.
#pragma once

#include "engine/cursor.h"
#include "services/loan.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

namespace lumhold::services {

namespace exportText {
inline const QString kOutputTitle = QStringLiteral("輸出視窗");
inline const QString kAskBankDisk = QStringLiteral("要不要輸出至軟式磁碟機?【承貸銀行專用資料】");
inline const QString kAskFiscalDisk = QStringLiteral("要不要輸出至軟式磁碟機?【財稅中心專用資料】");
inline const QString kInsertDisk =
    QStringLiteral("請將磁碟片放入【A：】磁碟機內，然後按【確定】後開始輸出");
inline const QString kPickDisk = QStringLiteral("請選擇代替【A：】磁碟機的資料夾");
inline const QString kAskDeleteNoId =
    QStringLiteral("本學期有%1筆助學貸款資料沒有身份證字號，輸出時將刪除這些資料，要繼續嗎?");
inline const QString kKeepSafe = QStringLiteral("檔案內有學生的身份證字號，請妥善保管磁片與檔案。");
}  // namespace exportText

// One line of the bank file: the application's bank fields and CR LF.
QByteArray bankLine(const engine::RecordView& application);
// The summary line: s1 .. s8 of the summary record and CR LF.
QByteArray summaryLine(const engine::RecordView& summary);

// One line of the fiscal-centre file:
//   1-16  "F", the division a2, the school code (trimmed), the last two characters of
//         the loan year a33, the semester a34 and the sequence number in five digits
//   17-26 a3   27-38 a4   39-48 a16   49-58 fid   59-68 mid
//   69    the first character of memo   70-75 the amount a14, right-aligned
QByteArray fiscalLine(const engine::RecordView& application, const QByteArray& schoolCode,
                      int sequence);

// The fiscal-centre file's name: "F" + the school code (trimmed) + "." + `first` +
// `gvaryear`; `first` is "2" for s_dir 4 and "1" otherwise in the data folder, the
// semester on the removable medium.
QString fiscalFileName(const QString& schoolCode, const QString& first, const QString& gvaryear);

// Writes `bytes` to `path` through a temporary name, readable by the owner only.
text::Status writePrivateFile(const QString& path, const QByteArray& bytes);

enum class ExportEnd { Written, Refused };

// The whole run on the loan form's tables; `minbank` is back in the form's state at the
// end however the run ends. Refused when the person did not let the run delete the
// applications without an identity number (nothing is written then).
text::Result<ExportEnd> runExport(Loan& loan);

}  // namespace lumhold::services
