/*
 * Translates between the player's values and the forms that MPRIS clients exchange: bus names,
 * states, speed entries, volumes, source URIs and metadata. The functions keep no state of their
 * own. Input that cannot be used comes back as nullopt or as an empty source with an error text,
 * so a caller has to look at the result before it acts on it.
 */
#include "mpris/MprisValues.h"

#include "platform/instance/FileUri.h"
#include "platform/sources/SourceNames.h"

#include <QDBusObjectPath>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace quorin::mpris {

QString instanceServiceName(qint64 pid)
{
    // Process 4242 gets "org.mpris.MediaPlayer2.quorin.instance4242"; the word before the number
    // is needed because a part of a bus name may not begin with a digit.
    return serviceName + QStringLiteral(".instance") + QString::number(pid);
}

QString playbackStatus(TFmxPasLibVlcPlayerState state)
{
    // Without a default label the compiler can warn of a state not listed here; at run time such a
    // value would read as "Stopped".
    switch (state) {
    case plvPlayer_Opening:
    case plvPlayer_Buffering:
    case plvPlayer_Playing:
        return QStringLiteral("Playing");
    case plvPlayer_Paused:
        return QStringLiteral("Paused");
    case plvPlayer_NothingSpecial:
    case plvPlayer_Stopped:
    case plvPlayer_Ended:
    case plvPlayer_Error:
        break;
    }
    return QStringLiteral("Stopped");
}

std::optional<int> speedIndexForRate(double rate, std::span<const int> ratesPercent)
{
    // The logarithm below needs a positive, finite rate, and an empty list has no lowest or
    // highest entry to read.
    if (!std::isfinite(rate) || rate <= 0 || ratesPercent.empty())
        return std::nullopt;
    const double percent = rate * 100.0;
    const auto [lowest, highest] = std::minmax_element(ratesPercent.begin(), ratesPercent.end());
    // A client's 0.5 may arrive as 0.49999999: the ends are met within rounding.
    constexpr double slack = 1e-6;
    // With a lowest entry of 50 the bound is 49.99995, so 49.999999 still passes.
    if (percent < *lowest * (1 - slack) || percent > *highest * (1 + slack))
        return std::nullopt;
    int nearest = 0;
    double nearestDistance = INFINITY;
    for (size_t i = 0; i < ratesPercent.size(); ++i) {
        // The distance is one of ratios: 300 percent lies 0.405 from 200 and 0.288 from 400, so
        // 400 wins, where plain differences would tie. Entries must be above 0.
        const double distance = std::abs(std::log(percent / ratesPercent[i]));
        // Strictly less, so the earlier entry wins a tie.
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = int(i);
        }
    }
    return nearest;
}

std::optional<double> volumeControlValue(double volume)
{
    // std::clamp would let NaN through, since every comparison with it is false. Infinities need
    // no check: they end at 0 or 100.
    if (std::isnan(volume))
        return std::nullopt;
    return std::clamp(volume, 0.0, 1.0) * 100.0;
}

QStringList supportedUriSchemes()
{
    return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")};
}

QString sourceFromUri(const QString &uri, QString &error)
{
    if (!isAddress(uri)) {
        error = QStringLiteral("\"%1\" is no URI").arg(uri);
        return {};
    }
    const QString scheme = uri.left(uri.indexOf(u':')).toLower();
    if (!supportedUriSchemes().contains(scheme)) {
        error = QStringLiteral("URIs of the scheme \"%1\" are not opened").arg(scheme);
        return {};
    }
    if (scheme != u"file")
        return uri;
    // Kept in a variable because the view below points into its storage.
    const QByteArray bytes = uri.toUtf8();
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    if (!localPathFromFileUri(text)) {
        error = QStringLiteral("\"%1\" names no file of this machine").arg(uri);
        return {};
    }
    // The command line's own rule, so that both ways of opening a file URI open the same file.
    return QString::fromStdString(sourceFromCommandLine(text));
}

QString uriOfSource(const QString &source)
{
    if (source.isEmpty() || isAddress(source))
        return source;
    // A file URI needs an absolute path, so a relative one is resolved against the current folder.
    // The name is encoded to the bytes the file system uses.
    const QByteArray path = QFile::encodeName(QFileInfo(source).absoluteFilePath());
    return QString::fromStdString(fileUriFromPath(std::string_view(path.constData(), size_t(path.size()))));
}

QVariantMap trackMetadata(const QString &trackPath, const QString &source, qint64 lengthMs, const TrackTags &tags)
{
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackPath)));
    metadata.insert(QStringLiteral("xesam:title"), tags.title.isEmpty() ? captionText(source) : tags.title);
    // MPRIS defines the artist as a list of strings, so even a single one is wrapped.
    if (!tags.artist.isEmpty())
        metadata.insert(QStringLiteral("xesam:artist"), QStringList {tags.artist});
    if (!tags.album.isEmpty())
        metadata.insert(QStringLiteral("xesam:album"), tags.album);
    if (tags.trackNumber > 0)
        metadata.insert(QStringLiteral("xesam:trackNumber"), tags.trackNumber);
    if (!tags.artUrl.isEmpty())
        metadata.insert(QStringLiteral("mpris:artUrl"), tags.artUrl);
    // A password in the address stays in this process.
    metadata.insert(QStringLiteral("xesam:url"), uriOfSource(withoutUserInfo(source)));
    // Milliseconds become microseconds: 90500 is sent as 90500000. An unknown length is left out,
    // not sent as 0.
    if (lengthMs > 0)
        metadata.insert(QStringLiteral("mpris:length"), qlonglong(lengthMs) * 1000);
    return metadata;
}

} // namespace quorin::mpris
