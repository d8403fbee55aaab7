#pragma once

#include "ui/TForm2.h"

#include <QListWidget>
#include <QtTest>

#include <memory>

namespace quorin::test {

// The main window as the program shows it, started with `arguments` after the program path.
inline std::unique_ptr<TForm2> openWindow(const QStringList &arguments = {})
{
    auto form = std::make_unique<TForm2>(QStringList{QStringLiteral("quorin")} + arguments);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

// The texts of a list's items, in order: what the thumbnail strip shows.
inline QStringList texts(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// The items of a finished thumbnail run.
inline const QStringList tenItems{"0", "10", "20", "30", "40", "50", "60", "70", "80", "90"};

} // namespace quorin::test
