#include "engine/PlayerVideoOutput.h"

#include "engine/OpenGlRendererProbe.h"
#include "engine/PasLibVlc.h"
#include "engine/VideoOutputChoice.h"
#include "platform/system/StartTimeline.h"

#include <QWidget>

#include <atomic>

namespace quorin {

PlayerVideoOutput::PlayerVideoOutput(TPasLibVlc &vlc)
    : m_vlc(vlc)
{
#if defined(Q_OS_LINUX)
    // The renderer is read while the window is being built; the engine starts on the first play.
    if (const auto chosen = quorin::videoOutputOverride(qEnvironmentVariable("QUORIN_VOUT")))
        addVideoOutputOptions(*chosen);
    else if (!quorin::hasGpuDevice())
        // Without a GPU device OpenGL can only be drawn on the CPU: no need to load a whole OpenGL
        // driver (tens of MB that would stay in the process) to learn that.
        addVideoOutputOptions(quorin::VideoOutput::NoOpenGl);
    else
        m_rendererProbe = std::make_unique<quorin::OpenGlRendererProbe>();
#endif
}

PlayerVideoOutput::~PlayerVideoOutput() = default;

QStringList PlayerVideoOutput::videoOutputOptions(quorin::VideoOutput output)
{
    if (output == quorin::VideoOutput::EngineDefault)
        return {};
    // Without a GPU the OpenGL output costs several times the CPU of the X11 outputs, and its
    // software driver has crashed under a virtual X server. (Embedding in a window resets the
    // player's own choice of output, so the output is steered by taking OpenGL away.)
    return {QStringLiteral("--gl=none"), QStringLiteral("--gles2=none")};
}

void PlayerVideoOutput::addVideoOutputOptions(quorin::VideoOutput output)
{
    for (const QString &option : videoOutputOptions(output))
        m_vlc.AddOption(option);
}

void PlayerVideoOutput::applyProbedVideoOutput()
{
    if (!m_rendererProbe)
        return;
    addVideoOutputOptions(quorin::chooseVideoOutput({}, m_rendererProbe->renderer()));
    m_rendererProbe.reset();
}

LibVlcPlayerPtr PlayerVideoOutput::makePlayer(QWidget &window)
{
    applyProbedVideoOutput();
    quorin::startup::mark("video output chosen");
    libvlc_instance_t *instance = m_vlc.Handle();
    if (!instance)
        return {};
    quorin::startup::mark("engine instance made");
    LibVlcPlayerPtr player(libvlc_media_player_new(instance));
    if (!player)
        return {};
    quorin::startup::mark("engine player made");
    watchStartInTimeline(player.get());
    libvlc_video_set_mouse_input(player.get(), 0);
    libvlc_video_set_key_input(player.get(), 0);
#if defined(Q_OS_WIN)
    libvlc_media_player_set_hwnd(player.get(), reinterpret_cast<void *>(window.winId()));
#elif defined(Q_OS_MACOS)
    libvlc_media_player_set_nsobject(player.get(), reinterpret_cast<void *>(window.winId()));
#else
    libvlc_media_player_set_xwindow(player.get(), static_cast<uint32_t>(window.winId()));
#endif
    return player;
}

void PlayerVideoOutput::watchStartInTimeline(libvlc_media_player_t *player)
{
    if (!quorin::startup::enabled())
        return;
    // Only for the start's timeline: what the engine reports of the first media, once each.
    static std::atomic<int> reported{0};
    const auto onEvent = [](const libvlc_event_t *event, void *) {
        const auto once = [](int bit, const char *what) {
            if (!(reported.fetch_or(bit) & bit))
                quorin::startup::mark(what);
        };
        switch (event->type) {
        case libvlc_MediaPlayerOpening: once(1, "engine: opening"); break;
        case libvlc_MediaPlayerVout: once(2, "engine: video output made"); break;
        case libvlc_MediaPlayerPlaying: once(4, "engine: playing"); break;
        case libvlc_MediaPlayerTimeChanged: once(8, "engine: first time report"); break;
        default: break;
        }
    };
    libvlc_event_manager_t *events = libvlc_media_player_event_manager(player);
    for (const libvlc_event_type_t type : {libvlc_MediaPlayerOpening, libvlc_MediaPlayerVout, libvlc_MediaPlayerPlaying,
             libvlc_MediaPlayerTimeChanged})
        libvlc_event_attach(events, type, onEvent, nullptr);
}

} // namespace quorin
