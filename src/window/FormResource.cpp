// The window's components, actions and menus with their settings, as the designer left them.
#include "window/controls/AudioView.h"
#include "window/chapters/ChapterList.h"
#include "window/controls/ChapterTicks.h"
#include "window/controls/LastPicture.h"
#include "window/controls/VideoNotice.h"
#include "window/folder/FolderNavigation.h"
#include "window/controls/FullScreenBar.h"
#include "window/controls/SeekBar.h"
#include "window/controls/SeekPreviewTip.h"
#include "window/controls/TComboTrackBar.h"
#include "window/TForm2.h"
#include "window/tracks/MarkedSubtitle.h"
#include "window/tracks/TrackMenus.h"
#include "window/controls/TListView.h"
#include "window/controls/TSwitch.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QSettings>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, QRect geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    if (geometry.size().isEmpty())
        geometry.setSize(label->sizeHint());
    label->setGeometry(geometry);
    return label;
}

QToolButton *makeSpeedButton(QWidget *parent, const QString &name, QRect geometry)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::NoFocus);
    // The small buttons are sized for their words; a slightly smaller face keeps "forward" whole.
    QFont face = button->font();
    face.setPointSizeF(face.pointSizeF() * 0.85);
    button->setFont(face);
    return button;
}

QTimer *makeTimer(QObject *parent, const QString &name, int interval)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(interval);
    return timer;
}

QAction *addSeparator(QMenu *menu, const QString &name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

QAction *addBoundItem(QMenu *menu, const QString &name, TAction *action)
{
    QAction *item = menu->addAction(QString());
    item->setObjectName(name);
    action->bindMenuItem(item);
    return item;
}

QAction *addPlainItem(QMenu *menu, const QString &name, const QString &text)
{
    QAction *item = menu->addAction(text);
    item->setObjectName(name);
    return item;
}

} // namespace

