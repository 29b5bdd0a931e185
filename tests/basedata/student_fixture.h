// The demo school for the student form tests: made once per test suite, and copied
// into a fresh suite root (its data folder) for each test, with a session over it.
#pragma once

#include "data/catalog.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "support/demo_school.h"
#include "text/big5.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace lumhold::basedata::testing {

using testsupport::big5;

class StudentSchool : public ::testing::Test {
  protected:
    void SetUp() override {
        lib::Session s;
        s.rootFolder = root_.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        session_ = std::make_unique<lib::ScopedSession>(s);
        freshSchool();
    }
    void TearDown() override {
        ws_.reset();
        session_.reset();
    }

    // The demo's tables copied afresh into the data folder, with a new workspace over
    // them and `perdata` open in number order.
    void freshSchool() {
        perdata_ = nullptr;
        ws_.reset();
        const QDir data(root_.filePath(QStringLiteral("data")));
        if (data.exists()) {
            ASSERT_TRUE(QDir(data).removeRecursively());
        }
        testsupport::copyDemoSchool(data.path());
        ws_ = std::make_unique<engine::Workspace>(lib::session().dataFolder());
        auto per = data::use(*ws_, u"perdata");
        ASSERT_TRUE(per.ok());
        perdata_ = *per;
        ASSERT_TRUE(perdata_->setOrder(u"p_no").ok());
    }

    // The number of row n, and the row of a number (0 when there is none).
    QByteArray numberOf(engine::RecNo n) const {
        return perdata_->table().record(n).field(u"p_no").toByteArray();
    }
    engine::RecNo rowOf(QByteArrayView no) const {
        const engine::Table& t = perdata_->table();
        for (engine::RecNo n = 1; n <= t.recordCount(); ++n) {
            if (!t.isDeleted(n) && t.record(n).field(u"p_no") == no) {
                return n;
            }
        }
        return 0;
    }
    QByteArray field(engine::RecNo n, const char* name) const {
        return perdata_->table().record(n).field(QString::fromLatin1(name)).toByteArray();
    }
    void setField(engine::RecNo n, const char* name, QByteArrayView bytes) {
        const engine::Cursor::Position was = perdata_->position();
        ASSERT_TRUE(perdata_->goTo(n).ok());
        ASSERT_TRUE(perdata_->replaceText(QString::fromLatin1(name), bytes).ok());
        perdata_->restore(was);
    }
    QString current() const {
        return perdata_->eof() ? QString()
                               : QString::fromLatin1(perdata_->current().field(u"p_no"));
    }

    QTemporaryDir root_;
    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<engine::Workspace> ws_;
    engine::Cursor* perdata_ = nullptr;
};

}  // namespace lumhold::basedata::testing
