#pragma once

#include <QFrame>

class QLabel;

// The small picture with its time that floats above the seek bar while the pointer rests on it.
// A tool tip window: it never takes the focus or the pointer.
class SeekPreviewTip final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SeekPreviewTip)

public:
    explicit SeekPreviewTip(QWidget *parent);

    // Shows `picture` and `time` with the tip's lower middle just above `pointer` (global
    // coordinates), kept on the pointer's screen.
    void showAt(const QImage &picture, const QString &time, QPoint pointer);
    const QImage &picture() const { return m_shown; }
    QString time() const;

private:
    QLabel *m_picture;
    QLabel *m_time;
    QImage m_shown;
};
