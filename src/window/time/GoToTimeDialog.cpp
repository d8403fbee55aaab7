/*
 * Asks for a time and keeps it in milliseconds once the text parses. start() prepares the line and
 * opens the dialog without blocking; accept() then either refuses the text and stays open, or
 * stores the result and closes. chosenMs() belongs to the last accepted run, since a cancelled one
 * leaves the earlier value in place.
 */
#include "window/time/GoToTimeDialog.h"

#include "engine/TimeTextParse.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

GoToTimeDialog::GoToTimeDialog(QWidget *parent)
    : QDialog(parent)
    , m_time(new QLineEdit(this))
    , m_problem(new QLabel(this))
{
    setObjectName(QStringLiteral("GoToTimeDialog1"));
    setWindowTitle(tr("Go to time"));
    m_time->setObjectName(QStringLiteral("TimeEdit"));
    m_time->setAccessibleName(tr("Time"));
    // A time is short; the bound keeps a pasted text from growing without end.
    m_time->setMaxLength(32);
    auto *label = new QLabel(tr("&Time (h:mm:ss, mm:ss or seconds):"), this);
    label->setBuddy(m_time);
    m_problem->setObjectName(QStringLiteral("TimeProblem"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    // textEdited comes from the user's edits and not from setText(), so start() hides the message
    // itself.
    connect(m_time, &QLineEdit::textEdited, m_problem, &QLabel::hide);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &GoToTimeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_time);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
}

void GoToTimeDialog::start(const QString &currentText)
{
    m_time->setText(currentText);
    m_time->selectAll();
    m_time->setFocus();
    m_problem->hide();
    // Window-modal and without a loop of its own: the window goes on playing meanwhile.
    open();
}

void GoToTimeDialog::accept()
{
    const quorin::ParsedTime parsed = quorin::parseTimeText(m_time->text());
    if (!parsed.ok) {
        m_problem->setText(parsed.error);
        m_problem->show();
        m_time->setFocus();
        return;
    }
    // Stored before QDialog::accept(), which emits accepted(): a listener can read chosenMs()
    // right then.
    m_chosenMs = parsed.ms;
    QDialog::accept();
}
