#pragma once

#include "engine/EngineTracks.h"

#include <QHash>

#include <functional>

class QMenu;

// The Audio and Subtitles menus' own state and make-up: whether a refresh is queued (an opening
// media reports its tracks one by one, and the menus are made once for them all), the entries of
// both, the current track checked, the names of subtitle files added to the media (listed by
// their file names), and a subtitle dropped with its film, waiting for that film to play.
class TrackMenus final
{
    Q_DISABLE_COPY_MOVE(TrackMenus)

public:
    struct Choices {
        std::function<void(int)> audio;
        std::function<void(int)> subtitle;
        std::function<void()> subtitleFile;
        // A delay entry: of the subtitles or of the sound, by `changeMs` (0: back to none).
        std::function<void(bool subtitles, int changeMs)> delay;
    };
    // The steps of the delay entries.
    static constexpr int delayStepMs = 100;

    TrackMenus(QMenu *audio, QMenu *subtitles);

    // The subtitle files the player takes, by suffix ("srt"...): what the subtitle dialog offers
    // and what a drop adds to the film.
    static const QStringList &subtitleSuffixes();
    static bool isSubtitleFile(const QString &path);

    // True when this call queued the refresh; false when one is queued already.
    bool queueRefresh();
    // Makes both menus anew, and ends the queued refresh. "Open subtitle file…" is offered only
    // when `canAddSubtitleFile` (a film is open to add it to).
    void fill(const QList<quorin::EngineTrack> &audioTracks, int currentAudio,
        const QList<quorin::EngineTrack> &subtitleTracks, int currentSubtitle, bool canAddSubtitleFile,
        const Choices &choices);

    // A new media opens: the names of the files added to the last one, and the delays chosen for
    // it, no longer apply.
    void mediaOpening();
    // Changes the subtitles' or the sound's delay by `changeMs` (0: back to none) and shows it;
    // returns the delay now, in ms.
    int changeDelay(bool subtitles, int changeMs);
    int delayMs(bool subtitles) const { return subtitles ? m_subtitleDelayMs : m_audioDelayMs; }
    // "Delay: +0.3 s".
    static QString delayText(int ms);
    // `path` was just added to the media: the next subtitle track to come is named after it.
    void subtitleFileAdded(const QString &path);
    void subtitleTrackAdded(int id);

    // `subtitle` was dropped with `film`: it is added once that film plays.
    void addWhenPlaying(const QString &film, const QString &subtitle);
    // The subtitle waiting for `film`, once; empty when none waits for it.
    QString takeSubtitleFor(const QString &film);

private:
    void addDelayEntries(QMenu *menu, bool subtitles, const std::function<void(bool, int)> &delay);

    QMenu *m_audio;
    QMenu *m_subtitles;
    int m_audioDelayMs = 0;
    int m_subtitleDelayMs = 0;
    bool m_refreshQueued = false;
    QHash<int, QString> m_fileNames;
    QString m_fileNameToCome;
    QString m_waitingFilm;
    QString m_waitingSubtitle;
};
