#include "window/tracks/MarkedSubtitle.h"

#include "platform/sources/LocalPath.h"
#include "platform/sources/Mp4TextTracks.h"

#include <QFileInfo>

MarkedSubtitle::MarkedSubtitle(QObject *context, std::function<void()> known)
    : m_known(std::move(known))
    , m_read(context)
{
}

void MarkedSubtitle::mediaOpening(const QString &mrl)
{
    m_place = -1;
    m_taken = false;
    const QString file = quorin::localFileOf(mrl);
    if (file.isEmpty() || !QFileInfo(file).isAbsolute()) {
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
    if (m_taken || m_place < 0 || m_place >= tracks.size())
        return quorin::noTrack;
    m_taken = true;
    return current == quorin::noTrack ? tracks.at(m_place).id : quorin::noTrack;
}
