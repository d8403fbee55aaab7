#pragma once

#include "ui/TForm2.h"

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

} // namespace quorin::test
