/*
 * Fills the Audio and Subtitles menus from the media's track lists and keeps what must outlast a
 * refill: both delays, the names of added subtitle files and a subtitle waiting for its film.
 * queueRefresh() lets one caller through until fill() has run, so many track reports can share one
 * rebuild. A name passes from subtitleFileAdded() to subtitleTrackAdded(), which ties it to a
 * track id, and fill() shows it. Choosing an entry only runs a callback from Choices;
 * changeDelay() is what alters a delay and its shown text.
 */
#include "window/tracks/TrackMenus.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>

#include <utility>

namespace {

// A track's name in the window's language: the engine names a track without a title of its own
// "Track 3" (with its language after it, "Track 3 - [English]"), in English whatever the desktop's.
QString shownTrackName(const quorin::EngineTrack &track)
{
    if (track.name.isEmpty())
        return QCoreApplication::translate("TrackMenus", "Track %1").arg(track.id);
    // Only the word is translated: "Track 3 - [English]" splits into "3" and " - [English]", and
    // the second part is put back unchanged.
    static const QRegularExpression engineName(QStringLiteral("^Track (\\d+)(.*)$"));
    if (const QRegularExpressionMatch match = engineName.match(track.name); match.hasMatch())
        return QCoreApplication::translate("TrackMenus", "Track %1").arg(match.captured(1)) + match.captured(2);
    return track.name;
}

// Entries that show a track and are checked when it is the current one; one of them at a time.
void addTrackEntries(QMenu *menu, QActionGroup *group, const QList<quorin::EngineTrack> &tracks, int current,
    const std::function<void(int)> &choose)
{
    for (const quorin::EngineTrack &track : tracks) {
        QAction *entry = menu->addAction(shownTrackName(track));
        entry->setCheckable(true);
        entry->setChecked(track.id == current);
        entry->setActionGroup(group);
        // Callback and id are copied into the entry, which outlives the lists given to fill().
        QObject::connect(entry, &QAction::triggered, menu, [choose, id = track.id] { choose(id); });
    }
}

// Empties a menu of its entries and of the group that kept them exclusive.
QActionGroup *clearedMenu(QMenu *menu)
{
    // The entries go first, then the group, which clear() leaves behind as a child of the menu.
    // Entries added from elsewhere, such as those of SoundChoices::addTo(), leave the menu too and
    // must be added again after a fill.
    menu->clear();
    qDeleteAll(menu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    return group;
}

} // namespace

TrackMenus::TrackMenus(QMenu *audio, QMenu *subtitles)
    : m_audio(audio)
    , m_subtitles(subtitles)
{
}

const QStringList &TrackMenus::subtitleSuffixes()
{
    static const QStringList suffixes = {QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
        QStringLiteral("vtt"), QStringLiteral("sub"), QStringLiteral("idx"), QStringLiteral("smi"), QStringLiteral("txt")};
    return suffixes;
}

bool TrackMenus::isSubtitleFile(const QString &path)
{
    // Only the last suffix counts, in upper or lower case: "Film.en.SRT" gives "srt".
    return subtitleSuffixes().contains(QFileInfo(path).suffix().toLower());
}

bool TrackMenus::queueRefresh()
{
    if (m_refreshQueued)
        return false;
    m_refreshQueued = true;
    return true;
}

void TrackMenus::mediaOpening()
{
    // The waiting film and subtitle stay, since they are meant for a film yet to play.
    m_fileNames.clear();
    m_fileNameToCome.clear();
    m_audioDelayMs = 0;
    m_subtitleDelayMs = 0;
}

// A negative number brings its own minus, so only a positive one needs a sign: 300 gives "+0.3",
// -300 "-0.3" and 0 "0.0" where the decimal mark is a dot.
QString TrackMenus::delayText(int ms)
{
    // The number as the desktop writes it ("0,3" in German), as the entries beside it are.
    return QCoreApplication::translate("TrackMenus", "Delay: %1%2 s")
        .arg(ms > 0 ? QStringLiteral("+") : QString(), QLocale().toString(ms / 1000.0, 'f', 1));
}

// Changes the stored number and the menu's text only; applying the returned delay is left to the
// caller. At 60000 a further +100 stays at 60000.
int TrackMenus::changeDelay(bool subtitles, int changeMs)
{
    int &delay = subtitles ? m_subtitleDelayMs : m_audioDelayMs;
    // A minute either way is more than any film is out of step.
    delay = changeMs == 0 ? 0 : qBound(-60000, delay + changeMs, 60000);
    QMenu *menu = subtitles ? m_subtitles : m_audio;
    // The entry is missing while the menu lists no tracks; the number is kept all the same for a
    // later fill(). The name looked for has to match the one addDelayEntries() gives.
    if (QAction *shown = menu->findChild<QAction *>(subtitles ? QStringLiteral("SubtitleDelay") : QStringLiteral("AudioDelay")))
        shown->setText(delayText(delay));
    return delay;
}

void TrackMenus::addDelayEntries(QMenu *menu, bool subtitles, const std::function<void(bool, int)> &delay)
{
    menu->addSeparator();
    const QString kind = subtitles ? QStringLiteral("Subtitle") : QStringLiteral("Audio");
    QAction *shown = menu->addAction(delayText(delayMs(subtitles)));
    shown->setObjectName(kind + QStringLiteral("Delay"));
    shown->setEnabled(false);
    const struct {
        const char *name;
        QString text;
        int changeMs;
    } steps[] = {
        {"Later", QCoreApplication::translate("TrackMenus", "Later by 0.1 s"), delayStepMs},
        {"Earlier", QCoreApplication::translate("TrackMenus", "Earlier by 0.1 s"), -delayStepMs},
        {"NoDelay", QCoreApplication::translate("TrackMenus", "No delay"), 0},
    };
    // "Later" passes 100, "Earlier" -100 and "NoDelay" 0, which changeDelay() takes as a reset,
    // not as no change.
    for (const auto &step : steps) {
        QAction *entry = menu->addAction(step.text);
        entry->setObjectName(kind + QString::fromLatin1(step.name));
        QObject::connect(entry, &QAction::triggered, menu, [delay, subtitles, change = step.changeMs] { delay(subtitles, change); });
    }
}

void TrackMenus::subtitleFileAdded(const QString &path)
{
    m_fileNameToCome = QFileInfo(path).fileName();
}

void TrackMenus::subtitleTrackAdded(int id)
{
    // Taking the name empties it, so one added file names one track; a track that comes with no
    // name pending keeps the engine's.
    if (!m_fileNameToCome.isEmpty())
        m_fileNames.insert(id, std::exchange(m_fileNameToCome, {}));
}

void TrackMenus::addWhenPlaying(const QString &film, const QString &subtitle)
{
    // One pair is kept: a second call replaces the first.
    m_waitingFilm = film;
    m_waitingSubtitle = subtitle;
}

QString TrackMenus::takeSubtitleFor(const QString &film)
{
    // A different film leaves the pair waiting; the two texts must match exactly.
    if (m_waitingSubtitle.isEmpty() || film != m_waitingFilm)
        return {};
    m_waitingFilm.clear();
    return std::exchange(m_waitingSubtitle, {});
}

void TrackMenus::fill(const QList<quorin::EngineTrack> &audioTracks, int currentAudio,
    const QList<quorin::EngineTrack> &givenSubtitleTracks, int currentSubtitle, bool canAddSubtitleFile,
    const Choices &choices)
{
    // A file added to the media is listed by its name, not as the engine's "Track 2".
    QList<quorin::EngineTrack> subtitleTracks = givenSubtitleTracks;
    for (quorin::EngineTrack &track : subtitleTracks) {
        if (const auto name = m_fileNames.constFind(track.id); name != m_fileNames.cend())
            track.name = *name;
    }

    m_refreshQueued = false;

    QActionGroup *audio = clearedMenu(m_audio);
    if (audioTracks.isEmpty())
        m_audio->addAction(QCoreApplication::translate("TrackMenus", "No audio track"))->setEnabled(false);
    addTrackEntries(m_audio, audio, audioTracks, currentAudio, choices.audio);

    QActionGroup *subtitles = clearedMenu(m_subtitles);
    QAction *off = m_subtitles->addAction(QCoreApplication::translate("TrackMenus", "Off"));
    off->setObjectName(QStringLiteral("SubtitlesOff"));
    off->setCheckable(true);
    off->setChecked(currentSubtitle == quorin::noTrack);
    // Off shares the tracks' group, so choosing a track unchecks it and the other way round.
    off->setActionGroup(subtitles);
    QObject::connect(off, &QAction::triggered, m_subtitles, [choose = choices.subtitle] { choose(quorin::noTrack); });
    if (!subtitleTracks.isEmpty())
        m_subtitles->addSeparator();
    addTrackEntries(m_subtitles, subtitles, subtitleTracks, currentSubtitle, choices.subtitle);
    m_subtitles->addSeparator();
    QAction *file = m_subtitles->addAction(QCoreApplication::translate("TrackMenus", "Open subtitle file…"));
    file->setObjectName(QStringLiteral("SubtitleFile"));
    file->setEnabled(canAddSubtitleFile);
    // Of the callbacks only delay is tested for being empty; the others must be set.
    QObject::connect(file, &QAction::triggered, m_subtitles, choices.subtitleFile);
    // Out of step: the subtitles or the sound later or earlier, with the delay shown.
    if (choices.delay && !subtitleTracks.isEmpty())
        addDelayEntries(m_subtitles, true, choices.delay);
    if (choices.delay && !audioTracks.isEmpty())
        addDelayEntries(m_audio, false, choices.delay);
}
