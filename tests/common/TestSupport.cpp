/*
 * Gives the tests ways to observe the process from outside the code under test: files on disk,
 * pixels on the screen, the player's media, and the descriptors listed under /proc/self/fd. The
 * functions keep no state between calls and report failure by an empty, zero or false result. The
 * one object with a lifetime, PrivateRuntimeFolder, changes the environment of the whole process
 * and puts it back at its end.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include <array>

#include <X11/Xlib.h>
#include <sys/stat.h>

namespace quorin::test {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // WriteOnly empties an existing file first. An error returns -1 from write(), which fails the
    // comparison just as a short write does.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString fileMrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

bool isDark(const QColor &colour, int below)
{
    return colour.red() < below && colour.green() < below && colour.blue() < below;
}

QString fixture(const QString &name)
{
    return QStringLiteral(QUORIN_FIXTURE_DIR) + QLatin1Char('/') + name;
}

QByteArray readFixture(const QString &name)
{
    QFile file(fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ScreenColours screenColours(const QWidget *widget)
{
    ScreenColours result;
    QScreen *screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    // RGB32 guarantees 32 bits per pixel, which the cast to QRgb below depends on.
    const QImage image = screen->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return result;
    std::array<qint64, 12> hues{};
    qint64 lit = 0;
    const qint64 total = qint64(image.width()) * image.height();
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = QColor::fromRgb(line[x]);
            if (colour.value() < 40)
                continue;
            ++lit;
            // Greys have hue -1 and must not reach the index. Hues run from 0 to 359, so dividing
            // by 30 gives buckets 0 to 11.
            if (colour.hsvSaturation() > 80 && colour.hsvHue() >= 0)
                ++hues[static_cast<size_t>(colour.hsvHue() / 30)];
        }
    }
    result.litFraction = total ? double(lit) / double(total) : 0;
    for (const qint64 count : hues) {
        // One percent in integers, of the dark pixels too: a 320x240 area has 76,800 pixels, so a
        // hue needs 768.
        if (count * 100 >= total)
            ++result.distinctHues;
    }
    return result;
}

QString secretFormIn(const QByteArray &text, const QByteArray &user, const QByteArray &password)
{
    // The password must not be empty, since every text contains the empty string.
    if (text.contains(password))
        return QStringLiteral("the password");
    if (text.contains(QUrl::toPercentEncoding(QString::fromUtf8(password))))
        return QStringLiteral("the password, percent-encoded");
    for (const QByteArray &secret : {user + ':' + password, password}) {
        for (int offset = 0; offset < 3; ++offset) {
            // What the secret's bytes alone decide: the characters that also hold a neighbour's
            // bits, at either end, are left out.
            const QByteArray encoded = (QByteArray(offset, 'x') + secret).toBase64();
            // "user:password" at offset 0 encodes to 20 characters, of which the middle 12,
            // "cjpwYXNzd29y", are searched. An eight-byte password gives only four at offset 0,
            // too few to count, but eight at offset 2.
            const QByteArray piece = encoded.mid(4, encoded.size() - 8);
            if (piece.size() >= 6 && text.contains(piece))
                return QStringLiteral("base64 of \"%1\" at offset %2").arg(QString::fromUtf8(secret)).arg(offset);
        }
    }
    return {};
}

QString currentMrl(libvlc_media_player_t *player)
{
    if (!player)
        return {};
    // This takes a reference of its own, released below; the text of the address is a separate
    // allocation that libVLC frees.
    libvlc_media_t *media = libvlc_media_player_get_media(player);
    if (!media)
        return {};
    QString mrl;
    if (char *text = libvlc_media_get_mrl(media)) {
        mrl = QString::fromUtf8(text);
        libvlc_free(text);
    }
    libvlc_media_release(media);
    return mrl;
}

bool processHolds(const QString &path)
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &entry : descriptors.entryList(QDir::Files | QDir::System)) {
        // The kernel's links hold resolved paths, so `path` must be absolute and free of symbolic
        // links to match.
        if (QFile::symLinkTarget(descriptors.filePath(entry)) == path)
            return true;
    }
    return false;
}

// The old value is saved before the variable is replaced, along with whether it was set at all,
// since unset and empty read the same.
PrivateRuntimeFolder::PrivateRuntimeFolder()
    : m_before(qgetenv("XDG_RUNTIME_DIR"))
    , m_hadOne(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    , m_folder(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quorin-test-runtime-XXXXXX")))
{
    // QTemporaryDir makes its folder with mode 0700, as a runtime folder must be.
    if (m_folder->isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder->path()));
}

PrivateRuntimeFolder::~PrivateRuntimeFolder()
{
    // Restored before the member m_folder removes the folder, so the variable does not name a
    // deleted one.
    if (m_hadOne)
        qputenv("XDG_RUNTIME_DIR", m_before);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

int xConnectionDescriptor()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->display() ? XConnectionNumber(x11->display()) : -1;
}

// Compares device and inode, which duplicates of a descriptor share. `fd` itself is counted: 1
// means no duplicate, 0 that `fd` is not open.
int descriptorsOfSameObject(int fd)
{
    struct stat wanted = {};
    if (::fstat(fd, &wanted) != 0)
        return 0;
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &entry : descriptors.entryList(QDir::Files | QDir::System)) {
        struct stat seen = {};
        // Fails for a descriptor closed since the listing, which is then skipped.
        if (::stat(QFile::encodeName(descriptors.filePath(entry)).constData(), &seen) == 0
            && seen.st_dev == wanted.st_dev && seen.st_ino == wanted.st_ino)
            ++count;
    }
    return count;
}

} // namespace quorin::test
