#include "logic/Conversions.h"

#include "logic/Characters.h"
#include "logic/NumberText.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

static_assert(std::numeric_limits<long double>::digits == 64,
              "ParseDecimal and FormatGeneral assume the x87 80-bit long double");

namespace logic {

namespace {

// The failure message: the offending text in quotes, then what it is not.
[[noreturn]] void Fail(std::string_view text, std::string_view isNot)
{
    std::string message;
    message.reserve(text.size() + isNot.size() + 2);
    message += '\'';
    message += text;
    message += '\'';
    message += isNot;
    throw ConversionError(message);
}

[[noreturn]] void FailInteger(std::string_view text) { Fail(text, " は数値ではありません"); }
[[noreturn]] void FailDecimal(std::string_view text) { Fail(text, " は浮動小数点数ではありません"); }

using detail::HexValue;
using detail::IsDigit;

// 10^0 .. 10^27: every one is exact in the 64-bit significand (5^27 < 2^64).
constexpr std::array<long double, 28> kPowersOfTen = [] {
    std::array<long double, 28> p {};
    long double v = 1.0L;
    for (auto& e : p) {
        e = v;
        v *= 10.0L;
    }
    return p;
}();

constexpr std::array<std::uint64_t, 28> kPowersOfFive = [] {
    std::array<std::uint64_t, 28> p {};
    std::uint64_t v = 1;
    for (auto& e : p) {
        e = v;
        v *= 5;
    }
    return p;
}();

// The "C" locale for strtold_l: the decimal point is "." whatever setlocale says.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// A positive finite number rounded to 15 significant digits:
// value = digits * 10^(exponent - 14), digits in [10^14, 10^15).
struct Rounded15 {
    std::uint64_t digits;
    int exponent;
};

// True when a (positive, finite) is exactly a 16-significant-digit decimal whose
// last digit is 5, i.e. lies exactly on a tie of the 15-digit rounding.
bool IsTieAt15(long double a)
{
    int binaryExponent = 0;
    const long double fraction = std::frexp(a, &binaryExponent);  // a = fraction * 2^binaryExponent
    std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    int e = binaryExponent - 64;  // a = m * 2^e exactly
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    e += zeros;  // m odd
    constexpr std::uint64_t kLow = 1'000'000'000'000'000;  // 10^15
    constexpr std::uint64_t kHigh = 10'000'000'000'000'000;  // 10^16
    if (e >= 0) {
        // a = D * 10^j with D odd forces j = e and m = D * 5^e; D >= 10^15 and m < 2^64 give e <= 6.
        if (e > 6 || m % kPowersOfFive[static_cast<std::size_t>(e)] != 0)
            return false;
        const std::uint64_t d = m / kPowersOfFive[static_cast<std::size_t>(e)];
        return d >= kLow && d < kHigh && d % 10 == 5;
    }
    // a = (m * 5^k) / 10^k with m * 5^k odd: its significant digits are those of m * 5^k.
    const auto k = static_cast<std::size_t>(-e);
    if (k >= 23 || m > (kHigh - 1) / kPowersOfFive[k])
        return false;  // 5^23 > 10^16
    const std::uint64_t d = m * kPowersOfFive[k];
    return d >= kLow && d < kHigh && d % 10 == 5;
}

// Why not std::to_chars alone: for long double with a precision it costs ~300 ns
// here (libstdc++ 12 goes through printf), and ExpressionText needs three of them
// within 1 us; so a fast path (Round15Fast) runs first and this is the fallback.
//
// Exact path: std::to_chars rounds the exact binary value half to even, which is
// half up except on an exact tie; an exact tie is moved one ulp away from zero
// first, which makes it round up and changes nothing else.
Rounded15 Round15Exact(long double a)
{
    if (IsTieAt15(a))
        a = std::nextafter(a, std::numeric_limits<long double>::infinity());
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, a, std::chars_format::scientific, 14);
    // buffer: d<point>dddddddddddddde<sign>exponent
    std::uint64_t digits = static_cast<std::uint64_t>(buffer[0] - '0');
    const char* p = buffer + 2;  // skip the point, whatever character it is
    for (int i = 0; i < 14; ++i, ++p)
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    ++p;  // 'e'
    const bool negative = *p == '-';
    ++p;
    int exponent = 0;
    for (; p < result.ptr; ++p)
        exponent = exponent * 10 + (*p - '0');
    return {digits, negative ? -exponent : exponent};
}

// Fast path for 1e-13 <= a < 1e42: s = a * 10^k in [10^14, 10^15) with one
// correctly rounded operation by an exact power of ten. Rounding is monotone and
// every half-integer below 10^15 lies on s's grid (its ulp is at most 2^-14), so
// s above (below) a half-integer means the exact a * 10^k is above (below) it
// too; only s exactly on a half-integer is undecided, and goes the exact way.
bool Round15Fast(long double a, Rounded15& out)
{
    if (!(a >= 1e-13L && a < 1e42L))
        return false;
    // floor(log10(a)) estimated from the binary exponent (off by at most one; the
    // loop corrects it). (e * 78913) >> 18 is floor(e * log10(2)) for |e| < 1650.
    int binaryExponent = 0;
    (void)std::frexp(a, &binaryExponent);  // 2^(binaryExponent-1) <= a < 2^binaryExponent
    int k = 14 - (((binaryExponent - 1) * 78913) >> 18);
    long double s = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (k < -27 || k > 27)
            return false;
        s = k >= 0 ? a * kPowersOfTen[static_cast<std::size_t>(k)] : a / kPowersOfTen[static_cast<std::size_t>(-k)];
        if (s < 1e14L) {
            ++k;
        } else if (s >= 1e15L) {
            --k;
        } else {
            break;
        }
    }
    if (!(s >= 1e14L && s < 1e15L))
        return false;
    const auto whole = static_cast<std::int64_t>(s);  // s < 2^50: truncation is exact
    const long double fraction = s - static_cast<long double>(whole);
    if (fraction == 0.5L)
        return false;
    auto digits = static_cast<std::uint64_t>(whole + (fraction > 0.5L ? 1 : 0));
    int exponent = 14 - k;
    if (digits == 1'000'000'000'000'000) {
        digits = 100'000'000'000'000;
        ++exponent;
    }
    out = {digits, exponent};
    return true;
}

