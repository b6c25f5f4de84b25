/*
 * Keeps in the program's database a mark for each pending export: its files, their temporary names
 * and the earlier emission dates of its batches. Preparar creates the tables or brings older ones
 * up to date; Anotar then writes a mark, and three short methods set its yes/no columns. A mark
 * ends through Olvidar or Borrar, which remove it, or through Deshacer, which first puts the dates
 * back and removes the history entry. A third table lists reserved temporary paths, so that those
 * without a mark can be found. Everything goes through the shared connection gobjConexion.
 */
#include "orders/CExportacionesPendientesDB.h"

#include "core/cConexion.h"
#include "orders/ColumnaOpcional.h"
#include "platform/AppError.h"
#include "platform/Database.h"

#include <QElapsedTimer>
#include <QThread>

#include <string>
#include <string_view>

namespace {

// How long clearing a mark waits for another program's write before it gives up.
constexpr int kEsperaOlvidarMs = 10000;

// A mark as "SELECT *" reads it: a column that a database made before it lacks reads as
// Preparar would have added it.
ExportacionPendiente leer(const platform::Recordset& rs)
{
    const auto texto = [&rs](std::string_view columna) { return columnaOpcional(rs, columna).toString(); };
    // siFalta is the value for a lacking column. Flags are stored as -1 for yes and 0 for no, and
    // any value but 0 reads as yes, so a mark without ColocacionIniciada counts as begun.
    const auto si = [&rs](std::string_view columna, int siFalta) {
        return columnaOpcional(rs, columna, siFalta).toLongLong() != 0;
    };
    // Filled by position: the values have to follow the order of the fields of
    // ExportacionPendiente. Several neighbours have the same type, so a swap would still compile.
    return {static_cast<qint32>(rs.integer("IdHistorico")),
            rs.text("FicheroExport"),
            rs.text("TemporalExport"),
            rs.text("FicheroHistorico"),
            rs.text("TemporalHistorico"),
            rs.integer("Bytes"),
            rs.text("Crc"),
            texto("CarpetaExport"),
            texto("CarpetaHistorico"),
            si("EnvioColocado", 0),
            si("ColocacionIniciada", -1),
            texto("NombreAutomaticoExport"),
            texto("NombreAutomaticoHistorico"),
            si("EnlaceEnvio", 0)};
}

// The tables whose later columns Preparar adds.
enum class Tabla { Marcas, Historicos };

bool tieneColumna(platform::Database& db, Tabla tabla, const QString& columna)
{
    platform::Recordset rs = tabla == Tabla::Marcas ? db.query("PRAGMA table_info(ExportacionesPendientes)")
                                                    : db.query("PRAGMA table_info(Historicos)");
    for (; !rs.eof(); rs.moveNext())
        if (rs.text("name").compare(columna, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool tieneColumna(platform::Database& db, const QString& columna)
{
    return tieneColumna(db, Tabla::Marcas, columna);
}

// Whether the database has the table: one made before it lacks it.
bool hayTabla(std::string_view tabla)
{
    return gobjConexion->blnHayFilas("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                                     {QString::fromLatin1(tabla.data(), static_cast<qsizetype>(tabla.size()))});
}

// The mark goes, and its entry, when it was recorded without them, keeps the bytes of its files,
// which its delete checks later. A database made before the entries kept them stays as it was.
void borrarMarca(platform::Database& db, qint32 IdHistorico)
{
    // Looking for Crc alone is enough, as Preparar adds Bytes before it. The update has to come
    // before the deletes, because it reads the mark. An entry with Bytes NULL and a mark of 2048
    // bytes ends with 2048 and the mark's Crc; an entry that already has its bytes keeps them.
    if (tieneColumna(db, Tabla::Historicos, QStringLiteral("Crc")))
        db.execute("UPDATE Historicos SET Bytes = (SELECT P.Bytes FROM ExportacionesPendientes P WHERE P.IdHistorico = "
                   "Historicos.IdHistorico), Crc = (SELECT P.Crc FROM ExportacionesPendientes P WHERE P.IdHistorico = "
                   "Historicos.IdHistorico) WHERE IdHistorico = ? AND Bytes IS NULL",
                   {IdHistorico});
    // No transaction is opened here: the callers decide whether these statements stand or fall
    // together.
    db.execute("DELETE FROM ExportacionesPendientes_Remesas WHERE IdHistorico = ?", {IdHistorico});
    db.execute("DELETE FROM ExportacionesPendientes WHERE IdHistorico = ?", {IdHistorico});
}

// Runs a change of the marks in a transaction of its own, waiting while another program's write
// keeps the database busy, a few seconds at most.
template <typename Cambio>
void conEspera(Cambio&& cambio)
{
    platform::Database& db = gobjConexion->database();
    QElapsedTimer espera;
    espera.start();
    for (;;) {
        try {
            // Each attempt has a new transaction, gone before the catch runs, so a failed one
            // starts again from nothing. cambio can run several times and must do nothing that a
            // rollback does not undo.
            platform::Transaction transaccion(db);
            cambio(db);
            transaccion.commit();
            return;
        } catch (const AppError& error) {
            // Only a busy database is worth another try. A transaction still open at this point is
            // not this attempt's own, and waiting inside it would hold its locks. The time is
            // checked after each failure, so the last attempt may end later than kEsperaOlvidarMs.
            if (error.number() != ErrorNumber::DatabaseInUse || db.inTransaction() || espera.elapsed() >= kEsperaOlvidarMs)
                throw;
        }
        QThread::msleep(50);
    }
}

// Records one yes in a mark: `sql` sets a column of the row IdHistorico (its one parameter), in a
// small commit of its own, waiting as Olvidar does.
void anotar(const QString& fuente, std::string_view sql, qint32 IdHistorico)
{
    // An IdHistorico without a mark matches no row and changes nothing. Writing the same yes twice
    // leaves the same row, so the call can be repeated.
    conFuente(fuente, [&] { conEspera([&](platform::Database& db) { db.execute(sql, {IdHistorico}); }); });
}

// Every column of a mark, as leer takes them, whichever the database has; a WHERE or an ORDER BY
// follows.
const std::string kSelectMarca = "SELECT * FROM ExportacionesPendientes ";

} // namespace

// Can be run again on a database that is already up to date. CREATE TABLE IF NOT EXISTS leaves an
// older table as it is, so the later columns are added one by one, each after a check, since
// SQLite refuses to add a column that is already there.
void CExportacionesPendientesDB::Preparar()
{
    conFuente(QStringLiteral("CExportacionesPendientesDB.Preparar"), [] {
        // The same definitions as the schema's: databases made before these tables lack them.
        platform::Database& db = gobjConexion->database();
        db.execute("CREATE TABLE IF NOT EXISTS ExportacionesPendientes (IdHistorico INTEGER PRIMARY KEY, FicheroExport TEXT, "
                   "TemporalExport TEXT, FicheroHistorico TEXT, TemporalHistorico TEXT, Bytes INTEGER, Crc TEXT, "
                   "CarpetaExport TEXT, CarpetaHistorico TEXT, EnvioColocado INTEGER DEFAULT 0, "
                   "ColocacionIniciada INTEGER DEFAULT -1, NombreAutomaticoExport TEXT, NombreAutomaticoHistorico TEXT, "
                   "EnlaceEnvio INTEGER DEFAULT 0)");
        db.execute("CREATE TABLE IF NOT EXISTS ExportacionesPendientes_Remesas (IdHistorico INTEGER, IdRemesa INTEGER, "
                   "FEmisionAnterior DATE)");
        // The path is the key, so the same temporary cannot be listed twice.
        db.execute("CREATE TABLE IF NOT EXISTS ExportacionesPendientes_Temporales (Ruta TEXT PRIMARY KEY, Carpeta TEXT)");
        if (!tieneColumna(db, QStringLiteral("CarpetaExport")))
            db.execute("ALTER TABLE ExportacionesPendientes ADD COLUMN CarpetaExport TEXT");
        if (!tieneColumna(db, QStringLiteral("CarpetaHistorico")))
            db.execute("ALTER TABLE ExportacionesPendientes ADD COLUMN CarpetaHistorico TEXT");
        if (!tieneColumna(db, QStringLiteral("EnvioColocado")))
            db.execute("ALTER TABLE ExportacionesPendientes ADD COLUMN EnvioColocado INTEGER DEFAULT 0");
        // A mark from before it cannot say whether its files were being placed: it counts as begun.
        if (!tieneColumna(db, QStringLiteral("ColocacionIniciada")))
            db.execute("ALTER TABLE ExportacionesPendientes ADD COLUMN ColocacionIniciada INTEGER DEFAULT -1");
        // A mark from before names no automatic name: its files keep the names they have.
        if (!tieneColumna(db, QStringLiteral("NombreAutomaticoExport")))
            db.execute("ALTER TABLE ExportacionesPendientes ADD COLUMN NombreAutomaticoExport TEXT");
        if (!tieneColumna(db, QStringLiteral("NombreAutomaticoHistorico")))
            db.execute("ALTER TABLE ExportacionesPendientes ADD COLUMN NombreAutomaticoHistorico TEXT");
        if (!tieneColumna(db, QStringLiteral("EnlaceEnvio")))
            db.execute("ALTER TABLE ExportacionesPendientes ADD COLUMN EnlaceEnvio INTEGER DEFAULT 0");
        // An entry from before has no bytes: its delete removes any file at its copy's name, as it did.
        if (!tieneColumna(db, Tabla::Historicos, QStringLiteral("Bytes")))
            db.execute("ALTER TABLE Historicos ADD COLUMN Bytes INTEGER");
        // Has to stay after Bytes: borrarMarca and Preparadas look only for Crc and take Bytes as
        // present.
        if (!tieneColumna(db, Tabla::Historicos, QStringLiteral("Crc")))
            db.execute("ALTER TABLE Historicos ADD COLUMN Crc TEXT");
    });
}

// Only reads, unlike Preparar. It relies on the order of the steps there, so a step added at the
// end of Preparar has to be checked here too.
bool CExportacionesPendientesDB::Preparadas()
{
    return conFuente(QStringLiteral("CExportacionesPendientesDB.Preparadas"), [] {
        // The last columns and table added; every earlier one came before them.
        platform::Database& db = gobjConexion->database();
        return hayTabla("ExportacionesPendientes_Temporales") && hayTabla("ExportacionesPendientes")
               && tieneColumna(db, QStringLiteral("EnlaceEnvio")) && tieneColumna(db, Tabla::Historicos, QStringLiteral("Crc"));
    });
}

// The table is checked first, because a query on a table that does not exist fails.
bool CExportacionesPendientesDB::HayMarcas()
{
    return conFuente(QStringLiteral("CExportacionesPendientesDB.HayMarcas"), [] {
        return hayTabla("ExportacionesPendientes") && gobjConexion->blnHayFilas("SELECT 1 FROM ExportacionesPendientes");
    });
}

// An unknown batch gives an invalid QVariant instead of an error.
QVariant CExportacionesPendientesDB::FechaEmision(qint32 IdRemesa)
{
    return conFuente(QStringLiteral("CExportacionesPendientesDB.FechaEmision"), [IdRemesa] {
        platform::Recordset rs = gobjConexion->openrecordset("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {IdRemesa});
        return rs.eof() ? QVariant() : rs.field(0);
    });
}

// The mark and its batches' dates are committed together, so Deshacer does not meet a mark with
// only part of its dates. There is no retry here: a busy database is reported to the caller.
void CExportacionesPendientesDB::Anotar(const ExportacionPendiente& p, const QList<FechaAnteriorRemesa>& fechas)
{
    conFuente(QStringLiteral("CExportacionesPendientesDB.Anotar"), [&p, &fechas] {
        platform::Database& db = gobjConexion->database();
        platform::Transaction transaccion(db);
        // EnvioColocado is not in the list, so whatever p holds, it starts at the column's
        // default, 0, until AnotarEnvioColocado. IdHistorico is the primary key: a second mark for
        // the same entry is refused.
        db.execute("INSERT INTO ExportacionesPendientes (IdHistorico, FicheroExport, TemporalExport, FicheroHistorico, "
                   "TemporalHistorico, Bytes, Crc, CarpetaExport, CarpetaHistorico, ColocacionIniciada, NombreAutomaticoExport, "
                   "NombreAutomaticoHistorico, EnlaceEnvio) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {p.IdHistorico, p.FicheroExport, p.TemporalExport, p.FicheroHistorico, p.TemporalHistorico, p.Bytes, p.Crc,
                    p.CarpetaExport, p.CarpetaHistorico, p.ColocacionIniciada ? -1 : 0, p.NombreAutomaticoExport,
                    p.NombreAutomaticoHistorico, p.EnlaceEnvio ? -1 : 0});
        for (const FechaAnteriorRemesa& fecha : fechas)
            db.execute("INSERT INTO ExportacionesPendientes_Remesas (IdHistorico, IdRemesa, FEmisionAnterior) VALUES (?, ?, ?)",
                       {p.IdHistorico, fecha.IdRemesa, fecha.FEmision});
        transaccion.commit();
    });
}

// Expects the table to exist, unlike Pendiente, which checks for it.
QList<ExportacionPendiente> CExportacionesPendientesDB::Pendientes()
{
    return conFuente(QStringLiteral("CExportacionesPendientesDB.Pendientes"), [] {
        QList<ExportacionPendiente> pendientes;
        platform::Recordset rs = gobjConexion->openrecordset(
            kSelectMarca + "ORDER BY IdHistorico");
        for (; !rs.eof(); rs.moveNext())
            pendientes.append(leer(rs));
        return pendientes;
    });
}

// No table and no row both give an empty optional, so the caller cannot tell them apart.
std::optional<ExportacionPendiente> CExportacionesPendientesDB::Pendiente(qint32 IdHistorico)
{
    return conFuente(QStringLiteral("CExportacionesPendientesDB.Pendiente"), [IdHistorico] {
        if (!hayTabla("ExportacionesPendientes"))
            return std::optional<ExportacionPendiente>();
        platform::Recordset rs = gobjConexion->openrecordset(
            kSelectMarca + "WHERE IdHistorico = ?",
            {IdHistorico});
        return rs.eof() ? std::optional<ExportacionPendiente>() : leer(rs);
    });
}

// Gives the file of the pending export that includes this batch, or an empty string. If the batch
// is in several, the lowest IdHistorico wins: between 12 and 15, the file of 12.
QString CExportacionesPendientesDB::FicheroPendienteDeRemesa(qint32 IdRemesa)
{
    return conFuente(QStringLiteral("CExportacionesPendientesDB.FicheroPendienteDeRemesa"), [IdRemesa] {
        if (!hayTabla("ExportacionesPendientes") || !hayTabla("ExportacionesPendientes_Remesas"))
            return QString();
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT P.FicheroExport FROM ExportacionesPendientes P INNER JOIN ExportacionesPendientes_Remesas R "
            "ON R.IdHistorico = P.IdHistorico WHERE R.IdRemesa = ? ORDER BY P.IdHistorico LIMIT 1",
            {IdRemesa});
        return rs.eof() ? QString() : rs.text("FicheroExport");
    });
}

// Removes the mark in a transaction of its own, retried while the database is busy. Borrar makes
// the same changes without opening one.
void CExportacionesPendientesDB::Olvidar(qint32 IdHistorico)
{
    conFuente(QStringLiteral("CExportacionesPendientesDB.Olvidar"),
              [IdHistorico] { conEspera([IdHistorico](platform::Database& db) { borrarMarca(db, IdHistorico); }); });
}

// No method here sets this column back to 0: a yes lasts until the mark is removed.
void CExportacionesPendientesDB::AnotarEnvioColocado(qint32 IdHistorico)
{
    anotar(QStringLiteral("CExportacionesPendientesDB.AnotarEnvioColocado"), "UPDATE ExportacionesPendientes SET EnvioColocado = -1 WHERE IdHistorico = ?",
           IdHistorico);
}

void CExportacionesPendientesDB::AnotarColocacionIniciada(qint32 IdHistorico)
{
    anotar(QStringLiteral("CExportacionesPendientesDB.AnotarColocacionIniciada"), "UPDATE ExportacionesPendientes SET ColocacionIniciada = -1 WHERE IdHistorico = ?",
           IdHistorico);
}

void CExportacionesPendientesDB::AnotarEnlaceEnvio(qint32 IdHistorico)
{
    anotar(QStringLiteral("CExportacionesPendientesDB.AnotarEnlaceEnvio"), "UPDATE ExportacionesPendientes SET EnlaceEnvio = -1 WHERE IdHistorico = ?",
           IdHistorico);
}

// All the paths are recorded or none. A path already listed breaks the primary key; that is not a
// busy database, so the error reaches the caller without a retry and the whole list is undone.
void CExportacionesPendientesDB::ReservarTemporales(const QList<TemporalGuardado>& temporales)
{
    conFuente(QStringLiteral("CExportacionesPendientesDB.ReservarTemporales"), [&temporales] {
        conEspera([&temporales](platform::Database& db) {
            for (const TemporalGuardado& t : temporales)
                db.execute("INSERT INTO ExportacionesPendientes_Temporales (Ruta, Carpeta) VALUES (?, ?)", {t.Ruta, t.Carpeta});
        });
    });
}

QList<TemporalGuardado> CExportacionesPendientesDB::TemporalesSinMarca()
{
    return conFuente(QStringLiteral("CExportacionesPendientesDB.TemporalesSinMarca"), [] {
        QList<TemporalGuardado> temporales;
        if (!hayTabla("ExportacionesPendientes_Temporales"))
            return temporales;
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT T.Ruta, T.Carpeta FROM ExportacionesPendientes_Temporales T WHERE NOT EXISTS (SELECT 1 FROM "
            "ExportacionesPendientes P WHERE P.TemporalExport = T.Ruta OR P.TemporalHistorico = T.Ruta) ORDER BY T.Ruta");
        for (; !rs.eof(); rs.moveNext())
            temporales.append({rs.text("Ruta"), rs.text("Carpeta")});
        return temporales;
    });
}

// Takes the path off the list only; the file itself is not touched here.
void CExportacionesPendientesDB::OlvidarTemporal(const QString& strRuta)
{
    conFuente(QStringLiteral("CExportacionesPendientesDB.OlvidarTemporal"), [&strRuta] {
        conEspera([&strRuta](platform::Database& db) {
            db.execute("DELETE FROM ExportacionesPendientes_Temporales WHERE Ruta = ?", {strRuta});
        });
    });
}

void CExportacionesPendientesDB::CambiarDestino(qint32 IdHistorico, bool blnEnvio, const QString& strDestino)
{
    conFuente(QStringLiteral("CExportacionesPendientesDB.CambiarDestino"), [&] {
        conEspera([&](platform::Database& db) {
            if (blnEnvio) {
                db.execute("UPDATE ExportacionesPendientes SET FicheroExport = ? WHERE IdHistorico = ?", {strDestino, IdHistorico});
                return;
            }
            // The history entry's Descripcion gets the same path as the mark, in the same
            // transaction, so the two do not come to name different files.
            db.execute("UPDATE ExportacionesPendientes SET FicheroHistorico = ? WHERE IdHistorico = ?", {strDestino, IdHistorico});
            db.execute("UPDATE Historicos SET Descripcion = ? WHERE IdHistorico = ?", {strDestino, IdHistorico});
        });
    });
}

// Runs in whatever transaction the caller has open. With none, each statement is committed alone
// and a failure halfway leaves the earlier ones done.
void CExportacionesPendientesDB::Borrar(qint32 IdHistorico)
{
    conFuente(QStringLiteral("CExportacionesPendientesDB.Borrar"),
              [IdHistorico] { borrarMarca(gobjConexion->database(), IdHistorico); });
}

// Takes the export back as one unit: dates, links to batches, history entry and mark are all
// undone or all stay. The files are not touched here.
void CExportacionesPendientesDB::Deshacer(qint32 IdHistorico)
{
    conFuente(QStringLiteral("CExportacionesPendientesDB.Deshacer"), [IdHistorico] {
        platform::Database& db = gobjConexion->database();
        platform::Transaction transaccion(db);
        // The WHERE limits the change to the mark's batches; without it the subquery would find
        // nothing for the others and set their date to NULL. A batch whose earlier date was NULL
        // gets NULL again. This has to run before borrarMarca deletes the rows it reads.
        db.execute("UPDATE Remesas SET FEmision = (SELECT P.FEmisionAnterior FROM ExportacionesPendientes_Remesas P "
                   "WHERE P.IdHistorico = ? AND P.IdRemesa = Remesas.IdRemesa) "
                   "WHERE IdRemesa IN (SELECT IdRemesa FROM ExportacionesPendientes_Remesas WHERE IdHistorico = ?)",
                   {IdHistorico, IdHistorico});
        db.execute("DELETE FROM Remesas_Historico WHERE IdHistorico = ?", {IdHistorico});
        db.execute("DELETE FROM Historicos WHERE IdHistorico = ?", {IdHistorico});
        // The entry is already gone, so the update in borrarMarca that copies the bytes matches no
        // row.
        borrarMarca(db, IdHistorico);
        transaccion.commit();
    });
}
