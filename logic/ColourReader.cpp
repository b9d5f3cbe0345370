#include "logic/ColourReader.h"

#include "logic/Characters.h"
#include "logic/Conversions.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logic {

namespace {

using Kind = ColourReadError::Kind;

// Longest snippet quoted in an error: enough to recognise the spot.
constexpr std::size_t kMaxSnippet = 80;

std::string_view Message(Kind kind)
{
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
            const unsigned picture = c == 0x7F ? 0x2421u : 0x2400u + c;
            shown += static_cast<char>(0xE0u | (picture >> 12));
            shown += static_cast<char>(0x80u | ((picture >> 6) & 0x3Fu));
            shown += static_cast<char>(0x80u | (picture & 0x3Fu));
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80) {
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

// Cuts to at most kMaxSnippet bytes without splitting a UTF-8 sequence.
std::string Snippet(std::string_view text)
{
    if (text.size() <= kMaxSnippet)
        return std::string(text);
    std::size_t end = kMaxSnippet;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

[[noreturn]] void Fail(Kind kind, std::string_view snippet) { throw ColourReadError(kind, Snippet(snippet)); }

using detail::HexValue;
using detail::IsDigit;

constexpr bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || IsUpper(c) || c == '_'; }
constexpr bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Past a comment starting at p ("//" or "/*", nested as POV-Ray 3.7 nests
// them); p itself when none starts there. An open "/*" runs to the end.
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

std::size_t SkipSpace(std::string_view t, std::size_t p)
{
    while (p < t.size()) {
        if (IsSpace(t[p])) {
            ++p;
            continue;
        }
        const std::size_t q = SkipComment(t, p);
        if (q == p)
            break;
        p = q;
    }
    return p;
}

std::string_view IdentAt(std::string_view t, std::size_t p)
{
    if (p >= t.size() || !IsIdentStart(t[p]))
        return {};
    std::size_t e = p + 1;
    while (e < t.size() && IsIdentChar(t[e]))
        ++e;
    return t.substr(p, e - p);
}

struct Number {
    long double value = 0;
    std::string_view text;  // from the sign to the last digit
    std::size_t end = 0;
};

// [sign] digits [. digits] [e [sign] digits] at p, white space and comments
// allowed between the sign and the digits; nullopt when no digit comes.
std::optional<Number> NumberAt(std::string_view t, std::size_t p)
{
    const std::size_t start = p;
    std::string written;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) {
        written += t[p];
        p = SkipSpace(t, p + 1);
    }
    const std::size_t digitsStart = p;
    bool digit = false;
    while (p < t.size() && IsDigit(t[p])) {
        ++p;
        digit = true;
    }
    if (p < t.size() && t[p] == '.') {
        ++p;
        while (p < t.size() && IsDigit(t[p])) {
            ++p;
            digit = true;
        }
    }
    if (!digit)
        return std::nullopt;
    if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
        std::size_t q = p + 1;
        if (q < t.size() && (t[q] == '+' || t[q] == '-'))
            ++q;
        while (q < t.size() && IsDigit(t[q]))
            ++q;
        p = q;
    }
    written.append(t.substr(digitsStart, p - digitsStart));
    Number n;
    n.text = t.substr(start, p - start);
    n.end = p;
    try {
        n.value = ParseDecimal(written);
    } catch (const ConversionError&) {
        Fail(Kind::OutOfRange, n.text);  // an exponent beyond long double
    }
    return n;
}

// A colour as POV-Ray holds it: red, green, blue, filter, transmit.
enum { kRed, kGreen, kBlue, kFilter, kTransmit, kComponents };

struct Parsed {
    std::array<long double, kComponents> value {};
    std::array<std::string_view, kComponents> text {};  // empty for values from a name
    bool hasFilter = false, hasTransmit = false, srgb = false;
    std::size_t end = 0;
};

struct Keyword {
    std::string_view name;
    bool srgb;
    bool filter, transmit;
};
constexpr std::array kKeywords {
    Keyword {"rgb", false, false, false}, Keyword {"rgbf", false, true, false}, Keyword {"rgbt", false, false, true},
    Keyword {"rgbft", false, true, true}, Keyword {"srgb", true, false, false}, Keyword {"srgbf", true, true, false},
    Keyword {"srgbt", true, false, true}, Keyword {"srgbft", true, true, true},
};

const Keyword* FindKeyword(std::string_view id)
{
    for (const Keyword& k : kKeywords)
        if (k.name == id)
            return &k;
    return nullptr;
}

int ItemIndex(std::string_view id)
{
    constexpr std::array<std::string_view, kComponents> kItems {"red", "green", "blue", "filter", "transmit"};
    for (int i = 0; i < kComponents; ++i)
        if (kItems[static_cast<std::size_t>(i)] == id)
            return i;
    return -1;
}

bool IsColourWord(std::string_view id) { return id == "color" || id == "colour"; }

// A name as this reader takes one: an identifier with an upper-case first letter.
bool IsName(std::string_view id) { return !id.empty() && IsUpper(id[0]); }

// An item, keyword or "color" with a digit glued on ("filter0" of "filter0.5",
// "blue1"): POV-Ray reads one identifier there, not the part and its number,
// and refuses it.
bool IsGluedPart(std::string_view id)
{
    const auto glued = [id](std::string_view part) {
        return id.size() > part.size() && id.starts_with(part) && IsDigit(id[part.size()]);
    };
    for (const std::string_view item : {"red", "green", "blue", "filter", "transmit", "color", "colour"})
        if (glued(item))
            return true;
    for (const Keyword& k : kKeywords)
        if (glued(k.name))
            return true;
    return false;
}

const ColourReading& LookUp(const ColourNames* names, std::string_view name)
{
    if (names == nullptr)
        Fail(Kind::NeedsNames, name);
    const auto found = names->find(name);
    if (found == names->end())
        Fail(Kind::UnknownName, name);
    return found->second;
}

void SetFromName(Parsed& c, const ColourReading& named)
{
    c.value = {named.red, named.green, named.blue, named.filter.value_or(0), named.transmit.value_or(0)};
    c.hasFilter = named.filter.has_value();
    c.hasTransmit = named.transmit.has_value();
    c.srgb = named.srgb;
}

// The vector at p ('<' there): up to kComponents numbers; count says how many.
std::size_t VectorAt(std::string_view t, std::size_t p, std::size_t start, std::array<Number, kComponents>& out,
                     int& count)
{
    count = 0;
    p = SkipSpace(t, p + 1);
    for (;;) {
        const auto n = NumberAt(t, p);
        if (!n || count == kComponents)
            Fail(Kind::Malformed, t.substr(start, p + 1 - start));
        out[static_cast<std::size_t>(count++)] = *n;
        p = SkipSpace(t, n->end);
        if (p < t.size() && t[p] == '>')
            return p + 1;
        if (p >= t.size() || t[p] != ',')
            Fail(Kind::Malformed, t.substr(start, p + 1 - start));
        p = SkipSpace(t, p + 1);
    }
}

// The POV-Ray colour at p, which holds "color", "colour" or a keyword.
// nullopt when what follows makes it no colour at all (English "color: ...").
std::optional<Parsed> PovColourAt(std::string_view t, std::size_t p, const ColourNames* names)
{
    const std::size_t start = p;
    Parsed c;
    std::string_view id = IdentAt(t, p);
    const bool colourWord = IsColourWord(id);
    if (colourWord) {
        p = SkipSpace(t, p + id.size());
        id = IdentAt(t, p);
    }
    const auto malformed = [&](std::size_t at) { Fail(Kind::Malformed, t.substr(start, at + 1 - start)); };
    if (colourWord && IsGluedPart(id))
        malformed(p + id.size() - 1);  // "color red1"
    std::array<Number, kComponents> numbers;
    if (const Keyword* k = FindKeyword(id)) {
        p = SkipSpace(t, p + id.size());
        const int wanted = 3 + (k->filter ? 1 : 0) + (k->transmit ? 1 : 0);
        int count = 0;
        if (p < t.size() && t[p] == '<') {
            p = VectorAt(t, p, start, numbers, count);
            if (count != wanted)
                malformed(p - 1);
        } else if (const auto n = NumberAt(t, p)) {
            numbers.fill(*n);
            p = n->end;
        } else if (colourWord) {
            malformed(p);
        } else {
            return std::nullopt;  // "rgb" as a word
        }
        std::size_t i = 0;
        for (const int slot : {kRed, kGreen, kBlue}) {
            c.value[static_cast<std::size_t>(slot)] = numbers[i].value;
            c.text[static_cast<std::size_t>(slot)] = numbers[i++].text;
        }
        if (k->filter) {
            c.value[kFilter] = numbers[i].value;
            c.text[kFilter] = numbers[i++].text;
        }
        if (k->transmit) {
            c.value[kTransmit] = numbers[i].value;
            c.text[kTransmit] = numbers[i].text;
        }
        c.hasFilter = k->filter;
        c.hasTransmit = k->transmit;
        c.srgb = k->srgb;
    } else if (!colourWord) {
        return std::nullopt;
    } else if (p < t.size() && t[p] == '<') {
        int count = 0;
        p = VectorAt(t, p, start, numbers, count);
        if (count < 3)
            malformed(p - 1);
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            c.value[i] = numbers[i].value;
            c.text[i] = numbers[i].text;
        }
        c.hasFilter = count >= 4;
        c.hasTransmit = count == 5;
    } else if (const auto n = NumberAt(t, p)) {
        for (std::size_t i = 0; i < kComponents; ++i) {
            c.value[i] = n->value;
            c.text[i] = n->text;
        }
        c.hasFilter = c.hasTransmit = true;
        p = n->end;
    } else if (ItemIndex(id) >= 0) {
        // items alone: POV-Ray starts from black
    } else if (IsName(id)) {
        SetFromName(c, LookUp(names, id));
        p += id.size();
    } else {
        return std::nullopt;
    }
    // Items, in any order, each overriding what came before.
    for (;;) {
        p = SkipSpace(t, p);
        const std::string_view item = IdentAt(t, p);
        const int index = ItemIndex(item);
        if (index < 0)
            break;
        if (c.srgb && index <= kBlue)
            malformed(p + item.size() - 1);  // a linear value beside sRGB-encoded ones
        const std::size_t numberAt = SkipSpace(t, p + item.size());
        const auto n = NumberAt(t, numberAt);
        if (!n)
            malformed(numberAt);
        const auto slot = static_cast<std::size_t>(index);
        c.value[slot] = n->value;
        c.text[slot] = n->text;
        if (index == kFilter)
            c.hasFilter = true;
        if (index == kTransmit)
            c.hasTransmit = true;
        p = n->end;
    }
    const bool member = p + 1 < t.size() && t[p] == '.' && IsIdentStart(t[p + 1]);
    if (member || (p < t.size() && (t[p] == '*' || t[p] == '/' || t[p] == '+' || t[p] == '-')))
        malformed(p);  // arithmetic or a member: the colour is not what it says
    if (p + 1 < t.size() && t[p] == ',' && IsDigit(t[p + 1]))
        malformed(p + 1);  // "rgb 0,5": a decimal comma, which POV-Ray refuses too
    // More of a colour where none can follow: POV-Ray refuses it ("color red 1
    // rgb 0", "rgb <1,0,0> <0,1,0>", "rgb 1 0.5"), and a part with its number
    // glued on ("filter0.5"), which it does not take for the part.
    const std::string_view next = IdentAt(t, p);
    if ((p < t.size() && t[p] == '<') || NumberAt(t, p) || IsColourWord(next) || FindKeyword(next) != nullptr)
        malformed(p);
    if (IsGluedPart(next))
        malformed(p + next.size() - 1);
    c.end = p;
    return c;
}

