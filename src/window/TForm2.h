#pragma once

#include "engine/FmxPasLibVlcPlayer.h"
#include "platform/sources/SourceNames.h"
#include "window/controls/TAction.h"
#include "window/controls/TListView.h"
#include "window/video/VideoChoices.h"

#include <QMainWindow>
#include <QPointF>

#include <functional>
#include <memory>

namespace quorin {
class BackgroundTask;
class InstanceLock;
class KeepAwake;
class PreviewPictures;
class SnapshotPlace;
class ThumbnailEngine;
struct GrabbedFrame;
struct ThumbnailItem;
} // namespace quorin

class QComboBox;
class QFileDialog;
class QLabel;
class QMenu;
class QMimeData;
class QSlider;
class QTimer;
class QToolButton;
class TComboTrackBar;
class TSwitch;
class SeekPreviewTip;
class AudioView;
class ChapterTicks;
class VideoNotice;
class LastPicture;
class ChapterList;
class FolderNavigation;
class FullScreenBar;
class OpenAddressDialog;
class PictureAdjustDialog;
class GoToTimeDialog;
class TimeControls;
class SoundChoices;
class MediaInfoDialog;
class CreationChoices;
struct FullScreenState;
class HandoffReport;
class HandoffTicks;
class MediaControls;
class PrivateFolder;
class SeekPreview;
class StripSource;
class MarkedSubtitle;
class TrackMenus;
class WheelNotches;

// The player's one window: its components, its state and every event handler bound to them. The
// window and its handlers carry the names of the window resource (Action9Execute belongs to
// Action9, MenuItem25 is the pop-up's Repeat entry); this header is their index, the handlers
// grouped under the file of this folder that defines them.
class TForm2 final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm2)

