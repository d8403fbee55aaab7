/*
 * Carries playback on when a media turns out to be a playlist or a web page. resolve() polls the
 * player until the media has ended, then tries the playlist's first entry and, failing that, the
 * web fallback, whose answer comes back through playWebStream(). followEntries() reaches the first
 * entry without the poll. The entry list and its depth outlast the start of an entry, while a
 * source given from elsewhere resets them.
 */
#include "engine/PlayerHandOn.h"

#include "engine/FmxPasLibVlcPlayer.h"
#include "engine/PlayerMediaSwitch.h"
#include "engine/PlayerQueries.h"
#include "engine/WebPageFallback.h"
#include "engine/guard/PlayerSourceGuard.h"

#include <QCoreApplication>
#include <QScreen>

#include <algorithm>

namespace quorin {

namespace {

constexpr int resolvePollMs = 20;

} // namespace

PlayerHandOn::PlayerHandOn(TFmxPasLibVlcPlayer &control)
    : m_control(control)
    , m_webFallback(std::make_unique<WebPageFallback>())
{
    m_resolveTimer.setInterval(resolvePollMs);
    connect(&m_resolveTimer, &QTimer::timeout, this, &PlayerHandOn::pollResolve);
    connect(m_webFallback.get(), &WebPageFallback::streamFound, this, &PlayerHandOn::playWebStream);
}

// yt-dlp ends with the control.
PlayerHandOn::~PlayerHandOn() = default;

// While startEntry() is inside Play() the list and depth are left alone; otherwise each nested
// playlist would count from 0 again and the depth limit would never be reached.
void PlayerHandOn::sourceGiven()
{
    if (m_startingEntry)
        return;
    m_playlistDepth = 0;
    m_entries.clear();
}

void PlayerHandOn::sourceStarted(const QString &mrl)
{
    m_webFallback->sourceStarted(mrl);
}

void PlayerHandOn::mediaStarting()
{
    cancelResolve();
    m_followEntries = true;
    m_resolvedFrom.clear();
    m_resolvedTitle.clear();
}

// Calling again restarts the timeout from zero.
void PlayerHandOn::resolve(int timeoutMs)
{
    m_resolveTimeout = timeoutMs;
    m_resolveClock.start();
    m_resolveTimer.start();
}

void PlayerHandOn::cancelResolve()
{
    m_resolveTimer.stop();
}

// Clearing m_followEntries keeps a late report of entries from starting one after the stop;
// mediaStarting() allows it again.
void PlayerHandOn::stop()
{
    cancelResolve();
    m_followEntries = false;
    m_webFallback->cancel();
}

bool PlayerHandOn::isResolvingWebStream() const
{
    return m_webFallback->isResolving();
}

void PlayerHandOn::pollResolve()
{
    // On timeout, or once the player is gone, the wait is dropped without trying entries or the
    // web fallback.
    if (!m_control.PlayerHandle() || m_resolveClock.elapsed() > m_resolveTimeout) {
        cancelResolve();
        return;
    }
    if (m_control.GetState() != plvPlayer_Ended)
        return;
    // Stopped before anything is started, since starting an entry may begin a new wait that must
    // not be cancelled here.
    cancelResolve();
    if (!playFirstEntry())
        handOnToWebResolver();
}

// While the poll runs it takes the first entry itself, so a report arriving meanwhile does not
// start it twice.
void PlayerHandOn::followEntries()
{
    if (!m_resolveTimer.isActive() && m_followEntries)
        playFirstEntry();
}

// True means the matter is settled, by a started entry or by a refusal. A refused playlist
// therefore does not go on to yt-dlp; false is left for a media without usable or refused entries.
bool PlayerHandOn::playFirstEntry()
{
    bool refused = false;
    const QStringList entries = playableSubItems(&refused);
    QString why;
    if (entries.isEmpty() && !refused)
        return false;
    if (entries.isEmpty())
        why = QCoreApplication::translate("TFmxPasLibVlcPlayer", "the playlist holds no entry that may be played");
    else if (m_playlistDepth >= TFmxPasLibVlcPlayer::maxPlaylistDepth)
        why = QCoreApplication::translate("TFmxPasLibVlcPlayer", "the playlist leads through more than %1 playlists")
                  .arg(TFmxPasLibVlcPlayer::maxPlaylistDepth);
    if (!why.isEmpty()) {
        qWarning("quorin: %s is not played: %s", qUtf8Printable(quorin::sourceForLog(m_control.PlayingMrl())),
            qUtf8Printable(why));
        m_control.stopForSafety({});
        Q_EMIT m_control.entriesRefused(why);
        return true;
    }
    // The depth is stored with the list so that playEntry() starts every sibling at the same
    // level. A source given directly is at 0 and its entries at 1; going from one entry to the
    // next adds nothing.
    m_entries = entries;
    m_entriesDepth = m_playlistDepth + 1;
    startEntry(entries.constFirst(), m_entriesDepth);
    return true;
}

// Names outside the last list taken are ignored.
void PlayerHandOn::playEntry(const QString &mrl)
{
    if (m_entries.contains(mrl))
        startEntry(mrl, m_entriesDepth);
}

void PlayerHandOn::startEntry(const QString &mrl, int depth)
{
    // A playlist's entries are someone else's, whoever gave the playlist.
    m_startingEntry = true;
    m_control.Play(mrl, {}, {}, 1000, quorin::SourceOrigin::Outside);
    m_startingEntry = false;
    // Set after Play(), so that during the call the depth is still that of the playlist. The
    // signal follows only if the control now really plays this entry.
    m_playlistDepth = depth;
    if (m_control.PlayingMrl() == mrl)
        Q_EMIT m_control.subItemStarted(mrl);
}

// `refused` ends up true only when entries were turned down and none was left to play; one
// playable entry clears it.
QStringList PlayerHandOn::playableSubItems(bool *refused)
{
    *refused = false;
    libvlc_media_t *const media = m_control.m_mediaSwitch->media();
    if (!media)
        return {};
    const quorin::LibVlcMediaListPtr items(libvlc_media_subitems(media));
    if (!items)
        return {};
    QStringList mrls;
    libvlc_media_list_lock(items.get());
    // The limit applies before the check of each entry, so refused ones use up places too.
    const int count = std::min(libvlc_media_list_count(items.get()), TFmxPasLibVlcPlayer::maxEntries);
    for (int i = 0; i < count; ++i) {
        const quorin::LibVlcMediaPtr item(libvlc_media_list_item_at_index(items.get(), i));
        char *text = item ? libvlc_media_get_mrl(item.get()) : nullptr;
        if (!text)
            continue;
        // Copied first, as the engine's string is freed on the next line.
        const QString candidate = QString::fromUtf8(text);
        libvlc_free(text);
        if (quorin::PlayerSourceGuard::refusal(candidate, quorin::SourceOrigin::Outside).isEmpty())
            mrls << candidate;
        else
            *refused = true;
    }
    libvlc_media_list_unlock(items.get());
    if (!mrls.isEmpty())
        *refused = false;
    return mrls;
}

// True when the page is with the fallback, also from an earlier call, so repeated reports do not
// hand it on twice.
bool PlayerHandOn::handOnToWebResolver()
{
    if (m_webFallback->isHandedOn())
        return true;
    // A report about the media before this one finds the engine opening the current one. The
    // engine reports a page as playing, and as ended at once; what tells that nothing played is
    // that it found no track in it.
    const TFmxPasLibVlcPlayerState state = m_control.GetState();
    if (state != plvPlayer_Ended && state != plvPlayer_Error)
        return false;
    libvlc_media_t *const media = m_control.m_mediaSwitch->media();
    if (quorin::mediaHasSubItems(media) || quorin::mediaHasTracks(media))
        return false;
    // Kept from where it led, the address failed for that: no page for yt-dlp to look into.
    if (m_control.m_sourceGuard->doorRefusedSinceStart())
        return false;
    return m_webFallback->handOn(screenHeight());
}

void PlayerHandOn::playWebStream(const QString &page, const quorin::WebStream &stream)
{
    // yt-dlp's answer is someone else's: its addresses are http(s), and what they lead to is watched.
    m_control.startMedia(stream.video, quorin::SourceOrigin::Outside, quorin::WebPageFallback::mediaOptions(stream));
    m_webFallback->streamStarted();
    // Noted after the start, because mediaStarting() empties both.
    m_resolvedFrom = page;
    m_resolvedTitle = stream.title;
    Q_EMIT m_control.webStreamResolved(stream.video, stream.title);
}

// In physical pixels: a screen 1080 high at a ratio of 1.5 gives 1620. Without a screen it is 0.
int PlayerHandOn::screenHeight() const
{
    const QScreen *shown = m_control.screen();
    return shown ? qRound(shown->geometry().height() * shown->devicePixelRatio()) : 0;
}

} // namespace quorin
