#include "platform/sources/ProfileString.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringView>

#include <limits>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

namespace quorin {

namespace {

// Only regular files of a sane size are read: a FIFO, a device or a directory is treated as
// missing, so a stray name can neither block the window nor fill the memory.
std::optional<QByteArray> readSmallRegularFile(const QString &fileName)
{
    // An embedded NUL would cut the name short at the system call and open some other file.
    if (fileName.isEmpty() || fileName.contains(QChar::Null))
        return std::nullopt;

    QFile file;
#ifdef Q_OS_UNIX
    // Opened non-blocking and checked on the open descriptor, so a FIFO cannot stall the open and
    // the file cannot be swapped between the check and the read.
    const QByteArray encoded = QFile::encodeName(fileName);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxProfileFileBytes
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
#else
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() > maxProfileFileBytes)
        return std::nullopt;
    file.setFileName(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
#endif
    // The file may grow after the size check; one byte more than allowed tells us it did.
    QByteArray data = file.read(maxProfileFileBytes + 1);
    if (data.size() > maxProfileFileBytes)
        return std::nullopt;
    return data;
}

QString decodeProfileText(const QByteArray &data)
{
    // A byte-order mark selects UTF-16 or UTF-32; without one the text is taken as UTF-8.
    const auto encoding = QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    QString text = decoder.decode(data);
    // A malformed UTF-16 file can hold half a surrogate pair; as in broken UTF-8, it stands for a
    // character that is not there, never for part of the address.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

QStringView unquoted(QStringView value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.sliced(1, value.size() - 2);
    }
    return value;
}

std::optional<QString> findValue(const QString &text, const QString &section, const QString &key)
{
    bool inSection = false;
    qsizetype pos = 0;
    while (pos < text.size()) {
        // Lines end at LF, CRLF or a lone CR.
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = QStringView(text).sliced(pos, end - pos).trimmed();
        pos = end + 1;

        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            if (close < 0)
                continue;
            if (inSection)
                return std::nullopt; // only the first section of that name is searched
            inSection = line.sliced(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        if (line.first(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return unquoted(line.sliced(equals + 1).trimmed()).toString();
    }
    return std::nullopt;
}

QString limitedTo(QString value, int bufferChars)
{
    if (bufferChars <= 0)
        return {};
    const qsizetype limit = bufferChars - 1;
    if (value.size() > limit) {
        value.truncate(limit);
        // Never hand out half of a surrogate pair.
        if (!value.isEmpty() && value.back().isHighSurrogate())
            value.chop(1);
    }
    return value;
}

} // namespace

QString readProfileString(
    const QString &fileName, const QString &section, const QString &key, const QString &defaultValue, int bufferChars)
{
    const std::optional<QByteArray> data = readSmallRegularFile(fileName);
    if (!data)
        return limitedTo(defaultValue, bufferChars);
    return profileStringFromBytes(*data, section, key, defaultValue, bufferChars);
}

QString profileStringFromBytes(
    const QByteArray &data, const QString &section, const QString &key, const QString &defaultValue, int bufferChars)
{
    const std::optional<QString> value = findValue(decodeProfileText(data), section, key);
    return limitedTo(value.value_or(defaultValue), bufferChars);
}

QString ReadShortcutUrlValue(const QString &fileName)
{
    // The whole value first: a NUL anywhere in it, past the part kept too, would have the engine open
    // the text before it while the caption names the text after it.
    const QString value = readProfileString(fileName, QStringLiteral("InternetShortcut"), QStringLiteral("URL"), {},
        std::numeric_limits<int>::max());
    return value.contains(QChar::Null) ? QString() : limitedTo(value, shortcutUrlBufferChars);
}

} // namespace quorin
