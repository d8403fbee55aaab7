#pragma once

#include <QImage>
#include <QWidget>

// The last picture of a film that has ended, kept on screen over the video area. The engine keeps
// its video output window after the end but no longer draws into it: whatever covered it for a
// moment (a menu, a dialog) left a black hole there. This native window lies above the engine's,
// repaints as any widget does, and lets every pointer event and drop through to the video area.
class LastPicture final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LastPicture)

public:
    explicit LastPicture(QWidget *videoArea);

    // Takes what the screen shows of the video area now, and keeps showing it.
    void keepShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};
