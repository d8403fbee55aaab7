#pragma once

#include "engine/LibVlcHandles.h"
#include "engine/guard/EngineDoor.h"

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
    // The engine is given `mrl` as a path (a file's name, or a name without a scheme).
    static bool opensAsPath(const QString &mrl);
    // Lets the engine open the kind of `mrl` as this media does, for as long as the result lives.
    static quorin::EngineDoor::Admission admit(const QString &mrl);
    // The kind the engine opens `mrl` by, as the door judges it ("file" for a path).
    static std::string doorKind(const QString &mrl);

private:
    // Its kind may be opened by the engine for as long as this media lives.
    quorin::EngineDoor::Admission m_admission;
    quorin::LibVlcMediaPtr m_media;
};
