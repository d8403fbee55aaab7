/*
 * Finds the subtitle track an MP4 film marks as enabled and hands it out at most once per media.
 * mediaOpening() resets the state and starts the read, whose last step stores the place and calls
 * m_known; take() then turns that place into a track id.
 */
#include "window/tracks/MarkedSubtitle.h"

#include "platform/sources/LocalPath.h"
#include "platform/sources/Mp4TextTracks.h"

#include <QFileInfo>

MarkedSubtitle::MarkedSubtitle(QObject *context, std::function<void()> known)
    : m_known(std::move(known))
    , m_read(context)
{
}

namespace {

// The names MP4 and QuickTime films go by; other files are not read.
bool mayBeMp4Film(const QFileInfo &file)
{
    static const QStringList suffixes {QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("mov"),
        QStringLiteral("qt"), QStringLiteral("3gp"), QStringLiteral("3gpp"), QStringLiteral("3g2"),
        QStringLiteral("f4v")};
    return suffixes.contains(file.suffix().toLower());
}

} // namespace

void MarkedSubtitle::mediaOpening(const QString &mrl)
{
    m_place = -1;
    m_taken = false;
    const QString file = quorin::localFileOf(mrl);
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isAbsolute() || !mayBeMp4Film(info)) {
        m_read.cancel();
        return;
    }
    m_read.start([this, file](quorin::BackgroundTask &) -> std::function<void()> {
        const int place = quorin::enabledSubtitleTrack(file);
        return [this, place] {
            m_place = place;
            if (place >= 0 && !m_taken && m_known)
                m_known();
        };
    });
}

int MarkedSubtitle::take(const QList<quorin::EngineTrack> &tracks, int current)
{
    // Too early a call leaves the choice open: place 1 with one track listed gives noTrack, and a
    // later call with two can still give the second one's id.
    if (m_taken || m_place < 0 || m_place >= tracks.size())
        return quorin::noTrack;
    // Used up even when another track is already shown, so turning that one off later does not
    // bring up the marked one.
    m_taken = true;
    return current == quorin::noTrack ? tracks.at(m_place).id : quorin::noTrack;
}
