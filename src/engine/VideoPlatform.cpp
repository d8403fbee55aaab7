#include "engine/VideoPlatform.h"

#include <QCoreApplication>
#include <QtGlobal>

#if defined(QUORIN_HAVE_X11)
#include <X11/Xlib.h>
#endif

namespace quorin {

void prepareVideoPlatform()
{
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
#endif
#if defined(QUORIN_HAVE_X11)
    XInitThreads();
#endif
    // Only the video widget needs a native window; its siblings stay ordinary widgets.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
}

} // namespace quorin
