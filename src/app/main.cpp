#include "engine/FmxPasLibVlcPlayer.h"
#include "engine/VideoPlatform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    quorin::prepareVideoPlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorin"));

    TFmxPasLibVlcPlayer player;
    player.setWindowTitle(QStringLiteral("no title"));
    player.resize(984, 678);
    player.show();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        player.Play(arguments.at(1));
    return QApplication::exec();
}
