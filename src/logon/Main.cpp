#include "logon/Main.h"

#include "core/Globales.h"
#include "logon/Inactividad.h"
#include "logon/frmLogon.h"
#include "platform/Messages.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

QString strRutaBloqueoInstancia()
{
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder of the user's own, the folder of the user's registry store: a
    // shared temporary folder would let another account take the lock first.
    if (carpeta.isEmpty()) {
        carpeta = QFileInfo(Registry::defaultPath()).absolutePath();
        QDir().mkpath(carpeta);
    }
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
    // A failed start, or the idle close-down during the start-up sequence (which has already
    // closed and compacted the database): the program ends here, as no event loop runs yet that
    // the close-down could have left.
    if (gblnErrorInicio || blnProgramaFinalizado()) {
        frmLogon::Descargar();
        bloqueo.unlock();
        return false;
    }
    return true;
}
