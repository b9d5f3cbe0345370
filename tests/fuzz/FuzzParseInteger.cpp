// libFuzzer target for ParseInteger. For arbitrary bytes the parser either
// returns or throws ConversionError whose message carries the bytes exactly;
// anything else (another exception, a sanitizer report) is a crash. An accepted
// text is plain ASCII from the grammar's alphabet, and its value comes back
// through FormatInteger/ParseInteger unchanged.
#include "logic/Conversions.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::int32_t value = 0;
    try {
        value = logic::ParseInteger(text);
    } catch (const logic::ConversionError& e) {
        const std::string expected = "'" + std::string(text) + "' は数値ではありません";
        // what() is a C string: compare up to the first NUL on both sides
        if (std::string_view(e.what()) != std::string_view(expected.c_str()))
            std::abort();
        return 0;
    }
    for (const char c : text) {
        const bool allowed = c == ' ' || c == '+' || c == '-' || c == '$' || (c >= '0' && c <= '9') ||
                             (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'x' || c == 'X';
        if (!allowed)
            std::abort();
    }
    if (logic::ParseInteger(logic::FormatInteger(value)) != value)
        std::abort();
    return 0;
}
