// An installation: a suite root folder with the settings file `sch`, the data folder
// with every table of the catalog, the accounts table with the first administrator,
// the installation files (templates, layouts, pictures) and the drive map. The first
// start in a folder without `sch` makes one, and so does the demo generator.
#pragma once

#include "text/result.h"

#include <QDate>
#include <QString>

namespace lumhold::shell {

struct InstallationParams {
    QString fullTitle;   // s_ttl, the school's full title
    int schoolYear = 0;  // s_year, the ROC school year in full (115)
    int semester = 1;    // s_ul
    int exam = 1;        // s_exam
    QString adminAccount;
    QString adminPassword;
    QString adminConfirmation;  // must equal the password
};

// The words of the first start.
namespace installText {
inline const QString kCaption = QStringLiteral("建立新的系統");
QString offer(const QString& root);
inline const QString kNoTitle = QStringLiteral("請輸入學校全銜!");
inline const QString kBadYear = QStringLiteral("學年度必須在89到199之間!");
inline const QString kBadSemester = QStringLiteral("學期必須是1或2!");
inline const QString kNoAccount = QStringLiteral("請輸入管理者帳號!");
inline const QString kLongAccount = QStringLiteral("帳號最多10個字元(中文字算2個)!");
inline const QString kBadPassword = QStringLiteral("密碼只能用英文字母、數字或符號，1到4個字!");
inline const QString kPasswordDiffers = QStringLiteral("請確認密碼和確認密碼相同!");
}  // namespace installText

// InvalidArgument with one of installText's messages when the parameters cannot make
// an installation.
text::Status checkInstallation(const InstallationParams& p);

// Makes the installation in `root` (made when missing). Exists when `root` already holds
// a settings file, or when its accounts table already holds the administrator's account;
// nothing is changed then. Tables and files already there are kept, never overwritten,
// so a suite data folder without this system's settings can be taken over. The settings
// file is written last: a folder without it is never taken for a finished installation.
text::Status createInstallation(const QString& root, const InstallationParams& p);

// Where the installation files are read from: $LUMHOLD_INSTALL_FILES, else the
// install/ folder of the source tree the program was built from.
QString installationFilesFolder();

// The school year and semester a date falls in: August to January is the first
// semester of the year that began in August, February to July the second.
int schoolYearOf(const QDate& d);
int semesterOf(const QDate& d);

}  // namespace lumhold::shell