std::size_t WriteUnsigned(std::uint64_t value, char* out)
{
    return static_cast<std::size_t>(std::to_chars(out, out + 20, value).ptr - out);
}

// Steps 3 to 5 of FormatGeneral for a rounded, non-zero magnitude.
std::size_t Layout(bool negative, Rounded15 r, char* out)
{
    char digits[15];
    std::uint64_t v = r.digits;
    for (int i = 14; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    int n = 15;
    while (n > 1 && digits[n - 1] == '0')
        --n;

    char* p = out;
    if (negative)
        *p++ = '-';
    const int e = r.exponent;
    if (e >= -4 && e <= 14) {  // 0.0001 <= r < 10^15: fixed-point
        if (e >= 0) {
            for (int i = 0; i <= e; ++i)
                *p++ = i < n ? digits[i] : '0';
            if (n > e + 1) {
                *p++ = '.';
                for (int i = e + 1; i < n; ++i)
                    *p++ = digits[i];
            }
        } else {
            *p++ = '0';
            *p++ = '.';
            for (int i = 0; i < -e - 1; ++i)
                *p++ = '0';
            for (int i = 0; i < n; ++i)
                *p++ = digits[i];
        }
    } else {  // scientific
        *p++ = digits[0];
        if (n > 1) {
            *p++ = '.';
            for (int i = 1; i < n; ++i)
                *p++ = digits[i];
        }
        *p++ = 'E';
        if (e < 0)
            *p++ = '-';
        p += WriteUnsigned(static_cast<std::uint64_t>(e < 0 ? -e : e), p);
    }
    return static_cast<std::size_t>(p - out);
}

// Zero, infinities and NaN; returns 0 when x is an ordinary number.
std::size_t WriteSpecial(long double x, char* out)
{
    auto put = [out](std::string_view s) {
        s.copy(out, s.size());
        return s.size();
    };
    if (x == 0)
        return put("0");  // either sign
    if (std::isnan(x))
        return put("NAN");
    if (std::isinf(x))
        return put(x < 0 ? "-INF" : "INF");
    return 0;
}

}  // namespace

