#include "FuzzCheck.h"
#include "platform/sources/SecretText.h"
#include "platform/sources/SourceNames.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace quorin;

namespace {

bool isExtensionStop(QChar c)
{
    return c == u'.' || c == u'\\' || c == u':' || c == u'/';
}

void checkName(const QString &name)
{
    // The extension: empty, or a full stop and what follows it with no other stop after it.
    const QString extension = sourceExtension(name);
    qsizetype lastStop = name.size() - 1;
    while (lastStop >= 0 && !isExtensionStop(name[lastStop]))
        --lastStop;
    FUZZ_CHECK(extension == (lastStop >= 0 && name[lastStop] == u'.' ? name.sliced(lastStop) : QString()));

    FUZZ_CHECK(isShortcutName(name) == (extension.compare(u".url", Qt::CaseInsensitive) == 0));
    FUZZ_CHECK(isShortcutName(name) ? name.endsWith(u".url", Qt::CaseInsensitive) : true);

    FUZZ_CHECK(beginsWithHttp(name) == (name.left(4).toLatin1().toLower() == "http"));

    // An address: a letter, at least one more scheme character, then the colon. The pattern sees
    // only what comes before the first colon: it matches nothing in a string that is not valid
    // UTF-16 (a lone surrogate), wherever that lies.
    static const QRegularExpression scheme(QStringLiteral("\\A[A-Za-z][A-Za-z0-9+.-]+:"));
    FUZZ_CHECK(isAddress(name) == scheme.match(name.left(name.indexOf(u':') + 1)).hasMatch());

    // The caption ends the name without its user information (a long one its end, after an
    // ellipsis) and holds no separator of its kind; its extension is that name's.
    const QString base = withoutUserInfo(name);
    FUZZ_CHECK(isAddress(name) || base == name);
    const QString caption = captionText(name);
    FUZZ_CHECK(caption.size() <= maxCaptionChars);
    // One unit shorter where the cut would have begun with half a surrogate pair.
    const bool shortened = (caption.size() == maxCaptionChars || caption.size() == maxCaptionChars - 1)
        && caption.front() == QChar(0x2026);
    const QString shown = shortened ? caption.sliced(1) : caption;
    FUZZ_CHECK(base.endsWith(shown));
    if (isAddress(name)) {
        FUZZ_CHECK(!caption.contains(u':') && shown.size() < base.size());
    } else {
        FUZZ_CHECK(!caption.contains(u'/') && !caption.contains(u'\\'));
        FUZZ_CHECK(name.contains(u'/') || name.contains(u'\\') || shown == name || shortened);
    }
    if (sourceExtension(base).size() <= shown.size())
        FUZZ_CHECK(sourceExtension(caption) == sourceExtension(base));

    // No user information is left in any address of a text, and a text without "@" stays as it is.
    const QString stripped = withoutUserInfoInText(name);
    FUZZ_CHECK(name.contains(u'@') || stripped == name);
    FUZZ_CHECK(withoutUserInfoInText(stripped) == stripped);

    const SourceRoute route = playerRoute(name);
    FUZZ_CHECK(route
        == (name.isEmpty()               ? SourceRoute::Nothing
               : beginsWithHttp(name) ? SourceRoute::PlayYoutube
                                      : SourceRoute::Play));
    FUZZ_CHECK(sourceRoute(name) == (isShortcutName(name) ? SourceRoute::ReadShortcut : route));
}

// What the engine says goes through the secrets' rule, a hostile server's headers among it: a
// credential header's value never survives it.
void checkSecrets(const QString &text)
{
    const QString shown = withoutSecrets(QStringLiteral("Cookie: ") + text);
    // What is left of the line is made of "Cookie: <hidden>" (and placeholders, where what was
    // remembered of addresses stood): a value that could be a piece of that is not looked for.
    const QString masked = QStringLiteral("Cookie: <hidden>");
    if (text.isEmpty() || text.contains(u'\r') || text.contains(u'\n') || text.contains(u'<') || text.contains(u'>')
        || text.front() == u' ' || text.front() == u'\t' || masked.contains(text))
        return;
    FUZZ_CHECK(!shown.contains(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The bytes as UTF-8 (how names arrive) and as raw UTF-16, which may hold lone surrogates.
    const QString utf8 = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    checkName(utf8);
    // A line of the engine's log is short: longer inputs would only slow the run down.
    if (utf8.size() <= 200)
        checkSecrets(utf8);
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, size_t(units.size()) * sizeof(QChar));
    checkName(units);
    return 0;
}
