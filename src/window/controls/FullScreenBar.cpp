/*
 * Keeps a second set of controls in step with the panel's, and shows them over the video while the
 * pointer moves. Changes run both ways: the panel's signals update the copies with the copies' own
 * signals blocked, and the person's actions on the copies are passed to the panel's controls.
 * setActive() arms the bar, pointerMoved() shows it and restarts m_idle, and rest() hides it when
 * that timer runs out. m_clock refreshes the times only while the bar is shown.
 */
#include "window/controls/FullScreenBar.h"

#include "window/controls/MediaGlyphs.h"
#include "window/controls/SeekBar.h"
#include "window/controls/TComboTrackBar.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

namespace {

const QColor glyphColour(0xf0, 0xf0, 0xf0);

// Text, tool tip and names are copied once, here; later changes to the original do not reach the
// copy. A click goes through QAbstractButton::click(), which does nothing while the original is
// disabled.
QToolButton *mirrorButton(QWidget *parent, QAbstractButton *original, MediaGlyph glyph)
{
    auto *button = new QToolButton(parent);
    button->setText(original->text());
    // The panel's buttons show their text; over the video a picture says it.
    button->setIcon(mediaGlyph(glyph, glyphColour));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(original->toolTip());
    button->setAccessibleName(original->accessibleName().isEmpty() ? original->text() : original->accessibleName());
    button->setObjectName(QStringLiteral("FullScreen") + original->objectName());
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    // The panel's own button runs its handler.
    QObject::connect(button, &QToolButton::clicked, original, &QAbstractButton::click);
    return button;
}

} // namespace

FullScreenBar::FullScreenBar(QWidget *video, const PanelControls &panel)
    : QWidget(video, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus)
    , m_video(video)
    , m_panel(panel)
    , m_seek(new SeekBar(this))
    , m_times(new QLabel(this))
    , m_back(mirrorButton(this, panel.back, MediaGlyph::Back))
    , m_playPause(mirrorButton(this, panel.playPause, MediaGlyph::Play))
    , m_forward(mirrorButton(this, panel.forward, MediaGlyph::Forward))
    , m_volume(new QSlider(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("FullScreenBar"));
    // Showing the bar must not take the keyboard from the window below; the buttons and sliders
    // refuse focus for the same reason.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    // Dark, as the notices over the video are.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(20, 24, 28));
    colours.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    colours.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    setPalette(colours);
    setAutoFillBackground(true);

    // A seek bar as the panel's: its range, and a click that lands under the pointer.
    m_seek->setObjectName(QStringLiteral("FullScreenSeekBar"));
    m_seek->setAccessibleName(tr("Position"));
    // The range comes before the value, as a slider clamps to its range: in the default 0 to 99, a
    // value of 500 would end up as 99. The outgoing connection is made further down, so this first
    // value is not sent back to the panel.
    m_seek->setRange(panel.seekBar->minimum(), panel.seekBar->maximum());
    m_seek->setFocusPolicy(Qt::NoFocus);
    // QSlider ignores moves while no handle is pressed, so with tracking on they travel up to the
    // bar's mouseMoveEvent() and keep it shown.
    m_seek->setMouseTracking(true);
    m_seek->setValue(panel.seekBar->value());
    connect(panel.seekBar, &QSlider::rangeChanged, m_seek, &QSlider::setRange);
    connect(panel.seekBar, &QSlider::valueChanged, m_seek, [this](int value) {
        // Without the blocker, each step of playback would come back to the panel's bar through
        // the valueChanged connection below, as if the person had moved the handle.
        const QSignalBlocker quiet(m_seek);
        m_seek->setValue(value);
    });
    // Held here, held there: the panel's refresh leaves the handle under the pointer.
    connect(m_seek, &QSlider::sliderPressed, panel.seekBar, [this] { m_panel.seekBar->setSliderDown(true); });
    connect(m_seek, &QSlider::sliderReleased, panel.seekBar, [this] { m_panel.seekBar->setSliderDown(false); });
    connect(m_seek, &QSlider::valueChanged, panel.seekBar, [this](int value) { m_panel.seekBar->setValue(value); });

    m_times->setObjectName(QStringLiteral("FullScreenTimes"));
    m_volume->setObjectName(QStringLiteral("FullScreenVolume"));
    m_volume->setAccessibleName(tr("Volume"));
    m_volume->setRange(panel.volume->Min(), panel.volume->Max());
    m_volume->setFocusPolicy(Qt::NoFocus);
    m_volume->setMaximumWidth(120);
    m_volume->setValue(int(panel.volume->Value()));
    connect(panel.volume, &TComboTrackBar::Change, m_volume, [this] {
        // Blocked for the same reason as the seek bar: the panel's own change must not return to
        // it as a new setting.
        const QSignalBlocker quiet(m_volume);
        m_volume->setValue(int(m_panel.volume->Value()));
    });
    connect(m_volume, &QSlider::valueChanged, panel.volume, [this](int value) { m_panel.volume->setValue(value); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(m_back);
    layout->addWidget(m_playPause);
    layout->addWidget(m_forward);
    layout->addWidget(m_seek, 1);
    layout->addWidget(m_times);
    layout->addWidget(m_volume);

    m_idle.setSingleShot(true);
    m_idle.setInterval(hideAfterMs);
    connect(&m_idle, &QTimer::timeout, this, &FullScreenBar::rest);
    m_clock.setInterval(250);
    connect(&m_clock, &QTimer::timeout, this, &FullScreenBar::showTimes);
    hide();
}

void FullScreenBar::setActive(bool fullScreen)
{
    // Entering and leaving do the same: both timers stop, the bar hides, and the pointer that
    // rest() may have blanked comes back.
    m_active = fullScreen;
    m_idle.stop();
    m_clock.stop();
    hide();
    m_video->unsetCursor();
}

void FullScreenBar::pointerMoved()
{
    if (!m_active)
        return;
    m_video->unsetCursor();
    if (isHidden()) {
        // The times are filled in before place() asks for the size hint, so that the height and
        // the first picture match the current text.
        showTimes();
        place();
        show();
        raise();
        m_clock.start();
    }
    // Restarted at every move, so the wait counts from the last one: moves at 0 and 1500 ms hide
    // the bar at 3500 ms.
    m_idle.start();
}

void FullScreenBar::setPlaying(bool playing)
{
    m_playPause->setIcon(mediaGlyph(playing ? MediaGlyph::Pause : MediaGlyph::Play, glyphColour));
}

void FullScreenBar::mouseMoveEvent(QMouseEvent *event)
{
    pointerMoved();
    QWidget::mouseMoveEvent(event);
}

void FullScreenBar::place()
{
    const int height = sizeHint().height();
    // The bar is a top-level window, so its position must be global. Over a video 1080 pixels
    // high, a bar of 40 starts 1040 below the video's top edge.
    const QPoint bottomLeft = m_video->mapToGlobal(QPoint(0, m_video->height() - height));
    setGeometry(QRect(bottomLeft, QSize(m_video->width(), height)));
}

void FullScreenBar::rest()
{
    // Not while a handle is held.
    if (m_seek->isSliderDown() || m_volume->isSliderDown()) {
        // The timer is single-shot and has just run out; unless it is started again here, the bar
        // would stay up after the handle is let go with the pointer still.
        m_idle.start();
        return;
    }
    hide();
    m_clock.stop();
    m_video->setCursor(Qt::BlankCursor);
}

void FullScreenBar::showTimes()
{
    m_times->setText(m_panel.elapsed->text() + QStringLiteral(" / ") + m_panel.total->text());
}
