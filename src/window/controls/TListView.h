#pragma once

#include <QListWidget>

// The thumbnail strip's list. A row becomes current for many reasons (focus arriving by Tab or
// window activation, the list being refilled); isUserChoosing() tells those apart from a person's
// own choice, a click or a key that moves to another row, while that input is being handled.
class TListView final : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TListView)

public:
    using QListWidget::QListWidget;

    bool isUserChoosing() const { return m_userChoosing; }

Q_SIGNALS:
    // A click came on the row that is current already: no change is reported, but it is a choice.
    void currentChosenAgain();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // After a press handled by the list: reports a press on the row that was current before it.
    void notePressOn(int rowBefore, QMouseEvent *event);

    bool m_userChoosing = false;
};
