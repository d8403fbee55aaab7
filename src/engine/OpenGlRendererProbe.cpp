/*
 * Finds out which OpenGL renderer EGL offers by making a throwaway context and asking it for its
 * name. The constructor starts probeNow() on another thread, and renderer() collects the result
 * and keeps it. Each EGL step that fails leads to an empty name.
 */
#include "engine/OpenGlRendererProbe.h"

#if defined(QUORIN_HAVE_EGL)
#include <EGL/egl.h>
#endif

namespace quorin {

OpenGlRendererProbe::OpenGlRendererProbe()
    : m_pending(std::async(std::launch::async, &OpenGlRendererProbe::probeNow))
{
}

OpenGlRendererProbe::~OpenGlRendererProbe()
{
    // The thread holds a display connection: let it finish rather than leave it running.
    if (m_pending.valid())
        m_pending.wait();
}

QString OpenGlRendererProbe::renderer()
{
    // A future gives up its value only once and is invalid afterwards, so the answer is kept. An
    // empty name is also an answer and is not asked for again.
    if (!m_renderer)
        m_renderer = m_pending.valid() ? m_pending.get() : QString();
    return *m_renderer;
}

#if defined(QUORIN_HAVE_EGL)

namespace {

constexpr unsigned int glRendererName = 0x1F01; // GL_RENDERER

// Desktop OpenGL on the default (X11) display, as the engine's OpenGL output would use it.
QString rendererOf(EGLDisplay display)
{
    // The bound API decides what kind of context eglCreateContext makes, so this has to come
    // first.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
        return {};
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &configs) != EGL_TRUE || configs < 1)
        return {};
    // A one-pixel offscreen surface is enough to make the context current without a window.
    const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    const EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE)
        return {};
    QString name;
    const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context != EGL_NO_CONTEXT) {
        if (eglMakeCurrent(display, surface, surface, context) == EGL_TRUE) {
            using GetString = const unsigned char *(*)(unsigned int);
            const auto getString = reinterpret_cast<GetString>(eglGetProcAddress("glGetString"));
            // The string belongs to OpenGL, so it is copied while the context is still current.
            if (const unsigned char *text = getString ? getString(glRendererName) : nullptr)
                name = QString::fromLatin1(reinterpret_cast<const char *>(text));
            // EGL puts off destroying a context or surface that is current, so both are unbound
            // before they are destroyed.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(display, context);
    }
    eglDestroySurface(display, surface);
    return name;
}

} // namespace

QString OpenGlRendererProbe::probeNow()
{
    const EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY)
        return {};
    QString name;
    if (eglInitialize(display, nullptr, nullptr) == EGL_TRUE) {
        name = rendererOf(display);
        eglTerminate(display);
    }
    // Drops the EGL state held for the calling thread, including the API binding, even when
    // initialization failed.
    eglReleaseThread();
    return name;
}

#else

QString OpenGlRendererProbe::probeNow()
{
    return {};
}

#endif

} // namespace quorin
