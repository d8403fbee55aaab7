#pragma once

#include <QWidget>

class QSlider;
class QSpinBox;
class QToolButton;

// A number box with a drop-down slider; reports whole numbers from Min() to Max().
class TComboTrackBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TComboTrackBar)

public:
    explicit TComboTrackBar(QWidget *parent = nullptr);

    double Value() const;
    // Fractional values are taken rounded to the nearest whole number, halves to even.
    void setValue(double value);
    int Min() const;
    int Max() const;

    QSpinBox *editor() const { return m_editor; }
    QSlider *slider() const { return m_slider; }
    void showSlider();

Q_SIGNALS:
    void Change();

private:
    QSpinBox *m_editor = nullptr;
    QToolButton *m_dropDown = nullptr;
    QWidget *m_popup = nullptr;
    QSlider *m_slider = nullptr;
};
