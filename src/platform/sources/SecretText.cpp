#include "platform/sources/SecretText.h"

#include "platform/sources/SourceNames.h"

#include <QList>
#include <QUrl>

#include <algorithm>
#include <array>
#include <mutex>

namespace quorin {

namespace {

struct Secret {
    QString text;
    bool withAt = false; // "alice:secret@": taken out, as an address's user information is
    bool wholeWord = false; // a user name is hidden only where it stands alone ("al" in "all" stays)
};

// A bound: an address is 1 MiB at most, and a few dozen addresses with a password are more than a
// session opens.
constexpr qsizetype mostSecrets = 1024;
// A shorter base64 piece could stand in any text by chance.
constexpr qsizetype shortestBase64 = 6;

std::mutex secretsMutex;
QList<Secret> secrets;

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The base64 of `bytes` as it shows inside the base64 of a longer text, wherever they start in it:
// for each of the three offsets, the characters that depend on `bytes` alone.
std::array<QString, 3> base64Pieces(const QByteArray &bytes)
{
    std::array<QString, 3> pieces;
    for (qsizetype offset = 0; offset < 3; ++offset) {
        const QByteArray encoded = (QByteArray(offset, '\0') + bytes).toBase64();
        const qsizetype first = offset == 0 ? 0 : offset + 1;
        const qsizetype end = (offset + bytes.size()) * 4 / 3;
        if (end - first >= shortestBase64)
            pieces[size_t(offset)] = QString::fromLatin1(encoded.mid(first, end - first));
    }
    return pieces;
}

void keep(const Secret &secret)
{
    if (secret.text.size() < 2 || secrets.size() >= mostSecrets)
        return;
    const bool known = std::any_of(secrets.cbegin(), secrets.cend(), [&](const Secret &s) { return s.text == secret.text; });
    if (!known)
        secrets << secret;
}

// Caller holds secretsMutex.
void rememberUserInfoLocked(const QString &userInfo)
{
    const qsizetype before = secrets.size();
    for (const QString &written : {userInfo, QUrl::fromPercentEncoding(userInfo.toUtf8())}) {
        // The engine quotes the user name and the password on their own ("user='alice'"), and a
        // user name alone may be a token; it sends both in base64 ("Authorization: Basic ...").
        keep({written + u'@', true, false});
        keep({written, false, false});
        const qsizetype colon = written.indexOf(u':');
        if (colon >= 0) {
            keep({written.first(colon), false, true});
            keep({written.sliced(colon + 1), false, false});
        }
        for (const QString &piece : base64Pieces(written.toUtf8()))
            keep({piece, false, false});
        if (colon >= 0) {
            for (const QString &piece : base64Pieces(written.sliced(colon + 1).toUtf8()))
                keep({piece, false, false});
        }
    }
    if (secrets.size() == before)
        return;
    // The longest first: "alice:secret@" goes whole before "alice" alone.
    std::stable_sort(secrets.begin(), secrets.end(), [](const Secret &a, const Secret &b) { return a.text.size() > b.text.size(); });
}

// The pairs of neighbouring characters a text holds, hashed into a small set of bits: a secret
// whose first pair is not among them is not looked for, which keeps a line cheap however many
// secrets are kept. A bit may stand for pairs that are not there, never the other way round.
class CharacterPairs final
{
public:
    explicit CharacterPairs(const QString &text) { add(text, 0, text.size()); }

    // The pairs that begin in [from, to).
    void add(const QString &text, qsizetype from, qsizetype to)
    {
        for (qsizetype i = std::max<qsizetype>(from, 0); i < to && i + 1 < text.size(); ++i) {
            const size_t bit = bitOf(text[i], text[i + 1]);
            m_bits[bit / 64] |= quint64(1) << (bit % 64);
        }
    }

    bool mayHold(const QString &secret) const
    {
        const size_t bit = bitOf(secret[0], secret[1]);
        return (m_bits[bit / 64] >> (bit % 64)) & 1;
    }

private:
    static size_t bitOf(QChar first, QChar second)
    {
        return (size_t(first.unicode()) * 257 + second.unicode()) % bitCount;
    }

