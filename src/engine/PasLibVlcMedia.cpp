#include "engine/PasLibVlcMedia.h"

#include "engine/PasLibVlc.h"
#include "platform/sources/SecretText.h"
#include "platform/sources/SourceNames.h"

#include <QFileInfo>

bool TPasLibVlcMedia::namesExistingFile(const QString &mrl)
{
    if (mrl.isEmpty())
        return false;
    const QFileInfo info(mrl);
    return info.exists() && !info.isDir();
}

bool TPasLibVlcMedia::opensAsPath(const QString &mrl)
{
    return namesExistingFile(mrl) || !quorin::isAddress(mrl);
}

quorin::EngineDoor::Admission TPasLibVlcMedia::admit(const QString &mrl)
{
    return quorin::EngineDoor::Admission(opensAsPath(mrl) ? std::string("file://") : mrl.toStdString());
}

std::string TPasLibVlcMedia::doorKind(const QString &mrl)
{
    return opensAsPath(mrl) ? std::string("file") : quorin::EngineDoor::schemeOf(mrl.toStdString());
}

TPasLibVlcMedia::TPasLibVlcMedia(TPasLibVlc *vlc, const QString &mrl)
{
    libvlc_instance_t *instance = vlc ? vlc->Handle() : nullptr;
    if (!instance)
        return;
    const QByteArray utf8 = mrl.toUtf8();
    // The engine quotes parts of the address in its log without the scheme: the log takes out
    // what it holds of the user's secrets.
    quorin::rememberUserInfo(mrl);
    // A name without a scheme is no address: handed over as a location, the engine tries every
    // access module on it, and one of them has crashed the engine doing so. As a path it simply
    // fails to open.
    m_admission = admit(mrl);
    if (opensAsPath(mrl))
        m_media.reset(libvlc_media_new_path(instance, utf8.constData()));
    else
        m_media.reset(libvlc_media_new_location(instance, utf8.constData()));
}
