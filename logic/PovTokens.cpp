/*
 * Cuts a text into tokens in one forward pass, all of it in the constructor; after that the object
 * only answers lookups. Each round of the pass drops a white-space byte or a comment, or takes at
 * least one byte as a token, so it comes to an end on any input. Tokens hold offsets, which at and
 * span turn back into views of the caller's text. at, isMark and span accept an index past the
 * last token, which lets readers look ahead without a check.
 */
#include "logic/PovTokens.h"

#include "logic/Characters.h"

namespace logic {

namespace {

using detail::IsDigit;
using detail::IsSpace;
using detail::IsWordChar;
using detail::IsWordStart;
// Where char is signed, bytes from 0x80 up are negative, hence the cast.
constexpr bool IsBeyondAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Past the comment starting at p ("//" or "/*"); p itself when none starts there.
std::size_t SkipComment(std::string_view t, std::size_t p)
{
    if (p + 1 >= t.size() || t[p] != '/')
        return p;
    if (t[p + 1] == '/') {
        const std::size_t eol = t.find('\n', p);
        return eol == std::string_view::npos ? t.size() : eol + 1;
    }
    if (t[p + 1] != '*')
        return p;
    int depth = 0;
    while (p < t.size()) {
        if (t.compare(p, 2, "/*") == 0) {
            ++depth;
            p += 2;
        } else if (t.compare(p, 2, "*/") == 0) {
            p += 2;
            if (--depth == 0)
                return p;
        } else {
            ++p;
        }
    }
    return t.size();
}

// Past the number at p, which starts with a digit or with "." and a digit.
std::size_t NumberEnd(std::string_view t, std::size_t p)
{
    while (p < t.size() && IsDigit(t[p]))
        ++p;
    // The point is taken once, so a second one starts a new token.
    if (p < t.size() && t[p] == '.') {
        ++p;
        while (p < t.size() && IsDigit(t[p]))
            ++p;
    }
    if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
        ++p;
        if (p < t.size() && (t[p] == '+' || t[p] == '-'))
            ++p;
        while (p < t.size() && IsDigit(t[p]))
            ++p;
    }
    return p;
}

}  // namespace

PovText::PovText(std::string_view text) : text_(text.substr(0, kMaxPovTextSize))
{
    const std::string_view t = text_;
    // About one token in four bytes of scene text: one allocation for most texts.
    tokens_.reserve(t.size() / 4 + 16);
    std::size_t p = 0;
    while (p < t.size()) {
        const char c = t[p];
        if (IsSpace(c)) {
            ++p;
            continue;
        }
        // Comes before the marks, so a "/" that gets further is a division sign.
        if (const std::size_t q = SkipComment(t, p); q != p) {
            p = q;
            continue;
        }
        const std::size_t begin = p;
        PovToken::Kind kind = PovToken::Kind::Mark;
        if (IsDigit(c) || (c == '.' && p + 1 < t.size() && IsDigit(t[p + 1]))) {
            kind = PovToken::Kind::Number;
            p = NumberEnd(t, p);
        } else if (IsWordStart(c)) {
            kind = PovToken::Kind::Word;
            while (p < t.size() && IsWordChar(t[p]))
                ++p;
        } else if (IsBeyondAscii(c)) {
            kind = PovToken::Kind::Other;
            while (p < t.size() && IsBeyondAscii(t[p]))
                ++p;
        } else {
            ++p;
        }
        // The casts lose nothing, as text_ was cut to kMaxPovTextSize.
        tokens_.push_back({kind, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(p)});
    }
}

std::string_view PovText::at(std::size_t i) const
{
    return i < size() ? text_.substr(tokens_[i].begin, tokens_[i].end - tokens_[i].begin) : std::string_view {};
}

bool PovText::isMark(std::size_t i, char mark) const
{
    return i < size() && tokens_[i].kind == PovToken::Kind::Mark && text_[tokens_[i].begin] == mark;
}

std::string_view PovText::span(std::size_t first, std::size_t last) const
{
    if (first >= size())
        return {};
    const std::size_t end = last < size() ? tokens_[last].end : text_.size();
    return text_.substr(tokens_[first].begin, end - tokens_[first].begin);
}

}  // namespace logic
