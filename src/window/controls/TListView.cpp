#include "window/controls/TListView.h"

#include <QScopedValueRollback>

void TListView::mousePressEvent(QMouseEvent *event)
{
    const QScopedValueRollback choosing(m_userChoosing, true);
    QListWidget::mousePressEvent(event);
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
