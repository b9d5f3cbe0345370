/*
 * Makes the one error that the colour readers throw. FailReading cuts the snippet to its limit,
 * and the constructor of ColourReadError composes the message from the kind's sentence and a
 * visible form of the snippet. The error keeps the snippet as it was passed, so code that
 * constructs one directly gets no cut.
 */
#include "logic/ColourReading.h"

#include "logic/ColourMap.h"

namespace logic {

namespace {

using Kind = ColourReadError::Kind;

std::string_view Message(Kind kind)
{
    // With no default label, a compiler can warn of a kind that has no sentence here.
    switch (kind) {
    case Kind::NoColour:
        return "色が見つかりません";
    case Kind::Ambiguous:
        return "数の並びだけでは 0～1 か 0～255 か分かりません。読める形式: color rgb<0.8, 0.5, 0.1>、#CC8019、"
               "rgb(204, 128, 25)、rgb(80%, 50%, 10%)、colors.inc の色名";
    case Kind::Malformed:
        return "色として読めません";
    case Kind::OutOfRange:
        return "範囲外の値です";
    case Kind::NotOpaque:
        return "不透明ではありません";
    case Kind::NeedsNames:
    case Kind::UnknownName:
        return "colors.inc の色名として読めません";
    case Kind::NoPovRay:
        return "colors.inc が見つかりません (POV-Ray が必要です)";
    case Kind::TooLong:
        return "長すぎます";
    case Kind::NotConstant:
        return "定数ではありません";
    case Kind::DivisionByZero:
        return "0 で割っています";
    case Kind::NoColourMap:
        return "カラーマップ (color_map { … }) が見つかりません";
    case Kind::MalformedMap:
        return "カラーマップとして読めません";
    case Kind::TooFewEntries:
        return kTooFewEntriesMessage;
    case Kind::TooManyEntries:
        return kTooManyEntriesMessage;
    case Kind::MixedLight:
        return "srgb の色と rgb の色が混ざっています";
    }
    return "";
}

// The text with its control characters shown, so that the message is one
// piece of text a box shows whole (a NUL would end it): C0 and DEL as their
// control pictures (U+2400..U+2421), C1 as U+FFFD.
std::string Visible(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            // The pictures of C0 follow the order of the codes, so a NUL becomes U+2400, written
            // as the three bytes E2 90 80; DEL stands apart.
            const unsigned picture = c == 0x7F ? 0x2421u : 0x2400u + c;
            shown += static_cast<char>(0xE0u | (picture >> 12));
            shown += static_cast<char>(0x80u | ((picture >> 6) & 0x3Fu));
            shown += static_cast<char>(0x80u | (picture & 0x3Fu));
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            // A C1 control is two bytes in UTF-8, C2 and then 80 to 9F. One U+FFFD replaces both,
            // hence the extra step of i.
            shown += "\xEF\xBF\xBD";
            ++i;
        } else {
            shown += text[i];
        }
    }
    return shown;
}

std::string WholeMessage(Kind kind, const std::string& snippet, const std::vector<std::string>& notRegular)
{
    std::string message(Message(kind));
    if (!snippet.empty())
        message = "'" + Visible(snippet) + "' " + message;
    if (!notRegular.empty()) {
        // Files passed over unopened, as reading one could wait for ever.
        message += "。通常のファイルではないため読みませんでした: ";
        for (std::size_t i = 0; i < notRegular.size(); ++i)
            message += (i == 0 ? "" : "、") + Visible(notRegular[i]);
    }
    return message;
}

}  // namespace

// The base is initialised before the members, so the message is composed while snippet and
// notRegular still hold their text; the moves come after.
ColourReadError::ColourReadError(Kind kind, std::string snippet, std::vector<std::string> notRegular)
    : std::runtime_error(WholeMessage(kind, snippet, notRegular)),
      kind_(kind),
      snippet_(std::move(snippet)),
      notRegular_(std::move(notRegular))
{}

namespace detail {

std::string Snippet(std::string_view text)
{
    if (text.size() <= kMaxSnippet)
        return std::string(text);
    // text[end] is the first byte left out. While it is a continuation byte the cut would split a
    // character, so it moves back to the lead byte: a character on bytes 79 to 81 gives a cut at
    // 79.
    std::size_t end = kMaxSnippet;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

void FailReading(ColourReadError::Kind kind, std::string_view snippet)
{
    throw ColourReadError(kind, Snippet(snippet));
}

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    const std::size_t from = text.find_first_not_of(kSpace);
    // Text that is empty or all white space ends here, as substr would throw for npos.
    if (from == std::string_view::npos)
        return {};
    return text.substr(from, text.find_last_not_of(kSpace) + 1 - from);
}

}  // namespace detail

}  // namespace logic
