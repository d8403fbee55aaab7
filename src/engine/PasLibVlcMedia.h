#pragma once

#include "engine/LibVlcHandles.h"

#include <QString>

class TPasLibVlc;

// A media of the engine: an existing file is opened as a path, anything else as a location
// (an address). MD() is null when the engine has not started or refuses the source.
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
