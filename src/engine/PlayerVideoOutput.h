#pragma once

#include "engine/LibVlcHandles.h"

#include <QStringList>

#include <memory>

class QWidget;
class TPasLibVlc;

namespace quorin {

class OpenGlRendererProbe;
enum class VideoOutput;

// How the visible player's engine draws into its window. The output is chosen while the window is
// being built (QUORIN_VOUT, a GPU device, or the OpenGL renderer read meanwhile on a thread of its
// own) and applied before the engine starts; the engine player is made to draw into the window,
// and what the engine reports of the first media goes into the start's timeline.
class PlayerVideoOutput final
{
    Q_DISABLE_COPY_MOVE(PlayerVideoOutput)

public:
    // Adds the output's options to `vlc`, or starts reading the renderer to choose it.
    explicit PlayerVideoOutput(TPasLibVlc &vlc);
    ~PlayerVideoOutput();

    // The engine player, drawing into `window` with the engine's input off; null when the engine
    // cannot start.
    LibVlcPlayerPtr makePlayer(QWidget &window);

    // The engine options that give the output chosen; none for the engine's default.
    static QStringList videoOutputOptions(VideoOutput output);

private:
    void addVideoOutputOptions(VideoOutput output);
    // Adds the options for the probed renderer once, before the engine starts.
    void applyProbedVideoOutput();
    static void watchStartInTimeline(libvlc_media_player_t *player);

    TPasLibVlc &m_vlc;
    std::unique_ptr<OpenGlRendererProbe> m_rendererProbe;
};

} // namespace quorin
