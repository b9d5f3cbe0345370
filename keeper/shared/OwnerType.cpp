/*
 * Builds and recognises the private clipboard type; both directions share the nonce length and
 * digit set, so what NewOwnerType returns passes IsOwnerType.
 */
#include "keeper/shared/OwnerType.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>

namespace keeper {

namespace {

constexpr std::size_t kNonceBytes = 16;
constexpr std::string_view kHexDigits = "0123456789abcdef";

}  // namespace

std::optional<std::string> NewOwnerType()
{
    std::array<unsigned char, kNonceBytes> nonce {};
    std::size_t filled = 0;
    // A call may bring fewer bytes than asked or be interrupted, so each round continues at
    // `filled`.
    while (filled < nonce.size()) {
        const ssize_t n = getrandom(nonce.data() + filled, nonce.size() - filled, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        filled += static_cast<std::size_t>(n);
    }
    std::string type(kOwnerTypePrefix);
    for (const unsigned char byte : nonce) {
        // High half first: 0x3A becomes "3a".
        type.push_back(kHexDigits[byte >> 4]);
        type.push_back(kHexDigits[byte & 0x0F]);
    }
    return type;
}

bool IsOwnerType(std::string_view type)
{
    if (!type.starts_with(kOwnerTypePrefix))
        return false;
    const std::string_view nonce = type.substr(kOwnerTypePrefix.size());
    // The length check matters: an empty remainder holds no wrong digit either.
    return nonce.size() == 2 * kNonceBytes && nonce.find_first_not_of(kHexDigits) == std::string_view::npos;
}

}  // namespace keeper
