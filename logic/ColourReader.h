// Reads a colour out of a text the user pastes or drops: a POV-Ray colour, a
// web colour, or a colors.inc name. Pure functions apart from those that read
// files (ReadColourWithInclude, ReadColourFindingInclude, FindColorsInc); "."
// is the decimal point whatever the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace logic {

// What a read gives the window, whole or not at all. red, green and blue are
// in POV-Ray's units, 0..1, exactly as written (for srgb forms the sRGB-encoded
// numbers of the text, not POV-Ray's decoded linear ones); filter and transmit
// are present only when the colour sets them, and their texts are the values
// written with FormatGeneral, ready for the window's fields.
struct ColourReading {
    long double red = 0, green = 0, blue = 0;
    bool srgb = false;
    std::optional<long double> filter, transmit;
    std::string filterText, transmitText;  // empty when absent
};

// The one failure of every function here: a kind the window can act on and the
// part of the text that was not understood (a name for the name kinds). what()
// is the message the window shows: the snippet in quotes, then what is wrong
// with it, in Japanese. Control characters of the snippet are shown there, not
// left out, so that a NUL cannot end the message: C0 and DEL as their control
// pictures (U+2400..U+2421), C1 as U+FFFD; the snippet itself keeps them.
//   "hello\0world rgb" -> "'hello\u2400world rgb' 色が見つかりません"
// A NoPovRay failure also names the files passed over because they are no
// regular file (notRegular), after "。通常のファイルではないため読みませんでした: ",
// separated by "、".
class ColourReadError : public std::runtime_error {
public:
    enum class Kind {
        NoColour,  // nothing in the text looks like a colour
        Ambiguous,  // only numbers ("0.8, 0.5, 0.1", "<1,0,0>"): show the forms understood
        Malformed,  // a colour begins but does not go on as one of the forms
        OutOfRange,  // a component outside 0..1 (255 for CSS); snippet: the number
        NotOpaque,  // an alpha other than opaque
        NeedsNames,  // a colors.inc name and no names given; snippet: the name
        UnknownName,  // a name colors.inc does not declare; snippet: the name
        NoPovRay,  // colors.inc not found (POV-Ray not installed); snippet: where looked
        TooLong,  // the text or colors.inc beyond its limit
    };
    ColourReadError(Kind kind, std::string snippet, std::vector<std::string> notRegular = {});
    Kind kind() const { return kind_; }
    const std::string& snippet() const { return snippet_; }
    const std::vector<std::string>& notRegular() const { return notRegular_; }

private:
    Kind kind_;
    std::string snippet_;
    std::vector<std::string> notRegular_;
};

// Longest text read, in characters (UTF-8 sequences); longer texts fail with
// TooLong without being looked at.
inline constexpr std::size_t kMaxColourTextLength = 32767;

