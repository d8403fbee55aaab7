#include "platform/sources/SourceNames.h"

#include "platform/sources/LocalPath.h"
#include "platform/sources/PlaylistBound.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>

#include <sys/stat.h>

namespace quorin {

namespace {

bool isExtensionStop(QChar c)
{
    // On Linux "/" separates folders as the backslash does on Windows, so a folder named
    // "x.url" does not lend its extension to the files below it.
    return c == u'.' || c == u'\\' || c == u':' || c == u'/';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Where an address's authority ends in running text: its path, query or fragment, or what ends the
// address itself (a blank, a quote).
bool endsAuthorityInText(QChar c)
{
    return c == u'/' || c == u'?' || c == u'#' || c.isSpace() || c == u'\'' || c == u'"' || c == u'<' || c == u'>'
        || c == u'`';
}

// The end of a long caption, after an ellipsis, never beginning with half a surrogate pair.
QString shortenedCaption(const QString &caption)
{
    if (caption.size() <= maxCaptionChars)
        return caption;
    qsizetype start = caption.size() - (maxCaptionChars - 1);
    if (caption[start].isLowSurrogate())
        ++start;
    return QChar(0x2026) + caption.sliced(start);
}

} // namespace

QString sourceExtension(const QString &name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        if (isExtensionStop(name[i]))
            return name[i] == u'.' ? name.sliced(i) : QString();
    }
    return {};
}

bool isShortcutName(const QString &name)
{
    return sourceExtension(name).toLower() == u".url";
}

bool beginsWithHttp(const QString &name)
{
    return name.startsWith(u"http", Qt::CaseInsensitive);
}

bool isAddress(const QString &name)
{
    // RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    if (name.isEmpty() || !isAsciiLetter(name.front()))
        return false;
    qsizetype i = 1;
    while (i < name.size()) {
        const QChar c = name[i];
        if (c == u':')
            return i >= 2;
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return false;
        ++i;
    }
    return false;
}

QString withoutUserInfo(const QString &address)
{
    if (!isAddress(address))
        return address;
    const qsizetype authority = address.indexOf(u':') + 1;
    if (!address.sliced(authority).startsWith(QStringLiteral("//")))
        return address;
    // The authority runs from "//" to the path, query or fragment; its user information, if any,
    // up to its last "@".
    qsizetype end = authority + 2;
    while (end < address.size() && address[end] != u'/' && address[end] != u'?' && address[end] != u'#')
        ++end;
    const qsizetype at = address.lastIndexOf(u'@', end - 1);
    if (at < authority + 2)
        return address;
    return address.first(authority + 2) + address.sliced(at + 1);
}

namespace {

// Where the user information of each address in running text lies: from the authority's start
// to its last "@", that "@" included.
template<typename Found> void forEachUserInfoInText(const QString &text, Found found)
{
    qsizetype from = 0;
    while ((from = text.indexOf(QLatin1String("://"), from)) >= 0) {
        const qsizetype authority = from + 3;
        qsizetype end = authority;
        while (end < text.size() && !endsAuthorityInText(text[end]))
            ++end;
        const qsizetype at = end > authority ? text.lastIndexOf(u'@', end - 1) : -1;
        if (at >= authority)
            found(authority, at + 1);
        // An address may follow right after this one's scheme ("x://a://b@c").
        from = authority;
    }
}

} // namespace

QString withoutUserInfoInText(const QString &text)
{
    QString result;
    qsizetype copied = 0;
    forEachUserInfoInText(text, [&](qsizetype begin, qsizetype end) {
        if (begin < copied)
            return; // inside the user information of the address before
        result += QStringView(text).sliced(copied, begin - copied);
        copied = end;
    });
    if (copied == 0)
        return text;
    result += QStringView(text).sliced(copied);
    return result;
}

QStringList userInfoInText(const QString &text)
{
    QStringList found;
    forEachUserInfoInText(text, [&](qsizetype begin, qsizetype end) { found << text.sliced(begin, end - begin - 1); });
    return found;
}

QString captionText(const QString &filename)
{
    // An address's user information (a password, say) is never shown.
    const QString name = withoutUserInfo(filename);
    const qsizetype cut
        = isAddress(name) ? name.lastIndexOf(u':') : std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    // A window system refuses a caption of millions of characters, and the window with it.
    return shortenedCaption(name.sliced(cut + 1));
}

QString sourceForLog(const QString &source)
{
    QString line = shortenedCaption(withoutUserInfoInText(withoutUserInfo(source)));
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return line;
}

bool isSourceTooLong(const QString &source)
{
    // A UTF-16 unit is at least one byte of UTF-8 and at most three.
    if (source.size() > maxSourceBytes)
        return true;
    return source.size() * 3 > maxSourceBytes && source.toUtf8().size() > maxSourceBytes;
}

QString sourceRefusal(const QString &source, SourceOrigin origin)
{
    if (isSourceTooLong(source))
        return QCoreApplication::translate("SourceNames", "it is longer than %1 MiB").arg(maxSourceBytes / 1024 / 1024);
    // The engine takes the text up to a NUL: it would open something else than the name says.
    if (source.contains(QChar::Null))
        return QCoreApplication::translate("SourceNames", "it holds a NUL character");
    // Decoded as the engine decodes it: "file://localhost/", "FILE:", percent escapes.
    const auto local = localPathOf(source);
    if (!local) {
        const QString scheme = source.first(source.indexOf(u':')).toLower();
        if (scheme == u"file")
            return QCoreApplication::translate("SourceNames", "it names no file of this machine");
        if (origin == SourceOrigin::Outside && scheme != u"http" && scheme != u"https")
            return QStringLiteral("\"%1\" addresses are opened only when a person gives them").arg(scheme);
        return {};
    }
    const QByteArray &path = *local;
    struct stat status = {};
    if (path.isEmpty() || ::stat(path.constData(), &status) != 0)
        return {}; // nothing there: the engine fails to open it, harmlessly
    if (S_ISREG(status.st_mode))
        return quorin::localPlaylistRefusal(path);
    if (S_ISDIR(status.st_mode))
        return {};
    return QCoreApplication::translate("SourceNames", "it is a device, a FIFO or a socket, no file to play");
}

SourceRoute sourceRoute(const QString &name)
{
    return isShortcutName(name) ? SourceRoute::ReadShortcut : playerRoute(name);
}

SourceRoute playerRoute(const QString &name)
{
    if (beginsWithHttp(name))
        return SourceRoute::PlayYoutube;
    return name.isEmpty() ? SourceRoute::Nothing : SourceRoute::Play;
}

} // namespace quorin
