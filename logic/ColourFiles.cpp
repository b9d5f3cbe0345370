/*
 * Finds colors.inc through the ini files' Library_Path lines and loads its names for the colour
 * reader. A read first runs without names. If the text turns out to need them, the ini files are
 * searched, the file found is loaded, and the read runs again with its table. Failures of the
 * search itself are collected quietly in notRegular, while failures to load the chosen file are
 * thrown as ColourReadError. Nothing is cached, so a later read searches and loads again.
 */
#include "logic/ColourFiles.h"

#include "logic/Characters.h"
#include "logic/ColourNames.h"
#include "logic/ColourReader.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logic {

namespace {

using Kind = ColourReadError::Kind;
using detail::FailReading;

using detail::IsSpace;
using detail::IsUpper;

// What reading a file gave: its text, or none (absent, unreadable, or not a
// regular file, which notRegular tells).
struct FileText {
    // An empty regular file gives an empty string here, not nullopt.
    std::optional<std::string> text;
    bool notRegular = false;
};

// The file's text, at most limit bytes; TooLong when it is longer. Only a
// regular file is read: opening a FIFO waits for a writer and a device may do
// anything, so the path is looked at first and the file opened without
// waiting, and what was opened is looked at again, as the path may have been
// replaced in between.
FileText ReadFile(const std::string& path, std::size_t limit)
{
    std::error_code error;
    // The error_code overload does not throw. A path that cannot be looked at gets a status for
    // which exists() is false, so it ends up like an absent file.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return {};
    if (!std::filesystem::is_regular_file(status))
        return {std::nullopt, true};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    // Closes the descriptor on every way out below, including the TooLong throw.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer {fd};
    // fstat asks about the descriptor itself, so replacing the path from here on cannot change the
    // answer.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        return {};
    if (!S_ISREG(opened.st_mode))
        return {std::nullopt, true};
    // The one byte beyond limit tells a file of exactly limit bytes from a longer one. With limit
    // 10, a 10-byte file stops at got = 10, while a longer one fills all 11 bytes and is refused
    // without reading the rest.
    std::string text(limit + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        // A signal came before any byte was read, so the same read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            break;
        // read may give fewer bytes than asked, so the loop goes on until end of file or a full
        // buffer.
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    if (text.size() > limit)
        FailReading(Kind::TooLong, path);
    return {std::move(text)};
}

// The names of the colors.inc at includePath; NoPovRay when it cannot be read.
ColourNames IncludeNames(const std::string& includePath)
{
    // An empty path skips the file system and ends in the NoPovRay failure below. TooLong from
    // ReadFile passes through unchanged.
    const FileText include = includePath.empty() ? FileText {} : ReadFile(includePath, kMaxColorsIncSize);
    if (include.notRegular)
        throw ColourReadError(Kind::NoPovRay, detail::Snippet(includePath), {includePath});
    if (!include.text)
        FailReading(Kind::NoPovRay, includePath);
    return ReadColourNames(*include.text);
}

}  // namespace

ColourNames FindIncludeNames(const std::vector<std::string>& iniFiles)
{
    std::vector<std::string> notRegular;
    const std::optional<std::string> include = FindColorsInc(iniFiles, notRegular);
    // The search settles on a path but does not open it. IncludeNames checks and reads it afresh,
    // so a file gone in the meantime still fails with NoPovRay, then naming that path.
    if (!include)
        throw ColourReadError(Kind::NoPovRay, "colors.inc", std::move(notRegular));
    return IncludeNames(*include);
}

namespace {

// A null names picks the overload without a table, whose NeedsNames failure makes
// ReadNamesWhenAsked load one and call this again.
ColourReading ReadWith(std::string_view text, const ColourNames* names)
{
    return names != nullptr ? ReadColour(text, *names) : ReadColour(text);
}

}  // namespace

ColourReading ReadColourWithInclude(std::string_view text, const std::string& includePath)
{
    return detail::ReadNamesWhenAsked([text](const ColourNames* names) { return ReadWith(text, names); },
                                      [&includePath] { return IncludeNames(includePath); });
}

ColourReading ReadColourFindingInclude(std::string_view text, const std::vector<std::string>& iniFiles)
{
    return detail::ReadNamesWhenAsked([text](const ColourNames* names) { return ReadWith(text, names); },
                                      [&iniFiles] { return FindIncludeNames(iniFiles); });
}

ColourReading ReadColourWithInclude(std::string_view text) { return ReadColourFindingInclude(text, PovRayIniFiles()); }

// Goes line by line, comparing the key in ASCII lower case. Lines with another key, or with no
// "=", are skipped, and a repeated key adds a further directory.
std::vector<std::string> LibraryPaths(std::string_view ini)
{
    std::vector<std::string> paths;
    const auto trim = [](std::string_view s) {
        while (!s.empty() && IsSpace(s.front()))
            s.remove_prefix(1);
        while (!s.empty() && IsSpace(s.back()))
            s.remove_suffix(1);
        return s;
    };
    std::size_t p = 0;
    while (p < ini.size()) {
        std::size_t eol = ini.find('\n', p);
        // A last line without a newline runs to the end of the text; p then passes the end and
        // stops the loop.
        if (eol == std::string_view::npos)
            eol = ini.size();
        // Trimming also drops the "\r" of a CRLF line end.
        const std::string_view line = trim(ini.substr(p, eol - p));
        p = eol + 1;
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == ';' || equals == std::string_view::npos)
            continue;
        const std::string_view key = trim(line.substr(0, equals));
        constexpr std::string_view kKey = "library_path";
        // Equal lengths keep kKey[i] in range in the loop below.
        if (key.size() != kKey.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size(); ++i)
            same = same && (IsUpper(key[i]) ? static_cast<char>(key[i] - 'A' + 'a') : key[i]) == kKey[i];
        if (!same)
            continue;
        std::string_view value = trim(line.substr(equals + 1));
        // Inside quotes a ";" belongs to the path: "/a;b" in quotes followed by "; note" gives
        // /a;b. With no closing quote, the rest of the line is taken. Unquoted, "/a ; note" is cut
        // at the ";" and trimmed to /a.
        if (!value.empty() && value[0] == '"') {
            const std::size_t close = value.find('"', 1);
            value = value.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        } else {
            value = trim(value.substr(0, value.find(';')));
        }
        // An empty directory would make the candidate plain "colors.inc", looked up in the current
        // directory.
        if (!value.empty())
            paths.emplace_back(value);
    }
    return paths;
}

