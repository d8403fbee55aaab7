#pragma once

#include "engine/LibVlcHandles.h"

#include <QImage>

#include <functional>
#include <mutex>
#include <vector>

namespace quorin {

// Takes one player's decoded pictures straight from the engine, at a small size of its own, in
// place of a video output: no window is made, no file written and read back. It keeps the first
// picture shown after each `expect`, and nothing of any other.
//
// The engine calls in on its video thread, never while a player call of ours waits for that
// thread to end (stopping a player does): the callbacks touch only this object.
class DecodedPictures final
{
public:
    // The longer side of a picture as taken for the strip, which scales it down further.
    static constexpr unsigned stripSide = 256;
    // Beyond any video's size: pictures taken at their own.
    static constexpr unsigned fullSize = 16384;

    // Sets itself as `player`'s picture callbacks: it must outlive every use of the player. Each
    // picture is taken with its longer side at most `longestSide`.
    explicit DecodedPictures(libvlc_media_player_t *player, unsigned longestSide = stripSide);
    ~DecodedPictures() = default;
    Q_DISABLE_COPY_MOVE(DecodedPictures)

    // Forgets any picture kept, and keeps the next one shown, calling `onPicture` (on the
    // engine's thread) once it is there. Pictures just like `unlike` are passed over (counted in
    // `passedOver`, and `onPicture` called for them too).
    void expect(std::function<void()> onPicture, const QImage &unlike = {});
    // Keeps nothing more until the next `expect`.
    void ignore();
    bool hasPicture() const;
    // The picture kept, in the proportions of its stored pixels; null before one is shown.
    QImage picture() const;
    // Pictures like `unlike` shown since the latest `expect`.
    int passedOver() const;

    // The size asked of the engine for a video stored at `width` × `height`: the same
    // proportions, its longer side at most `longestSide`, never zero.
    static void fitSize(unsigned &width, unsigned &height, unsigned longestSide);

private:
    static unsigned setup(void **opaque, char *chroma, unsigned *width, unsigned *height, unsigned *pitches,
        unsigned *lines);
    static void cleanup(void *opaque);
    static void *lock(void *opaque, void **planes);
    static void display(void *opaque, void *picture);

    const unsigned m_longestSide;
    mutable std::mutex m_mutex;
    std::vector<uchar> m_buffer;
    int m_width = 0;
    int m_height = 0;
    bool m_wanted = false;
    QImage m_unlike;
    int m_passedOver = 0;
    QImage m_picture;
    std::function<void()> m_onPicture;
};

} // namespace quorin
