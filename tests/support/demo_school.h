// The demo school (3,000 students, tools/demo_roster.h) for tests that want a whole
// school: made once per test binary, and copied afresh into a data folder for every
// test. DemoSchoolTest gives each test a copy with the workspace of open tables over it;
// copyDemoSchool() fills a data folder a fixture lays out itself. For a few rows made by
// hand, see small_school.h.
#pragma once

#include "engine/workspace.h"
#include "support/small_school.h"
#include "tools/demo_roster.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace lumhold::testsupport {

// The folder of the demo school's tables, made on first use and kept until the test
// binary ends; empty (and a failed test) when it cannot be made.
inline QString demoSchoolFolder() {
    static const std::unique_ptr<QTemporaryDir> school = [] {
        auto dir = std::make_unique<QTemporaryDir>();
        if (!demo::makeDemoRoster(dir->path()).ok()) {
            dir.reset();
        }
        return dir;
    }();
    EXPECT_NE(school, nullptr) << "the demo school could not be made";
    return school ? school->path() : QString();
}

// Copies the demo school's tables into `dataFolder` (made when missing).
inline void copyDemoSchool(const QString& dataFolder) {
    const QString school = demoSchoolFolder();
    ASSERT_FALSE(school.isEmpty());
    ASSERT_TRUE(QDir().mkpath(dataFolder));
    const QDir from(school);
    for (const QString& f : from.entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(from.filePath(f), QDir(dataFolder).filePath(f)));
    }
}

class DemoSchoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        copyDemoSchool(dir_.path());
        ws_ = std::make_unique<engine::Workspace>(dir_.path());
    }

    QTemporaryDir dir_;
    std::unique_ptr<engine::Workspace> ws_;
};

}  // namespace lumhold::testsupport
