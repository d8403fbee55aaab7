/*
 * Five sliders hold the adjustments, and no copy of the values is kept beside them. adjustments()
 * reads each as slider step times scale, and setAdjustments() converts the other way. A slider
 * moved by the user sends adjustmentsChanged with all five values, while setAdjustments() raises
 * m_setting to stay silent. showValues() rewrites the labels after either.
 */
#include "window/video/PictureAdjustDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

PictureAdjustDialog::PictureAdjustDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PictureAdjustDialog1"));
    setWindowTitle(tr("Picture adjustments"));
    setModal(false);
    auto *form = new QFormLayout;
    // Percent for the three that scale the picture, degrees for the hue, hundredths for gamma.
    const auto addRow
        = [this, form](Row &row, const QString &name, const QString &label, int minimum, int maximum, float scale) {
              row.slider = new QSlider(Qt::Horizontal, this);
              row.slider->setObjectName(name);
              row.slider->setRange(minimum, maximum);
              row.slider->setMinimumWidth(220);
              row.slider->setAccessibleName(label);
              row.value = new QLabel(this);
              row.value->setMinimumWidth(48);
              row.scale = scale;
              auto *line = new QHBoxLayout;
              line->addWidget(row.slider, 1);
              line->addWidget(row.value);
              form->addRow(label, line);
              // Connected after setRange(), which moves gamma's slider from 0 to 10 at once.
              // showValues() reads all five rows, so no slider may move before the last row
              // exists.
              connect(row.slider, &QSlider::valueChanged, this, [this] {
                  showValues();
                  if (!m_setting)
                      Q_EMIT adjustmentsChanged(adjustments());
              });
          };
    addRow(m_brightness, QStringLiteral("Brightness"), tr("Brightness"), 0, 200, 0.01F);
    addRow(m_contrast, QStringLiteral("Contrast"), tr("Contrast"), 0, 200, 0.01F);
    addRow(m_saturation, QStringLiteral("Saturation"), tr("Saturation"), 0, 300, 0.01F);
    addRow(m_hue, QStringLiteral("Hue"), tr("Hue"), -180, 180, 1.0F);
    addRow(m_gamma, QStringLiteral("Gamma"), tr("Gamma"), 10, 300, 0.01F);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *reset = buttons->addButton(tr("Reset"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("ResetAdjustments"));
    connect(reset, &QPushButton::clicked, this, [this] {
        // setAdjustments() is silent, so the one signal for the whole reset is sent by hand.
        setAdjustments({});
        Q_EMIT adjustmentsChanged(adjustments());
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setAdjustments({});
}

quorin::PictureAdjustments PictureAdjustDialog::adjustments() const
{
    // Brightness at step 150 reads as 150 * 0.01 = 1.5, hue at 90 as 90 * 1 = 90.
    const auto read = [](const Row &row) { return float(row.slider->value()) * row.scale; };
    return {read(m_brightness), read(m_contrast), read(m_saturation), read(m_hue), read(m_gamma)};
}

void PictureAdjustDialog::setAdjustments(const quorin::PictureAdjustments &adjustments)
{
    m_setting = true;
    // Rounded, since a float quotient may fall just under the whole step. The slider keeps the
    // result in range: brightness 2.5 becomes step 250, is held at 200 and reads back as 2.0.
    const auto write = [](Row &row, float value) { row.slider->setValue(qRound(value / row.scale)); };
    write(m_brightness, adjustments.brightness);
    write(m_contrast, adjustments.contrast);
    write(m_saturation, adjustments.saturation);
    write(m_hue, adjustments.hue);
    write(m_gamma, adjustments.gamma);
    m_setting = false;
    // A slider already at its value sends no valueChanged, so the labels are written here in any
    // case.
    showValues();
}

QSlider *PictureAdjustDialog::slider(const QString &name) const
{
    // Finds the slider by the object name its row was given; an unknown name gives null.
    return findChild<QSlider *>(name);
}

void PictureAdjustDialog::showValues()
{
    // A step of these three is one percent, so the slider's value is shown as it is; gamma at step
    // 120 shows as "1.20".
    for (const Row *row : {&m_brightness, &m_contrast, &m_saturation})
        row->value->setText(QStringLiteral("%1 %").arg(row->slider->value()));
    m_gamma.value->setText(QString::number(double(m_gamma.slider->value()) * double(m_gamma.scale), 'f', 2));
    m_hue.value->setText(QStringLiteral("%1°").arg(m_hue.slider->value()));
}
