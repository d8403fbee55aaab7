// The Video menu: the picture's shape, crop, zoom, deinterlacing and adjustments, in the menu bar
// before Audio and in the pop-up menu.
#include "engine/PictureControls.h"
#include "window/TForm2.h"
#include "window/video/PictureAdjustDialog.h"
#include "window/video/VideoChoices.h"

#include <QMenu>
#include <QMenuBar>

void TForm2::buildVideoMenu()
{
    VideoMenu = new QMenu(tr("Video"), this);
    VideoMenu->setObjectName(QStringLiteral("VideoMenu"));
    // One QMenu hangs in both the bar and the pop-up, so its entries and checks are the same in
    // both. AudioMenu must exist by now, as its action marks the place.
    menuBar()->insertMenu(AudioMenu->menuAction(), VideoMenu);
    PopupMenu1->insertMenu(AudioMenu->menuAction(), VideoMenu);
    // Made before the calls below: they append to the same menu, so their order is the order of
    // the entries.
    m_video = std::make_unique<VideoChoices>(VideoMenu,
        [this](VideoChoices::Control control) { guarded([this, control] { PictureChoiceClick(control); }); });
    connect(m_video->adjustItem(), &QAction::triggered, this, [this] { guarded([this] { PictureAdjustClick(); }); });
    buildCreationChoices();
    buildTimeEntries();
    VideoMenu->addSeparator();
    QAction *information = VideoMenu->addAction(tr("Media information…"));
    information->setObjectName(QStringLiteral("MediaInfoItem"));
    connect(information, &QAction::triggered, this, [this] { guarded([this] { MediaInfoClick(); }); });
    // The engine keeps the choices on its player, which the first play makes: they are given to it
    // then, before its first picture.
    connect(FmxPasLibVlcPlayer1, &TFmxPasLibVlcPlayer::enginePlayerCreated, this, [this] {
        guarded([this] { quorin::applyPictureSettings(FmxPasLibVlcPlayer1->PlayerHandle(), m_video->settings()); });
    });
}

void TForm2::PictureChoiceClick(VideoChoices::Control control)
{
    libvlc_media_player_t *player = FmxPasLibVlcPlayer1->PlayerHandle();
    // The callback names only the control that changed. Its new value is read from here, so it has
    // to be stored before the callback runs.
    const quorin::PictureSettings &settings = m_video->settings();
    switch (control) {
    case VideoChoices::Control::AspectRatio:
        quorin::setAspectRatio(player, settings.aspectRatio);
        break;
    case VideoChoices::Control::Crop:
        quorin::setCrop(player, settings.crop);
        break;
    case VideoChoices::Control::Zoom:
        quorin::setZoom(player, settings.zoom);
        break;
    case VideoChoices::Control::Deinterlace:
        quorin::setDeinterlace(player, settings.deinterlace);
        break;
    }
}

void TForm2::PictureAdjustClick()
{
    // Created at the first use and kept, so the signal is connected once however often the entry
    // is chosen.
    if (!PictureAdjustDialog1) {
        PictureAdjustDialog1 = new PictureAdjustDialog(this);
        connect(PictureAdjustDialog1, &PictureAdjustDialog::adjustmentsChanged, this,
            [this](const quorin::PictureAdjustments &adjustments) {
                guarded([this, adjustments] {
                    // Stored as well as applied: an engine player created later gets its picture
                    // settings from m_video.
                    m_video->setAdjustments(adjustments);
                    quorin::setAdjustments(FmxPasLibVlcPlayer1->PlayerHandle(), adjustments);
                });
            });
    }
    // Loaded at each opening, so the dialog starts from the stored values.
    PictureAdjustDialog1->setAdjustments(m_video->settings().adjustments);
    // show() does not block, so the film's picture can change while the dialog is open; the next
    // two calls bring an already open dialog to the front.
    PictureAdjustDialog1->show();
    PictureAdjustDialog1->raise();
    PictureAdjustDialog1->activateWindow();
}
