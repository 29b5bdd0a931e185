// The shared error value: what a caller sees of a success and of a failure.
#include "text/result.h"

#include <gtest/gtest.h>

using lumhold::text::Result;
using lumhold::text::Status;

namespace {
// Both returns convert into the Result: a Status makes a failure, a plain int makes a success.
Result<int> seatOf(bool found) {
    if (!found) {
        return Status::notFound(QStringLiteral("本班找不到座號：05"));
    }
    return 5;
}
}  // namespace

TEST(Result, HoldsValueOrStatus) {
    const Result<int> hit = seatOf(true);
    // ASSERT_TRUE leaves the test on a failure, so the dereference below runs only when there is a
    // value.
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit.ok());
    EXPECT_EQ(*hit, 5);
    EXPECT_TRUE(hit.status().ok());
    EXPECT_EQ(hit.status().kind(), Status::Kind::Ok);

    const Result<int> miss = seatOf(false);
    EXPECT_FALSE(miss);
    EXPECT_EQ(miss.status().kind(), Status::Kind::NotFound);
    EXPECT_EQ(miss.status().message(), QStringLiteral("本班找不到座號：05"));
    // A miss holds no value, so the fallback comes back; -1 cannot be mistaken for seat 5.
    EXPECT_EQ(miss.valueOr(-1), -1);
    EXPECT_EQ(miss.status().toString(), QStringLiteral("NotFound: 本班找不到座號：05"));
}

TEST(Result, MovesOutAndReachesMembers) {
    Result<QString> name(QStringLiteral("王小明"));
    // size() counts UTF-16 units, one for each of these characters, so it is 3 and not the 9 bytes
    // of UTF-8.
    EXPECT_EQ(name->size(), 3);
    // value() is called on an rvalue so that the string can be moved out; name is not read after
    // this.
    const QString taken = std::move(name).value();
    EXPECT_EQ(taken, QStringLiteral("王小明"));
}

TEST(Status, NamesEveryKind) {
    const struct {
        Status status;
        const char* text;
    } cases[] = {
        {Status(), "Ok"},
        {Status::notFound(QStringLiteral("f")), "NotFound: f"},
        {Status::corruption(QStringLiteral("f")), "Corruption: f"},
        {Status::ioError(QStringLiteral("f")), "IOError: f"},
        {Status::locked(QStringLiteral("f")), "Locked: f"},
        {Status::invalidArgument(QStringLiteral("f")), "InvalidArgument: f"},
        {Status::unsupported(QStringLiteral("f")), "Unsupported: f"},
        {Status::exists(QStringLiteral("f")), "Exists: f"},
        {Status::busy(QStringLiteral("f")), "Busy: f"},
    };
    // The expected ok() is worked out from the text, so it must hold for the "Ok" row alone.
    for (const auto& c : cases) {
        EXPECT_EQ(c.status.toString().toStdString(), c.text);
        EXPECT_EQ(c.status.ok(), std::string(c.text) == "Ok");
    }
}

namespace {
// Two seats looked up in turn, each passed up with the macros: the first failure
// is what the caller sees, and nothing after it runs.
Result<int> seatSum(bool first, bool second, int* reached) {
    // The macro declares a here and the return below uses it, so its expansion must not wrap the
    // declaration in a block of its own.
    LUMHOLD_TRY_ASSIGN(const int a, seatOf(first));
    *reached = 1;
    int b = 0;
    // The same macro must also assign to a variable that already exists.
    LUMHOLD_TRY_ASSIGN(b, seatOf(second));
    *reached = 2;
    return a + b;
}

Status bothSeats(bool first, bool second, int* reached) {
    // LUMHOLD_TRY takes a Result as well as a Status; the seat itself is dropped.
    LUMHOLD_TRY(seatOf(first));
    *reached = 1;
    LUMHOLD_TRY(second ? Status() : Status::locked(QStringLiteral("absent.dbf")));
    *reached = 2;
    return {};
}
}  // namespace

TEST(Result, TryMacrosPassTheFirstFailureUp) {
    int reached = 0;
    EXPECT_EQ(*seatSum(true, true, &reached), 10);
    EXPECT_EQ(reached, 2);

    // A failure at the first step never writes reached, so without the reset a 2 from the run
    // before would remain.
    reached = 0;
    const Result<int> second = seatSum(true, false, &reached);
    EXPECT_EQ(second.status().kind(), Status::Kind::NotFound);
    EXPECT_EQ(reached, 1);

    reached = 0;
    EXPECT_EQ(seatSum(false, true, &reached).status().kind(), Status::Kind::NotFound);
    EXPECT_EQ(reached, 0);

    reached = 0;
    EXPECT_TRUE(bothSeats(true, true, &reached).ok());
    EXPECT_EQ(reached, 2);
    reached = 0;
    const Status locked = bothSeats(true, false, &reached);
    EXPECT_EQ(locked.kind(), Status::Kind::Locked);
    EXPECT_EQ(locked.message(), QStringLiteral("absent.dbf"));
    EXPECT_EQ(reached, 1);
    reached = 0;
    EXPECT_EQ(bothSeats(false, true, &reached).kind(), Status::Kind::NotFound);
    EXPECT_EQ(reached, 0);
}

TEST(ResultDeathTest, ValueOfAFailureStopsWithItsMessage) {
    // The threadsafe style runs the test binary again for the child process instead of only
    // forking, so the lines before EXPECT_DEATH run there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Result<int> miss = seatOf(false);
    EXPECT_DEATH((void)miss.value(), "NotFound");
}
