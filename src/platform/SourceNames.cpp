#include "platform/SourceNames.h"

#include <QFile>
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

QString captionText(const QString &filename)
{
    // An address's user information (a password, say) is never shown.
    const QString name = withoutUserInfo(filename);
    const qsizetype cut
        = isAddress(name) ? name.lastIndexOf(u':') : std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return name.sliced(cut + 1);
}

bool isOpenableShortcutTarget(const QString &target)
{
    QString path = target;
    if (isAddress(target)) {
        const QUrl url(target);
        if (!url.isLocalFile())
            return true;
        path = url.toLocalFile();
    }
    struct stat status = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return true; // nothing there: the engine fails to open it, harmlessly
    return S_ISREG(status.st_mode) || S_ISDIR(status.st_mode);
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
