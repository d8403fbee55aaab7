#include "window/controls/OpenAddressDialog.h"

#include "platform/sources/AddressPrefill.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

OpenAddressDialog::OpenAddressDialog(QWidget *parent)
    : QDialog(parent)
    , m_address(new QLineEdit(this))
{
    setObjectName(QStringLiteral("OpenAddressDialog1"));
    setWindowTitle(tr("Open address"));
    m_address->setObjectName(QStringLiteral("AddressEdit"));
    m_address->setAccessibleName(tr("Address"));
    m_address->setMinimumWidth(420);
    auto *label = new QLabel(tr("&Address:"), this);
    label->setBuddy(m_address);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_address);
    layout->addWidget(buttons);
}

void OpenAddressDialog::start()
{
    const QString copied = quorin::addressPrefill(QGuiApplication::clipboard()->text());
    m_address->setText(copied);
    // Selected, so that typing replaces it, with its beginning in sight: the scheme and the host.
    m_address->setSelection(int(copied.size()), -int(copied.size()));
    m_address->setFocus();
    // Window-modal and without a loop of its own: the window goes on playing meanwhile.
    open();
}

QString OpenAddressDialog::address() const
{
    return m_address->text().trimmed();
}
