/*
 * Shows a text in a window of its own near the video's top left corner and hides it by a timer.
 */
#include "window/controls/VideoNotice.h"

namespace {

constexpr int shownMs = 4000;

} // namespace

VideoNotice::VideoNotice(QWidget *video)
    : QLabel(video, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_video(video)
{
    setObjectName(QStringLiteral("VideoNotice"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMargin(8);
    setStyleSheet(QStringLiteral("background: rgba(20, 24, 28, 220); color: #f0f0f0; border-radius: 4px;"));
    m_hide.setSingleShot(true);
    connect(&m_hide, &QTimer::timeout, this, &QWidget::hide);
}

void VideoNotice::showNotice(const QString &text)
{
    setText(text);
    // A video 640 wide allows 608; a narrow one still allows 200, even past its edge.
    setMaximumWidth(qMax(200, m_video->width() - 32));
    adjustSize();
    move(m_video->mapToGlobal(QPoint(16, 16)));
    show();
    raise();
    // Starting a running timer begins it anew, so a second notice gets its full time.
    m_hide.start(shownMs);
}