// The first colour in the text (comments "//" and "/* */", which nest as in
// POV-Ray, are skipped while looking), so whole scene lines work:
//   "pigment { color rgb<0.8, 0.5, 0.1> }"      -> 0.8, 0.5, 0.1
//   "#declare Gold = colour srgbf <1, .84, 0, 0.2>;" -> 1, 0.84, 0, srgb, filter 0.2 ("0.2")
//   "color red 1 green 0.5"                      -> 1, 0.5, 0
//   "rgbt 0.5"                                   -> 0.5, 0.5, 0.5, transmit 0.5
//   "color <0.1, 0.2, 0.3, 0.4>"                 -> 0.1, 0.2, 0.3, filter 0.4
//   "color 0.5"                                  -> 0.5 x3, filter 0.5, transmit 0.5
//   "Background: #FF8000"                        -> 1, 128/255, 0
//   "#abc"                                       -> 0xAA/255, 0xBB/255, 0xCC/255
//   "rgb(200, 128, 1)"                           -> 200/255, 128/255, 1/255
//   "rgb(78%, 50%, 0%)"                          -> 0.78, 0.5, 0
// POV-Ray forms: "color" or "colour" (optional before a keyword), then one of
// rgb srgb (3 components), rgbf rgbt srgbf srgbt (4), rgbft srgbft (5) with a
// vector of exactly that many components or a single number for all of them;
// or after "color" a vector alone, or a single number alone; then any number
// of items "red", "green", "blue", "filter", "transmit" each with a number, in
// any order, the last one of a kind winning (items alone need "color" first).
// A number is [sign] digits [. digits] [e [sign] digits] as ParseDecimal reads
// it, white space and comments allowed between the parts. A colour starts at
// "color", "colour" or a keyword standing as a word; one that goes on as no
// colour at all ("color: none", "rgb values") is passed over.
// What POV-Ray 3.7 itself does (found by parsing and rendering with it), where
// its documentation leaves it open:
//  - "color <r,g,b>" is rgb, "color <r,g,b,f>" is rgbf, "color <r,g,b,f,t>" is
//    rgbft; a lone number after "color" sets all five components;
//  - a keyword's vector with fewer components is padded with 0 silently and one
//    with more draws a warning; both are refused here (Malformed), and so is
//    "color <r,g>", which POV-Ray pads too;
//  - a keyword after an item ("color red 1 rgb <...>") is a parse error, and
//    so is anything after a colour that would go on with one: "color", a
//    keyword, a vector or a number ("rgb <1,0,0> <0,1,0>", "rgb 1 0.5");
//  - items after srgb set linear values beside decoded ones: "srgb ... red"
//    (green, blue) is refused here (Malformed); filter and transmit are fine;
//  - arithmetic or a member after a colour ("rgb <1,1,1>*0.5", "rgb <1,1,1>/2",
//    "rgb 1 .red") changes it: refused (Malformed); a full stop ending a
//    sentence is not one;
//  - an item, keyword or "color" with a digit glued on is one identifier to
//    POV-Ray, which it refuses: "color rgb <1,0,0> filter0.5",
//    "rgbt 0.25 transmit0.5", "color red 1 blue1", "color red1" (Malformed,
//    the snippet up to the identifier's end: "color red 1 blue1");
//  - "1e" is read as 1; "- 0.5" (a space after the sign) is -0.5;
//  - "pigment { color rgb 0,5 }" is a parse error: a comma with a digit right
//    after a colour is refused here (Malformed), as a decimal comma.
// Web forms: "#RRGGBB", "#RGB" in either case (and "#RRGGBBAA", "#RGBA" with
// alpha FF/F); CSS "rgb(" or "rgba(" right after the name, three numbers 0..255
// or three percentages, commas or spaces between, and an alpha (after "," or
// "/") only when 1 or 100%.
// Names: "color Name", or the whole text one identifier; a name begins with an
// upper-case letter (POV-Ray keywords never do). Without a table they fail with
// NeedsNames.
// Fails: "" and "hello" (NoColour; the snippet is the text without its
// surrounding space); "0.8, 0.5, 0.1", "204 255 51", "<1,0,0>" (Ambiguous; the
// message shows the forms understood); "rgb <1, 0>", "rgbf <1,0,0>", "color rgb <1,0,0>*2" (Malformed);
// "color red 2", "rgb(256, 0, 0)" (OutOfRange); "#FF800080",
// "rgba(1, 2, 3, 0.5)" (NotOpaque); "color SkyBlue" (NeedsNames).
ColourReading ReadColour(std::string_view text);  // failure: ColourReadError

// The declared colours of a colors.inc text, by name (case matters, as in POV-Ray).
using ColourNames = std::map<std::string, ColourReading, std::less<>>;

// Largest colors.inc read; the installed one is about 12 KB.
inline constexpr std::size_t kMaxColorsIncSize = 1 << 20;

// The lines "#declare NAME = <colour>;" with a colour in the forms above
// (names declared earlier allowed) and "#declare NAME = OTHER*number;" (all
// components of OTHER times the number); everything else is skipped: no
// #include followed, no macro run, no condition tested. A declaration whose
// colour is out of range or malformed is skipped too.
//   "#declare White = rgb 1;\n#declare Gray50 = White*0.50;" -> White 1 x3, Gray50 0.5 x3
// Fails with TooLong above kMaxColorsIncSize.
ColourNames ReadColourNames(std::string_view colorsInc);

// ReadColour with the names of a table: "color SkyBlue", "Scarlet".
// Fails as ReadColour, and with UnknownName for a name not in the table.
ColourReading ReadColour(std::string_view text, const ColourNames& names);

// No file is read here unless it is a regular file: a FIFO, a device or a
// directory is passed over without waiting on it (opening a FIFO to read
// would wait for a writer for ever), even one put in a regular file's place
// while it is being opened.

// ReadColour, reading the colors.inc at includePath only when the text names a
// colour. Fails as ReadColour(text, names), and with NoPovRay when includePath
// is empty or cannot be read, naming it as passed over when it is no regular
// file.
ColourReading ReadColourWithInclude(std::string_view text, const std::string& includePath);

// The same with the colors.inc FindColorsInc(iniFiles) finds, looked for only
// when the text names a colour; NoPovRay ("colors.inc", with the files passed
// over) when there is none.
ColourReading ReadColourFindingInclude(std::string_view text, const std::vector<std::string>& iniFiles);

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

// An application/x-color drop: four 16-bit values, red, green, blue, alpha.
//   {65535, 0, 32896, 65535} -> 1, 0, 32896/65535
// Fails with NotOpaque when alpha is not 65535, naming the colour "#RRGGBBAA"
// with the alpha rounded down: {0, 0, 65535, 32896} -> "#0000FF80".
ColourReading ReadXColor(std::uint16_t red, std::uint16_t green, std::uint16_t blue, std::uint16_t alpha);

}  // namespace logic
