// Which desktop programs show the workbooks and documents left for the person: the
// environment's choice, split into words without a shell, else the defaults.
#include "output/desktop_program.h"

#include <gtest/gtest.h>
#include <QStandardPaths>

using namespace lumhold::output;

namespace {

// Sets an environment variable for the length of a scope and puts the former state back at its
// end, so one case can't influence the next.
class ScopedVariable {
  public:
    // The old state is read in the initializers, before the body overwrites it. The name is kept
    // as a pointer and must outlive the object.
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedVariable() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

  private:
    const char* name_;
    // Needed because qgetenv gives an empty array both for an unset variable and for one set to
    // nothing, and the destructor must tell them apart.
    bool had_;
    QByteArray old_;
};

TEST(DesktopPrograms, TheEnvironmentChoosesAndIsNeverRunThroughAShell) {
    // The default depends on the machine: soffice with --calc where it is installed, else
    // xdg-open. The test looks it up the same way, so it can run on both.
    const bool office = !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
    const DesktopProgram calc =
        office ? DesktopProgram{QStringLiteral("soffice"), {QStringLiteral("--calc")}}
               : DesktopProgram{QStringLiteral("xdg-open"), {}};
    const struct {
        const char* value;
        DesktopProgram expected;
    } cases[] = {
        {"gnumeric", {QStringLiteral("gnumeric"), {}}},
        {"/opt/office/soffice --calc --norestore",
         {QStringLiteral("/opt/office/soffice"),
          {QStringLiteral("--calc"), QStringLiteral("--norestore")}}},
        {"\"/opt/my office/calc\" --view",
         {QStringLiteral("/opt/my office/calc"), {QStringLiteral("--view")}}},
        // Shell syntax stays words: nothing is run but the program named first.
        {"calc; rm -rf ~",
         {QStringLiteral("calc;"),
          {QStringLiteral("rm"), QStringLiteral("-rf"), QStringLiteral("~")}}},
        {"", calc},
        {"   ", calc},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so the variable is restored before the next value is
        // set.
        ScopedVariable v(kSpreadsheetVariable, c.value);
        EXPECT_EQ(defaultSpreadsheetProgram(), c.expected) << c.value;
    }
    ScopedVariable v(kWordProcessorVariable, "abiword");
    EXPECT_EQ(defaultWordProcessor(), (DesktopProgram{QStringLiteral("abiword"), {}}));
}

// A bare name and a full path that lead nowhere both give NotFound. The empty name is contained in
// any message, so for it just the kind is really checked.
TEST(DesktopPrograms, AProgramThatIsNotThereIsNamedInTheError) {
    for (const QString& name :
         {QStringLiteral("no-such-calc"), QStringLiteral("/nowhere/calc"), QStringLiteral("")}) {
        const auto found = findProgram({name, {}});
        ASSERT_FALSE(found.ok());
        EXPECT_EQ(found.status().kind(), lumhold::text::Status::Kind::NotFound);
        EXPECT_TRUE(found.status().message().contains(name));
    }
    EXPECT_TRUE(findProgram({QStringLiteral("sh"), {}}).ok());
}

}  // namespace
