#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAbstractButton;
class QAction;

// A command with a category, a text and a check state, executed by the components bound to it.
// Bound menu entries show the text and follow the check state; bound buttons show the text.
class TAction final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAction)

public:
    TAction(const QString &name, const QString &category, const QString &text, QObject *parent);

    QString Category() const { return m_category; }
    QString Text() const { return m_text; }
    bool Checked() const { return m_checked; }
    void setChecked(bool checked);
    // Whether its menu entries have a check-mark column at all (set before binding).
    bool ShowsCheckMark() const { return m_showsCheckMark; }
    void setShowsCheckMark(bool shows) { m_showsCheckMark = shows; }

    void setOnExecute(std::function<void()> handler) { m_onExecute = std::move(handler); }
    void Execute();

    // Menu entries keep their own check mark, which follows the action's whenever it changes.
    void bindMenuItem(QAction *item);
    void bindButton(QAbstractButton *button);

Q_SIGNALS:
    void checkedChanged(bool checked);

private:
    QString m_category;
    QString m_text;
    bool m_checked = false;
    bool m_showsCheckMark = false;
    std::function<void()> m_onExecute;
};
