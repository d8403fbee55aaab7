#include "engine/VideoPlatform.h"
#include "ui/TForm2.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    quorin::prepareVideoPlatform();
    try {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("quorin"));
        QApplication::setStyle(QStringLiteral("Fusion"));
        TForm2 Form2(QApplication::arguments());
        Form2.show();
        return QApplication::exec();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "quorin: %s\n", error.what());
        return 1;
    }
}
