// POV-Ray's constant arithmetic, as POV-Ray 3.7 evaluates it, over the
// tokens of PovText. Pure.
#pragma once

#include "logic/ColourReading.h"
#include "logic/PovTokens.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace logic {

// Most terms a value has: red, green, blue, filter, transmit.
inline constexpr int kMaxTerms = 5;
// Deepest nesting of parentheses, vectors and signs read; deeper is Malformed
// (a pasted text could otherwise run the reader out of stack).
inline constexpr int kMaxNesting = 64;

// A value: a float (1 term) or a vector or colour of 2 to 5 terms.
struct PovValue {
    int terms = 1;
    std::array<long double, kMaxTerms> term {};
    // The text each term came from, for messages: a vector's own component,
    // else the whole expression that computed it.
    std::array<std::string_view, kMaxTerms> source {};
    // A colors.inc name took part (5 terms): which of filter and transmit its
    // declaration set, and whether it was an srgb colour.
    bool named = false, filterSet = false, transmitSet = false, srgb = false;
};

struct PovExpression {
    PovValue value;
    std::size_t next;  // the first token after it
};

// The constant expression at token i: "+" and "-" below "*" and "/", all
// from the left; a sign binds tighter than either; parentheses; vectors
// "<e, e, ...>" of 2 to 5 float expressions (a comma before ">" allowed, as
// POV-Ray allows it: "<1,0,0,>" is <1,0,0>); numbers; POV-Ray's constants
// pi (3.14159...), x <1,0,0>, y <0,1,0>, z <0,0,1>, t <0,0,0,1>, u <1,0>,
// v <0,1>; names from the table (5 terms, filter and transmit 0 unless set).
// Two operands of different length are made alike first, as POV-Ray does: a
// float is spread over every term, a shorter vector padded with 0:
//   "1-0.5*2"            -> 0
//   "(1+1)/4"            -> 0.5
//   "2*-1"               -> -2
//   "<1,1,1>*0.5"        -> <0.5,0.5,0.5>
//   "<1,1,1>*<0.5,0.25>" -> <0.5,0.25,0>
//   "<1,1,1>-<0.5,0.25,0>" -> <0.5,0.75,1>
//   "<1,0,0>*0 + 1/4"    -> <0.25,0.25,0.25>
//   "White + 0.1"        -> <1.1,1.1,1.1,0.1,0.1>   (with colors.inc's White)
//   "z*0.5"              -> <0,0,0.5>
// The expression ends at the first token that cannot go on with it (",",
// ">", "}", a word after an operand, end of text); what may follow is the
// caller's to judge. Member access (".red"), comparisons, "?:" and functions
// are not read.
// Fails, the snippet quoting the text from token `from` (at most
// detail::kMaxSnippet bytes):
//  - Malformed where an operand is missing or a vector or "(" is not closed,
//    through the first byte of the token found there ("<1," then ";" -> "<1,;");
//    a vector inside a vector; a vector of 6 or more; nesting beyond kMaxNesting;
//    arithmetic on an srgb name (its numbers are not POV-Ray's linear ones);
//  - NotConstant, naming the word: an identifier that is not POV-Ray's constant
//    and not a name ("clock", "r_cyan"), a call ("sin(", "MyMacro(");
//  - DivisionByZero, quoting the quotient: "<1,1,1>/0", "1/(1-1)";
//  - OutOfRange, quoting it, for a number beyond long double ("1e5000");
//  - NeedsNames (names is null) and UnknownName, naming an upper-case word.
PovExpression ReadPovExpressionAt(const PovText& text, std::size_t i, const ColourNames* names, std::size_t from);

// The names of POV-Ray's own constants read above.
bool IsPovConstant(std::string_view word);
// The words of POV-Ray's colours ("color", "colour", "rgb"... "srgbft", "red",
// "green", "blue", "filter", "transmit"): never an operand, so Malformed there.
bool IsPovColourWord(std::string_view word);
// A name as the readers take one: a word with an upper-case first letter
// (POV-Ray's keywords never have one).
bool IsColourName(std::string_view word);

namespace detail {

// Malformed, quoting the text from token from through the first byte of
// token at (to the text's end when at is past the last token).
[[noreturn]] void MalformedAt(const PovText& text, std::size_t from, std::size_t at);
// Malformed, quoting the text from token from through the whole of token last.
[[noreturn]] void MalformedThrough(const PovText& text, std::size_t from, std::size_t last);

}  // namespace detail

}  // namespace logic
