#pragma once

#include <QString>
#include <QtGlobal>

#include <future>
#include <optional>

namespace quorin {

// Reads the name of the OpenGL renderer that serves the X display, on a thread of its own, so the
// answer is ready by the time the engine starts. It opens its own display connection and context
// and closes both; an empty name means no OpenGL could be set up.
class OpenGlRendererProbe final
{
    Q_DISABLE_COPY_MOVE(OpenGlRendererProbe)

public:
    OpenGlRendererProbe();
    ~OpenGlRendererProbe();

    // Waits for the probe once; later calls return the same name.
    QString renderer();

    static QString probeNow();

private:
    std::future<QString> m_pending;
    std::optional<QString> m_renderer;
};

} // namespace quorin
