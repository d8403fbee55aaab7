#include "thumbnails/MatroskaSource.h"

#include "platform/sources/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace quorin {

bool isMatroskaSource(const QString &source)
{
    const QUrl address(source);
    const bool localAddress = address.isLocalFile() && source.contains(QStringLiteral("://"));
    QFile file;
    if (openRegularFile(file, localAddress ? address.toLocalFile() : source))
        return file.read(4) == QByteArrayLiteral("\x1A\x45\xDF\xA3"); // the EBML header
    const QString suffix = QFileInfo(address.path()).suffix().toLower();
    return suffix == u"mkv" || suffix == u"webm" || suffix == u"mk3d";
}

} // namespace quorin
