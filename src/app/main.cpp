// Quelmar: prepares payments abroad and hands them to the bank as a send file.

#include "core/Configuracion.h"
#include "core/Globales.h"
#include "platform/FileChooser.h"
#include "platform/QtMessages.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelmar"));

    QtMessages messages;
    Messages::install(&messages);
    QtFileChooser chooser;
    FileChooser::install(&chooser);

    // One instance per user session.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    QLockFile instanceLock(runtime + QStringLiteral("/quelmar.lock"));
    instanceLock.setStaleLockTime(0);
    if (!instanceLock.tryLock(0)) {
        MsgBox(QStringLiteral("La aplicación ya está abierta"));
        return 0;
    }

    gintIdioma = 1;
    QString strUsuario;
    if (!blnCargarConfiguracion(strUsuario))
        return 1;
    DetectarFormatoFecha();
    return 0;
}
