#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class TFmxPasLibVlcPlayer;

namespace quorin {

class WebPageFallback;
struct WebStream;

// The visible player's hand-on of what the engine did not play itself. A container (a web page, a
// playlist) that resolved into sub-items plays its first entry that may be played from outside,
// through at most maxPlaylistDepth playlists; an address given to PlayYoutube is polled for them
// meanwhile. An http(s) address that the engine ends or fails on without finding anything to play
// in it goes to yt-dlp (WebPageFallback), and the stream it finds plays. Owned by the control, on
// the main thread; it plays and stops through the control.
class PlayerHandOn final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlayerHandOn)

public:
    explicit PlayerHandOn(TFmxPasLibVlcPlayer &control);
    ~PlayerHandOn() override;

    // A source was given to Play or PlayYoutube: one that is not a playlist's entry begins the
    // count of playlists anew.
    void sourceGiven();
    // `mrl` is opened as the source the user gave: yt-dlp ends for the one before.
    void sourceStarted(const QString &mrl);
    // The engine is about to be given new media: its end will start its first entry.
    void mediaStarting();
    // Waits at most `timeoutMs` on the event loop for the address just started to resolve into
    // sub-items, and plays the first.
    void resolve(int timeoutMs);
    void cancelResolve();
    // Stop: no entry follows, no wait goes on, and yt-dlp ends.
    void stop();

    bool isResolving() const { return m_resolveTimer.isActive(); }
    bool isResolvingWebStream() const;
    QString resolvedFrom() const { return m_resolvedFrom; }
    QString resolvedTitle() const { return m_resolvedTitle; }

    // The current media ended with sub-items: a playlist opened as a file, which is not polled as
    // an address is, starts its first entry.
    void followEntries();
    // The entries of the playlist whose entry plays now that may be played (its first maxEntries
    // sub-items, those refused left out), in its order; empty once another source is given.
    const QStringList &entries() const { return m_entries; }
    // Plays one of entries() as the playlist's first entry was played: as someone else's source,
    // counted as deep in playlists as that one.
    void playEntry(const QString &mrl);
    // The current source ended or failed: hands an address that never played to yt-dlp. True when
    // it went there (now or before).
    bool handOnToWebResolver();

private:
    void pollResolve();
    // Those of the current media's first maxEntries sub-items that may be opened from outside;
    // none, with `refused` set, when there are some and none may.
    QStringList playableSubItems(bool *refused);
    void startEntry(const QString &mrl, int depth);
    // The current media resolved into sub-items: plays the first that may be played, or stops and
    // says why. False when it has none.
    bool playFirstEntry();
    void playWebStream(const QString &page, const quorin::WebStream &stream);
    // The screen's height in pixels, the tallest picture worth fetching.
    int screenHeight() const;

    TFmxPasLibVlcPlayer &m_control;
    QTimer m_resolveTimer;
    QElapsedTimer m_resolveClock;
    int m_resolveTimeout = 0;
    std::unique_ptr<WebPageFallback> m_webFallback;
    QString m_resolvedFrom;
    QString m_resolvedTitle;
    // How many playlists led to what plays: a playlist naming itself would loop for ever.
    int m_playlistDepth = 0;
    bool m_startingEntry = false;
    QStringList m_entries;
    int m_entriesDepth = 0; // the count of playlists that led to one of m_entries
    // The current media's end starts its first entry, unless a Stop came first.
    bool m_followEntries = false;
};

} // namespace quorin
