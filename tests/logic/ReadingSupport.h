// Helpers shared by the colour reader's tests: tables of texts read and
// texts refused, with what each gives.
#pragma once

#include "logic/ColourReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace logic_test {

// Supplies the table checks and the temporary surroundings for tests of the colour reader.
// ExpectAccepted reads each text and passes the result to ExpectReading, while ExpectRefusedRows
// goes through ExpectRefused, which wants a ColourReadError with the given kind and snippet.
// Scratch and HomeSetTo make their change in the constructor and undo it in the destructor, so
// they must outlive the code that relies on them.
inline constexpr std::optional<long double> kNone = std::nullopt;

struct Accepted {
    const char* text;
    long double red, green, blue;
    bool srgb;
    std::optional<long double> filter, transmit;
    // Rows without filter or transmit can leave both texts out, and the reading must then have
    // them empty.
    const char* filterText = "";
    const char* transmitText = "";
};

inline void ExpectReading(const logic::ColourReading& r, const Accepted& row)
{
    EXPECT_EQ(r.red, row.red);
    EXPECT_EQ(r.green, row.green);
    EXPECT_EQ(r.blue, row.blue);
    EXPECT_EQ(r.srgb, row.srgb);
    EXPECT_EQ(r.filter, row.filter);
    EXPECT_EQ(r.transmit, row.transmit);
    EXPECT_EQ(r.filterText, row.filterText);
    EXPECT_EQ(r.transmitText, row.transmitText);
}

// Each text read with the table of names, or without one when it is null.
inline void ExpectAccepted(const std::vector<Accepted>& rows, const logic::ColourNames* names = nullptr)
{
    for (const Accepted& row : rows) {
        SCOPED_TRACE(row.text);
        try {
            ExpectReading(names != nullptr ? logic::ReadColour(row.text, *names) : logic::ReadColour(row.text), row);
        } catch (const logic::ColourReadError& e) {
            // Catching inside the loop turns a refusal into one failed row, and the remaining rows
            // still run.
            ADD_FAILURE() << "refused: " << e.what();
        }
    }
}

struct Refused {
    const char* text;
    logic::ColourReadError::Kind kind;
    const char* snippet;
};

template <class F> void ExpectRefused(F&& read, logic::ColourReadError::Kind kind, const std::string& snippet)
{
    try {
        const logic::ColourReading r = read();
        // Reached only when nothing was thrown; the values show what the text was wrongly read as.
        ADD_FAILURE() << "read as " << static_cast<double>(r.red) << ", " << static_cast<double>(r.green) << ", "
                      << static_cast<double>(r.blue);
    } catch (const logic::ColourReadError& e) {
        EXPECT_EQ(static_cast<int>(e.kind()), static_cast<int>(kind)) << e.what();
        EXPECT_EQ(e.snippet(), snippet);
    }
}

inline void ExpectRefusedRows(const std::vector<Refused>& rows, const logic::ColourNames* names = nullptr)
{
    for (const Refused& row : rows) {
        SCOPED_TRACE(row.text);
        ExpectRefused(
            [&] { return names != nullptr ? logic::ReadColour(row.text, *names) : logic::ReadColour(row.text); },
            row.kind, row.snippet);
    }
}

// A private directory that is gone afterwards.
struct Scratch {
    std::filesystem::path path;
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "reader-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer.
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp");
        path = pattern;
    }
    ~Scratch()
    {
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor.
        std::filesystem::remove_all(path, ignored);
    }
    std::string Write(const std::string& name, const std::string& text) const
    {
        // The temporary stream is closed at the end of this statement, so the file can be read as
        // soon as the path is returned.
        std::ofstream(path / name, std::ios::binary) << text;
        return (path / name).string();
    }
};

// HOME for the life of the object.
struct HomeSetTo {
    std::optional<std::string> saved;
    explicit HomeSetTo(const std::filesystem::path& home)
    {
        // The value is copied before setenv, which may invalidate the pointer from getenv. An
        // unset HOME leaves saved empty, so the destructor unsets it again instead of making it an
        // empty string.
        if (const char* old = std::getenv("HOME"))
            saved = old;
        setenv("HOME", home.c_str(), 1);
    }
    ~HomeSetTo()
    {
        if (saved)
            setenv("HOME", saved->c_str(), 1);
        else
            unsetenv("HOME");
    }
};

}  // namespace logic_test
