#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quorin {

// A GUID in its four fields; hand-off file names carry one in registry text.
struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4 {};

    // A fresh random (version 4) GUID from the kernel's random source. False, with `error`, when
    // no random bytes could be had.
    static bool create(Guid &guid, std::string &error);

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", 38 characters, upper-case hexadecimal digits.
    std::string registryText() const;
};

} // namespace quorin
