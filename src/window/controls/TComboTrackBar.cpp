/*
 * Keeps a number box and a pop-up slider at one value, with the box as the holder that Value, Min
 * and Max read. A slider move sets the box, and the box's change sets the slider and then emits
 * Change, so a new value is reported once whichever side it came from. Both ranges have to stay
 * equal, or one side would clamp what the other sends.
 */
#include "window/controls/TComboTrackBar.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>

namespace {

// A number typed past the top becomes the top, as it is typed: "150" gives 100, not the "15" left
// when the box refuses the last digit.
class ClampingSpinBox final : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &input, int &pos) const override
    {
        bool isNumber = false;
        const qlonglong typed = locale().toLongLong(input.trimmed(), &isNumber);
        // Only the top is handled here; an empty or non-numeric text and a number below the
        // minimum go to the base class.
        if (isNumber && typed > maximum()) {
            input = locale().toString(maximum());
            pos = int(input.size());
            return QValidator::Acceptable;
        }
        return QSpinBox::validate(input, pos);
    }
};

} // namespace

TComboTrackBar::TComboTrackBar(QWidget *parent)
    : QWidget(parent)
    , m_editor(new ClampingSpinBox(this))
    , m_dropDown(new QToolButton(this))
    , m_popup(new QWidget(this, Qt::Popup))
    , m_slider(new QSlider(Qt::Horizontal, m_popup))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_editor->setRange(0, 100);
    m_editor->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_editor->setCursor(Qt::IBeamCursor);
    m_editor->setInputMethodHints(Qt::ImhDigitsOnly);
    // Typing 75 reports 75 once, on Return or loss of focus, not 7 first.
    m_editor->setKeyboardTracking(false);
    m_dropDown->setArrowType(Qt::DownArrow);
    m_dropDown->setFocusPolicy(Qt::NoFocus);
    m_dropDown->setAccessibleName(tr("Show the slider"));
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_dropDown);

    auto *popupLayout = new QHBoxLayout(m_popup);
    popupLayout->setContentsMargins(6, 6, 6, 6);
    popupLayout->addWidget(m_slider);
    m_slider->setRange(0, 100);

    connect(m_dropDown, &QToolButton::clicked, this, &TComboTrackBar::showSlider);
    connect(m_slider, &QSlider::valueChanged, m_editor, &QSpinBox::setValue);
    // Setting the slider to the value it already has emits nothing, which ends the round trip
    // between the two.
    connect(m_editor, &QSpinBox::valueChanged, this, [this](int value) {
        m_slider->setValue(value);
        Q_EMIT Change();
    });
}

double TComboTrackBar::Value() const
{
    return m_editor->value();
}

void TComboTrackBar::setValue(double value)
{
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4; the box then clamps to its range,
    // so 130 becomes 100.
    m_editor->setValue(static_cast<int>(std::nearbyint(value)));
}

int TComboTrackBar::Min() const
{
    return m_editor->minimum();
}

int TComboTrackBar::Max() const
{
    return m_editor->maximum();
}

void TComboTrackBar::showSlider()
{
    m_popup->resize(qMax(width(), 160), m_popup->sizeHint().height());
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_slider->setFocus();
}
