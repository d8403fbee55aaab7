#pragma once

#include <QString>

#include <vlc/vlc.h>

namespace quorin {

// The picture's brightness, contrast, saturation, hue and gamma, in the engine's own units; the
// defaults leave the picture as decoded (and the engine's adjust filter off).
struct PictureAdjustments {
    float brightness = 1.0F; // 0 to 2
    float contrast = 1.0F; // 0 to 2
    float saturation = 1.0F; // 0 to 3
    float hue = 0.0F; // degrees, -180 to 180
    float gamma = 1.0F; // 0.01 to 10
    bool isNeutral() const { return *this == PictureAdjustments {}; }
    friend bool operator==(const PictureAdjustments &, const PictureAdjustments &) = default;
};

// How the picture is shown: its shape (empty: the stream's own), what is cut away to fit a shape
// (empty: nothing), its zoom (0: fitted to the video area), deinterlacing (empty: the engine's
// own choice by the stream's flags, which the engine cannot be given back once another was made;
// "off"; or one of deinterlaceModes()) and its adjustments.
// The engine keeps each on the player: a later media plays with them too.
struct PictureSettings {
    QString aspectRatio;
    QString crop;
    float zoom = 0.0F;
    QString deinterlace;
    PictureAdjustments adjustments;
    friend bool operator==(const PictureSettings &, const PictureSettings &) = default;
};

// The shapes offered for the picture and for cropping, as people write them ("2.35:1"), and as
// the engine takes them: in whole numbers ("235:100"; it ignores "2.35:1").
const QStringList &pictureRatios();
QString engineRatio(const QString &ratio);
// The engine's deinterlacing filters, by the names it takes.
const QStringList &deinterlaceModes();

// Each applies at once to the playing picture, and to what the player shows later; nothing
// without a player.
void setAspectRatio(libvlc_media_player_t *player, const QString &ratio);
void setCrop(libvlc_media_player_t *player, const QString &ratio);
void setZoom(libvlc_media_player_t *player, float zoom);
void setDeinterlace(libvlc_media_player_t *player, const QString &mode);
void setAdjustments(libvlc_media_player_t *player, const PictureAdjustments &adjustments);
void applyPictureSettings(libvlc_media_player_t *player, const PictureSettings &settings);

} // namespace quorin
