/*
 * Turns picture settings into calls on the engine's player, each wrapped so that a missing player
 * is quietly skipped. applyPictureSettings() sends a whole set through the single setters; shape
 * and crop both pass through setOrReset(), which rewrites decimal ratios with engineRatio() and
 * turns an empty value into a reset. No state is kept here, so what was set before lives on the
 * player alone.
 */
#include "engine/PictureControls.h"

#include <QStringList>

namespace quorin {

namespace {

// The engine takes NULL for "the stream's own".
void setOrReset(libvlc_media_player_t *player, const QString &value, void (*set)(libvlc_media_player_t *, const char *))
{
    // Held in a local because the pointer passed to the engine points into it and has to stay
    // valid through the call.
    const QByteArray text = engineRatio(value).toUtf8();
    set(player, value.isEmpty() ? nullptr : text.constData());
}

} // namespace

const QStringList &pictureRatios()
{
    static const QStringList ratios = {QStringLiteral("16:9"), QStringLiteral("4:3"), QStringLiteral("1:1"),
        QStringLiteral("16:10"), QStringLiteral("2.35:1")};
    return ratios;
}

// Ratios without a decimal point before the colon come back unchanged, so "16:9", an empty string
// and "1:2.35" all pass straight through.
QString engineRatio(const QString &ratio)
{
    const qsizetype colon = ratio.indexOf(u':');
    const qsizetype point = ratio.indexOf(u'.');
    if (colon < 0 || point < 0 || point > colon)
        return ratio;
    // "2.35:1" is 235:100.
    const qsizetype decimals = colon - point - 1;
    // For "2.35:1" the point is at 1 and the colon at 4, which makes two decimals: the left side
    // loses its point and becomes "235", the right side gains two zeros and becomes "100".
    QString whole = ratio.left(colon);
    whole.remove(point, 1);
    QString scale = ratio.mid(colon + 1);
    scale.append(QString(decimals, u'0'));
    return whole + u':' + scale;
}

const QStringList &deinterlaceModes()
{
    static const QStringList modes = {QStringLiteral("blend"), QStringLiteral("bob"), QStringLiteral("discard"),
        QStringLiteral("linear"), QStringLiteral("mean"), QStringLiteral("x"), QStringLiteral("yadif"),
        QStringLiteral("yadif2x"), QStringLiteral("phosphor"), QStringLiteral("ivtc")};
    return modes;
}

void setAspectRatio(libvlc_media_player_t *player, const QString &ratio)
{
    if (player)
        setOrReset(player, ratio, libvlc_video_set_aspect_ratio);
}

void setCrop(libvlc_media_player_t *player, const QString &ratio)
{
    if (player)
        setOrReset(player, ratio, libvlc_video_set_crop_geometry);
}

void setZoom(libvlc_media_player_t *player, float zoom)
{
    if (player)
        libvlc_video_set_scale(player, zoom);
}

// A mode that is neither "off" nor in deinterlaceModes(), the empty one included, leaves the
// player as it is.
void setDeinterlace(libvlc_media_player_t *player, const QString &mode)
{
    if (!player)
        return;
    // The engine's own choice (by the stream's flags) cannot be asked for again: it ignores "auto".
    if (mode == QLatin1String("off"))
        libvlc_video_set_deinterlace(player, nullptr);
    else if (deinterlaceModes().contains(mode))
        libvlc_video_set_deinterlace(player, mode.toLatin1().constData());
}

void setAdjustments(libvlc_media_player_t *player, const PictureAdjustments &adjustments)
{
    if (!player)
        return;
    // The filter costs a copy of every picture: it runs only while something is changed.
    if (adjustments.isNeutral()) {
        libvlc_video_set_adjust_int(player, libvlc_adjust_Enable, 0);
        return;
    }
    // The filter is enabled last, so it comes on with all five values already set.
    libvlc_video_set_adjust_float(player, libvlc_adjust_Brightness, adjustments.brightness);
    libvlc_video_set_adjust_float(player, libvlc_adjust_Contrast, adjustments.contrast);
    libvlc_video_set_adjust_float(player, libvlc_adjust_Saturation, adjustments.saturation);
    libvlc_video_set_adjust_float(player, libvlc_adjust_Hue, adjustments.hue);
    libvlc_video_set_adjust_float(player, libvlc_adjust_Gamma, adjustments.gamma);
    libvlc_video_set_adjust_int(player, libvlc_adjust_Enable, 1);
}

void applyPictureSettings(libvlc_media_player_t *player, const PictureSettings &settings)
{
    // These three are sent even at their defaults: an empty shape or crop and a zoom of 0 undo
    // what an earlier media left on the player.
    setAspectRatio(player, settings.aspectRatio);
    setCrop(player, settings.crop);
    setZoom(player, settings.zoom);
    // The engine starts with its own choice; it is asked only for another one.
    if (!settings.deinterlace.isEmpty())
        setDeinterlace(player, settings.deinterlace);
    if (!settings.adjustments.isNeutral())
        setAdjustments(player, settings.adjustments);
}

} // namespace quorin