namespace detail {

std::size_t WriteGeneral(long double x, char* out)
{
    if (const std::size_t n = WriteSpecial(x, out))
        return n;
    const long double a = std::fabs(x);
    Rounded15 r {};
    if (!Round15Fast(a, r))
        r = Round15Exact(a);
    return Layout(std::signbit(x), r, out);
}

std::size_t WriteGeneralExact(long double x, char* out)
{
    if (const std::size_t n = WriteSpecial(x, out))
        return n;
    return Layout(std::signbit(x), Round15Exact(std::fabs(x)), out);
}

}  // namespace detail

std::int32_t ParseInteger(std::string_view text)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    if (i == n)
        FailInteger(text);

    const char c = text[i];
    bool hex = false;
    if (c == '$' || c == 'x' || c == 'X') {
        hex = true;
        i += 1;
    } else if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (hex) {
        if (i == n)
            FailInteger(text);
        std::uint32_t value = 0;
        int significant = 0;
        for (; i < n; ++i) {
            const int d = HexValue(text[i]);
            if (d < 0)
                FailInteger(text);
            if ((significant > 0 || d != 0) && ++significant > 8)
                FailInteger(text);
            value = value * 16 + static_cast<std::uint32_t>(d);
        }
        return static_cast<std::int32_t>(value);  // a 32-bit pattern: 80000000 and above are negative
    }

    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        ++i;
    }
    if (i == n)
        FailInteger(text);
    std::int64_t value = 0;
    for (; i < n; ++i) {
        if (!IsDigit(text[i]))
            FailInteger(text);
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t {1} << 31)
            FailInteger(text);
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        FailInteger(text);
    return static_cast<std::int32_t>(value);
}

