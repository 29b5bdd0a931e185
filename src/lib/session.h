// The program-wide values of one run: the suite root folder, the term keys that tie
// every table to the current term, and the signed-in user. Start-up fills them; the
// settings form and the term statistics form change the term for the rest of the run.
#pragma once

#include "text/result.h"

#include <QString>

namespace lumhold::lib {

class Settings;

// The current term as the whole system keys it.
struct TermKeys {
    int year = 0;      // the ROC school year in full (115), as titles and headings show it
    int semester = 0;  // 1 or 2
    int exam = 0;      // 0 to 9
    // Two characters: below year 100 the year right-aligned (89 "89", 5 " 5"), from
    // 100 on the year modulo 100 (115 "15", 100 "00"). Class codes, sheet numbers and
    // the terms' keys begin with it.
    QString gvaryear;
    QString gvarul;    // "1" or "2"
    QString gvarexam;  // one digit
    bool operator==(const TermKeys&) const = default;
};

// InvalidArgument when the year lies outside 1 to 199, the semester is not 1 or 2 or
// the exam number is not one digit.
text::Result<TermKeys> makeTermKeys(int year, int semester, int exam);
// From `s_year`, `s_ul` and `s_exam`, each a number (or text that is a whole number,
// as older files hold them). InvalidArgument naming the setting that is missing or
// unusable.
text::Result<TermKeys> termKeysFromSettings(const Settings& s);

// The application window's title: "Tamrel生活輔導管理系統(學年學分版)", the full title
// `s_ttl` without its leading and trailing blanks, then "<115學年度第1學期第1考次>".
// The year is shown in full and right-aligned in two places (a one-digit year gets a
// blank before it).
QString applicationTitle(const QString& fullTitle, const TermKeys& term);
// The title while a term is applied for this run only (the settings form's "暫存"):
// the fixed part, " (", the full title, "<...考次>" and ")".
QString provisionalApplicationTitle(const QString& fullTitle, const TermKeys& term);

class Session {
  public:
    // The suite root: the start folder, holding `sch`, the data folder and the drive map.
    QString rootFolder;
    TermKeys term;
    // The signed-in account as typed (10 characters, blanks to the right) and its level;
    // empty and 0 until a sign-in succeeds.
    QString gvaracc;
    int gvarlevel = 0;

    const QString& gvaryear() const { return term.gvaryear; }
    const QString& gvarul() const { return term.gvarul; }
    const QString& gvarexam() const { return term.gvarexam; }
    // `gvaryear` followed by `gvarul`: the start of sheet numbers, the clubs' term key.
    QString yrul() const { return term.gvaryear + term.gvarul; }

    // A file of the suite root, and the shared data folder ("data" in the root, found
    // without regard to case).
    QString rootPath(const QString& fileName) const;
    QString dataFolder() const;
};

// The running program's session.
Session& session();

// Replaces the session for the lifetime of the object (tests).
class ScopedSession {
  public:
    explicit ScopedSession(Session s);
    ~ScopedSession();
    ScopedSession(const ScopedSession&) = delete;
    ScopedSession& operator=(const ScopedSession&) = delete;

  private:
    Session saved_;
};

}  // namespace lumhold::lib
