#include "FuzzCheck.h"
#include "platform/handoff/HandoffInbox.h"
#include "platform/instance/FileUri.h"
#include "platform/instance/Handoff.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace quorin;

namespace {

// Well-formed UTF-8 by the Unicode standard's table of byte sequences, written apart from the
// decoder so that the two can be compared: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isStrictUtf8Independent(std::string_view bytes)
{
    const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (bytes.size() - i < length || at(i + 1) < low || at(i + 1) > high)
            return false;
        for (size_t k = 2; k < length; ++k) {
            if (at(i + k) < 0x80 || at(i + k) > 0xBF)
                return false;
        }
        i += length;
    }
    return true;
}

bool nameMatchesPattern(std::string_view name)
{
    std::string lower(name);
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lower.size() >= handoff::namePrefix.size() + handoff::nameSuffix.size()
        && lower.starts_with(handoff::namePrefix) && lower.ends_with(handoff::nameSuffix);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const QByteArray bytes(input.data(), qsizetype(input.size()));

    // The file's content: a source or an error, never both, and the source is the text itself.
    const HandoffResult result = HandoffInbox::fromBytes(bytes);
    FUZZ_CHECK(result.path.isEmpty());
    FUZZ_CHECK(result.error.isEmpty() || result.source.isEmpty());
    std::string_view text = input;
    if (text.starts_with(handoff::byteOrderMark))
        text.remove_prefix(handoff::byteOrderMark.size());
    // A NUL would cut the name short for the engine while the caption read past it.
    const bool hasNul = text.find('\0') != std::string_view::npos;
    FUZZ_CHECK(result.ok() == (isStrictUtf8Independent(text) && !hasNul));
    FUZZ_CHECK(!result.source.contains(QChar(u'\0')));
    if (result.ok())
        FUZZ_CHECK(result.source.toUtf8() == QByteArray(text.data(), qsizetype(text.size())));

    QString unchanged = QStringLiteral("unchanged");
    const bool decoded = HandoffInbox::decode(bytes, unchanged);
    FUZZ_CHECK(decoded == result.ok());
    FUZZ_CHECK(decoded ? unchanged == result.source : unchanged == QStringLiteral("unchanged"));

    // What a second start writes comes back unchanged, whatever text it was given.
    if (isStrictUtf8Independent(input) && input.find('\0') == std::string_view::npos) {
        const HandoffResult roundTrip = HandoffInbox::fromBytes(QByteArray::fromStdString(handoff::encode(input)));
        FUZZ_CHECK(roundTrip.ok());
        FUZZ_CHECK(roundTrip.source.toUtf8() == bytes);
    }

    // Every absolute path a user can open can be handed over: what a start makes of it is text
    // (a hand-off file holds UTF-8), and it leads back to the very same bytes.
    if (input.starts_with('/') && input.find('\0') == std::string_view::npos) {
        const std::string source = sourceFromCommandLine(input);
        FUZZ_CHECK(isStrictUtf8Independent(source));
        if (!isStrictUtf8Independent(input)) {
            const std::optional<std::string> path = localPathFromFileUri(source);
            FUZZ_CHECK(path && *path == input);
        }
    }

    // The same bytes as a folder entry's name.
    FUZZ_CHECK(handoff::matchesName(input) == nameMatchesPattern(input));
    return 0;
}
