// The reward school of the print tests: the award school with the letterhead settings,
// guardians and addresses for some students, the report layouts of the installation in
// the suite root's forms folder, and a recording report writer that lays the pages out
// as the real one does.
#pragma once

#include "award_school.h"

#include "lib/reports.h"
#include "lib/settings.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace lumhold::awards::testing {

inline QString installedForms() {
    return QStringLiteral(LUMHOLD_SOURCE_DIR "/install/form");
}

class AwardPrintSchool : public AwardSchool {
  protected:
    void SetUp() override {
        AwardSchool::SetUp();
        lib::Settings s = *lib::readSettings();
        s.set(QStringLiteral("s_ttle3c"), QStringLiteral("北山高工"));
        s.set(QStringLiteral("s_ttl"), QStringLiteral("市立北山高級工業職業學校"));
        s.set(QStringLiteral("s_addc"), QStringLiteral("北山市中正路一號"));
        s.set(QStringLiteral("s_tel"), QStringLiteral("(02)2345-6789"));
        s.set(QStringLiteral("s_ttlno"), QStringLiteral("013301"));
        ASSERT_TRUE(s.write(lib::settingsPath()).ok());
        writer_ = std::make_unique<lib::ScopedReportWriter>(installedForms());
    }
    void TearDown() override {
        writer_.reset();
        AwardSchool::TearDown();
    }

    // Sets text fields of a student's perdata row (Unicode values, stored as Big5).
    void setStudent(const QByteArray& stno, const std::map<QString, QString>& fields) {
        auto t = table("perdata");
        ASSERT_NE(t, nullptr);
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            if (r.view().field(u"p_no") != stno) {
                continue;
            }
            for (const auto& [name, value] : fields) {
                ASSERT_TRUE(r.setText(name, big5(value)).ok()) << name.toStdString();
            }
            ASSERT_TRUE(t->update(n, r).ok());
        }
    }

    // The texts of a recorded run's rows for one field, blank-trimmed.
    static QStringList column(const output::RecordedReport& run, const char* field) {
        QStringList out;
        const int i = run.fields.indexOf(QString::fromLatin1(field));
        for (const QStringList& row : run.rows) {
            out << (i < 0 ? QStringLiteral("?") : text::trimBlanks(row.value(i)));
        }
        return out;
    }

    std::unique_ptr<lib::ScopedReportWriter> writer_;
};

}  // namespace lumhold::awards::testing