bool InUnit(long double x) { return x >= 0 && x <= 1; }

// The reading of a parsed colour; OutOfRange names the first component outside 0..1.
ColourReading Finish(const Parsed& c)
{
    const bool present[kComponents] = {true, true, true, c.hasFilter, c.hasTransmit};
    for (std::size_t i = 0; i < kComponents; ++i)
        if (present[i] && !InUnit(c.value[i]))
            Fail(Kind::OutOfRange, c.text[i].empty() ? FormatGeneral(c.value[i]) : std::string(c.text[i]));
    ColourReading r;
    r.red = c.value[kRed];
    r.green = c.value[kGreen];
    r.blue = c.value[kBlue];
    r.srgb = c.srgb;
    if (c.hasFilter) {
        r.filter = c.value[kFilter];
        r.filterText = FormatGeneral(*r.filter);
    }
    if (c.hasTransmit) {
        r.transmit = c.value[kTransmit];
        r.transmitText = FormatGeneral(*r.transmit);
    }
    return r;
}

ColourReading Opaque(long double red, long double green, long double blue)
{
    ColourReading r;
    r.red = red;
    r.green = green;
    r.blue = blue;
    return r;
}

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" at p ('#' there); nullopt for other
// runs of hex digits ("#declare", "#1").
std::optional<ColourReading> HexColourAt(std::string_view t, std::size_t p)
{
    std::size_t e = p + 1;
    while (e < t.size() && HexValue(t[e]) >= 0)
        ++e;
    if (e < t.size() && IsIdentChar(t[e]))
        return std::nullopt;
    const std::size_t digits = e - p - 1;
    if (digits != 3 && digits != 4 && digits != 6 && digits != 8)
        return std::nullopt;
    const std::size_t width = digits <= 4 ? 1 : 2;
    std::array<int, 4> v {255, 255, 255, 255};
    for (std::size_t i = 0; i < digits / width; ++i) {
        const std::size_t at = p + 1 + i * width;
        v[i] = width == 1 ? HexValue(t[at]) * 17 : HexValue(t[at]) * 16 + HexValue(t[at + 1]);
    }
    if (v[3] != 255)
        Fail(Kind::NotOpaque, t.substr(p, e - p));
    return Opaque(v[0] / 255.0L, v[1] / 255.0L, v[2] / 255.0L);
}