void TForm2::buildComponents()
{
    setWindowTitle(QStringLiteral("Form2"));
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    auto *clientLayout = new QHBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    setCentralWidget(client);

    Panel2 = new QWidget(client);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAcceptDrops(true);
    Panel2->setAccessibleName(tr("Player"));
    auto *panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    panel2Layout->setSpacing(0);
    clientLayout->addWidget(Panel2, 1);

    FmxPasLibVlcPlayer1 = new TFmxPasLibVlcPlayer(Panel2);
    FmxPasLibVlcPlayer1->setObjectName(QStringLiteral("FmxPasLibVlcPlayer1"));
    FmxPasLibVlcPlayer1->setMinimumSize(1, 1);
    FmxPasLibVlcPlayer1->setContextMenuPolicy(Qt::NoContextMenu);
    // No tool tip here: it would cover the picture whenever the pointer rests on it.
    FmxPasLibVlcPlayer1->setAccessibleName(tr("Video"));
    FmxPasLibVlcPlayer1->setAccessibleDescription(
        tr("Click to play or pause, double click to maximize or restore, drag to move the window, "
           "right click for the menu"));
    panel2Layout->addWidget(FmxPasLibVlcPlayer1, 1);
    AudioView1 = new AudioView(FmxPasLibVlcPlayer1);
    LastPicture1 = new LastPicture(FmxPasLibVlcPlayer1);

    Panel1 = new QWidget(Panel2);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(102);
    Panel1->setAutoFillBackground(true);
    Panel1->setAccessibleName(tr("Controls"));
    panel2Layout->addWidget(Panel1);

    Label1 = makeLabel(Panel1, QStringLiteral("Label1"), QStringLiteral("- -  :  - -"), QRect(24, 17, 65, 17));
    // The time labels keep their text as the accessible name, so that a screen reader reads the time.
    Label1->setAccessibleDescription(tr("Elapsed time"));
    Label1->setToolTip(tr("Elapsed time"));
    TrackBar1 = new SeekBar(Panel1);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setGeometry(104, 14, 409, 24);
    // Hundredths of a percent, so that a long film still seeks finely; a key or a notch of the wheel
    // moves by 1 % (the wheel by three), Page Up and Down by 10 %, and a click jumps to its point.
    TrackBar1->setRange(0, 10000);
    TrackBar1->setSingleStep(100);
    TrackBar1->setPageStep(1000);
    TrackBar1->setFocusPolicy(Qt::StrongFocus);
    TrackBar1->setAccessibleName(tr("Position"));
    TrackBar1->setToolTip(tr("Position: click or drag to seek"));
    Label2 = makeLabel(Panel1, QStringLiteral("Label2"), QStringLiteral("- -  :  - -"), QRect(552, 16, 0, 0));
    Label2->setAccessibleDescription(tr("Total time"));
    Label2->setToolTip(tr("Total time"));

    SpeedButton3 = makeSpeedButton(Panel1, QStringLiteral("SpeedButton3"), QRect(120, 56, 41, 22));
    SpeedButton4 = makeSpeedButton(Panel1, QStringLiteral("SpeedButton4"), QRect(176, 56, 40, 22));
    SpeedButton2 = makeSpeedButton(Panel1, QStringLiteral("SpeedButton2"), QRect(248, 40, 65, 49));
    SpeedButton3->setAccessibleName(tr("Back 10 seconds"));
    SpeedButton3->setToolTip(tr("Back 10 seconds"));
    SpeedButton4->setAccessibleName(tr("Forward 10 seconds"));
    SpeedButton4->setToolTip(tr("Forward 10 seconds"));
    SpeedButton2->setAccessibleName(tr("Play or pause"));
    SpeedButton2->setToolTip(tr("Play or pause"));

    Switch1 = new TSwitch(Panel1);
    Switch1->setObjectName(QStringLiteral("Switch1"));
    Switch1->setGeometry(360, 46, 49, 27);
    Switch1->setToolTip(tr("Repeat"));
    Switch1->setAccessibleName(tr("Repeat"));

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("x0.5"), QStringLiteral("x1"), QStringLiteral("x1.5"), QStringLiteral("x2"),
        QStringLiteral("x4")});
    ComboBox1->setCurrentIndex(1);
    ComboBox1->setAccessibleName(tr("Speed"));
    ComboBox1->setToolTip(tr("Playback speed"));
    ComboBox1->setGeometry(QRect(QPoint(552, 65), QSize(qMax(100, ComboBox1->sizeHint().width()), 22)));

    Label3 = makeLabel(Panel1, QStringLiteral("Label3"), tr("Volume"), QRect(760, 15, 100, 17));
    ComboTrackBar1 = new TComboTrackBar(Panel1);
    ComboTrackBar1->setObjectName(QStringLiteral("ComboTrackBar1"));
    ComboTrackBar1->setGeometry(760, 40, 100, 22);
    ComboTrackBar1->setValue(100);
    ComboTrackBar1->setAccessibleName(tr("Volume"));
    ComboTrackBar1->setToolTip(tr("Volume"));
    // Its number box takes the focus and its slider pops up: each is announced on its own.
    ComboTrackBar1->editor()->setAccessibleName(tr("Volume"));
    ComboTrackBar1->slider()->setAccessibleName(tr("Volume"));

    ListView1 = new TListView(client);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setFixedWidth(216);
    ListView1->setIconSize(QSize(100, 100));
    ListView1->setViewMode(QListView::ListMode);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setVisible(false);
    ListView1->setAccessibleName(tr("Thumbnails"));
    ListView1->setToolTip(tr("Select a snapshot to seek there"));
    clientLayout->addWidget(ListView1);

    setTabOrder(TrackBar1, ComboBox1);
    setTabOrder(ComboBox1, Switch1);
    setTabOrder(Switch1, ComboTrackBar1->editor());
    setTabOrder(ComboTrackBar1->editor(), ListView1);

    Timer1 = makeTimer(this, QStringLiteral("Timer1"), 300);
    Timer2 = makeTimer(this, QStringLiteral("Timer2"), 300);
    Timer3 = makeTimer(this, QStringLiteral("Timer3"), 500);

    ChapterTicks1 = new ChapterTicks(TrackBar1);
    Notice1 = new VideoNotice(FmxPasLibVlcPlayer1);
    Notice1->hide();
    FullScreenBar1 = new FullScreenBar(
        FmxPasLibVlcPlayer1, {TrackBar1, Label1, Label2, SpeedButton3, SpeedButton2, SpeedButton4, ComboTrackBar1});
    SeekPreview1 = new SeekPreviewTip(this);
    SeekPreview1->hide();
}

void TForm2::placePanelRightGroup()
{
    // The speed and the volume keep their designed places wherever the panel is wide enough; a
    // narrower panel (the strip beside it) moves them left together, so that none is cut off,
    // though never over the Repeat switch.
    constexpr int designedRight = 860; // the volume control's right edge
    constexpr int margin = 8;
    constexpr int gapAfterSwitch = 16;
    const int room = Panel1->width() - margin - designedRight;
    const int farthest = Switch1->geometry().right() + 1 + gapAfterSwitch - 552;
    const int shift = qBound(farthest, qMin(0, room), 0);
    ComboBox1->move(552 + shift, 65);
    Label3->move(760 + shift, 15);
    ComboTrackBar1->move(760 + shift, 40);
}

