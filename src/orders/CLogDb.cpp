/*
 * Stores, numbers, lists and deletes the rows of LogImportaciones through the shared connection
 * gobjConexion, with every value bound to its statement. The short InsertLog chains
 * GetUltimaPosicion and the long InsertLog; the other methods run one statement each. The numbers
 * for runs and positions are MAX + 1 over the rows already stored, so asking for one reserves
 * nothing: it is taken once a line is inserted with it. Each public method passes an AppError on
 * under its own name.
 */
#include "orders/CLogDb.h"

#include "core/Clock.h"
#include "core/Globals.h"
#include "core/cConexion.h"
#include "platform/AppError.h"

#include <QString>

namespace {

QString source(const char* member)
{
    return QStringLiteral("CLogDb.") + QLatin1String(member);
}

// Inserts and filters share this one text form, so an equality on FechaImportacion finds the rows
// that InsertLog wrote.
QVariant dia(const QDate& fecFecha)
{
    return fecFecha.toString(QStringLiteral("yyyy-MM-dd"));
}

// A 0 in the record means "names none" and is stored as NULL. GetLog finds such lines with IS
// NULL, which a stored 0 would not meet.
QVariant idONulo(qint32 id)
{
    return id == 0 ? QVariant() : QVariant(id);
}

} // namespace

qint16 CLogDb::InsertLog(const LogImportacionRecord& colImporLog)
{
    try {
        // The day is read once, so the position is looked up and the line stored under the same
        // day even if midnight falls between the two steps.
        const QDate hoy = Clock::today();
        return InsertLog(colImporLog, hoy, GetUltimaPosicion(hoy, colImporLog.Orden));
    } catch (const AppError& error) {
        throw error.withSource(source("InsertLog"));
    }
}

qint16 CLogDb::InsertLog(const LogImportacionRecord& colImporLog, const QDate& fecFecha, qint32 lngPosicion)
{
    try {
        gobjConexion->Execute("INSERT INTO LogImportaciones (FechaImportacion, Orden, Posicion, IdRemesa, IdOrden, Descripcion) "
                              "VALUES (?, ?, ?, ?, ?, ?)",
                              {dia(fecFecha), colImporLog.Orden, lngPosicion, idONulo(colImporLog.idRemesa),
                               idONulo(colImporLog.idOrden), strNormalizaSQL(colImporLog.Descripcion)});
        return -1;
    } catch (const AppError& error) {
        throw error.withSource(source("InsertLog"));
    }
}

platform::Recordset CLogDb::GetDistintImportacionesFecha()
{
    try {
        return gobjConexion->openrecordset("SELECT DISTINCT FechaImportacion AS strFechaImportacion FROM LogImportaciones");
    } catch (const AppError& error) {
        throw error.withSource(source("GetDistintImportacionesFecha"));
    }
}

platform::Recordset CLogDb::GetDistintImportacionesOrden(const QDate& fecFecha)
{
    try {
        return gobjConexion->openrecordset("SELECT DISTINCT Orden AS intOrden FROM LogImportaciones WHERE FechaImportacion = ?",
                                           {dia(fecFecha)});
    } catch (const AppError& error) {
        throw error.withSource(source("GetDistintImportacionesOrden"));
    }
}

platform::Recordset CLogDb::GetLog(const QDate& fecFecha, qint16 intOrden)
{
    try {
        // The first SELECT names the columns for both halves. A line with a NULL id cannot pass
        // the inner join, so no line comes out of both. The second half tests Orden before
        // FechaImportacion, hence the binding order day, run, run, day. UNION merges rows equal in
        // every column; as Posicion is one of them, lines at different positions stay apart.
        return gobjConexion->openrecordset(
            "SELECT R.Descripcion AS strDescripcionRem, B.Nombre AS strNombreBen, O.IdTipoProducto AS strTipoProducto, "
            "O.Importe AS dblImporteOrd, L.Descripcion AS strDescripcionLog, L.Posicion AS Posicion "
            "FROM LogImportaciones L "
            "INNER JOIN Ordenes O ON L.IdOrden = O.IdOrden AND L.IdRemesa = O.IdRemesa "
            "INNER JOIN Remesas R ON R.IdRemesa = O.IdRemesa "
            "LEFT JOIN Beneficiarios B ON O.IdBeneficiario = B.IdBeneficiario "
            "WHERE L.FechaImportacion = ? AND L.Orden = ? "
            "UNION "
            "SELECT R.Descripcion, '', '', 0, L.Descripcion, L.Posicion "
            "FROM LogImportaciones L LEFT JOIN Remesas R ON R.IdRemesa = L.IdRemesa "
            "WHERE (L.IdOrden IS NULL OR L.IdRemesa IS NULL) AND L.Orden = ? AND L.FechaImportacion = ? "
            "ORDER BY Posicion",
            {dia(fecFecha), intOrden, intOrden, dia(fecFecha)});
    } catch (const AppError& error) {
        throw error.withSource(source("GetLog"));
    }
}

