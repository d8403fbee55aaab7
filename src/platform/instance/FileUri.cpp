#include "platform/instance/FileUri.h"

namespace quorin {

namespace {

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
        if (host.size() > 9 || slash == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(slash);
    }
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
        const int high = i + 2 < rest.size() ? hexValue(rest[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(rest[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        path += char(high * 16 + low);
        i += 2;
    }
    return path;
}

std::string sourceFromCommandLine(std::string_view argument)
{
    if (auto path = localPathFromFileUri(argument))
        return *std::move(path);
    return std::string(argument);
}

} // namespace quorin
