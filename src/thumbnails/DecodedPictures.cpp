/*
 * Registers static callbacks with a libVLC player, which get this object back as their opaque
 * pointer. The engine calls setup to settle size and buffer, lock and display around each picture,
 * and cleanup at the end. display keeps a picture only while expect has armed it, and disarms once
 * it has kept one. A single mutex guards the buffer and this state between the engine's thread and
 * the callers.
 */
#include "thumbnails/DecodedPictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorin {

DecodedPictures::DecodedPictures(libvlc_media_player_t *player, unsigned longestSide)
    : m_longestSide(longestSide)
{
    if (!player)
        return;
    libvlc_video_set_callbacks(player, &DecodedPictures::lock, nullptr, &DecodedPictures::display, this);
    libvlc_video_set_format_callbacks(player, &DecodedPictures::setup, &DecodedPictures::cleanup);
}

void DecodedPictures::expect(std::function<void()> onPicture, const QImage &unlike)
{
    const std::lock_guard lock(m_mutex);
    m_picture = QImage();
    m_onPicture = std::move(onPicture);
    m_wanted = true;
    m_unlike = unlike;
    m_passedOver = 0;
}

void DecodedPictures::ignore()
{
    const std::lock_guard lock(m_mutex);
    // A picture already kept stays readable through picture().
    m_wanted = false;
    m_onPicture = nullptr;
}

bool DecodedPictures::hasPicture() const
{
    const std::lock_guard lock(m_mutex);
    return !m_picture.isNull();
}

QImage DecodedPictures::picture() const
{
    const std::lock_guard lock(m_mutex);
    return m_picture;
}

int DecodedPictures::passedOver() const
{
    const std::lock_guard lock(m_mutex);
    return m_passedOver;
}

void DecodedPictures::fitSize(unsigned &width, unsigned &height, unsigned longestSide)
{
    width = std::max(width, 1U);
    height = std::max(height, 1U);
    const unsigned longer = std::max(width, height);
    if (longer <= longestSide)
        return;
    // For a limit of 256, 1920 × 1080 becomes 256 × 144. The lower clamp matters for extreme
    // shapes: 10000 × 10 would round to a height of 0 and gets 1.
    const double scale = double(longestSide) / double(longer);
    width = std::clamp(unsigned(std::lround(width * scale)), 1U, longestSide);
    height = std::clamp(unsigned(std::lround(height * scale)), 1U, longestSide);
}

unsigned DecodedPictures::setup(
    void **opaque, char *chroma, unsigned *width, unsigned *height, unsigned *pitches, unsigned *lines)
{
    auto *self = static_cast<DecodedPictures *>(*opaque);
    // The engine scales and converts each picture to 32-bit RGB at this size itself.
    std::memcpy(chroma, "RV32", 4);
    fitSize(*width, *height, self->m_longestSide);
    pitches[0] = *width * 4;
    lines[0] = *height;
    const std::lock_guard lock(self->m_mutex);
    self->m_width = int(*width);
    self->m_height = int(*height);
    // Four bytes a pixel without row padding, the same stride display gives its QImage: 256 × 144
    // takes 1024 × 144 = 147456 bytes.
    self->m_buffer.assign(std::size_t(pitches[0]) * lines[0], 0);
    return 1;
}

void DecodedPictures::cleanup(void *opaque)
{
    auto *self = static_cast<DecodedPictures *>(opaque);
    const std::lock_guard lock(self->m_mutex);
    self->m_buffer.clear();
    self->m_buffer.shrink_to_fit();
    self->m_width = 0;
    self->m_height = 0;
}

void *DecodedPictures::lock(void *opaque, void **planes)
{
    // One buffer is enough: the engine copies a picture into it and shows it on the same thread.
    auto *self = static_cast<DecodedPictures *>(opaque);
    const std::lock_guard lock(self->m_mutex);
    planes[0] = self->m_buffer.data();
    return nullptr;
}

void DecodedPictures::display(void *opaque, void * /*picture*/)
{
    auto *self = static_cast<DecodedPictures *>(opaque);
    std::function<void()> onPicture;
    {
        const std::lock_guard lock(self->m_mutex);
        if (!self->m_wanted || self->m_buffer.empty())
            return;
        // This image only wraps m_buffer, which the next picture overwrites; hence the deep copy
        // below for the one that is kept.
        const QImage shown(self->m_buffer.data(), self->m_width, self->m_height, self->m_width * 4,
            QImage::Format_RGB32);
        if (!self->m_unlike.isNull() && shown == self->m_unlike) {
            ++self->m_passedOver;
            // Copied, not moved: the wait goes on, and the callback is needed again for the next
            // picture.
            onPicture = self->m_onPicture;
        } else {
            self->m_picture = shown.copy();
            self->m_wanted = false;
            onPicture = std::move(self->m_onPicture);
            self->m_onPicture = nullptr;
        }
    }
    // Called with the mutex released, since it is not recursive: a callback that asks for
    // picture() or calls expect() would otherwise deadlock.
    if (onPicture)
        onPicture();
}

} // namespace quorin