    static constexpr size_t bitCount = 65536;
    std::array<quint64, bitCount / 64> m_bits {};
};

QString withoutRememberedSecrets(const QString &text)
{
    const std::lock_guard lock(secretsMutex);
    QString result = text;
    CharacterPairs pairs(result);
    for (const Secret &secret : std::as_const(secrets)) {
        if (!pairs.mayHold(secret.text))
            continue;
        const QString replacement = secret.withAt ? QString() : QString(hiddenSecret);
        for (qsizetype at = result.indexOf(secret.text); at >= 0; at = result.indexOf(secret.text, at)) {
            const qsizetype end = at + secret.text.size();
            if (secret.wholeWord
                && ((at > 0 && isWordCharacter(result[at - 1])) || (end < result.size() && isWordCharacter(result[end])))) {
                at = end;
                continue;
            }
            result.replace(at, secret.text.size(), replacement);
            // What was taken out may have joined text that was apart.
            pairs.add(result, at - 1, at + replacement.size() + 1);
            at += replacement.size();
        }
    }
    return result;
}

// The value of a header that carries credentials, to the end of its line, wherever the header
// stands in the text (the engine prints whole requests and answers).
QString withoutCredentialHeaders(const QString &text)
{
    static const std::array<QLatin1StringView, 4> names {QLatin1StringView("Proxy-Authorization"),
        QLatin1StringView("Authorization"), QLatin1StringView("Set-Cookie"), QLatin1StringView("Cookie")};
    QString result = text;
    for (const QLatin1StringView name : names) {
        const bool authorization = name.endsWith(QLatin1StringView("Authorization"));
        for (qsizetype at = result.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
             at = result.indexOf(name, at + 1, Qt::CaseInsensitive)) {
            // "Authorization" inside "Proxy-Authorization" is that header's business.
            if (at > 0 && (isWordCharacter(result[at - 1]) || result[at - 1] == u'-'))
                continue;
            qsizetype value = at + name.size();
            while (value < result.size() && (result[value] == u' ' || result[value] == u'\t'))
                ++value;
            if (value >= result.size() || result[value] != u':')
                continue;
            ++value;
            while (value < result.size() && (result[value] == u' ' || result[value] == u'\t'))
                ++value;
            qsizetype end = value;
            while (end < result.size() && result[end] != u'\r' && result[end] != u'\n')
                ++end;
            if (end == value)
                continue;
            // The scheme says how the engine authenticated, which a report of a problem needs.
            if (authorization) {
                qsizetype scheme = value;
                while (scheme < end && result[scheme].isLetter())
                    ++scheme;
                if (scheme < end && scheme > value && result[scheme] == u' ')
                    value = scheme + 1;
            }
            result.replace(value, end - value, hiddenSecret);
        }
    }
    return result;
}

} // namespace

void rememberUserInfo(const QString &address)
{
    if (!isAddress(address))
        return;
    const QString kept = withoutUserInfo(address);
    if (kept == address)
        return;
    // What withoutUserInfo took away, less the "://" it kept and the "@".
    const qsizetype authority = address.indexOf(QLatin1String("://")) + 3;
    const QString userInfo = address.sliced(authority, address.size() - kept.size() - 1);
    const std::lock_guard lock(secretsMutex);
    rememberUserInfoLocked(userInfo);
}

QString withoutSecrets(const QString &text)
{
    // A redirect's or a playlist entry's address comes first with its scheme; what the engine says
    // of it later may not.
    if (text.contains(u'@') && text.contains(QLatin1String("://"))) {
        const QStringList found = userInfoInText(text);
        if (!found.isEmpty()) {
            const std::lock_guard lock(secretsMutex);
            for (const QString &userInfo : found)
                rememberUserInfoLocked(userInfo);
        }
    }
    return withoutRememberedSecrets(withoutUserInfoInText(withoutCredentialHeaders(text)));
}

} // namespace quorin
