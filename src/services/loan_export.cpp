/*
 * Writes the term's loan applications as fixed-width text files for the bank and the fiscal
 * centre, then prints four lists. runExport() drives it: it removes rows without an identity
 * number after asking, splits the rest by case into three pairs of bank files, writes the fiscal
 * file and builds the lists from the same rows. The line builders only read a record and return
 * bytes. The single `sumbank` record is shared working state, rewritten for each case just before
 * its line is built. A file that fails in the data folder ends the run, while a failed copy to the
 * disk is only reported.
 */
#include "services/loan_export.h"

#include "services/loan_lists.h"
#include "text/clock.h"

#include "data/minbank.h"
#include "engine/errors.h"
#include "lib/export.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "text/big5.h"

#include <QDir>
#include <QSaveFile>

#include <map>
#include <optional>

namespace lumhold::services {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace mb = data::minbank;

namespace {

const QByteArray kLineEnd = "\r\n";

// A stored field at exactly `width` bytes: text as stored, cut at a character boundary
// or padded with blanks; a number right-aligned.
QByteArray fixed(const engine::RecordView& r, const engine::FieldDef& f) {
    const int i = r.layout().indexOf(f.name);
    // A field the table does not have still takes up its width in blanks, so the columns after it
    // keep their place.
    if (i < 0) {
        return QByteArray(f.width, ' ');
    }
    const QByteArray stored = r.field(i).toByteArray();
    if (f.type == engine::FieldType::Numeric) {
        // The stored blanks are dropped first, then the number is pushed to the right: "25000" in
        // a width of 8 gets three blanks in front.
        return stored.trimmed().rightJustified(f.width, ' ', true);
    }
    return text::fitBytes(stored, f.width);
}

struct Case {
    mb::LoanCase kind;
    const char* bankFile;
    const char* summaryFile;
};
// The interest-free case has to stay first: runExport() settles the school code in that round and
// the other two reuse it.
const Case kCases[] = {{mb::LoanCase::InterestFree, "minbank.txt", "sumbank.txt"},
                       {mb::LoanCase::InterestPaid, "twobank.txt", "stwbank.txt"},
                       {mb::LoanCase::HalfPaid, "halfbank.txt", "shfbank.txt"}};

// Where the files for drive A: go: the drive map's A:, or a folder the person picks.
std::optional<QString> diskFolder(lib::Ui& ui) {
    // A mapped drive whose path cannot be worked out is treated like one that is not mapped: the
    // person picks a folder.
    const lib::ExportPlaces places = lib::exportPlacesFor(lib::session().rootFolder);
    if (places.drives.folder(u'A')) {
        Result<QString> a = places.drives.toLinuxPath(u"A:\\", places.defaultFolder);
        if (a) {
            return *a;
        }
    }
    return ui.chooseFolder({exportText::kPickDisk, QDir::homePath()});
}

// A missing column or an unreadable number counts as 0, so the totals and lines can still be made.
double amountOf(const engine::RecordView& r) {
    const int i = r.layout().indexOf(u"a14");
    return i < 0 ? 0 : r.number(i).valueOr(0);
}

}  // namespace

// The order and widths of the columns come from mb::bankFields() alone; a change to that list
// changes the layout of all three bank files.
QByteArray bankLine(const engine::RecordView& application) {
    QByteArray line;
    for (const engine::FieldDef& f : mb::bankFields()) {
        line += fixed(application, f);
    }
    return line + kLineEnd;
}

// Takes the record as it stands, so the caller has to store the figures of the case first.
QByteArray summaryLine(const engine::RecordView& summary) {
    QByteArray line;
    for (const engine::FieldDef& f : mb::summaryFields()) {
        line += fixed(summary, f);
    }
    return line + kLineEnd;
}

// Gives 75 bytes and the line end: the serial in 16, five fields of 10, 12, 10, 10 and 10, one
// byte of `memo`, and the amount in 6.
QByteArray fiscalLine(const engine::RecordView& a, const QByteArray& schoolCode, int sequence) {
    const auto field = [&](const char* name, int width) {
        return fixed(a, engine::FieldDef::text(QString::fromLatin1(name), width));
    };
    // With a school code of six characters the parts make 1 + 1 + 6 + 2 + 1 + 5 = 16 bytes. `a33`
    // of "113" gives "13" and sequence 7 gives "00007". A shorter code leaves blanks at the end,
    // not in the middle.
    const QByteArray serial = "F" + field("a2", 1) + schoolCode.trimmed() +
                              field("a33", 3).right(2) + field("a34", 1) +
                              QByteArray::number(sequence).rightJustified(5, '0');
    QByteArray line = text::fitBytes(serial, 16);
    line += field("a3", 10);
    line += field("a4", 12);
    line += field("a16", 10);
    line += field("fid", 10);
    line += field("mid", 10);
    line += text::fitBytes(a.field(u"memo"), 1);
    // The conversion drops any fraction; 25000 becomes five digits with one blank in front.
    line += QByteArray::number(qint64(amountOf(a))).rightJustified(6, ' ', true);
    return line + kLineEnd;
}

// Code "123456" with `first` "1" and `gvaryear` "13" gives "F123456.113".
QString fiscalFileName(const QString& schoolCode, const QString& first, const QString& gvaryear) {
    return QStringLiteral("F") + text::trimBlanks(schoolCode) + QLatin1Char('.') + first + gvaryear;
}

// QSaveFile collects the bytes in a temporary file and puts it in place at commit(), so a failure
// on the way leaves an earlier file of that name whole.
Status writePrivateFile(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    // The order matters: access is narrowed to the owner before the first byte goes in, since the
    // lines hold identity numbers. A short write counts as a failure like the rest.
    if (!f.open(QIODevice::WriteOnly) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        f.write(bytes) != bytes.size() || !f.commit()) {
        return Status::ioError(QStringLiteral("%1：無法寫入（%2）").arg(path, f.errorString()));
    }
    return {};
}

Result<ExportEnd> runExport(Loan& loan) {
    Cursor& c = loan.applications();
    engine::Workspace& ws = loan.workspace();
    // Its destructor runs on every return. The export changes the order and, for the last list,
    // takes off the filter; this brings back the term's filter and student order and stands on the
    // first application.
    struct Restore {
        Loan& loan;
        ~Restore() {
            (void)loan.restrictToTerm();
            (void)loan.applications().first();
            (void)loan.workspace().select(loan.applications().alias());
        }
    } restore{loan};

    Result<lib::Settings> settings = lib::readSettings();
    // Unreadable settings give empty texts here, and 0 for the division below, instead of ending
    // the export.
    const auto setting = [&](const char* name) {
        return settings ? settings->text(QString::fromLatin1(name)).value_or(QString()) : QString();
    };
    const QByteArray schoolCode =
        text::encodeBig5(text::trimBlanks(setting("s_ttlno"))).valueOr({});
    const QByteArray schoolName =
        text::encodeBig5(text::trimBlanks(setting("s_ttl_m"))).valueOr({});
    const double division = settings ? settings->number(QStringLiteral("s_dir")).value_or(0) : 0;
    const lib::TermKeys term = lib::session().term;

    LUMHOLD_TRY(loan.restrictToTerm());
    // Has to follow restrictToTerm(), which sets the student order. The identity order set here
    // decides the order of the lines in the files and the numbering of the fiscal serials.
    LUMHOLD_TRY(c.setOrder(QString::fromLatin1(mb::kTagId)));
    Result<std::vector<RecNo>> rows = c.rows();
    if (!rows) {
        return rows.status();
    }
    // Applications without identity number are no loan: asked, then deleted.
    std::vector<RecNo> withId;
    std::vector<RecNo> withoutId;
    for (RecNo n : *rows) {
        (c.table().record(n).field(u"a3").trimmed().isEmpty() ? withoutId : withId).push_back(n);
    }
    if (!withoutId.empty()) {
        // Any answer but Yes ends the export before a row is deleted or a file written.
        if (!loan.ui().askYesNo(lib::kBoxTitle, exportText::kAskDeleteNoId.arg(withoutId.size()))) {
            return ExportEnd::Refused;
        }
        for (RecNo n : withoutId) {
            LUMHOLD_TRY(c.goTo(n));
            LUMHOLD_TRY(c.deleteCurrent());
        }
        LUMHOLD_TRY(ws.flush());
    }

    const QString dataFolder = ws.folder();
    Cursor& sum = loan.summary();
    LUMHOLD_TRY(sum.first());
    if (sum.eof()) {
        Result<RecNo> added = sum.appendBlank();
        if (!added) {
            return added.status();
        }
    }
    const int caseField = c.fieldIndex(u"case");
    // `disk` holds a folder as long as copies go to the disk. It stays empty after a No and is
    // emptied by a failed write; `diskAsked` keeps the question to the first round, so it is not
    // put again in either case.
    std::optional<QString> disk;
    bool diskAsked = false;
    QByteArray summaryCode;
    for (const Case& k : kCases) {
        std::vector<RecNo> mine;
        double total = 0;
        for (RecNo n : withId) {
            const engine::RecordView r = c.table().record(n);
            // An application whose case is none of the three goes into no bank file, but it still
            // counts in the fiscal file and the lists, which take all of `withId`.
            if (int(r.number(caseField).valueOr(0)) == int(k.kind)) {
                mine.push_back(n);
                total += amountOf(r);
            }
        }
        if (k.kind == mb::LoanCase::InterestFree) {
            // The school code of the first interest-free application, else the setting.
            summaryCode = mine.empty() ? schoolCode
                                       : c.table().record(mine.front()).field(u"a1").toByteArray();
            if (summaryCode.trimmed().isEmpty()) {
                summaryCode = schoolCode;
            }
        }
        // All six values have to be in the record before summaryLine() reads it below. Each round
        // overwrites those of the round before.
        LUMHOLD_TRY(sum.replaceNumber(u"s7", double(mine.size())));
        LUMHOLD_TRY(sum.replaceNumber(u"s8", total));
        LUMHOLD_TRY(sum.replaceText(u"s3", text::fitBytes(summaryCode, 6)));
        LUMHOLD_TRY(sum.replaceText(u"s4", text::fitBytes(schoolName, 20)));
        LUMHOLD_TRY(sum.replaceText(u"s5", loan.loanYear().toLatin1()));
        LUMHOLD_TRY(sum.replaceText(u"s6", term.gvarul.toLatin1()));
        if (!diskAsked) {
            diskAsked = true;
            if (loan.ui().askYesNo(lib::kBoxTitle, exportText::kAskBankDisk)) {
                loan.ui().message({exportText::kOutputTitle, lib::Icon::Information,
                                   lib::Buttons::Ok, exportText::kInsertDisk});
                disk = diskFolder(loan.ui());
            }
        }
        QByteArray bank;
        for (RecNo n : mine) {
            bank += bankLine(c.table().record(n));
        }
        const QByteArray summaryBytes = summaryLine(sum.current());
        const QString files[] = {QString::fromLatin1(k.bankFile),
                                 QString::fromLatin1(k.summaryFile)};
        const QByteArray contents[] = {bank, summaryBytes};
        for (int f = 0; f < 2; ++f) {
            if (disk) {
                if (Status s =
                        writePrivateFile(lib::filePathInFolder(*disk, files[f]), contents[f]);
                    !s.ok()) {
                    lib::showFailure(loan.ui(), s);
                    disk.reset();  // the medium failed: the data folder still gets the files
                }
            }
            // Written whether or not there is a disk; unlike a failure there, one here ends the
            // export with the error.
            LUMHOLD_TRY(writePrivateFile(lib::filePathInFolder(dataFolder, files[f]), contents[f]));
        }
    }

    // The fiscal centre: every application of the term, whatever its case.
    const QString dataName =
        fiscalFileName(QString::fromLatin1(schoolCode),
                       division == 4 ? QStringLiteral("2") : QStringLiteral("1"), term.gvaryear);
    // The names differ in the digit after the point: the data folder's file takes "2" or "1" by
    // the division setting, the disk's takes the session's `gvarul`.
    const QString diskName =
        fiscalFileName(QString::fromLatin1(schoolCode), term.gvarul, term.gvaryear);
    double total = 0;
    QByteArray fiscal;
    int sequence = 0;
    // The sequence starts at 1 and follows `withId`. The lists count through the same rows in the
    // same way, so a serial on paper is the one in the file.
    for (RecNo n : withId) {
        const engine::RecordView r = c.table().record(n);
        total += amountOf(r);
        fiscal += fiscalLine(r, schoolCode, ++sequence);
    }
    // The record is left with the figures of the whole term, not those of the last case.
    LUMHOLD_TRY(sum.replaceNumber(u"s7", double(withId.size())));
    LUMHOLD_TRY(sum.replaceNumber(u"s8", total));
    LUMHOLD_TRY(ws.flush());
    if (loan.ui().askYesNo(lib::kBoxTitle, exportText::kAskFiscalDisk)) {
        loan.ui().message({exportText::kOutputTitle, lib::Icon::Information, lib::Buttons::Ok,
                           exportText::kInsertDisk});
        // A failure on the disk is shown and the run goes on, so the data folder still gets its
        // file below.
        if (std::optional<QString> folder = diskFolder(loan.ui())) {
            if (Status s = writePrivateFile(lib::filePathInFolder(*folder, diskName), fiscal);
                !s.ok()) {
                lib::showFailure(loan.ui(), s);
            }
        }
    }
    const QString fiscalPath = lib::filePathInFolder(dataFolder, dataName);
    LUMHOLD_TRY(writePrivateFile(fiscalPath, fiscal));
    loan.ui().info(lib::kBoxTitle, QStringLiteral("已輸出至") +
                                       QDir::toNativeSeparators(dataFolder + QLatin1Char('/')) +
                                       QStringLiteral("minbank.txt、twobank.txt、halfbank.txt\n 與 "
                                                      "sumbank.txt、stwbank.txt、shfbank.txt\n與") +
                                       QDir::toNativeSeparators(fiscalPath) + QLatin1Char('\n') +
                                       exportText::kKeepSafe);

    // The four lists; a template looked up in vain ends them.
    std::vector<ListLine> lines;
    {
        std::map<QByteArray, RecNo> firstOfId;
        for (RecNo n : withId) {
            // emplace() keeps the entry that is there already, so an identity number with several
            // applications points to its first row.
            firstOfId.emplace(c.table().record(n).field(u"a3").toByteArray(), n);
        }
        int seq = 0;
        for (RecNo n : withId) {
            const engine::RecordView r = c.table().record(n);
            // Each key was entered from these same rows, so at() finds it. Applications under one
            // identity number share the first one's record, while serial and amount stay their
            // own.
            const RecNo first = firstOfId.at(r.field(u"a3").toByteArray());
            lines.push_back({fiscalLine(r, schoolCode, ++seq).left(16), amountOf(r),
                             c.table().copyRecord(first)});
        }
    }
    const QDate today = text::Clock::today();
    for (int list = 1; list <= 4; ++list) {
        ListSheet cells;
        if (list < 4) {
            cells = listCells(list, lines, term, today);
        } else {
            // Every term's applications with an ID number, in ID order.
            c.clearFilter();
            Result<std::vector<RecNo>> every = c.rows();
            if (!every) {
                return every.status();
            }
            // The rows are copied out before the filter returns, so the sheet is built from
            // records that no longer depend on the cursor.
            std::vector<engine::Record> all;
            for (RecNo n : *every) {
                if (!c.table().record(n).field(u"a3").trimmed().isEmpty()) {
                    all.push_back(c.table().copyRecord(n));
                }
            }
            LUMHOLD_TRY(loan.restrictToTerm());
            cells = cumulativeCells(all, today);
        }
        const lib::PrintEnd end = lib::runTemplatePrint(
            {lib::session().rootFolder, QStringLiteral("minbank%1.xltx").arg(list),
             lib::TemplateLookup::Dialog},
            [&](output::Spreadsheet& xl) { return writeCells(xl, cells); });
        if (end == lib::PrintEnd::Cancelled) {
            // Ends only the lists: the files are on the disk of the data folder by now, so the
            // result is still Written.
            break;
        }
    }
    return ExportEnd::Written;
}

}  // namespace lumhold::services
