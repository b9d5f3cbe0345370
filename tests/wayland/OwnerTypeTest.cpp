// The private type that marks the picker's own copy: what the keeper takes
// for one, and what the picker makes.

#include "keeper/shared/OwnerType.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace {

// One case: a label for failure output, the type to test and the verdict expected for it.
struct Row {
    const char* name;
    std::string type;
    bool accepted;
};

// Apart from plain text, each rejected row departs from the accepted first row in a single way, so
// a failing row points at the condition that broke.
TEST(KeeperOwnerType, OnlyThePrefixWith32LowerCaseHexDigitsIsOne)
{
    // clang-format off
    const Row rows[] = {
        {"a run's type",           "application/x-povcolor-copy-0123456789abcdef0123456789abcdef", true},
        {"plain text",             "text/plain", false},
        {"the prefix alone",       "application/x-povcolor-copy-", false},
        {"one digit short",        "application/x-povcolor-copy-0123456789abcdef0123456789abcde", false},
        {"one digit over",         "application/x-povcolor-copy-0123456789abcdef0123456789abcdef0", false},
        {"upper-case digits",      "application/x-povcolor-copy-0123456789ABCDEF0123456789ABCDEF", false},
        {"not hex",                "application/x-povcolor-copy-0123456789abcdef0123456789abcdeg", false},
        {"another prefix",         "application/x-povcolor-kept-0123456789abcdef0123456789abcdef", false},
        {"text before the prefix", "xapplication/x-povcolor-copy-0123456789abcdef0123456789abcdef", false},
        {"a parameter after it",   "application/x-povcolor-copy-0123456789abcdef0123456789abcdef;x=1", false},
    };
    // clang-format on
    for (const Row& row : rows) {
        // All rows share one expectation line, so the trace tells which of them failed.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(keeper::IsOwnerType(row.type), row.accepted);
    }
}

// Checks the maker against the recogniser, then the made types against each other.
TEST(KeeperOwnerType, EachNewTypeIsOneAndDiffersFromTheOthers)
{
    std::set<std::string> made;
    for (int i = 0; i < 100; ++i) {
        const std::optional<std::string> type = keeper::NewOwnerType();
        // Fatal, because the lines below dereference the optional.
        ASSERT_TRUE(type);
        EXPECT_TRUE(keeper::IsOwnerType(*type)) << *type;
        made.insert(*type);
    }
    // A set drops duplicates, so it holds 100 only if no two types were equal.
    EXPECT_EQ(made.size(), 100u);
}

}  // namespace
