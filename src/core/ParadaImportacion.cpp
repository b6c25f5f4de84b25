/*
 * Words the planned stops of an import and builds the errors that carry them. Two builders make
 * the stop itself, each with its fixed number; strDetenidaTrasGuardar says how much was kept, and
 * strTextoParada joins that to the reason. When the commit that closes a stop fails too,
 * errorAlConfirmarLaParada folds both reasons into one error.
 */
#include "core/ParadaImportacion.h"

#include "core/ImportacionSink.h"
#include "platform/DatabaseErrors.h"

#include <utility>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

bool blnParadaPrevista(const AppError& error)
{
    return error.number() == ErrorNumber::DataFileChanged || error.number() == ErrorNumber::ValueOfAnotherDocument
           || error.number() == ErrorNumber::ImportStopped;
}

ParadaPrevista::ParadaPrevista(long number, QString source, QString description)
    : AppError(number, std::move(source), std::move(description))
{
    // The base part is already built here, so its number can be read. Qt drops this check when
    // assertions are off, so a new kind of stop must be added to blnParadaPrevista as well.
    Q_ASSERT(blnParadaPrevista(*this));
}

QString strDetenidaTrasGuardar(qint64 lngGuardados, const QString& strUno, const QString& strVarios)
{
    if (lngGuardados <= 0)
        return QStringLiteral("La importación se ha detenido sin guardar ningún ") + strUno + u'.';
    // A count of 1 takes strUno and a larger one strVarios. "ningún" is fixed in both sentences,
    // so strUno has to be a masculine noun.
    return QStringLiteral("La importación se ha detenido tras guardar ") + QString::number(lngGuardados) + u' '
           + (lngGuardados == 1 ? strUno : strVarios) + QStringLiteral(": no se ha guardado ningún ") + strUno
           + QStringLiteral(" más.");
}

QString strTextoParada(const AppError& motivo, const QString& strDetenida)
{
    if (platform::isFileRefusal(motivo))
        return platform::refusalText(motivo, strDetenida);
    return motivo.description() + kCrLf + strDetenida;
}

AppError errorAlConfirmarLaParada(const AppError& fallo, const AppError& motivo)
{
    // A refusal's last line is what was not done, which its window puts in its own words: the
    // reason goes before it.
    const QString strDescripcion = platform::isFileRefusal(fallo)
                                       ? platform::refusalText(fallo, motivo.description() + kCrLf + strImportacionDetenida())
                                       : fallo.description() + kCrLf + motivo.description();
    // Number and source stay those of the failed commit, so blnParadaPrevista judges the result by
    // that failure and not by the stop.
    return AppError(fallo.number(), fallo.source(), strDescripcion);
}

ParadaPrevista errorFicheroCambiado(const QString& strFichero, const QString& strOrigen, std::optional<qint64> lngGuardados,
                                    bool blnLeido)
{
    QString strDescripcion = QStringLiteral("El fichero de datos ") + strFichero + QStringLiteral(" ha cambiado mientras se importaba");
    // blnLeido false wins even when a count is given. After it, a missing count and a count of 0
    // differ: the first gives no figure, the second says that no document had been stored.
    if (!blnLeido)
        strDescripcion += u'.';
    else if (!lngGuardados)
        strDescripcion += QStringLiteral(": no se ha guardado nada leído después del cambio.");
    else
        strDescripcion += QStringLiteral(": ")
                          + (*lngGuardados == 0   ? QStringLiteral("no se había guardado ningún documento")
                             : *lngGuardados == 1 ? QStringLiteral("se había guardado 1 documento")
                                                  : QStringLiteral("se habían guardado %1 documentos").arg(*lngGuardados))
                          + QStringLiteral(" antes del cambio, y no se ha guardado nada leído después.");
    return ParadaPrevista(ErrorNumber::DataFileChanged, strOrigen, strDescripcion);
}

ParadaPrevista errorRemesaSinRespuesta(const QString& strDescripcion, const QString& strOrigen)
{
    return ParadaPrevista(ErrorNumber::ImportStopped, strOrigen,
                          QStringLiteral("La pregunta sobre la remesa ") + strDescripcion
                              + QStringLiteral(", que ya existe, se ha cerrado sin respuesta: la remesa se ha dejado como estaba."));
}
