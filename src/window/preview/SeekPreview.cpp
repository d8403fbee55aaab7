/*
 * Turns a seek bar value into a whole second of the media, and owns the preview pictures until
 * they are replaced or released.
 */
#include "window/preview/SeekPreview.h"

#include "thumbnails/PreviewPictures.h"

#include <QtGlobal>

SeekPreview::SeekPreview()
{
    rest.setSingleShot(true);
}

SeekPreview::~SeekPreview() = default;

qint64 SeekPreview::secondAt(int value, int maximum, qint64 lengthMs)
{
    if (maximum <= 0 || lengthMs <= 0)
        return 0;
    const qint64 exact = qint64(double(value) / double(maximum) * double(lengthMs));
    // Kept below the end before rounding down: 100 of 100 in 60000 ms gives 59999, then 59000.
    return qBound<qint64>(0, exact, lengthMs - 1) / 1000 * 1000;
}

void SeekPreview::setPictures(std::unique_ptr<quorin::PreviewPictures> pictures)
{
    m_pictures = std::move(pictures);
}

void SeekPreview::releasePictures()
{
    m_pictures.reset();
}