// CSS "rgb(" or "rgba(" at p, the parenthesis right after the name.
ColourReading CssColourAt(std::string_view t, std::size_t p, std::size_t nameLength)
{
    const std::size_t start = p;
    p = SkipSpace(t, p + nameLength + 1);
    const auto malformed = [&](std::size_t at) { Fail(Kind::Malformed, t.substr(start, at + 1 - start)); };
    std::array<Number, 4> numbers;
    std::array<bool, 4> percent {};
    std::size_t count = 0;
    bool slash = false;
    for (;;) {
        const auto n = NumberAt(t, p);
        if (!n || count == 4)
            malformed(p);
        numbers[count] = *n;
        p = n->end;
        percent[count++] = p < t.size() && t[p] == '%';
        if (percent[count - 1])
            ++p;
        p = SkipSpace(t, p);
        if (p < t.size() && t[p] == ')')
            break;
        if (p < t.size() && (t[p] == ',' || t[p] == '/')) {
            if (t[p] == '/') {
                if (count != 3)
                    malformed(p);
                slash = true;
            }
            p = SkipSpace(t, p + 1);
        }
    }
    if (count < 3 || (slash && count != 4) || percent[0] != percent[1] || percent[1] != percent[2])
        malformed(p);
    std::array<long double, 3> fraction {};
    for (std::size_t i = 0; i < 3; ++i) {
        const long double scale = percent[i] ? 100 : 255;
        fraction[i] = numbers[i].value / scale;
        if (!InUnit(fraction[i]))
            Fail(Kind::OutOfRange, numbers[i].text);
    }
    if (count == 4 && numbers[3].value != (percent[3] ? 100 : 1))
        Fail(Kind::NotOpaque, t.substr(start, p + 1 - start));
    return Opaque(fraction[0], fraction[1], fraction[2]);
}

