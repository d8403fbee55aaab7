#pragma once

#include <QTimer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QSlider;
class QToolButton;
class TComboTrackBar;

// In full screen: a bar over the bottom of the video with the seek bar, the times, back,
// play/pause, forward and the volume, shown while the pointer moves and hidden, with the pointer,
// hideAfterMs after it stops. Each of its controls mirrors the panel's own and acts through it, so
// the panel's handlers run: the panel itself stays hidden in full screen. A window of its own over
// the video, as the notices are: the engine's picture is a native window of its own below it.
class FullScreenBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FullScreenBar)

public:
    struct PanelControls {
        QSlider *seekBar;
        QLabel *elapsed;
        QLabel *total;
        QAbstractButton *back;
        QAbstractButton *playPause;
        QAbstractButton *forward;
        TComboTrackBar *volume;
    };

    static constexpr int hideAfterMs = 2000;

    FullScreenBar(QWidget *video, const PanelControls &panel);

    // The window went into full screen or left it: the bar waits for the pointer, or goes.
    void setActive(bool fullScreen);
    bool isActive() const { return m_active; }
    // The pointer moved over the video or the bar: the bar shows, and hides again once it rests.
    void pointerMoved();
    // The play button shows what it does: pause while the media plays, play otherwise.
    void setPlaying(bool playing);

    QSlider *seekBar() const { return m_seek; }
    QSlider *volume() const { return m_volume; }
    QLabel *times() const { return m_times; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void place();
    void rest();
    void showTimes();

    QWidget *m_video;
    PanelControls m_panel;
    QSlider *m_seek;
    QLabel *m_times;
    QToolButton *m_back;
    QToolButton *m_playPause;
    QToolButton *m_forward;
    QSlider *m_volume;
    QTimer m_idle;
    QTimer m_clock;
    bool m_active = false;
};
