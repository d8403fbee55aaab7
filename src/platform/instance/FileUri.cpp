/*
 * Turns file URIs into local paths and paths back into URIs, byte by byte, without asking the file
 * system whether anything is there. A command-line argument is first tried as a URI; the decoded
 * path, or else the argument itself, is then checked as UTF-8 and returned if it passes. Bytes
 * that fail are made absolute if need be and percent-encoded into plain ASCII, unless they look
 * like an address or the working directory cannot be read.
 */
#include "platform/instance/FileUri.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace quorin {

namespace {

// `prefix` must be given in lower case: only the letters of `text` are folded, and only A to Z.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != prefix[i])
            return false;
    }
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> localPathFromFileUri(std::string_view text)
{
    if (!startsWithIgnoringCase(text, "file:"))
        return std::nullopt;
    std::string_view rest = text.substr(5);
    if (rest.substr(0, 2) == "//") {
        // The authority: empty or "localhost" is this machine; any other host is not a local path.
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !startsWithIgnoringCase(host, "localhost"))
            return std::nullopt;
        // "localhost" has 9 characters, so a longer host such as "localhost.example", which passes
        // the prefix test, is refused here. Without a slash after the host there is no path to
        // take.
        if (host.size() > 9 || slash == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    // Cut before decoding, so that an escaped "%3F" or "%23" stays part of the name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.empty() || rest.front() != '/')
        return std::nullopt;

    std::string path;
    path.reserve(rest.size());
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must lie inside the text, or the escape counts as bad. "%41" gives 4 * 16 +
        // 1 = 65, the letter A.
        const int high = i + 2 < rest.size() ? hexValue(rest[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(rest[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        path += char(high * 16 + low);
        i += 2;
    }
    return path;
}

bool isStrictUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        unsigned min = 0;
        unsigned code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2, min = 0x80, code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, min = 0x800, code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each following byte adds its low six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // `min` is the smallest code that needs this length: C0 80 decodes to 0, below 0x80, and
        // is refused as overlong.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string fileUriFromPath(std::string_view absolutePath)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : absolutePath) {
        // Unsigned, because a plain char may be negative from 0x80 on and would then give a wrong
        // index into `hex`.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
        if (unreserved) {
            uri += c;
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0x0F];
        }
    }
    return uri;
}

std::string sourceFromCommandLine(std::string_view argument)
{
    std::string source(argument);
    if (auto path = localPathFromFileUri(argument))
        source = *std::move(path);
    if (isStrictUtf8(source) || source.empty())
        return source;
    if (source.front() != '/') {
        // An address in bytes that are no text stays as it was given; a relative name is made
        // absolute here, where it was meant.
        if (source.find(':') != std::string::npos && source.find('/') > source.find(':'))
            return std::string(argument);
        std::vector<char> folder(4096);
        while (::getcwd(folder.data(), folder.size()) == nullptr) {
            if (errno != ERANGE)
                return std::string(argument);
            folder.resize(folder.size() * 2);
        }
        const std::string base = folder.data();
        // The root already is a slash, so it is dropped here to avoid "//name".
        source = (base == "/" ? std::string() : base) + "/" + source;
    }
    return fileUriFromPath(source);
}

} // namespace quorin