// Only numbers, perhaps between "<" ">" or "(" ")": three to five of them.
bool OnlyNumbers(std::string_view t)
{
    std::size_t p = SkipSpace(t, 0);
    const bool open = p < t.size() && (t[p] == '<' || t[p] == '(');
    if (open)
        p = SkipSpace(t, p + 1);
    int count = 0;
    for (;;) {
        const auto n = NumberAt(t, p);
        if (!n)
            break;
        ++count;
        p = SkipSpace(t, n->end);
        if (p < t.size() && t[p] == ',')
            p = SkipSpace(t, p + 1);
    }
    if (open && p < t.size() && (t[p] == '>' || t[p] == ')'))
        p = SkipSpace(t, p + 1);
    return p == t.size() && count >= 3 && count <= kComponents;
}

std::size_t Characters(std::string_view t)
{
    std::size_t n = 0;
    for (const char c : t)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

ColourReading Read(std::string_view t, const ColourNames* names)
{
    if (t.size() > kMaxColourTextLength && Characters(t) > kMaxColourTextLength)
        Fail(Kind::TooLong, "");
    std::size_t p = 0;
    while (p < t.size()) {
        const std::size_t q = SkipComment(t, p);
        if (q != p) {
            p = q;
            continue;
        }
        if (t[p] == '#') {
            if (const auto hex = HexColourAt(t, p))
                return *hex;
            ++p;
            continue;
        }
        const std::string_view id = (p == 0 || !IsIdentChar(t[p - 1])) ? IdentAt(t, p) : std::string_view {};
        if (id.empty()) {
            ++p;
            continue;
        }
        const std::size_t after = p + id.size();
        if ((id == "rgb" || id == "rgba") && after < t.size() && t[after] == '(')
            return CssColourAt(t, p, id.size());
        if (IsColourWord(id) || FindKeyword(id) != nullptr)
            if (const auto c = PovColourAt(t, p, names))
                return Finish(*c);
        p = after;
    }
    // A text that is one name.
    const std::size_t first = SkipSpace(t, 0);
    const std::string_view id = IdentAt(t, first);
    if (IsName(id) && SkipSpace(t, first + id.size()) == t.size()) {
        Parsed c;
        SetFromName(c, LookUp(names, id));
        return Finish(c);
    }
    if (OnlyNumbers(t))
        Fail(Kind::Ambiguous, t);
    // The text itself is what was not understood, without its surrounding space.
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    const std::size_t from = t.find_first_not_of(kSpace);
    Fail(Kind::NoColour,
         from == std::string_view::npos ? std::string_view {} : t.substr(from, t.find_last_not_of(kSpace) + 1 - from));
}

// What reading a file gave: its text, or none (absent, unreadable, or not a
// regular file, which notRegular tells).
struct FileText {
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
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return {};
    if (!std::filesystem::is_regular_file(status))
        return {std::nullopt, true};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer {fd};
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        return {};
    if (!S_ISREG(opened.st_mode))
        return {std::nullopt, true};
    std::string text(limit + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    if (text.size() > limit)
        Fail(Kind::TooLong, path);
    return {std::move(text)};
}

// One "#declare" at p (the text after it); the name and its colour, or nothing.
void DeclarationAt(std::string_view t, std::size_t p, ColourNames& names)
{
    p = SkipSpace(t, p);
    const std::string_view name = IdentAt(t, p);
    if (name.empty())
        return;
    p = SkipSpace(t, p + name.size());
    if (p >= t.size() || t[p] != '=')
        return;
    p = SkipSpace(t, p + 1);
    const std::string_view other = IdentAt(t, p);
    ColourReading reading;
    if (IsName(other)) {
        const auto found = names.find(other);
        if (found == names.end() || found->second.srgb)
            return;
        Parsed c;
        SetFromName(c, found->second);
        p = SkipSpace(t, p + other.size());
        if (p < t.size() && t[p] == '*') {
            const auto n = NumberAt(t, SkipSpace(t, p + 1));
            if (!n)
                return;
            for (long double& v : c.value)
                v *= n->value;
            p = SkipSpace(t, n->end);
        }
        c.end = p;
        reading = Finish(c);
    } else {
        const auto c = PovColourAt(t, p, &names);
        if (!c)
            return;
        p = SkipSpace(t, c->end);
        reading = Finish(*c);
    }
    if (p < t.size() && t[p] == ';')
        names.insert_or_assign(std::string(name), reading);
}

}  // namespace

ColourReadError::ColourReadError(Kind kind, std::string snippet, std::vector<std::string> notRegular)
    : std::runtime_error(WholeMessage(kind, snippet, notRegular)),
      kind_(kind),
      snippet_(std::move(snippet)),
      notRegular_(std::move(notRegular))
{}

ColourReading ReadColour(std::string_view text) { return Read(text, nullptr); }

ColourReading ReadColour(std::string_view text, const ColourNames& names) { return Read(text, &names); }

ColourNames ReadColourNames(std::string_view t)
{
    if (t.size() > kMaxColorsIncSize)
        Fail(Kind::TooLong, "colors.inc");
    ColourNames names;
    constexpr std::string_view kDeclare = "#declare";
    std::size_t p = 0;
    while (p < t.size()) {
        const std::size_t q = SkipComment(t, p);
        if (q != p) {
            p = q;
            continue;
        }
        if (t.compare(p, kDeclare.size(), kDeclare) == 0) {
            p += kDeclare.size();
            try {
                DeclarationAt(t, p, names);
            } catch (const ColourReadError&) {
                // out of range, malformed, or a name not declared before: skipped
            }
            continue;
        }
        ++p;
    }
    return names;
}

ColourReading ReadColourWithInclude(std::string_view text, const std::string& includePath)
{
    try {
        return ReadColour(text);
    } catch (const ColourReadError& e) {
        if (e.kind() != Kind::NeedsNames)
            throw;
    }
    const FileText include = includePath.empty() ? FileText {} : ReadFile(includePath, kMaxColorsIncSize);
    if (include.notRegular)
        throw ColourReadError(Kind::NoPovRay, Snippet(includePath), {includePath});
    if (!include.text)
        Fail(Kind::NoPovRay, includePath);
    return ReadColour(text, ReadColourNames(*include.text));
}

ColourReading ReadColourFindingInclude(std::string_view text, const std::vector<std::string>& iniFiles)
{
    try {
        return ReadColour(text);
    } catch (const ColourReadError& e) {
        if (e.kind() != Kind::NeedsNames)
            throw;
    }
    std::vector<std::string> notRegular;
    const std::optional<std::string> include = FindColorsInc(iniFiles, notRegular);
    if (!include)
        throw ColourReadError(Kind::NoPovRay, "colors.inc", std::move(notRegular));
    return ReadColourWithInclude(text, *include);
}

ColourReading ReadColourWithInclude(std::string_view text) { return ReadColourFindingInclude(text, PovRayIniFiles()); }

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
        if (eol == std::string_view::npos)
            eol = ini.size();
        const std::string_view line = trim(ini.substr(p, eol - p));
        p = eol + 1;
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == ';' || equals == std::string_view::npos)
            continue;
        const std::string_view key = trim(line.substr(0, equals));
        constexpr std::string_view kKey = "library_path";
        if (key.size() != kKey.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size(); ++i)
            same = same && (IsUpper(key[i]) ? static_cast<char>(key[i] - 'A' + 'a') : key[i]) == kKey[i];
        if (!same)
            continue;
        std::string_view value = trim(line.substr(equals + 1));
        if (!value.empty() && value[0] == '"') {
            const std::size_t close = value.find('"', 1);
            value = value.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        } else {
            value = trim(value.substr(0, value.find(';')));
        }
        if (!value.empty())
            paths.emplace_back(value);
    }
    return paths;
}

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
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        iniFiles.push_back(std::string(home) + "/.povray/3.7/povray.ini");
    iniFiles.emplace_back("/etc/povray/3.7/povray.ini");
    return iniFiles;
}

std::optional<std::string> FindColorsInc() { return FindColorsInc(PovRayIniFiles()); }

ColourReading ReadXColor(std::uint16_t red, std::uint16_t green, std::uint16_t blue, std::uint16_t alpha)
{
    if (alpha != 65535) {
        // Named as the web writes it, "#RRGGBBAA"; the alpha rounded down, so
        // that it never reads as opaque.
        const auto byte = [](unsigned v) { return (v + 128) / 257; };
        char name[10];
        std::snprintf(name, sizeof name, "#%02X%02X%02X%02X", byte(red), byte(green), byte(blue), alpha / 257u);
        Fail(Kind::NotOpaque, name);
    }
    return Opaque(red / 65535.0L, green / 65535.0L, blue / 65535.0L);
}

}  // namespace logic
