#pragma once

#include <QDialog>

class QLineEdit;

// File → Open address…: one line for an address (http(s), a stream) or a local path, filled in
// with the clipboard's text when that is an address, as a link copied in a browser is pasted.
class OpenAddressDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenAddressDialog)

public:
    explicit OpenAddressDialog(QWidget *parent);

    // Shows the dialog anew: the clipboard's address, selected, or an empty line.
    void start();
    QString address() const;
    QLineEdit *editor() const { return m_address; }

private:
    QLineEdit *m_address;
};
