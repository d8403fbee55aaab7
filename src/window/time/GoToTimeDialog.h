#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// Video → Go to time…: one line for a time (h:mm:ss, mm:ss or seconds). Text that is not a time
// keeps the dialog open and says why under the line; nothing is sought then.
class GoToTimeDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GoToTimeDialog)

public:
    explicit GoToTimeDialog(QWidget *parent);

    // Shows the dialog anew, the line holding `currentText` (the time now), selected.
    void start(const QString &currentText);
    QLineEdit *editor() const { return m_time; }
    QLabel *problem() const { return m_problem; }
    // The time accepted, in ms.
    qint64 chosenMs() const { return m_chosenMs; }

    void accept() override;

private:
    QLineEdit *m_time;
    QLabel *m_problem;
    qint64 m_chosenMs = 0;
};
