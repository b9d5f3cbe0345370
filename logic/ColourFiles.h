// The files behind the colour names: POV-Ray's povray.ini and colors.inc,
// found and read as POV-Ray 3.7 on Unix finds them, and the reads that need
// them. Nothing here reads a file unless it is a regular file: a FIFO, a
// device or a directory is passed over without waiting on it (opening a FIFO
// to read would wait for a writer for ever), even one put in a regular
// file's place while it is being opened.
#pragma once

#include "logic/ColourReading.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logic {

// ReadColour (ColourReader.h), reading the colors.inc at includePath only
// when the text names a colour. Fails as ReadColour(text, names), and with
// NoPovRay when includePath is empty or cannot be read, naming it as passed
// over when it is no regular file; TooLong above kMaxColorsIncSize.
ColourReading ReadColourWithInclude(std::string_view text, const std::string& includePath);

// The same with the colors.inc FindColorsInc(iniFiles) finds, looked for only
// when the text names a colour; NoPovRay ("colors.inc", with the files passed
// over) when there is none.
ColourReading ReadColourFindingInclude(std::string_view text, const std::vector<std::string>& iniFiles);

// The names of the colors.inc FindColorsInc(iniFiles) finds, for a read that
// asked for names (NeedsNames). Fails with NoPovRay ("colors.inc", with the
// files passed over) when there is none, naming it when it cannot be read;
// TooLong above kMaxColorsIncSize.
ColourNames FindIncludeNames(const std::vector<std::string>& iniFiles);

namespace detail {

// read(nullptr), and when that asks for names (NeedsNames), read(&names)
// with names(): so a colors.inc is read only when a text names a colour.
template <class Read, class Names> auto ReadNamesWhenAsked(Read read, Names names)
{
    try {
        return read(nullptr);
    } catch (const ColourReadError& e) {
        if (e.kind() != ColourReadError::Kind::NeedsNames)
            throw;
    }
    const ColourNames table = names();
    return read(&table);
}

}  // namespace detail

// ReadColourFindingInclude with PovRayIniFiles().
ColourReading ReadColourWithInclude(std::string_view text);

// The directories of the Library_Path lines of a povray.ini text, in order
// (quotes taken off, ";" comments skipped):
//   "Library_Path=\"/usr/share/povray-3.7/include\"" -> {"/usr/share/povray-3.7/include"}
std::vector<std::string> LibraryPaths(std::string_view iniText);

// The ini files POV-Ray 3.7 on Unix reads, in order: the user's
// $HOME/.povray/3.7/povray.ini, then /etc/povray/3.7/povray.ini.
std::vector<std::string> PovRayIniFiles();

// Where POV-Ray 3.7 finds colors.inc: the first Library_Path directory holding
// one, from each ini file in turn (by default PovRayIniFiles()). nullopt when
// none has it. An ini file or a colors.inc that is there but no regular file
// is passed over and added to notRegular.
std::optional<std::string> FindColorsInc(const std::vector<std::string>& iniFiles,
                                         std::vector<std::string>& notRegular);
std::optional<std::string> FindColorsInc(const std::vector<std::string>& iniFiles);
std::optional<std::string> FindColorsInc();

}  // namespace logic
