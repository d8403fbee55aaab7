#include "window/TForm2.h"

#include "platform/system/BackgroundTask.h"
#include "platform/handoff/HandoffInbox.h"
#include "platform/desktop/KeepAwake.h"
#include "platform/sources/SourceNames.h"
#include "platform/system/StartTimeline.h"
#include "platform/tags/TagNesting.h"
#include "thumbnails/PreviewPictures.h"
#include "thumbnails/SnapshotPlace.h"
#include "thumbnails/ThumbnailEngine.h"
#include "window/chapters/ChapterList.h"
#include "window/folder/FolderNavigation.h"
#include "window/controls/FullScreenBar.h"
#include "window/behaviour/FullScreenState.h"
#include "window/handoff/HandoffReport.h"
#include "window/handoff/HandoffTicks.h"
#include "window/controls/AudioView.h"
#include "window/mediacontrols/MediaControls.h"
#include "window/handoff/PrivateFolder.h"
#include "window/preview/SeekPreview.h"
#include "window/controls/SeekPreviewTip.h"
#include "window/strip/StripSource.h"
#include "window/controls/TComboTrackBar.h"
#include "window/tracks/MarkedSubtitle.h"
#include "window/creation/CreationChoices.h"
#include "window/sound/SoundChoices.h"
#include "window/time/TimeControls.h"
#include "window/tracks/TrackMenus.h"
#include "window/controls/VideoNotice.h"
#include "window/behaviour/WheelNotches.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QUrl>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>

#include <QDir>

#include <exception>
#include <utility>

TForm2::TForm2(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
    , m_arguments(arguments)
    , m_privateFolder(std::make_unique<PrivateFolder>())
    , m_snapshots(std::make_unique<quorin::SnapshotPlace>())
    , m_keepAwake(std::make_unique<quorin::KeepAwake>())
    , m_handoffTicks(std::make_unique<HandoffTicks>())
    , m_handoffReport(std::make_unique<HandoffReport>(this))
    , m_fullScreen(std::make_unique<FullScreenState>())
    , m_wheel(std::make_unique<WheelNotches>())
    , m_seekPreview(std::make_unique<SeekPreview>())
    , m_stripSource(std::make_unique<StripSource>())
{
    setObjectName(QStringLiteral("Form2"));
    buildComponents();
    buildActions();
    buildMenus();
    connectHandlers();
    m_mediaControls = std::make_unique<MediaControls>(*this);
    // The panels show a song's own tags and cover once the window has read them.
    connect(AudioView1, &AudioView::tagsShown, this,
        [this](const QString &title, const QString &artist, const QString &album, int trackNumber, const QString &art) {
            m_mediaControls->tagsKnown(
                {title, artist, album, trackNumber, art.isEmpty() ? QString() : QUrl::fromLocalFile(art).toString()});
        });
    // A hostile file's tag is left unread; it plays, and the window says why it shows no tags.
    connect(AudioView1, &AudioView::tagsRefused, this, [this](const QString &file) {
        qWarning("quorin: the tags of %s are not read: its chapters nest deeper than %d levels",
            qUtf8Printable(quorin::sourceForLog(file)), quorin::deepestTagNesting);
        Notice1->showNotice(tr("Tags not read: the file's chapters nest too deep."));
    });
    // The client area is 984 x 678; the menu bar comes on top of it.
    resize(984, 678 + menuBar()->sizeHint().height());
    guarded([this] { FormCreate(); });
    Timer1->start();
    Timer3->start();
    if (!m_privateFolder->problem().isEmpty() || !m_privateFolder->fallbackReason().isEmpty())
        QTimer::singleShot(0, this, [this] { showFolderNotice(); });
}

// The private folder is checked again on each call, so one that stops passing the check gives way
// to the temporary folder even while the window runs.
QString TForm2::snapshotFolder()
{
    // In the private folder, or in the temporary folder while the private one cannot be used.
    return m_snapshots->path(m_privateFolder->holdsSnapshots() ? m_privateFolder->path() : QDir::tempPath());
}

// Queued by the constructor only when one of the two texts is set, so an empty problem means that
// there is a fallback reason.
void TForm2::showFolderNotice()
{
    // A folder made in the temporary folder instead works, but a start made once the usual place
    // can be made again will not find this window there.
    const bool fellBack = m_privateFolder->problem().isEmpty();
    const QString text = fellBack
        ? tr("quorin could not make its private folder in its usual place: %1.\n\nThis window uses %2 "
             "instead. Once the usual place can be made again, a new start of quorin opens a window of its "
             "own instead of handing its file to this one.")
              .arg(m_privateFolder->fallbackReason(), m_privateFolder->path())
        : tr("quorin cannot use its private folder: %1.\n\nThis window plays what you open in it, "
             "but it is on its own: every other start of quorin opens a window of its own "
             "instead of handing its file to this one.")
              .arg(m_privateFolder->problem());
    qWarning("quorin: %s", qUtf8Printable(fellBack ? m_privateFolder->fallbackReason() : m_privateFolder->problem()));
    auto *box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("folderNotice"));
    box->setWindowModality(Qt::NonModal);
    box->show();
}

