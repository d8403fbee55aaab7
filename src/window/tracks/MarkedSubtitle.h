#pragma once

#include "engine/EngineTracks.h"
#include "platform/system/LatestResult.h"

#include <QList>
#include <QObject>

#include <functional>

// The subtitle track that an MP4 marks as shown from the start, shown once its film plays: the
// engine leaves an MP4's subtitles off (Matroska's default flag it follows itself). Owns the read
// of the file's track headers, off the main thread, and whether this media's choice was made.
class MarkedSubtitle final
{
    Q_DISABLE_COPY_MOVE(MarkedSubtitle)

public:
    // `known` runs on the main thread once the read found a marked track.
    MarkedSubtitle(QObject *context, std::function<void()> known);

    // A media opens from `mrl`: a file of this machine is read.
    void mediaOpening(const QString &mrl);
    // The track to show now, once for a media: the marked one when the file marks one, the media
    // lists it among `tracks` and none is shown (`current`: a subtitle file beside the film, say,
    // or the user's choice); quorin::noTrack otherwise.
    int take(const QList<quorin::EngineTrack> &tracks, int current);

private:
    std::function<void()> m_known;
    int m_place = -1; // among the media's own subtitle tracks; -1 for none (or not known yet)
    bool m_taken = true;
    // Last: its task ends before what its step uses goes.
    quorin::LatestResult m_read;
};