void TForm2::buildActions()
{
    Action1 = new TAction(QStringLiteral("Action1"), QStringLiteral("file"), tr("Open"), this);
    Action2 = new TAction(QStringLiteral("Action2"), QStringLiteral("panel"), tr("Show"), this);
    Action3 = new TAction(QStringLiteral("Action3"), QStringLiteral("panel"), tr("Thumbnail"), this);
    Action4 = new TAction(QStringLiteral("Action4"), QStringLiteral("button"), tr("back"), this);
    Action5 = new TAction(QStringLiteral("Action5"), QStringLiteral("button"), tr("forward"), this);
    Action6 = new TAction(QStringLiteral("Action6"), QStringLiteral("window"), tr("Top"), this);
    Action7 = new TAction(QStringLiteral("Action7"), QStringLiteral("window"), tr("FullScreen"), this);
    Action9 = new TAction(QStringLiteral("Action9"), QStringLiteral("button"), tr("main"), this);
    Action8 = new TAction(QStringLiteral("Action8"), QStringLiteral("button"), tr("Repeat"), this);
    Action10 = new TAction(QStringLiteral("Action10"), QStringLiteral("button"), tr("Reset"), this);

    for (TAction *checkable : {Action2, Action3, Action6, Action8})
        checkable->setShowsCheckMark(true);

    Action4->bindButton(SpeedButton3);
    Action5->bindButton(SpeedButton4);
    Action9->bindButton(SpeedButton2);
    connect(Switch1, &QAbstractButton::clicked, Action8, &TAction::Execute);
}

