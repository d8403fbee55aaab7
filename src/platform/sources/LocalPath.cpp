#include "platform/sources/LocalPath.h"

#include "platform/instance/FileUri.h"
#include "platform/sources/SourceNames.h"

#include <QFile>

#include <string_view>

namespace quorin {

namespace {

bool isFileAddress(const QString &source)
{
    return source.first(source.indexOf(u':')).compare(u"file", Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<QByteArray> localPathOf(const QString &source)
{
    if (!isAddress(source))
        return QFile::encodeName(source);
    if (!isFileAddress(source))
        return std::nullopt;
    // The instance's decoding, which the program's start and the engine's door use too.
    const QByteArray uri = source.toUtf8();
    const auto local = localPathFromFileUri(std::string_view(uri.constData(), size_t(uri.size())));
    if (!local)
        return std::nullopt;
    return QByteArray(local->data(), qsizetype(local->size()));
}

QString localFileOf(const QString &source)
{
    if (!isAddress(source))
        return source;
    const auto path = localPathOf(source);
    return path ? QFile::decodeName(*path) : QString();
}

} // namespace quorin
