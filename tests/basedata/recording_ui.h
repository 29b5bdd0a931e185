// A user-interface service for the tests of this folder that records every box and
// answers Ok, until the shared scripted services reach these tests.
#pragma once

#include "lib/ui.h"

#include <QStringList>

#include <vector>

namespace lumhold::basedata::testing {

class RecordingUi : public lib::Ui {
  public:
    lib::Answer message(const lib::Message& m) override {
        boxes.push_back(m);
        return m.buttons == lib::Buttons::YesNo || m.buttons == lib::Buttons::YesNoCancel
                   ? lib::Answer::Yes
                   : lib::Answer::Ok;
    }
    std::optional<QString> openFile(const lib::FileRequest&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const lib::FolderRequest&) override { return std::nullopt; }
    lib::ProgramResult runProgram(const lib::ProgramRequest&) override { return {true, 0, {}}; }
    bool openDocument(const lib::DocumentRequest&) override { return true; }

    QStringList texts() const {
        QStringList out;
        for (const lib::Message& m : boxes) {
            out << m.text;
        }
        return out;
    }

    std::vector<lib::Message> boxes;
};

}  // namespace lumhold::basedata::testing
