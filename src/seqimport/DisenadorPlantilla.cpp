/*
 * Gives the designer the path of its working options file, built from the installation folder at
 * each call, and one form of message for its errors, in which a cancelled action stays silent.
 */
#include "seqimport/DisenadorPlantilla.h"

#include "core/CarpetaInstalacion.h"
#include "core/StringTable.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QDir>

QString DisenadorPlantilla::strRutaOpcionesTrabajo()
{
    return QDir(strCarpetaInstalacion()).filePath(QStringLiteral("tmp.opc"));
}

void DisenadorPlantilla::MostrarErrorSecuencial(const AppError& error)
{
    if (error.number() == ErrorNumber::CancelPressed)
        return;
    MsgBox(LoadResString(11066) + QString::number(error.number()) + u' ' + LoadResString(11007) + u' '
               + error.description(),
           Msg::Information, LoadResString(11000));
}
