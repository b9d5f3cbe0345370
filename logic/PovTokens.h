// POV-Ray's scene syntax cut into tokens, for the readers of colours and
// colour maps. Pure; "." is the decimal point whatever the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace logic {

// One token: where it stands in the text, [begin, end) in bytes. Kept small
// (12 bytes), as a scene text has a token every few bytes: texts up to
// kMaxPovTextSize.
struct PovToken {
    enum class Kind : std::uint8_t {
        Number,  // digits [. digits] [e [sign] digits], or . digits: "1", ".5", "1.", "1e-3", "1e"
        Word,  // letters, digits and "_", not starting with a digit: keywords and identifiers alike
        Mark,  // one ASCII character that is none of those: "<", ",", "*", "#", "."
        Other,  // a run of bytes beyond ASCII (UTF-8 text between the parts)
    };
    Kind kind;
    std::uint32_t begin, end;
};

// Longest text PovText scans; the readers' own limits are far below it.
inline constexpr std::size_t kMaxPovTextSize = UINT32_MAX;

// The tokens of a text and the text they point into (which must outlive it).
// White space and comments are dropped: "//" to the line's end, and "/* */",
// which nest as in POV-Ray 3.7 ("/* a /* b */ c */" is one comment); an open
// "/*" runs to the end of the text.
//   "color rgb <1, .5, 2e-1>*0.5 // x" -> color | rgb | < | 1 | , | .5 | , | 2e-1 | > | * | 0.5
//   "filter0.5"  -> filter0 | .5          (as POV-Ray: one identifier, then a number)
//   "1.2.3"      -> 1.2 | .3
//   "x.red"      -> x | . | red
//   "#FF8000"    -> # | FF8000            (a web colour is read from the text at "#")
// A sign is a Mark of its own: POV-Ray applies it as an operator ("- 0.5"
// is -0.5). A string's quotes are Marks too and what is between them is
// scanned as text, so that a colour quoted in a web page or JSON is found;
// no POV-Ray colour or colour map holds a string. Scanning never fails; a
// text longer than kMaxPovTextSize is scanned up to it.
class PovText {
public:
    explicit PovText(std::string_view text);

    std::string_view text() const { return text_; }
    std::size_t size() const { return tokens_.size(); }
    const PovToken& operator[](std::size_t i) const { return tokens_[i]; }

    // The token's text; "" past the end, so that callers may look one ahead.
    std::string_view at(std::size_t i) const;
    bool isWord(std::size_t i) const { return i < size() && tokens_[i].kind == PovToken::Kind::Word; }
    bool isNumber(std::size_t i) const { return i < size() && tokens_[i].kind == PovToken::Kind::Number; }
    bool isMark(std::size_t i, char mark) const;
    // Token i starts right where token i - 1 ends, nothing between them.
    bool glued(std::size_t i) const { return i > 0 && i < size() && tokens_[i].begin == tokens_[i - 1].end; }
    // The text from token first's start to token last's end (last >= first);
    // from first to the end of the text when last is past the end.
    std::string_view span(std::size_t first, std::size_t last) const;

private:
    std::string_view text_;
    std::vector<PovToken> tokens_;
};

}  // namespace logic