bool CLogDb::DeleteLogRemesa(qint32 lngidRemesa)
{
    try {
        return gobjConexion->Execute("DELETE FROM LogImportaciones WHERE IdRemesa = ?", {lngidRemesa});
    } catch (const AppError& error) {
        throw error.withSource(source("DeleteLogRemesa"));
    }
}

bool CLogDb::DeleteLogOrden(qint32 lngOrden)
{
    try {
        return gobjConexion->Execute("DELETE FROM LogImportaciones WHERE IdOrden = ?", {lngOrden});
    } catch (const AppError& error) {
        throw error.withSource(source("DeleteLogOrden"));
    }
}

bool CLogDb::DeleteLog(const QDate& fecFecha, qint32 lngOrden)
{
    try {
        // Despite its name, lngOrden is the run number here, compared with Orden; DeleteLogOrden
        // is the one that compares IdOrden.
        return gobjConexion->Execute("DELETE FROM LogImportaciones WHERE FechaImportacion = ? AND Orden = ?",
                                     {dia(fecFecha), lngOrden});
    } catch (const AppError& error) {
        throw error.withSource(source("DeleteLog"));
    }
}

qint16 CLogDb::GetUltimoOrden(const QDate& fecFecha)
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT MAX(Orden) + 1 AS intOrden FROM LogImportaciones WHERE FechaImportacion = ?", {dia(fecFecha)});
        if (rs.eof())
            return 0;
        // MAX over no rows still gives one row, holding NULL, and NULL + 1 stays NULL: that is the
        // day without lines, answered with 1. With runs 1 and 2 stored the answer is 3.
        return rs.isNull("intOrden") ? qint16(1) : static_cast<qint16>(rs.integer("intOrden"));
    } catch (const AppError& error) {
        throw error.withSource(source("GetUltimoOrden"));
    }
}

qint32 CLogDb::GetUltimaPosicion(const QDate& fecFecha, qint16 intOrden)
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT MAX(Posicion) + 1 AS lngPosicion FROM LogImportaciones WHERE FechaImportacion = ? AND Orden = ?",
            {dia(fecFecha), intOrden});
        // Positions start at 0, unlike run numbers: an empty run gives 0, and one holding
        // positions 0 to 4 gives 5.
        if (rs.eof() || rs.isNull("lngPosicion"))
            return 0;
        return static_cast<qint32>(rs.integer("lngPosicion"));
    } catch (const AppError& error) {
        throw error.withSource(source("GetUltimaPosicion"));
    }
}

bool CLogDb::DeleteLogOrdenBenef(const QString& strBenef)
{
    try {
        bool ok = false;
        const qlonglong id = strTrim(strBenef).toLongLong(&ok);
        // "12a" deletes nothing and still answers true, just like a delete that matches no row; "
        // 12 " is trimmed and read as 12.
        if (!ok)
            return true;
        // The beneficiary's orders are found through Ordenes, so this has to run while they still
        // exist; once they are deleted the subquery is empty and their lines stay.
        return gobjConexion->Execute(
            "DELETE FROM LogImportaciones WHERE IdOrden IN (SELECT O.IdOrden FROM Ordenes O WHERE O.IdBeneficiario = ?)", {id});
    } catch (const AppError& error) {
        throw error.withSource(source("DeleteLogOrdenBenef"));
    }
}
