#include "FuzzCheck.h"
#include "platform/sources/ProfileString.h"

#include <QStringList>

#include <climits>
#include <cstddef>
#include <cstdint>

using namespace quorin;

namespace {

// Marks "not found": no value read from a line can hold a line break.
const QString notFound = QStringLiteral("\n(not found)");

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

void checkQuery(const QByteArray &data, const QString &section, const QString &key, int bufferChars)
{
    const QString whole = profileStringFromBytes(data, section, key, notFound, INT_MAX);
    FUZZ_CHECK(whole == notFound || !hasLineBreak(whole));
    // No half of a surrogate pair stands alone in a value.
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const bool paired = whole[i].isHighSurrogate() && i + 1 < whole.size() && whole[i + 1].isLowSurrogate();
        FUZZ_CHECK(paired || !whole[i].isSurrogate());
        if (paired)
            ++i;
    }

    // The buffer only ever cuts the same value, and never between the halves of a pair.
    const QString cut = profileStringFromBytes(data, section, key, notFound, bufferChars);
    const qsizetype limit = bufferChars > 0 ? bufferChars - 1 : 0;
    FUZZ_CHECK(cut.size() <= limit);
    FUZZ_CHECK(whole.startsWith(cut));
    if (whole.size() <= limit) {
        FUZZ_CHECK(cut == whole);
    } else {
        FUZZ_CHECK(cut.size() >= limit - 1);
        FUZZ_CHECK(cut.isEmpty() || !cut.back().isHighSurrogate() || !whole[cut.size()].isLowSurrogate());
    }

    // Section and key names are matched without regard to case.
    FUZZ_CHECK(profileStringFromBytes(data, section.toUpper(), key.toLower(), notFound, INT_MAX) == whole);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A short buffer that varies with the input, so that cuts land everywhere in the value.
    const int shortBuffer = int(size % 9);
    checkQuery(bytes, QStringLiteral("InternetShortcut"), QStringLiteral("URL"), 2048);
    checkQuery(bytes, QStringLiteral("InternetShortcut"), QStringLiteral("URL"), shortBuffer);
    checkQuery(bytes, QStringLiteral("S"), QStringLiteral("k"), shortBuffer);
    return 0;
}
