/*
 * Answers the desktop's questions about the application mostly with fixed values, and hands Raise
 * and Quit straight to the window through the service's target.
 */
#include "mpris/MprisRoot.h"

#include "platform/desktop/DesktopMimeTypes.h"
#include "mpris/MprisService.h"
#include "mpris/MprisTarget.h"
#include "mpris/MprisValues.h"

namespace quorin {

MprisRoot::MprisRoot(MprisService *service)
    : QDBusAbstractAdaptor(service)
    , m_service(service)
{
}

QString MprisRoot::identity() const
{
    return QStringLiteral("quorin");
}

QString MprisRoot::desktopEntry() const
{
    return QStringLiteral("io.github.quorin");
}

QStringList MprisRoot::supportedUriSchemes() const
{
    return mpris::supportedUriSchemes();
}

QStringList MprisRoot::supportedMimeTypes() const
{
    // The types stand in one string with ";" between them; dropping empty parts keeps a closing
    // ";" from adding an empty type.
    return QString::fromLatin1(desktopEntryMimeTypes).split(u';', Qt::SkipEmptyParts);
}

void MprisRoot::Raise()
{
    m_service->target().raise();
}

void MprisRoot::Quit()
{
    m_service->target().quit();
}

} // namespace quorin
