#include "keeper/shared/Time.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The server's clock wraps after about 49.7 days; a request stamped just after
// the wrap was refused as older than a take-over just before it.
TEST(KeeperTime, LaterTimesCountAsLaterAcrossTheClocksWrap)
{
    constexpr std::uint32_t kLast = 0xFFFFFFFFu;
    const struct {
        const char* name;
        std::uint32_t time;
        std::uint32_t since;
        bool notBefore;
        // clang-format off
    } rows[] = {
        // name                               time              since             not before
        {"same time",                          1000,             1000,             true},
        {"a moment later",                     1001,             1000,             true},
        {"a moment earlier",                   999,              1000,             false},
        {"just after the wrap",                5,                kLast - 5,        true},
        {"at the wrap",                        0,                kLast,            true},
        {"just before the wrap",               kLast - 5,        5,                false},
        {"same time at the top",               kLast,            kLast,            true},
        {"almost half the clock later",        0x7FFFFFFFu,      0,                true},
        {"half the clock later",               0x80000000u,      0,                false},
        {"almost half the clock, wrapped",     0x7FFFFFEFu,      0xFFFFFFF0u,      true},
        {"a day before, across the wrap",      kLast - 86400000u + 10, 10,         false},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(keeper::NotBefore(row.time, row.since), row.notBefore);
    }
}

}  // namespace
