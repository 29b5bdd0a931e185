// The demo school's people: its classes of the current term with their homeroom
// teachers, the students with their personal data, register rows and a few photos, and
// the seat lists of both semesters (a few students withdrawn), plus the post-code,
// county and company look-up tables. Every name, address and number is invented; the
// names use only characters Big5 holds, among them a few rare ones (one with a second
// byte 0x5C, one from the user-defined area) that trip careless code.
//
// The school is the same every time (a fixed seed), so tests and benchmarks can name its
// classes and students.
#pragma once

#include "text/result.h"

#include <QString>

namespace lumhold::demo {

struct RosterOptions {
    // The current school year in full (115) and semester; class codes take the year
    // modulo 100.
    int rocYear = 115;
    int semester = 1;
    // 1 is the demo school (5 departments, 60 running classes, 3,000 students); n makes
    // a school n times larger with n times the departments, for benchmarks.
    int scale = 1;
};

// The register's status of a student who has left: what `s_e_out` holds in the demo.
inline constexpr char kDemoLeavingStatus[] = "4";
// The status of an enrolled student.
inline constexpr char kDemoEnrolledStatus[] = "1";

// Fills the tables in `dataFolder` (making the catalog's tables that are missing).
// Exists, and nothing is written, when the class table already holds rows. Errors name
// the file.
text::Status makeDemoRoster(const QString& dataFolder, const RosterOptions& options = {});

}  // namespace lumhold::demo