public:
    // `arguments` is the command line, program path first; only the first argument after it is used.
    explicit TForm2(const QStringList &arguments, QWidget *parent = nullptr);
    ~TForm2() override;

    // Components, named as the handlers know them.
    QWidget *Panel2 = nullptr;
    TFmxPasLibVlcPlayer *FmxPasLibVlcPlayer1 = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QSlider *TrackBar1 = nullptr;
    QLabel *Label2 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    TSwitch *Switch1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *Label3 = nullptr;
    TComboTrackBar *ComboTrackBar1 = nullptr;
    TListView *ListView1 = nullptr;
    QFileDialog *OpenDialog1 = nullptr; // made at the first Open: openDialog()
    OpenAddressDialog *OpenAddressDialog1 = nullptr; // made at the first Open address
    QFileDialog *SubtitleDialog = nullptr; // made at the first "Open subtitle file…": subtitleDialog()
    QMenu *PopupMenu1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    // The picture preview above the seek bar.
    SeekPreviewTip *SeekPreview1 = nullptr;
    // Over the video area while sound alone plays: its cover, or its title, artist and album.
    AudioView *AudioView1 = nullptr;
    // Over the video area once a film has ended: its last picture.
    LastPicture *LastPicture1 = nullptr;

    TAction *Action1 = nullptr;
    TAction *Action2 = nullptr;
    TAction *Action3 = nullptr;
    TAction *Action4 = nullptr;
    TAction *Action5 = nullptr;
    TAction *Action6 = nullptr;
    TAction *Action7 = nullptr;
    TAction *Action8 = nullptr;
    TAction *Action9 = nullptr;
    TAction *Action10 = nullptr;

    QMenu *MenuItem1 = nullptr;
    QAction *MenuItem2 = nullptr;
    QAction *MenuItem21 = nullptr;
    QAction *MenuItem3 = nullptr;
    QMenu *MenuItem4 = nullptr;
    QAction *MenuItem6 = nullptr;
    QAction *MenuItem7 = nullptr;
    QAction *MenuItem26 = nullptr;
    QAction *MenuItem20 = nullptr;
    QAction *MenuItem9 = nullptr;
    QAction *MenuItem10 = nullptr;
    QAction *MenuItem19 = nullptr;
    QAction *MenuItem25 = nullptr;
    QMenu *MenuItem11 = nullptr;
    QAction *MenuItem12 = nullptr;
    QAction *MenuItem13 = nullptr;
    QMenu *MenuItem24 = nullptr;
    QAction *MenuItem5 = nullptr;
    QAction *MenuItem8 = nullptr;
    QAction *MenuItem14 = nullptr;
    QAction *MenuItem15 = nullptr;
    QAction *MenuItem16 = nullptr;
    QAction *MenuItem17 = nullptr;
    QAction *MenuItem18 = nullptr;
    QAction *MenuItem22 = nullptr;
    QAction *MenuItem23 = nullptr;
    // Next and previous in the folder: in the Edit menu, after Reset, and in the pop-up menu.
    QAction *NextInFolder = nullptr;
    QAction *PreviousInFolder = nullptr;
    // The frame on screen saved as a picture: in the Edit menu and the pop-up menu.
    QAction *SnapshotItem = nullptr;
    // File → Open address…, after Open.
    QAction *OpenAddressItem = nullptr;
    // Sound off and on again, checked while off, the volume control left where it is: in the Edit
    // menu and the pop-up menu, after Repeat.
    QAction *MuteItem = nullptr;
    // The media's chapters: after Subtitles in both menus; their ticks on the seek bar.
    QMenu *ChaptersMenu = nullptr;
    ChapterTicks *ChapterTicks1 = nullptr;
    // A short notice over the video (a snapshot's path, or why there is none).
    VideoNotice *Notice1 = nullptr;
    // In full screen, the panel's controls over the bottom of the video while the pointer moves.
    FullScreenBar *FullScreenBar1 = nullptr;
    // The media's audio tracks and subtitles: at the end of the menu bar and of the pop-up menu.
    QMenu *AudioMenu = nullptr;
    QMenu *SubtitlesMenu = nullptr;
    // The picture's controls: in the menu bar before Audio, and in the pop-up menu.
    QMenu *VideoMenu = nullptr;
    PictureAdjustDialog *PictureAdjustDialog1 = nullptr; // made at the first "Picture adjustments…"
    GoToTimeDialog *GoToTimeDialog1 = nullptr; // made at the first "Go to time…"
    MediaInfoDialog *MediaInfoDialog1 = nullptr; // made at the first "Media information…"

    // Window state, all false, empty or zero at creation.
    // The current media source: what every way of opening media sets, and what repeat replays.
    QString filename;
    // Who gave `filename`: a shortcut's address came from outside, and plays again as such.
    quorin::SourceOrigin filenameOrigin = quorin::SourceOrigin::Person;
    // The source last accepted and its origin: a refused one never becomes the window's source.
    QString m_acceptedFilename;
    quorin::SourceOrigin m_acceptedOrigin = quorin::SourceOrigin::Person;
    // A flag, not a timer: set around a seek that the program makes itself, so that the seek bar's
    // change handler does not seek again.
    bool SleepTimer = false;
    // Set while the user holds the seek bar's handle: the refresh then leaves the bar alone.
    bool userTracking = false;
    // Where the pointer went down on the video, in its coordinates: the drag's origin.
    QPointF mpos;
    bool mdown = false; // the left button is down on the video
    bool mmove = false; // the pointer moved while it was down: a drag, not a click
    bool dclick = false; // a double click came: the pending single click is dropped
    // The latest thumbnail run, or none yet.
    std::shared_ptr<quorin::BackgroundTask> task;

    // TForm2.cpp: creation, destruction and closing; the error dialog around every handler.
    void FormCreate();
    void FormDestroy();
    void MenuItem3Click();
    // Runs a handler; an error that escapes it is shown in an error dialog and the program goes on.
    void guarded(const std::function<void()> &handler);

    // OpeningMedia.cpp: a source name into playback; the open dialog; drag and drop.
    // `origin`: who named `filename`; a source a bus peer named comes from outside.
    void PlayFilename(quorin::SourceOrigin origin = quorin::SourceOrigin::Person);
    void ReadShortcutUrl(const QString &shortcutFileName);
    void Action1Execute();
    QFileDialog *openDialog();
    void FmxPasLibVlcPlayer1DragOver(const QMimeData *data, Qt::DropAction &operation);
    void FmxPasLibVlcPlayer1DragDrop(const QMimeData *data);
    void OpenAddressClick();
    // A folder of this machine that `source` names, or empty; given as the source, it plays its
    // first file, and the steps go through its files.
    static QString localFolderOf(const QString &source);
    void playFolder(const QString &folder);
    // Opens `source` as a dropped name: after the handler has returned, the subtitle (if any)
    // added once it plays.
    void openAsDropped(const QString &source, const QString &subtitle);

    // Transport.cpp: transport, seeking, the position display and the end of media.
    void Action9Execute();
    void MenuItem6Click();
    void MenuItem7Click();
    void Action10Execute();
    void Action4Execute();
    void Action5Execute();
    void Action8Execute();
    void TrackBar1Tracking();
    void Timer1Timer();
    void FmxPasLibVlcPlayer1MediaPlayerOpening();
    void FmxPasLibVlcPlayer1MediaPlayerLengthChanged(qint64 time);
    void FmxPasLibVlcPlayer1MediaPlayerEndReached(bool handedOn);
    // The source given last did not play: the film before leaves the screen, its times with it, and
    // a notice says so, and `why` when known.
    void showPlayFailure(const QString &why);
    // The seek bar shows whether the media can seek; the player itself drops what it cannot.
    void FmxPasLibVlcPlayer1SeekableChanged(bool seekable);

    // SpeedVolume.cpp: speed, volume and the keep-awake requests.
    void ComboBox1Change();
    void ComboTrackBar1Change();
    void MuteClick();
    void FmxPasLibVlcPlayer1MediaPlayerPlaying();
    void FmxPasLibVlcPlayer1MediaPlayerPaused();
    void FmxPasLibVlcPlayer1MediaPlayerStopped();
    void FmxPasLibVlcPlayer1MediaPlayerEncounteredError();

    // WindowBehaviour.cpp: the panel, stay-on-top, full screen, Escape and the pointer gestures.
    void Action2Execute();
    void Action6Execute();
    void Action7Execute();
    void FormKeyDown(int key);
    void FmxPasLibVlcPlayer1MouseDown(float x, float y);
    void FmxPasLibVlcPlayer1MouseMove(float x, float y);
    void FmxPasLibVlcPlayer1MouseUp();
    void FmxPasLibVlcPlayer1Click();
    void FmxPasLibVlcPlayer1DblClick();
    void Timer2Timer();
    // The wheel over the video: the volume, 5 a notch, through the volume control.
    void FmxPasLibVlcPlayer1MouseWheel(int angleDelta);
    bool isStayOnTop() const;
    static int singleClickWaitMs();

    // Strip.cpp: the thumbnail strip, seeking from it, and the close-time cancel.
    void Action3Execute();
    void Thumbnail();
    // What the strip and the seek-bar preview take their pictures of: the source, or the stream
    // that yt-dlp found in it.
    QString pictureSource() const;
    // A new source opened: a shown strip of another source is made anew.
    void stripFollowsSource();
    // Notes a strip item as it arrives; the last one of a run short of pictures may say why.
    // The media options the pictures of pictureSource() need: a web stream's HTTP headers.
    QStringList pictureOptions() const;
    void ListView1Change();
    void FormCloseQuery(bool &canClose);

    // Tracks.cpp: the Audio and Subtitles menus.
    // Lists the media's tracks in both menus anew, the current ones checked.
    void RefreshTrackMenus();
    void FmxPasLibVlcPlayer1MediaPlayerTracksChanged();
    void AudioTrackClick(int id);
    void SubtitleTrackClick(int id);
    void SubtitleFileClick();
    void DelayClick(bool subtitles, int changeMs);
    // Adds a subtitle file to the open film, selected, and lists it by its name; false when no film
    // is open.
    bool addSubtitleFile(const QString &path);
    void addWaitingSubtitle();
    QFileDialog *subtitleDialog();

    // Video.cpp: the Video menu.
    void buildVideoMenu();
    void PictureChoiceClick(VideoChoices::Control control);
    void PictureAdjustClick();

    // Creation.cpp: the subtitles' encoding and hardware decoding, which the engine takes only
    // when it makes a media: a change opens what plays again where it was.
    void buildCreationChoices();
    void CreationChoiceClick();

    // MediaInfo.cpp: the media information dialog.
    void MediaInfoClick();

    // Sound.cpp: the Audio menu's sound entries (volume boost, equalizer, output device), put back
    // under the tracks each time those are listed anew.
    void buildSoundEntries();
    // Puts the sound entries back under Audio's tracks, and the encoding under the subtitles'.
    void addMenuChoices();
    void EqualizerClick();
    // The volume the engine is given for the volume control's `volume`: times the boost.
    int boostedVolume(int volume) const;

    // Time.cpp: the Video menu's time entries (frame steps, the A-B loop, "Go to time…").
    void buildTimeEntries();
    void NextFrameClick();
    void PreviousFrameClick();
    // Shows the picture `count` pictures from the one shown, paused.
    void stepFrames(int count);
    void LoopAClick();
    void LoopBClick();
    void LoopClearClick();
    void LoopWatchTick();
    void GoToTimeClick();
    // One picture's time (the stream's, or 25 a second), the time now to a few ms, and where a
    // loop point set now lies.
    double frameStepMs() const;
    qint64 playbackNowMs() const;
    qint64 loopPointMs() const;

    // Folder.cpp: next and previous in the playing file's folder.
    void NextInFolderClick();
    void PreviousInFolderClick();
    void stepInFolder(bool forward);
    // The player went on to an entry of a playlist: the steps go through its entries.
    void playlistEntryStarted(const QString &mrl);

    // Chapters.cpp: the Chapters menu and ticks.
    void RefreshChapters();
    void ChapterClick(int index);

    // Snapshot.cpp: the snapshot of the frame on screen.
    void SnapshotClick();
    void snapshotDecoded(const quorin::GrabbedFrame &frame, const QString &source);
    // The folder snapshots are saved in (made when missing), or empty with `error` saying why.
    QString snapshotPicturesFolder(QString &error) const;
    // A decoded picture as the screen shows it (its pixels' shape applied), as PNG.
    QByteArray shownPicture(const QImage &decoded) const;

    // AudioOnly.cpp: what the video area shows while sound alone plays.
    void RefreshAudioView();
    // The desktop's media panels hear of a film's own title.
    void filmTitleKnown();

    // SeekBarPreview.cpp: the picture preview while the pointer rests on the seek bar.
    quorin::PreviewPictures *previews();
    void TrackBar1MouseEnter();
    void TrackBar1MouseMove(QPoint position);
    void TrackBar1MouseLeave();
    void SeekPreviewRest();
    void SeekPreviewPictureReady(qint64 ms, const QImage &picture);
    // What the preview and the bar's tip say of a point: its time, and its chapter if any.
    QString pointText(qint64 ms) const;

    // HandoffReceiver.cpp: sources handed over by a second start.
    void Timer3Timer();
    // The running instance's lock: the receiver takes it again should the private folder be removed.
    void keepInstanceLock(quorin::InstanceLock &lock);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // FormResource.cpp: the components, actions and menus of the window resource.
    void buildComponents();
    void buildActions();
    void buildMenus();
    QFileDialog *newFileDialog(const QString &name);
    static void startWithNoName(QFileDialog *dialog);
    // Keeps the control panel's right-hand group whole when the panel is narrower than designed.
    void placePanelRightGroup();
    // TForm2.cpp
    void connectHandlers();
    void showError(const QString &message);
    void showFolderNotice();
    // Where this window's snapshots go: a folder of its own, made again should a clean-up take it.
    QString snapshotFolder();
    bool videoAreaEvent(QEvent *event);
    // WindowBehaviour.cpp
    void setFullScreen(bool on);
    // HandoffReceiver.cpp
    void watchPrivateFolder();
    void queueHandoffTick();
    bool keepPrivateFolder();

    // The command line, program path first.
    QStringList m_arguments;

    // The window's feature objects, each owning its feature's state.
    std::unique_ptr<PrivateFolder> m_privateFolder; // hand-offs and snapshots; why it cannot be used
    std::unique_ptr<quorin::SnapshotPlace> m_snapshots; // this window's own snapshot folder
    std::unique_ptr<quorin::KeepAwake> m_keepAwake; // the screen kept awake while media plays
    std::unique_ptr<HandoffTicks> m_handoffTicks; // the receiver's ticks, watcher and start time
    std::unique_ptr<HandoffReport> m_handoffReport; // the report of hand-offs that failed
    std::unique_ptr<FullScreenState> m_fullScreen; // the state to restore, the double click's release
    std::unique_ptr<WheelNotches> m_wheel; // the wheel's turns short of a notch
    std::unique_ptr<SeekPreview> m_seekPreview; // the seek bar's pictures, rest and shown second
    std::unique_ptr<TrackMenus> m_trackMenus; // the Audio and Subtitles menus
    std::unique_ptr<MarkedSubtitle> m_markedSubtitle; // the subtitle track an MP4 shows from the start
    std::unique_ptr<StripSource> m_stripSource; // what the strip's pictures show
    std::unique_ptr<FolderNavigation> m_folder; // next and previous in the playing file's folder
    std::unique_ptr<ChapterList> m_chapters; // the chapters' menu, ticks and names
    std::unique_ptr<MediaControls> m_mediaControls; // the desktop's media controls (MPRIS)
    std::unique_ptr<VideoChoices> m_video; // the Video menu's choices
    std::unique_ptr<CreationChoices> m_creation; // the encoding and decoding choices, the place to go back to
    std::unique_ptr<SoundChoices> m_sound; // the volume boost, the equalizer, the output device
    std::unique_ptr<TimeControls> m_time; // the frame steps' picture, the A-B loop, the playback clock
    // The thumbnail engine (its own engine instance and player) and every run it started.
    std::unique_ptr<quorin::ThumbnailEngine> m_thumbnails;
};
