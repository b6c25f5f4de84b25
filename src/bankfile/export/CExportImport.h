#pragma once

#include "bankfile/export/FicheroBanco.h"
#include "bankfile/export/NombreLibre.h"
#include "bankfile/export/RegistrosPago.h"
#include "orders/EnviosRemesas.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class BloqueoExportaciones;
class ExportacionSink;
class FiltroCaracteres;
class FormatoAEB;
namespace platform {
class Recordset;
}

// The export window's payer choice.
struct OrdenanteExportacion
{
    QString NbOrdenante;  // the payer's name, for the file names
    QString idOrdenante;  // the payer's tax identifier
    QString idCuenta;     // the 20-digit charge account
};

// How a generation ended; the export window decides from it.
enum class EstadoExportacion {
    Completa,    // the send file, its history copy, the history entry and the issue dates are in place
    Cancelada,   // the user cancelled: nothing was written
    Rechazada,   // no names could be chosen (a missing folder) or no filter is loaded: nothing was written
    Fallida,     // the file could not be written, or an amount does not fit: reported, nothing was written
    YaEnviadas,  // the batches may be in a send file already (one this click completed, or one made since
                 // the window read them): reported, nothing was written, the selection is to be cleared
};

// The steps that finish a generation once the files are written, in their order: the two
// temporary files are complete, their kept names are recorded, they bear their kept names, the
// history entry and its pending mark are written but not committed, committed, the mark says
// that placing began, the history copy is in place, the send file is in place (the mark is then
// cleared).
enum class PasoFinalExportacion {
    CopiasTerminadas,
    TemporalesReservados,
    TemporalesGuardados,
    Anotada,
    Confirmada,
    ColocacionIniciada,
    HistoricoColocado,
    EnvioColocado,
};

struct ResultadoExportacion
{
    EstadoExportacion estado = EstadoExportacion::Rechazada;
    qint32 Ordenes = 0;   // orders written into the file
    // Completa and YaEnviadas: the send history of the listed batches as the export left it,
    // read before it let other programs export: what the window has read of them now.
    EnviosRemesas Envios;
};

// The bank-file class on the export side: one object serves one generation of a send file for
// one payer account. It holds the payment document being written (RegistrosPago), the send file
// (FicheroBanco) and the counters of the file, and reports to the export window through its sink.
class CExportImport : public RegistrosPago
{
public:
    // The filter must stay loaded and the sink alive for the life of the object.
    CExportImport(ExportacionSink& sink, const FiltroCaracteres& filtro);

    // Writes the send file of the batches strRemesas (ids each followed by "~") for the payer
    // account, copies it into the history folder and records it: the history entry linked to
    // every listed batch and the processing date as each batch's issue date, in one transaction.
    // All or nothing: after a Cancel, a refusal or a failure no file, no copy, no entry and no
    // date has changed, and no temporary file is left. The entry is committed with a pending
    // mark before the files are put in place, so that a program killed at any point leaves
    // an outcome RecuperacionExportaciones settles; it runs first here (each result told in a
    // message box). While a send file stays pending nothing is written (Rechazada); when it
    // settled a send file that may hold the batches (completed, or found in place, or taken away
    // after it was placed), nothing more is written either (YaEnviadas, saying which listed batch
    // is in which send file). Nor is anything written when a listed batch's send history is not
    // what enviosLeidos says (the window's read of it): another program sent it since
    // (YaEnviadas, saying which send file has it); a batch sent before the read is written
    // again (the window asks the user first). The program's stale temporary files in the two
    // folders (those no live writer holds; never the kept files that a pending send file of any
    // database needs) are removed before the file is written, and no file is put in place over
    // another one: an automatic name taken meanwhile gives way to the next free one. One program
    // at a time exports with a database: while another program's export runs, this one waits a
    // few seconds, then says so and writes nothing (Rechazada); a lock that cannot be taken is
    // told and nothing is written (Rechazada).
    // strFecha is the processing date (the day
    // of generation when it is not a date), strdetcargo the charge detail, strOficina the office
    // collecting cheques, lngContSumaOrdenes the active orders of the batches (the progress base).
    // Files in use or protected against writing are reported with a message box; an amount that
    // does not fit its field in the incidence box or a message box. A database failure, a payer
    // account that does not exist or is shorter than 20 digits, and an active order with a
    // negative amount raise AppError, with nothing written.
    ResultadoExportacion Exportacion_global(const OrdenanteExportacion& mColOrdenante, const QString& strRemesas,
                                            const QString& strFecha, const QString& strdetcargo,
                                            const QString& strRutaExport, bool& blnCambiarNb,
                                            qint32 lngContSumaOrdenes, const QString& strOficina,
                                            const EnviosRemesas& enviosLeidos);

