// The demo school: an installation with invented data (names and places that Big5
// holds), its current term school year 115, semester 1, and a demo administrator with
// a password drawn afresh for each school, and its classes, teachers, students, seat
// lists and register (demo_roster.h), with a few reward sheets and the clubs
// (demo_activities.h).
#pragma once

#include "text/result.h"

#include <QString>

namespace lumhold::demo {

inline constexpr int kDemoYear = 115;
inline constexpr int kDemoSemester = 1;
inline const QString kDemoTitle = QStringLiteral("國立桐林高級工商職業學校");
inline const QString kDemoAccount = QStringLiteral("admin");

struct DemoLogin {
    QString root;
    QString account;
    QString password;
};

// Makes the demo school in `root` (which must not hold an installation yet).
text::Result<DemoLogin> makeDemoSchool(const QString& root);

// What to tell the person: the folder, the account and the password.
QString loginNote(const DemoLogin& login);

}  // namespace lumhold::demo