// Stops at the first match, so notRegular then holds what was passed over before it. Entries are
// appended; what the caller's vector already held stays.
std::optional<std::string> FindColorsInc(const std::vector<std::string>& iniFiles, std::vector<std::string>& notRegular)
{
    // An ini file is small; one larger than colors.inc's bound is not one.
    for (const std::string& ini : iniFiles) {
        FileText text;
        try {
            text = ReadFile(ini, kMaxColorsIncSize);
        } catch (const ColourReadError&) {
            continue;
        }
        if (text.notRegular)
            notRegular.push_back(ini);
        if (!text.text)
            continue;
        for (const std::string& directory : LibraryPaths(*text.text)) {
            const std::filesystem::path candidate = std::filesystem::path(directory) / "colors.inc";
            std::error_code ignored;
            // status follows symbolic links, so a link to a regular file counts as one. A
            // candidate that cannot be looked at is skipped without being noted.
            const std::filesystem::file_status status = std::filesystem::status(candidate, ignored);
            if (std::filesystem::is_regular_file(status))
                return candidate.string();
            if (std::filesystem::exists(status))
                notRegular.push_back(candidate.string());
        }
    }
    return std::nullopt;
}

std::optional<std::string> FindColorsInc(const std::vector<std::string>& iniFiles)
{
    std::vector<std::string> notRegular;
    return FindColorsInc(iniFiles, notRegular);
}

std::vector<std::string> PovRayIniFiles()
{
    std::vector<std::string> iniFiles;
    // With HOME unset or empty there is no user file; joining an empty HOME would give a path
    // under the root directory.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        iniFiles.push_back(std::string(home) + "/.povray/3.7/povray.ini");
    iniFiles.emplace_back("/etc/povray/3.7/povray.ini");
    return iniFiles;
}

std::optional<std::string> FindColorsInc() { return FindColorsInc(PovRayIniFiles()); }

}  // namespace logic