std::string FormatInteger(std::int32_t value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatFraction(int channel)
{
    // round(|v| * 10^6 / 255) half up, in exact integer arithmetic. 2 * |v| * 10^6 is
    // even and 255 odd, so no integer v lies on a tie.
    const std::int64_t magnitude = channel < 0 ? -std::int64_t {channel} : std::int64_t {channel};
    const std::int64_t scaled = (magnitude * 2'000'000 + 255) / 510;
    char buffer[32];
    char* p = buffer;
    if (channel < 0 && scaled != 0)
        *p++ = '-';
    p = std::to_chars(p, buffer + sizeof buffer, scaled / 1'000'000).ptr;
    *p++ = '.';
    std::int64_t fraction = scaled % 1'000'000;
    for (int i = 5; i >= 0; --i) {
        p[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    p += 6;
    return std::string(buffer, p);
}

long double ParseDecimal(std::string_view text)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    // 1. leading spaces
    while (i < n && text[i] == ' ')
        ++i;
    // 2. sign
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // 3. digits, optional "." and digits; at least one digit or the "."
    const std::size_t mantissaBegin = i;
    while (i < n && IsDigit(text[i]))
        ++i;
    const std::size_t integerDigits = i - mantissaBegin;
    bool point = false;
    if (i < n && text[i] == '.') {
        point = true;
        ++i;
        while (i < n && IsDigit(text[i]))
            ++i;
    }
    const std::size_t mantissaEnd = i;
    if (integerDigits == 0 && !point)
        FailDecimal(text);
    // 4. exponent; a digit that remains once the value has reached kMaxExponentValue fails
    int exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        for (; i < n && IsDigit(text[i]); ++i) {
            if (exponent >= kMaxExponentValue)
                FailDecimal(text);
            exponent = exponent * 10 + (text[i] - '0');
        }
        if (exponentNegative)
            exponent = -exponent;
    }
    // 5. trailing spaces, then the end
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        FailDecimal(text);

    // The significant digits: value = W * 10^power, W the digits from the first to
    // the last non-zero one.
    std::uint64_t w = 0;
    std::size_t significant = 0;  // digits from the first non-zero one to the last one seen
    std::size_t pendingZeros = 0;  // zeros seen since the last non-zero digit
    std::int64_t lastNonZero = -1;  // position of the last non-zero digit among all mantissa digits
    std::int64_t position = 0;
    for (std::size_t j = mantissaBegin; j < mantissaEnd; ++j) {
        const char ch = text[j];
        if (ch == '.')
            continue;
        if (ch == '0') {
            if (significant > 0)
                ++pendingZeros;
        } else {
            significant += pendingZeros + 1;
            if (significant <= 19) {
                for (; pendingZeros > 0; --pendingZeros)
                    w *= 10;
                w = w * 10 + static_cast<std::uint64_t>(ch - '0');
            }
            pendingZeros = 0;
            lastNonZero = position;
        }
        ++position;
    }
    if (significant == 0)
        return negative ? -0.0L : 0.0L;

    const std::int64_t power = static_cast<std::int64_t>(integerDigits) - 1 - lastNonZero + exponent;
    // Why not std::from_chars: in libstdc++ 12 it costs ~140 ns for long double and
    // reports subnormal results as out of range; strtold_l (~70 ns) is the fallback
    // and this one-operation path (~15 ns) serves the texts the window writes.
    if (significant <= 19 && power >= -27 && power <= 27) {
        // Exact W and exact 10^|power|: one IEEE operation, correctly rounded.
        const auto magnitude = static_cast<long double>(w);
        const long double value = power >= 0 ? magnitude * kPowersOfTen[static_cast<std::size_t>(power)]
                                             : magnitude / kPowersOfTen[static_cast<std::size_t>(-power)];
        return negative ? -value : value;
    }

    // Everything else: glibc's strtold is correctly rounded with gradual underflow.
    std::string canonical(text.substr(mantissaBegin, mantissaEnd - mantissaBegin));
    canonical += 'e';
    canonical += std::to_string(exponent);
    const long double value = strtold_l(canonical.c_str(), nullptr, CLocale());
    if (std::isinf(value))
        FailDecimal(text);  // beyond the extended range
    return negative ? -value : value;
}

std::optional<int> FractionToChannel(long double x)
{
    // Out of range before any narrowing: NaN, infinities and anything beyond
    // float's range (converting those would be undefined behaviour).
    constexpr auto kFloatMax = static_cast<long double>(std::numeric_limits<float>::max());
    if (!(x >= -kFloatMax && x <= kFloatMax))
        return std::nullopt;
    const auto narrowed = static_cast<float>(x);  // 1. round to nearest single
    if (!(narrowed >= 0.0f) || narrowed > 1.0f)
        return std::nullopt;  // 2.
    // 3. exact product, rounded to nearest, ties to even (independent of the FPU mode)
    const double product = static_cast<double>(narrowed) * 255.0;
    const double whole = std::floor(product);
    const double rest = product - whole;
    int channel = static_cast<int>(whole);
    if (rest > 0.5 || (rest == 0.5 && channel % 2 != 0))
        ++channel;
    return channel;
}

std::string FormatGeneral(long double x)
{
    char buffer[detail::kGeneralCapacity];
    return std::string(buffer, detail::WriteGeneral(x, buffer));
}

std::uint32_t SwatchColour(int red, int green, int blue)
{
    // For channel values 0..255 this is "$00" + hex(b) + hex(g) + hex(r) read back.
    return static_cast<std::uint32_t>(blue) * 65536u + static_cast<std::uint32_t>(green) * 256u +
           static_cast<std::uint32_t>(red);
}

Channels ChannelsFromColour(std::uint32_t colour)
{
    // Written as at least six hexadecimal digits; digits 1-2 (from the left) are
    // blue, 3-4 green, 5-6 red. Above FFFFFF the first six of seven or eight digits count.
    int digitCount = 6;
    while (digitCount < 8 && (colour >> (4 * digitCount)) != 0)
        ++digitCount;
    const std::uint32_t first6 = colour >> (4 * (digitCount - 6));
    return {static_cast<int>(first6 & 0xFF), static_cast<int>((first6 >> 8) & 0xFF),
            static_cast<int>((first6 >> 16) & 0xFF)};
}

}  // namespace logic
