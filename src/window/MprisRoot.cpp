/*
 * Tells the bus who this application is and what it can open, and passes the raise and quit
 * commands to the window inside its guarded call.
 */
#include "window/MprisRoot.h"

#include "window/DesktopMimeTypes.h"
#include "window/MprisService.h"
#include "window/MprisValues.h"
#include "window/TForm2.h"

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
    // One string holds the types, separated by semicolons; skipping empty parts keeps a semicolon
    // at the end from adding an empty type.
    return QString::fromLatin1(desktopEntryMimeTypes).split(u';', Qt::SkipEmptyParts);
}

void MprisRoot::Raise()
{
    TForm2 *form = m_service->form();
    form->guarded([form] { form->raiseFromMediaControls(); });
}

void MprisRoot::Quit()
{
    TForm2 *form = m_service->form();
    form->guarded([form] { form->quitFromMediaControls(); });
}

} // namespace quorin
