// A small school for the conduct tests: one class 15301111 (year 115, department 301,
// grade 1, class 1, semester 1) running and marked, with its seats, students and the
// session on year 115, semester 1; a scripted Ui answers the boxes.
#pragma once

#include "conduct_school.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/ui.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace lumhold::testsupport {

inline constexpr char kClass[] = "15301111";
inline constexpr char kClass5[] = "30111";
inline constexpr char kFirst[] = "15S11001";
inline constexpr char kSecond[] = "15S11002";

class ConductFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        school_ = std::make_unique<SmallSchool>(dir_.path());
        useTerm(1);
        writeSettings(*school_, {{QStringLiteral("s_pind"), 8}, {QStringLiteral("s_xabs"), 3},
                                 {QStringLiteral("s_xbas"), 70}});
        school_->addClass(kClass, u"機一甲", 40);
        markClass(kClass, "A");
        addStudent(*school_, kFirst, u"王小明");
        addStudent(*school_, kSecond, u"李大同");
        lib::setUi(&ui_);
        ws_ = std::make_unique<engine::Workspace>(school_->dataFolder());
    }
    void TearDown() override {
        ws_.reset();
        lib::setUi(nullptr);
        session_.reset();
    }

    void useTerm(int semester) {
        session_.reset();
        lib::Session s;
        s.rootFolder = dir_.path();
        s.term = *lib::makeTermKeys(115, semester, 1);
        session_ = std::make_unique<lib::ScopedSession>(s);
    }

    void markClass(QByteArrayView clNo, QByteArrayView mark) {
        auto t = school_->table("class");
        ASSERT_NE(t, nullptr);
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            if (r.view().field(u"cl_no") == clNo) {
                ASSERT_TRUE(r.setText(u"cl_mark2", mark.toByteArray()).ok());
                ASSERT_TRUE(t->update(n, r).ok());
            }
        }
    }

    engine::Record worksheetRow(const char* table, QByteArrayView clNo, QByteArrayView stno) {
        return findRow(*school_, table, {{"ds_no", clNo.toByteArray()}, {"ds_stno", stno.toByteArray()}});
    }

    QTemporaryDir dir_;
    std::unique_ptr<SmallSchool> school_;
    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<engine::Workspace> ws_;
    lib::ScriptedUi ui_;
};

}  // namespace lumhold::testsupport
