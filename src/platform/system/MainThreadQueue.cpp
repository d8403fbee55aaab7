#include "platform/system/MainThreadQueue.h"

#include <QMetaObject>
#include <QThread>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define QUORIN_TSAN_NOTES 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#include <sanitizer/tsan_interface.h>
#define QUORIN_TSAN_NOTES 1
#endif
#endif

namespace quorin {

namespace {

// Qt's event queue and its call objects are guarded by futexes and atomics inside Qt, which
// ThreadSanitizer does not see, so it would take every posted step for a race between the thread
// that posts it, the thread that runs it and whichever of them frees it last. Qt does order
// these; the notes tell the sanitizer so. Nothing in other builds.
#ifdef QUORIN_TSAN_NOTES
char postedSteps;
void noteHandedOver()
{
    __tsan_release(&postedSteps);
}
void noteTakenOver()
{
    __tsan_acquire(&postedSteps);
}
#else
void noteHandedOver() {}
void noteTakenOver() {}
#endif

// The functor that travels through the queue. Its move into Qt's call object is the sender's last
// write to it, so the note is made there rather than before the call that posts it; the thread
// that runs it hands it back for the release that either thread may make.
class PostedStep final
{
public:
    explicit PostedStep(std::function<void()> step)
        : m_step(std::move(step))
    {
        noteHandedOver();
    }
    PostedStep(PostedStep &&other) noexcept
        : m_step(std::move(other.m_step))
    {
        noteHandedOver();
    }
    PostedStep(const PostedStep &other)
        : m_step(other.m_step)
    {
        noteHandedOver();
    }
    PostedStep &operator=(const PostedStep &) = delete;
    PostedStep &operator=(PostedStep &&) = delete;
    ~PostedStep() { noteTakenOver(); }

    void operator()() const
    {
        noteTakenOver();
        m_step();
        noteHandedOver();
    }

private:
    std::function<void()> m_step;
};

} // namespace

void forceQueueStep(QObject *context, std::function<void()> step)
{
    if (!context || !step)
        return;
    QMetaObject::invokeMethod(context, PostedStep(std::move(step)), Qt::QueuedConnection);
}

} // namespace quorin