void TForm2::buildMenus()
{
    QMenuBar *MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The window keeps its own menu bar; a desktop-wide one would move it out of the window.
    MainMenu1->setNativeMenuBar(false);

    MenuItem1 = MainMenu1->addMenu(tr("File"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    MenuItem2 = addBoundItem(MenuItem1, QStringLiteral("MenuItem2"), Action1);
    OpenAddressItem = addPlainItem(MenuItem1, QStringLiteral("OpenAddressItem"), tr("Open address…"));
    MenuItem21 = addSeparator(MenuItem1, QStringLiteral("MenuItem21"));
    MenuItem3 = addPlainItem(MenuItem1, QStringLiteral("MenuItem3"), tr("End"));

    MenuItem4 = MainMenu1->addMenu(tr("Edit"));
    MenuItem4->setObjectName(QStringLiteral("MenuItem4"));
    MenuItem6 = addPlainItem(MenuItem4, QStringLiteral("MenuItem6"), tr("Start"));
    MenuItem7 = addPlainItem(MenuItem4, QStringLiteral("MenuItem7"), tr("Pause"));
    MenuItem26 = addBoundItem(MenuItem4, QStringLiteral("MenuItem26"), Action10);
    NextInFolder = addPlainItem(MenuItem4, QStringLiteral("NextInFolder"), tr("Next in folder"));
    PreviousInFolder
        = addPlainItem(MenuItem4, QStringLiteral("PreviousInFolder"), tr("Previous in folder"));
    m_folder = std::make_unique<FolderNavigation>(NextInFolder, PreviousInFolder);
    MenuItem20 = addSeparator(MenuItem4, QStringLiteral("MenuItem20"));
    MenuItem9 = addBoundItem(MenuItem4, QStringLiteral("MenuItem9"), Action4);
    MenuItem10 = addBoundItem(MenuItem4, QStringLiteral("MenuItem10"), Action5);
    MenuItem19 = addSeparator(MenuItem4, QStringLiteral("MenuItem19"));
    MenuItem25 = addBoundItem(MenuItem4, QStringLiteral("MenuItem25"), Action8);
    MuteItem = addPlainItem(MenuItem4, QStringLiteral("MuteItem"), tr("Mute"));
    MuteItem->setCheckable(true);
    MenuItem4->addSeparator()->setObjectName(QStringLiteral("SnapshotSeparator"));
    SnapshotItem = addPlainItem(MenuItem4, QStringLiteral("SnapshotItem"), tr("Snapshot"));

    MenuItem11 = MainMenu1->addMenu(tr("Window"));
    MenuItem11->setObjectName(QStringLiteral("MenuItem11"));
    MenuItem12 = addBoundItem(MenuItem11, QStringLiteral("MenuItem12"), Action6);
    MenuItem13 = addBoundItem(MenuItem11, QStringLiteral("MenuItem13"), Action7);

    MenuItem24 = MainMenu1->addMenu(tr("Panel"));
    MenuItem24->setObjectName(QStringLiteral("MenuItem24"));
    MenuItem5 = addBoundItem(MenuItem24, QStringLiteral("MenuItem5"), Action2);
    MenuItem8 = addBoundItem(MenuItem24, QStringLiteral("MenuItem8"), Action3);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItem14 = addBoundItem(PopupMenu1, QStringLiteral("MenuItem14"), Action7);
    MenuItem15 = addBoundItem(PopupMenu1, QStringLiteral("MenuItem15"), Action6);
    MenuItem16 = addSeparator(PopupMenu1, QStringLiteral("MenuItem16"));
    MenuItem17 = addBoundItem(PopupMenu1, QStringLiteral("MenuItem17"), Action2);
    MenuItem18 = addBoundItem(PopupMenu1, QStringLiteral("MenuItem18"), Action3);
    MenuItem22 = addSeparator(PopupMenu1, QStringLiteral("MenuItem22"));
    MenuItem23 = addBoundItem(PopupMenu1, QStringLiteral("MenuItem23"), Action8);
    PopupMenu1->addAction(MuteItem);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("FolderSeparator"));
    PopupMenu1->addAction(NextInFolder);
    PopupMenu1->addAction(PreviousInFolder);
    PopupMenu1->addAction(SnapshotItem);

    // The media's tracks, after every entry above; one menu of each, shown in both places.
    AudioMenu = MainMenu1->addMenu(tr("Audio"));
    AudioMenu->setObjectName(QStringLiteral("AudioMenu"));
    SubtitlesMenu = MainMenu1->addMenu(tr("Subtitles"));
    SubtitlesMenu->setObjectName(QStringLiteral("SubtitlesMenu"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("TrackMenusSeparator"));
    PopupMenu1->addMenu(AudioMenu);
    PopupMenu1->addMenu(SubtitlesMenu);
    ChaptersMenu = MainMenu1->addMenu(tr("Chapters"));
    ChaptersMenu->setObjectName(QStringLiteral("ChaptersMenu"));
    PopupMenu1->addMenu(ChaptersMenu);
    m_chapters = std::make_unique<ChapterList>(ChaptersMenu, ChapterTicks1);
    m_trackMenus = std::make_unique<TrackMenus>(AudioMenu, SubtitlesMenu);
    // Once the film's marked track is known, the menus' refresh shows it.
    m_markedSubtitle = std::make_unique<MarkedSubtitle>(this, [this] { FmxPasLibVlcPlayer1MediaPlayerTracksChanged(); });
    buildVideoMenu();
    buildSoundEntries();
    RefreshTrackMenus();
}

QFileDialog *TForm2::openDialog()
{
    // Made at its first use, not with the window: a dialog takes the desktop's own form only when
    // the platform theme knows it by then, and the XDG portal's theme learns that from the portal
    // over D-Bus once the event loop runs.
    if (!OpenDialog1)
        OpenDialog1 = newFileDialog(QStringLiteral("OpenDialog1"));
    startWithNoName(OpenDialog1);
    return OpenDialog1;
}

QFileDialog *TForm2::subtitleDialog()
{
    if (!SubtitleDialog) {
        SubtitleDialog = newFileDialog(QStringLiteral("SubtitleDialog"));
        SubtitleDialog->setWindowTitle(tr("Open subtitle file"));
        QStringList patterns;
        for (const QString &suffix : TrackMenus::subtitleSuffixes())
            patterns << QStringLiteral("*.") + suffix;
        SubtitleDialog->setNameFilters({tr("Subtitles (%1)").arg(patterns.join(u' ')),
            tr("All files (*)")});
    }
    startWithNoName(SubtitleDialog);
    return SubtitleDialog;
}

QFileDialog *TForm2::newFileDialog(const QString &name)
{
    // Qt's own dialog reads what it showed last from the settings file that every Qt program
    // shares (~/.config/QtProject.conf) and writes it back as it goes (history=, lastVisited=); quorin
    // remembers nothing. Those settings lie in a folder that cannot exist: /dev/null is no folder,
    // so the file is neither read nor written. The window itself keeps no settings.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    auto *dialog = new QFileDialog(this);
    dialog->setObjectName(name);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // The desktop's own dialog, through Qt's platform theme (GTK, KDE or the XDG portal, which also
    // reaches files outside a sandbox); QUORIN_FILE_DIALOG=qt asks for Qt's own, alike everywhere.
    if (qEnvironmentVariable("QUORIN_FILE_DIALOG") == QLatin1String("qt"))
        dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Qt's own dialog completes a typed name in a pop-up window of its own: Enter accepts the
    // dialog but would leave that pop-up over the video.
    connect(dialog, &QDialog::finished, dialog, [dialog] {
        for (QCompleter *completer : dialog->findChildren<QCompleter *>()) {
            if (completer->popup())
                completer->popup()->hide();
        }
    });
    return dialog;
}

void TForm2::startWithNoName(QFileDialog *dialog)
{
    // Each opening of Qt's own dialog starts with an empty name field: a name typed then is not
    // added to the last one.
    if (dialog->isVisible())
        return;
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->clear();
}
