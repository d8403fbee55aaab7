/*
 * Judges by content first; the extension counts only when no local file could be opened.
 */
#include "thumbnails/MatroskaSource.h"

#include "platform/sources/LocalPath.h"
#include "platform/sources/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace quorin {

bool isMatroskaSource(const QString &source)
{
    const QString local = localFileOf(source);
    QFile file;
    // An opened file shorter than 4 bytes gives false, whatever its extension.
    if (!local.isEmpty() && openRegularFile(file, local))
        return file.read(4) == QByteArrayLiteral("\x1A\x45\xDF\xA3"); // the EBML header
    // The path leaves out a query, so `a.MKV?x=1` gives `mkv`.
    const QString suffix = QFileInfo(QUrl(source).path()).suffix().toLower();
    return suffix == u"mkv" || suffix == u"webm" || suffix == u"mk3d";
}

} // namespace quorin
