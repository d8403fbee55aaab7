/*
 * Makes random identifiers and writes them as text. Creation fills 16 bytes, from getrandom or
 * else from the random device, and spreads them over the four fields, overwriting the few bits
 * that mark version and variant. The text form prints the fields at fixed widths, so its length
 * does not depend on their values.
 */
#include "platform/instance/Guid.h"

#include "platform/instance/UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace quorin {

namespace {

bool randomBytes(std::uint8_t *buffer, size_t size, std::string &error)
{
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::getrandom(buffer + filled, size - filled, 0);
        if (got > 0) {
            filled += size_t(got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    if (filled == size)
        return true;

    // Kernels without getrandom still have the device.
    UniqueFd device(::open("/dev/urandom", O_RDONLY | O_CLOEXEC));
    // The device fills the buffer from the start again; whatever getrandom left in it is
    // overwritten.
    filled = 0;
    while (device.isValid() && filled < size) {
        const ssize_t got = ::read(device.get(), buffer + filled, size - filled);
        if (got > 0)
            filled += size_t(got);
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    if (filled == size)
        return true;
    error = std::string("cannot make a new identifier: no random bytes (") + std::strerror(errno) + ")";
    return false;
}

// Writes the lowest `digits` nibbles, highest first, and keeps leading zeros: 0x0A with 2 digits
// gives "0A".
void appendHex(std::string &text, std::uint64_t value, int digits)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        text += hexDigits[(value >> shift) & 0xF];
}

} // namespace

bool Guid::create(Guid &guid, std::string &error)
{
    std::array<std::uint8_t, 16> bytes {};
    if (!randomBytes(bytes.data(), bytes.size(), error))
        return false;
    // The first byte becomes the highest, whatever the machine's byte order.
    guid.data1
        = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
    guid.data2 = std::uint16_t(bytes[4] << 8 | bytes[5]);
    // Version 4 (random) in the top nibble of Data3, the standard variant in the top bits of Data4.
    guid.data3 = std::uint16_t(((bytes[6] & 0x0F) | 0x40) << 8 | bytes[7]);
    std::memcpy(guid.data4.data(), bytes.data() + 8, 8);
    // Keeps the low six bits and sets the top two to binary 10: 0xFF becomes 0xBF, so this byte's
    // first digit is 8, 9, A or B.
    guid.data4[0] = std::uint8_t((guid.data4[0] & 0x3F) | 0x80);
    return true;
}

std::string Guid::registryText() const
{
    std::string text;
    text.reserve(38);
    text += '{';
    appendHex(text, data1, 8);
    text += '-';
    appendHex(text, data2, 4);
    text += '-';
    appendHex(text, data3, 4);
    text += '-';
    appendHex(text, data4[0], 2);
    appendHex(text, data4[1], 2);
    text += '-';
    for (size_t i = 2; i < data4.size(); ++i)
        appendHex(text, data4[i], 2);
    text += '}';
    return text;
}

} // namespace quorin
