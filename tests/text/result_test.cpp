// The shared error value: what a caller sees of a success and of a failure.
#include "text/result.h"

#include <gtest/gtest.h>

using lumhold::text::Result;
using lumhold::text::Status;

namespace {
Result<int> seatOf(bool found) {
    if (!found) {
        return Status::notFound(QStringLiteral("本班找不到座號：05"));
    }
    return 5;
}
}  // namespace

TEST(Result, HoldsValueOrStatus) {
    const Result<int> hit = seatOf(true);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit.ok());
    EXPECT_EQ(*hit, 5);
    EXPECT_TRUE(hit.status().ok());
    EXPECT_EQ(hit.status().kind(), Status::Kind::Ok);

    const Result<int> miss = seatOf(false);
    EXPECT_FALSE(miss);
    EXPECT_EQ(miss.status().kind(), Status::Kind::NotFound);
    EXPECT_EQ(miss.status().message(), QStringLiteral("本班找不到座號：05"));
    EXPECT_EQ(miss.valueOr(-1), -1);
    EXPECT_EQ(miss.status().toString(), QStringLiteral("NotFound: 本班找不到座號：05"));
}

TEST(Result, MovesOutAndReachesMembers) {
    Result<QString> name(QStringLiteral("王小明"));
    EXPECT_EQ(name->size(), 3);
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
    for (const auto& c : cases) {
        EXPECT_EQ(c.status.toString().toStdString(), c.text);
        EXPECT_EQ(c.status.ok(), std::string(c.text) == "Ok");
    }
}

TEST(ResultDeathTest, ValueOfAFailureStopsWithItsMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Result<int> miss = seatOf(false);
    EXPECT_DEATH((void)miss.value(), "NotFound");
}
