/*
 * Places a frameless picture-and-time window above a point and fits it to that point's screen. The
 * constructor builds the labels once; each showAt call refills, resizes and moves the same window.
 */
#include "window/controls/SeekPreviewTip.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Between the tip and the pointer, so that the pointer never covers the picture.
constexpr int gap = 8;

} // namespace

SeekPreviewTip::SeekPreviewTip(QWidget *parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_picture(new QLabel(this))
    , m_time(new QLabel(this))
{
    setObjectName(QStringLiteral("SeekPreview"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral("SeekPreviewTip { background: black; border: 1px solid #808080; }"
                                 "QLabel { color: white; background: black; }"));
    m_time->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_picture);
    layout->addWidget(m_time);
}

void SeekPreviewTip::showAt(const QImage &picture, const QString &time, QPoint pointer)
{
    // Kept beside the label's pixmap so that picture() can hand back the image as it was given.
    m_shown = picture;
    m_picture->setPixmap(QPixmap::fromImage(picture));
    m_time->setText(time);
    // The new size has to be settled before the position, which is reckoned from width() and
    // height().
    adjustSize();
    QPoint at(pointer.x() - width() / 2, pointer.y() - height() - gap);
    if (const QScreen *screen = QGuiApplication::screenAt(pointer)) {
        const QRect area = screen->availableGeometry();
        // On an area from 0 to 1919 a tip 200 wide has its left edge held between 0 and 1719.
        at.setX(qBound(area.left(), at.x(), area.right() - width()));
        at.setY(qMax(area.top(), at.y()));
    }
    move(at);
    show();
}

QString SeekPreviewTip::time() const
{
    return m_time->text();
}
