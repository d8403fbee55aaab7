/*
 * Ties one command's state and handler to its menu entries and buttons through signals: a trigger
 * or click runs Execute, and a changed check state goes out by checkedChanged.
 */
#include "window/controls/TAction.h"

#include <QAbstractButton>
#include <QAction>

TAction::TAction(const QString &name, const QString &category, const QString &text, QObject *parent)
    : QObject(parent)
    , m_category(category)
    , m_text(text)
{
    setObjectName(name);
}

void TAction::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    Q_EMIT checkedChanged(checked);
}

void TAction::Execute()
{
    if (m_onExecute)
        m_onExecute();
}

void TAction::bindMenuItem(QAction *item)
{
    item->setText(m_text);
    item->setCheckable(m_showsCheckMark);
    item->setChecked(m_checked);
    connect(this, &TAction::checkedChanged, item, &QAction::setChecked);
    // The mark is put back before Execute, since afterwards it would undo what the handler set
    // through setChecked. Putting it back emits toggled, not triggered, so this does not run
    // again.
    connect(item, &QAction::triggered, this, [this, item](bool toggledTo) {
        // Qt flips a checkable entry on its own; the handler alone decides the mark.
        if (item->isCheckable())
            item->setChecked(!toggledTo);
        Execute();
    });
}

void TAction::bindButton(QAbstractButton *button)
{
    button->setText(m_text);
    connect(button, &QAbstractButton::clicked, this, &TAction::Execute);
}
