#include "tools/demo_school.h"

#include "shell/installation.h"
#include "tools/demo_activities.h"
#include "tools/demo_awards.h"
#include "tools/demo_codes.h"
#include "tools/demo_conduct.h"
#include "tools/demo_conductprints.h"
#include "tools/demo_gate.h"
#include "tools/demo_attendance.h"
#include "tools/demo_roster.h"
#include "tools/demo_offerings.h"
#include "tools/demo_timetable.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSaveFile>

namespace lumhold::demo {

namespace {

// Letters and digits that cannot be mistaken for one another when read off a screen.
QString drawPassword() {
    static const QString pool =
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789");
    QString pwd;
    for (int i = 0; i < 4; ++i) {
        pwd += pool.at(QRandomGenerator::system()->bounded(static_cast<int>(pool.size())));
    }
    return pwd;
}

}  // namespace

text::Result<DemoLogin> makeDemoSchool(const QString& root) {
    DemoLogin login{QDir(root).absolutePath(), kDemoAccount, drawPassword()};
    shell::InstallationParams p;
    p.fullTitle = kDemoTitle;
    p.schoolYear = kDemoYear;
    p.semester = kDemoSemester;
    p.exam = 1;
    p.adminAccount = login.account;
    p.adminPassword = login.password;
    p.adminConfirmation = login.password;
    if (text::Status made = shell::createInstallation(root, p); !made.ok()) {
        return made;
    }
    RosterOptions roster;
    roster.rocYear = kDemoYear;
    roster.semester = kDemoSemester;
    if (text::Status filled = makeDemoRoster(QDir(root).filePath(QStringLiteral("data")), roster);
        !filled.ok()) {
        return filled;
    }
    if (text::Status filled = makeDemoActivities(QDir(root).filePath(QStringLiteral("data")),
                                                 kDemoYear, kDemoSemester);
        !filled.ok()) {
        return filled;
    }
    if (text::Status filled = makeDemoCodes(QDir(root).filePath(QStringLiteral("data")), kDemoYear,
                                            kDemoSemester, kDemoFirstMonday);
        !filled.ok()) {
        return filled;
    }
    AttendanceOptions attendance;
    attendance.rocYear = kDemoYear;
    attendance.semester = kDemoSemester;
    if (text::Status filled =
            makeDemoAttendance(QDir(root).filePath(QStringLiteral("data")), attendance);
        !filled.ok()) {
        return filled;
    }
    if (text::Status filled = makeDemoTimetable(QDir(root).filePath(QStringLiteral("data")),
                                                kDemoYear, kDemoSemester);
        !filled.ok()) {
        return filled;
    }
    if (text::Status filled = makeDemoOfferings(QDir(root).filePath(QStringLiteral("data")),
                                                kDemoYear, kDemoSemester);
        !filled.ok()) {
        return filled;
    }
    if (text::Status filled = makeDemoAwards(QDir(root).filePath(QStringLiteral("data")), kDemoYear,
                                             kDemoSemester);
        !filled.ok()) {
        return filled;
    }
    GateOptions gate;
    gate.rocYear = kDemoYear;
    gate.semester = kDemoSemester;
    if (text::Status filled = makeDemoGate(QDir(root).filePath(QStringLiteral("data")), gate);
        !filled.ok()) {
        return filled;
    }
    if (text::Status filled =
            makeDemoConduct(QDir(root).filePath(QStringLiteral("data")), kDemoSemester);
        !filled.ok()) {
        return filled;
    }
    if (text::Status filled = makeDemoConductHistory(QDir(root).filePath(QStringLiteral("data")),
                                                     kDemoYear, kDemoSemester);
        !filled.ok()) {
        return filled;
    }
    QSaveFile note(QDir(root).filePath(QStringLiteral("demo-login.txt")));
    const QByteArray bytes = loginNote(login).toUtf8();
    // The note holds a password: for the person who made the school only.
    if (!note.open(QIODevice::WriteOnly) ||
        !note.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        note.write(bytes) != bytes.size() || !note.commit()) {
        return text::Status::ioError(
            QStringLiteral("無法寫入 %1：%2").arg(note.fileName(), note.errorString()));
    }

    return login;
}

QString loginNote(const DemoLogin& login) {
    return QStringLiteral("示範學校：%1 (%2)\n示範管理者帳號：%3\n密碼：%4\n")
        .arg(kDemoTitle, login.root, login.account, login.password);
}

}  // namespace lumhold::demo
