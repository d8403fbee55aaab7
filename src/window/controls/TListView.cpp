/*
 * Wraps the list's input handlers in a flag, so that slots run by a row change inside them see
 * isUserChoosing() as true. The two press handlers also note the current row before the base class
 * can move it, for notePressOn to compare.
 */
#include "window/controls/TListView.h"

#include <QMouseEvent>
#include <QScopedValueRollback>

void TListView::mousePressEvent(QMouseEvent *event)
{
    const QScopedValueRollback choosing(m_userChoosing, true);
    const int rowBefore = currentRow();
    QListWidget::mousePressEvent(event);
    notePressOn(rowBefore, event);
}

void TListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a click as well.
    const QScopedValueRollback choosing(m_userChoosing, true);
    const int rowBefore = currentRow();
    QListWidget::mouseDoubleClickEvent(event);
    notePressOn(rowBefore, event);
}

void TListView::notePressOn(int rowBefore, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || rowBefore < 0 || currentRow() != rowBefore)
        return;
    // A press on the empty area leaves the current row as it was too, so the item under the
    // pointer has to be that row. With row 3 current, a press on row 3 emits; one on row 5 or
    // below the last row does not.
    const QListWidgetItem *pressed = itemAt(event->position().toPoint());
    if (pressed && row(pressed) == rowBefore)
        Q_EMIT currentChosenAgain();
}

void TListView::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging across the items with the button held moves the choice along.
    const QScopedValueRollback choosing(m_userChoosing, true);
    QListWidget::mouseMoveEvent(event);
}

void TListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QScopedValueRollback choosing(m_userChoosing, true);
    QListWidget::mouseReleaseEvent(event);
}

void TListView::keyPressEvent(QKeyEvent *event)
{
    const QScopedValueRollback choosing(m_userChoosing, true);
    QListWidget::keyPressEvent(event);
}
