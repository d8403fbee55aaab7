#pragma once

#include <QSlider>

// The seek bar: its values lie evenly along the whole groove that the style draws, a left click
// sets the value under the pointer and a drag follows the pointer from there, and the handle is
// drawn centred on its value's point (at the ends it stays within the bar). The preview's time,
// the chapters' ticks and a click thus agree with what the user points at.
class SeekBar final : public QSlider
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SeekBar)

public:
    explicit SeekBar(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void follow(int x);

    bool m_dragging = false;
};