    // Chooses the send file's path and its history copy's (mstrFicheroExport,
    // mstrFicheroHistorico). Automatic names are the payer's name (without the characters a file
    // name cannot hold), "_", the date "ddmmyy", a number from 1 on when the name is taken, and
    // ".txt", in the configured folders (the installation folder, announced once, when one is
    // empty or missing); the history copy's begins with "hist". A name chosen by the user
    // (blnCambiarNb) is kept, after a question when that file exists (No clears blnCambiarNb and
    // names automatically, in the installation folder when the export folder is empty or
    // missing); its history copy is numbered the same way when its name is taken, and is never
    // the send file itself (the history folder may be the chosen folder).
    // Nothing is created: the files appear when the generation completes. False, after a
    // message, when the folder of the chosen name or the history folder does not exist.
    bool bBuscarArchivos(const QString& str6Ordenante, const QString& strRutaExport, bool& blnCambiarNb);

    // Loaders: the current row of the recordset into the records, column names matched without
    // regard to case. Rellenar_TypeOrden_Remesa_Export gives the amount in cents, read from the
    // query's two-decimal text.
    void Rellena_Type_Ordenante(const platform::Recordset& rs);
    void Rellena_Type_Remesa(const platform::Recordset& rs);
    qint64 Rellenar_TypeOrden_Remesa_Export(const platform::Recordset& rsOrdenes);

    // Least time between two calls of the sink's DoEvents and ProgressBar1 while orders are
    // written (50 ms; tests use 0 to see every order).
    void setIntervaloEventos(int intMilisegundos) { m_intervaloEventos = intMilisegundos; }

    // Test seam: called at each finishing step (a test kills the process there or throws).
    static void setGanchoPasoParaPruebas(std::function<void(PasoFinalExportacion)> gancho);

    QString mstrFicheroExport;
    QString mstrFicheroHistorico;
    qint32 mlngRegistros = 0;
    qint32 mlngRegistrosRemesa = 0;
    qint32 mlngOrdenesRemesa = 0;
    qint32 mlngTotalOrdenes = 0;

private:
    struct Generacion;
    struct ColumnasOrden;
    qint64 rellenarOrden(const platform::Recordset& rs, const ColumnasOrden& columnas);
    ResultadoExportacion generar(Generacion& g);
    void registrarYColocar(FicheroBanco& historico, const QList<qint32>& ids, const QString& strFecha, const QDate& hoy);
    bool recuperarPendientes(const BloqueoExportaciones& bloqueo, const QList<qint32>& ids, bool& blnYaEnviadas);
    bool enviadasDesdeLaLectura(const EnviosRemesas& enviosLeidos, const EnviosRemesas& ahora);
    void colocar(FicheroBanco& fichero, QString& strDestino, const NombreLibre& nombre, qint32 IdHistorico, bool blnEnvio,
                 const QString& strOcupado);
    void escribir(const QString& strRegistro);
    void escribir(const QStringList& registros);
    void avisoImporte(const QString& strTexto, bool blnCaja);

    ExportacionSink& m_sink;
    const FiltroCaracteres& m_filtro;
    FicheroBanco m_fichero;
    // How each chosen name gives way when another file takes it before it is placed.
    NombreLibre m_nombreEnvio;
    NombreLibre m_nombreHistorico;
    int m_intervaloEventos = 50;
};
