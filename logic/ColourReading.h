// What every colour reader gives and how each fails: the reading, the one
// failure kind with its Japanese message, and the table of colors.inc names.
// Pure.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace logic {

// What a read gives the window, whole or not at all. red, green and blue are
// in POV-Ray's units, 0..1, as POV-Ray evaluates the text (for srgb forms the
// sRGB-encoded numbers of the text, not POV-Ray's decoded linear ones);
// filter and transmit are present only when the colour sets them, and their
// texts are the values written with FormatGeneral, ready for the window's
// fields.
struct ColourReading {
    long double red = 0, green = 0, blue = 0;
    bool srgb = false;
    std::optional<long double> filter, transmit;
    std::string filterText, transmitText;  // empty when absent
};

// The declared colours of a colors.inc text, by name (case matters, as in POV-Ray).
using ColourNames = std::map<std::string, ColourReading, std::less<>>;

// The one failure of every reader: a kind the window can act on and the part
// of the text that was not understood (a name for the name kinds). what() is
// the message the window shows: the snippet in quotes, then what is wrong
// with it, in Japanese. Control characters of the snippet are shown there, not
// left out, so that a NUL cannot end the message: C0 and DEL as their control
// pictures (U+2400..U+2421), C1 as U+FFFD; the snippet itself keeps them.
//   "hello\0world rgb" -> "'hello\u2400world rgb' 色が見つかりません"
//   "color rgb clock"  -> "'clock' 定数ではありません"
// A NoPovRay failure also names the files passed over because they are no
// regular file (notRegular), after "。通常のファイルではないため読みませんでした: ",
// separated by "、".
class ColourReadError : public std::runtime_error {
public:
    enum class Kind {
        NoColour,  // nothing in the text looks like a colour
        Ambiguous,  // only numbers ("0.8, 0.5, 0.1", "<1,0,0>"): show the forms understood
        Malformed,  // a colour begins but does not go on as one of the forms
        OutOfRange,  // a component outside 0..1 (255 for CSS); snippet: what gave it
        NotOpaque,  // an alpha other than opaque
        NeedsNames,  // a colors.inc name and no names given; snippet: the name
        UnknownName,  // a name colors.inc does not declare; snippet: the name
        NoPovRay,  // colors.inc not found (POV-Ray not installed); snippet: where looked
        TooLong,  // the text or colors.inc beyond its limit
        NotConstant,  // an identifier, function, macro or clock; snippet: its name
        DivisionByZero,  // snippet: the quotient
        // The colour-map reader's own (ColourMapReader.h):
        NoColourMap,  // no "color_map {" in the text; snippet: the text
        MalformedMap,  // the map does not go on as POV-Ray's entries; snippet: the entry up to it
        TooFewEntries,  // fewer than kMinEntries (ColourMap.h); snippet: the map
        TooManyEntries,  // more than kMaxEntries; snippet: the entry beyond them
        MixedLight,  // srgb and rgb colours in one map; snippet: the colour that differs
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

namespace detail {

// Longest snippet quoted in an error: enough to recognise the spot.
inline constexpr std::size_t kMaxSnippet = 80;

// The text cut to at most kMaxSnippet bytes without splitting a UTF-8 sequence.
std::string Snippet(std::string_view text);
// Throws ColourReadError(kind, Snippet(snippet)). Shared by the readers of logic/.
[[noreturn]] void FailReading(ColourReadError::Kind kind, std::string_view snippet);
// The text without its surrounding white space: what a reader that found
// nothing quotes.
std::string_view Trimmed(std::string_view text);

}  // namespace detail

}  // namespace logic