TForm2::~TForm2()
{
    // Off the bus first: no call of the desktop's media controls reaches a window being taken down.
    m_mediaControls.reset();
    // guarded() keeps an exception of FormDestroy() from leaving the destructor, which would end
    // the program.
    guarded([this] { FormDestroy(); });
}

void TForm2::connectHandlers()
{
    const auto bind = [this](TAction *action, void (TForm2::*handler)()) {
        action->setOnExecute([this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    bind(Action1, &TForm2::Action1Execute);
    bind(Action2, &TForm2::Action2Execute);
    bind(Action3, &TForm2::Action3Execute);
    bind(Action6, &TForm2::Action6Execute);
    bind(Action7, &TForm2::Action7Execute);
    bind(Action4, &TForm2::Action4Execute);
    bind(Action5, &TForm2::Action5Execute);
    bind(Action8, &TForm2::Action8Execute);
    bind(Action9, &TForm2::Action9Execute);
    bind(Action10, &TForm2::Action10Execute);

    const auto onTriggered = [this](QAction *item, void (TForm2::*handler)()) {
        connect(item, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    onTriggered(MenuItem3, &TForm2::MenuItem3Click);
    onTriggered(MenuItem6, &TForm2::MenuItem6Click);
    onTriggered(MenuItem7, &TForm2::MenuItem7Click);
    onTriggered(NextInFolder, &TForm2::NextInFolderClick);
    onTriggered(PreviousInFolder, &TForm2::PreviousInFolderClick);
    onTriggered(SnapshotItem, &TForm2::SnapshotClick);
    onTriggered(MuteItem, &TForm2::MuteClick);
    onTriggered(OpenAddressItem, &TForm2::OpenAddressClick);

    const auto onSignal = [this](auto *sender, auto signal, void (TForm2::*handler)()) {
        connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    onSignal(TrackBar1, &QSlider::valueChanged, &TForm2::TrackBar1Tracking);
    onSignal(Timer1, &QTimer::timeout, &TForm2::Timer1Timer);
    onSignal(Timer2, &QTimer::timeout, &TForm2::Timer2Timer);
    Timer2->setInterval(singleClickWaitMs());
    onSignal(Timer3, &QTimer::timeout, &TForm2::Timer3Timer);
    watchPrivateFolder();
    onSignal(ComboBox1, &QComboBox::currentIndexChanged, &TForm2::ComboBox1Change);
    onSignal(ComboTrackBar1, &TComboTrackBar::Change, &TForm2::ComboTrackBar1Change);
    onSignal(ListView1, &QListWidget::currentRowChanged, &TForm2::ListView1Change);
    // Every click of a picture seeks to it, the one chosen already too.
    onSignal(ListView1, &TListView::currentChosenAgain, &TForm2::ListView1Change);

    // The control emits every engine report on the main thread, so the handlers may touch widgets
    // and call the player.
    TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
    onSignal(player, &TFmxPasLibVlcPlayer::mediaPlayerOpening, &TForm2::FmxPasLibVlcPlayer1MediaPlayerOpening);
    connect(player, &TFmxPasLibVlcPlayer::mediaPlayerLengthChanged, this,
        [this](qint64 time) { guarded([this, time] { FmxPasLibVlcPlayer1MediaPlayerLengthChanged(time); }); });
    connect(player, &TFmxPasLibVlcPlayer::mediaPlayerEndReached, this,
        [this](bool resolved) { guarded([this, resolved] { FmxPasLibVlcPlayer1MediaPlayerEndReached(resolved); }); });
    onSignal(player, &TFmxPasLibVlcPlayer::mediaPlayerPlaying, &TForm2::FmxPasLibVlcPlayer1MediaPlayerPlaying);
    connect(player, &TFmxPasLibVlcPlayer::entriesRefused, this,
        [this](const QString &why) { Notice1->showNotice(tr("Not opened: %1.").arg(why)); });
    connect(player, &TFmxPasLibVlcPlayer::subtitlesRefused, this,
        [this](const QString &why) { Notice1->showNotice(tr("Subtitles not shown: %1.").arg(why)); });
    onSignal(player, &TFmxPasLibVlcPlayer::mediaPlayerPaused, &TForm2::FmxPasLibVlcPlayer1MediaPlayerPaused);
    onSignal(player, &TFmxPasLibVlcPlayer::mediaPlayerStopped, &TForm2::FmxPasLibVlcPlayer1MediaPlayerStopped);
    onSignal(player, &TFmxPasLibVlcPlayer::mediaPlayerEncounteredError,
        &TForm2::FmxPasLibVlcPlayer1MediaPlayerEncounteredError);
    onSignal(
        player, &TFmxPasLibVlcPlayer::mediaPlayerTracksChanged, &TForm2::FmxPasLibVlcPlayer1MediaPlayerTracksChanged);
    // The full-screen bar's play button says what a click does.
    connect(player, &TFmxPasLibVlcPlayer::mediaPlayerPlaying, FullScreenBar1, [this] { FullScreenBar1->setPlaying(true); });
    for (auto signal : {&TFmxPasLibVlcPlayer::mediaPlayerPaused, &TFmxPasLibVlcPlayer::mediaPlayerStopped,
             &TFmxPasLibVlcPlayer::mediaPlayerEncounteredError})
        connect(player, signal, FullScreenBar1, [this] { FullScreenBar1->setPlaying(false); });
    connect(player, &TFmxPasLibVlcPlayer::mediaPlayerEndReached, FullScreenBar1, [this](bool handedOn) {
        if (!handedOn)
            FullScreenBar1->setPlaying(false);
    });
    // "Open subtitle file…" is offered while a film is open: the menus follow the player's state.
    for (auto signal : {&TFmxPasLibVlcPlayer::mediaPlayerPlaying, &TFmxPasLibVlcPlayer::mediaPlayerStopped,
             &TFmxPasLibVlcPlayer::mediaPlayerEncounteredError})
        onSignal(player, signal, &TForm2::FmxPasLibVlcPlayer1MediaPlayerTracksChanged);
    // The chapters become known with the first chapter's report.
    // Later reports move the check only: the list is read again when the media's tracks or length
    // change, not at each of a thousand chapters.
    connect(player, &TFmxPasLibVlcPlayer::chapterChanged, this, [this](int index) {
        guarded([this, index] {
            if (m_chapters->chapters().isEmpty())
                RefreshChapters();
            else
                m_chapters->setCurrent(index);
        });
    });
    connect(player, &TFmxPasLibVlcPlayer::subItemStarted, this,
        [this](const QString &mrl) { guarded([this, mrl] { playlistEntryStarted(mrl); }); });
    connect(player, &TFmxPasLibVlcPlayer::subtitleTrackAdded, this, [this](int id) { m_trackMenus->subtitleTrackAdded(id); });
    connect(player, &TFmxPasLibVlcPlayer::seekableChanged, this,
        [this](bool seekable) { guarded([this, seekable] { FmxPasLibVlcPlayer1SeekableChanged(seekable); }); });
    // The speed and volume the controls show are the ones the first media plays with.
    connect(player, &TFmxPasLibVlcPlayer::enginePlayerCreated, this, [this] {
        guarded([this] {
            ComboBox1Change();
            ComboTrackBar1Change();
            MuteClick();
        });
    });

    FmxPasLibVlcPlayer1->installEventFilter(this);
    TrackBar1->setMouseTracking(true);
    TrackBar1->installEventFilter(this);
    onSignal(&m_seekPreview->rest, &QTimer::timeout, &TForm2::SeekPreviewRest);
    Panel2->installEventFilter(this);
    Panel1->installEventFilter(this);
}

void TForm2::FormCreate()
{
    // A window that was killed leaves its snapshot place in the private folder; the window that
    // holds the lock now is the one that clears such places away.
    if (m_privateFolder->holdsSnapshots())
        quorin::SnapshotPlace::removeAbandoned(m_privateFolder->path());
    quorin::startup::mark("widgets built");
    m_thumbnails = std::make_unique<quorin::ThumbnailEngine>();
    quorin::startup::mark("thumbnail engine made");
    FmxPasLibVlcPlayer1->EventsEnable();
    Action2->setChecked(!Panel1->isHidden());
    ComboTrackBar1Change();
    setWindowTitle(tr("no title"));
    if (m_arguments.size() > 1) {
        filename = m_arguments.at(1);
        PlayFilename();
    }
}

void TForm2::FormDestroy()
{
    // Comes ahead of the releases below, so that the player's reports are off before the parts
    // their handlers use are gone.
    FmxPasLibVlcPlayer1->EventsDisable();
    // The previews' player belongs to the thumbnail engine's instance: it goes first.
    m_seekPreview->releasePictures();
    // Cancels every run, waits for each to end, then releases the thumbnail engine.
    m_thumbnails.reset();
    // A film still playing at the close holds this request; the pause, stop and error handlers
    // that would release it may not run any more.
    m_keepAwake->release();
}

void TForm2::MenuItem3Click()
{
    close();
}

// FormCloseQuery() can delay the close while it waits for a thumbnail run, but cannot refuse it:
// canClose is not read afterwards, and the event is accepted even when the handler has thrown.
void TForm2::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    guarded([this, &canClose] { FormCloseQuery(canClose); });
    event->accept();
}

// FormKeyDown() gets the key code alone, without the modifiers held.
void TForm2::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    guarded([this, key] { FormKeyDown(key); });
    QMainWindow::keyPressEvent(event); // not taken as handled
}

bool TForm2::videoAreaEvent(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        guarded([=, this] { FmxPasLibVlcPlayer1MouseWheel(delta); });
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const auto x = static_cast<float>(mouse->position().x());
    const auto y = static_cast<float>(mouse->position().y());
    switch (type) {
    case QEvent::MouseButtonPress:
        m_fullScreen->releaseEndsDoubleClick = false;
        guarded([=, this] { FmxPasLibVlcPlayer1MouseDown(x, y); });
        return true;
    case QEvent::MouseButtonDblClick:
        guarded([=, this] { FmxPasLibVlcPlayer1MouseDown(x, y); });
        if (mouse->button() == Qt::LeftButton) {
            m_fullScreen->releaseEndsDoubleClick = true;
            guarded([this] { FmxPasLibVlcPlayer1DblClick(); });
        }
        return true;
    case QEvent::MouseMove:
        FullScreenBar1->pointerMoved();
        // A press whose release went elsewhere (to a pop-up menu, say) never leaves a drag armed.
        if (mouse->buttons() == Qt::NoButton)
            mdown = false;
        guarded([=, this] { FmxPasLibVlcPlayer1MouseMove(x, y); });
        return true;
    case QEvent::MouseButtonRelease: {
        const bool over = FmxPasLibVlcPlayer1->rect().contains(mouse->position().toPoint());
        const bool endsDoubleClick = std::exchange(m_fullScreen->releaseEndsDoubleClick, false);
        if (mouse->button() == Qt::LeftButton && over && !endsDoubleClick)
            guarded([this] { FmxPasLibVlcPlayer1Click(); });
        guarded([this] { FmxPasLibVlcPlayer1MouseUp(); });
        if (mouse->button() == Qt::RightButton && over)
            PopupMenu1->popup(mouse->globalPosition().toPoint());
        return true;
    }
    default:
        return false;
    }
}

// Returning true ends the event here; otherwise the watched widget still gets it. The seek bar and
// Panel1 are mostly just listened to, the video area and Panel2 share the drag and drop below, and
// the video area alone has its mouse and wheel events taken.
bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TrackBar1) {
        // The preview names the point and its time already: the bar's tip would only cover it.
        if (event->type() == QEvent::ToolTip && SeekPreview1->isVisible())
            return true;
        if (event->type() == QEvent::Enter)
            guarded([this] { TrackBar1MouseEnter(); });
        // Enter passes through both branches: the source is prepared, then the rest timer starts,
        // so a pointer that enters and stops at once still gets its preview. The cursor is asked
        // for its place so that one path serves both event types.
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
            const QPoint at = TrackBar1->mapFromGlobal(QCursor::pos());
            guarded([this, at] { TrackBar1MouseMove(at); });
        } else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide) {
            // Hiding counts as leaving, so the preview does not outlast a bar that vanishes under
            // the pointer.
            guarded([this] { TrackBar1MouseLeave(); });
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (watched == Panel1) {
        if (event->type() == QEvent::Resize)
            placePanelRightGroup();
        return QMainWindow::eventFilter(watched, event);
    }
    const bool onVideo = watched == FmxPasLibVlcPlayer1;
    if (!onVideo && watched != Panel2)
        return QMainWindow::eventFilter(watched, event);
    if (onVideo && videoAreaEvent(event))
        return true;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so this one cast holds for both cases.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Starts as a refusal: a handler that throws before choosing an action leaves the drag
        // ignored.
        Qt::DropAction operation = Qt::IgnoreAction;
        guarded([&] { FmxPasLibVlcPlayer1DragOver(drag->mimeData(), operation); });
        if (operation == Qt::IgnoreAction) {
            drag->ignore();
        } else {
            drag->setDropAction(operation);
            drag->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Answered as a copy whatever the source proposed: after a move, the source could remove
        // its own data.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        guarded([&] { FmxPasLibVlcPlayer1DragDrop(drop->mimeData()); });
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm2::guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showError(tr("An unexpected error occurred."));
    }
}

// Returns before the message has been read, and each call opens a box of its own, so a handler
// that fails repeatedly leaves several on screen.
void TForm2::showError(const QString &message)
{
    // Not modal at all: timers and playback go on while the user reads it, and the window still
    // answers its controls and a close from the window manager.
    auto *box = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok, this);
    // As show() does not wait, the box lives on the heap and deletes itself when closed; one still
    // open is deleted with the window, its parent.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("errorDialog"));
    box->setWindowModality(Qt::NonModal);
    box->show();
}
