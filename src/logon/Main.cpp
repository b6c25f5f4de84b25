#include "logon/Main.h"

#include "core/Globales.h"
#include "logon/frmLogon.h"
#include "platform/Messages.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

QString strRutaBloqueoInstancia()
{
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (carpeta.isEmpty())
        carpeta = QDir::tempPath();
    return QDir(carpeta).filePath(QStringLiteral("quelmar.lock"));
}

bool Main(QLockFile& bloqueo)
{
    // The lock records the process that holds it; a lock whose process is gone is taken over.
    bloqueo.setStaleLockTime(0);
    if (!bloqueo.tryLock(0)) {
        MsgBox(QStringLiteral("La aplicación ya está abierta"), Msg::OkOnly | Msg::Information, programTitle());
        return false;
    }
    gblnErrorInicio = false;
    frmLogon::Mostrar();
    if (gblnErrorInicio) {
        frmLogon::Descargar();
        return false;
    }
    return true;
}
