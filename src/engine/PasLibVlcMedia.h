#pragma once

#include "engine/LibVlcHandles.h"

#include <QString>

class TPasLibVlc;

// A media of the engine: an address (a name with a scheme, "http://…", "file:…") is opened as a
// location, anything else as a path. MD() is null when the engine has not started or refuses the
// source.
class TPasLibVlcMedia final
{
public:
    TPasLibVlcMedia(TPasLibVlc *vlc, const QString &mrl);
    ~TPasLibVlcMedia() = default;
    Q_DISABLE_COPY_MOVE(TPasLibVlcMedia)

    libvlc_media_t *MD() const { return m_media.get(); }

    static bool namesExistingFile(const QString &mrl);

private:
    quorin::LibVlcMediaPtr m_media;
};
