#pragma once

#include <QAbstractButton>

// An on/off switch. A click only reports itself: whoever handles it sets the state.
class TSwitch final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSwitch)

public:
    explicit TSwitch(QWidget *parent = nullptr);

    bool IsChecked() const { return m_on; }
    void setIsChecked(bool on);

    QSize sizeHint() const override { return {49, 27}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor offKnobColour() const;

    bool m_on = false;
};
