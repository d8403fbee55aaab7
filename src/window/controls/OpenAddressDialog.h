#pragma once

#include <QDialog>

class QLineEdit;

// File → Open address…: one line for an address (http(s), a stream) or a local path, filled in
// with the clipboard's text when that is an http(s) link (quorin::addressPrefill), as a link copied
// in a browser is pasted; anything else the person types or pastes visibly.
class OpenAddressDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenAddressDialog)

public:
    explicit OpenAddressDialog(QWidget *parent);

    // Shows the dialog anew: the clipboard's link, selected and shown from its start, or an empty line.
    void start();
    QString address() const;
    QLineEdit *editor() const { return m_address; }

private:
    QLineEdit *m_address;
};
