#pragma once

#include "engine/PictureControls.h"

#include <QDialog>

class QLabel;
class QSlider;

// Video → Picture adjustments…: brightness, contrast, saturation, hue and gamma on sliders, each
// change applied to the picture as it plays, and a reset to the picture as decoded. Not modal:
// the window goes on taking clicks beside it.
class PictureAdjustDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureAdjustDialog)

public:
    explicit PictureAdjustDialog(QWidget *parent);

    quorin::PictureAdjustments adjustments() const;
    void setAdjustments(const quorin::PictureAdjustments &adjustments);
    // The slider of one adjustment, by the names "Brightness", "Contrast", "Saturation", "Hue", "Gamma".
    QSlider *slider(const QString &name) const;

Q_SIGNALS:
    void adjustmentsChanged(const quorin::PictureAdjustments &adjustments);

private:
    struct Row {
        QSlider *slider = nullptr;
        QLabel *value = nullptr;
        float scale = 1.0F; // engine units per slider step
    };
    void showValues();

    Row m_brightness;
    Row m_contrast;
    Row m_saturation;
    Row m_hue;
    Row m_gamma;
    bool m_setting = false;
};
