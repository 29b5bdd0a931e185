// A fresh copy of the demo school's data folder for every test, made once per suite, with
// the workspace of open tables over it.
#pragma once

#include "engine/workspace.h"
#include "tools/demo_roster.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace lumhold::testsupport {

class DemoSchoolTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        school_ = new QTemporaryDir;
        ASSERT_TRUE(demo::makeDemoRoster(school_->path()).ok());
    }
    static void TearDownTestSuite() {
        delete school_;
        school_ = nullptr;
    }
    void SetUp() override {
        const QDir from(school_->path());
        for (const QString& f : from.entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(from.filePath(f), dir_.filePath(f)));
        }
        ws_ = std::make_unique<engine::Workspace>(dir_.path());
    }

    static inline QTemporaryDir* school_ = nullptr;
    QTemporaryDir dir_;
    std::unique_ptr<engine::Workspace> ws_;
};

}  // namespace lumhold::testsupport
