#include "core/ui/MostrarError.h"

#include "platform/AppError.h"
#include "platform/DatabaseErrors.h"
#include "platform/Messages.h"

bool MostrarRechazoDelFichero(const AppError& error, const QString& titulo, const QString& noHecho)
{
    if (!platform::isFileRefusal(error))
        return false;
    MsgBox(platform::refusalText(error, noHecho), Msg::OkOnly | Msg::Exclamation, titulo);
    return true;
}

void MostrarFalloOTexto(const AppError& error, const QString& titulo, const QString& texto, int estilo)
{
    if (!MostrarRechazoDelFichero(error, titulo))
        MsgBox(texto, estilo, titulo);
}

void MostrarError(const AppError& error)
{
    MostrarFalloOTexto(error, error.source(), error.description(), Msg::OkOnly | Msg::Exclamation);
}

void MostrarErrorYNumero(const AppError& error, int icono, const QString& titulo)
{
    MostrarFalloOTexto(error, titulo, error.description() + QLatin1Char(' ') + QString::number(error.number()),
                       Msg::OkOnly | icono);
}

void MostrarError(const AppError& error, const QString& titulo)
{
    MostrarFalloOTexto(error, titulo, QString::number(error.number()) + QLatin1Char(' ') + error.description(),
                       Msg::OkOnly | Msg::Exclamation);
}

void AvisarArchivosNoBorrados(const QStringList& archivos, const QString& titulo)
{
    if (archivos.isEmpty())
        return;
    const QString cabecera = archivos.size() == 1 ? QStringLiteral("No se ha podido borrar el fichero del histórico:")
                                                  : QStringLiteral("No se han podido borrar los ficheros del histórico:");
    MsgBox(cabecera + QStringLiteral("\r\n") + archivos.join(QStringLiteral("\r\n")), Msg::OkOnly | Msg::Exclamation, titulo);
}

void AvisarArchivosConservados(const QStringList& archivos, int entradas, const QString& titulo)
{
    if (archivos.isEmpty())
        return;
    const bool unFichero = archivos.size() == 1;
    const bool unaEntrada = entradas <= 1;
    QString cabecera;
    if (unFichero)
        cabecera = unaEntrada ? QStringLiteral("No se ha borrado este fichero, que está con un nombre de la entrada "
                                               "eliminada pero no es el que generó esa entrada:")
                              : QStringLiteral("No se ha borrado este fichero, que está con un nombre de una de las "
                                               "entradas eliminadas pero no es el que generó esa entrada:");
    else
        cabecera = unaEntrada ? QStringLiteral("No se han borrado estos ficheros, que están con nombres de la entrada "
                                               "eliminada pero no son los que generó esa entrada:")
                              : QStringLiteral("No se han borrado estos ficheros, que están con nombres de las entradas "
                                               "eliminadas pero no son los que generaron esas entradas:");
    const QString pie = unFichero ? QStringLiteral("Puede ser de otra base de datos que comparte las carpetas. Se ha conservado.")
                                  : QStringLiteral("Pueden ser de otra base de datos que comparte las carpetas. Se han conservado.");
    MsgBox(cabecera + QStringLiteral("\r\n") + archivos.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") + pie,
           Msg::OkOnly | Msg::Information, titulo);
}
