#include "window/controls/LastPicture.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

LastPicture::LastPicture(QWidget *videoArea)
    : QWidget(videoArea)
{
    setObjectName(QStringLiteral("LastPicture"));
    // Only a window of its own can lie above the engine's, which is a native child of the area.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(videoArea->rect());
    videoArea->installEventFilter(this);
    hide();
}

void LastPicture::keepShown()
{
    QWidget *area = parentWidget();
    QScreen *screen = area->screen() ? area->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QPoint origin = area->mapToGlobal(QPoint(0, 0));
    m_picture = screen->grabWindow(0, origin.x(), origin.y(), area->width(), area->height()).toImage();
    if (m_picture.isNull())
        return;
    setGeometry(area->rect());
    show();
    // The pointer reaches the video area through it, at the X server too.
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowTransparentForInput);
    raise();
}

bool LastPicture::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void LastPicture::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.isNull())
        return;
    // Letterboxed as the video was, whatever size the area has now.
    const QSize shown = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}
