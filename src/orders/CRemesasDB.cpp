/*
 * Runs the SQL behind the batches: lists, sums, inserts, updates, deletes and lookups on Remesas
 * and its history tables, through the shared gobjConexion. The methods hand their source text to
 * conFuente, directly or through the helpers consulta, cuenta and rsSumasRemesa, so a failure
 * carries the name of the member that was called. The two record writers first turn the record
 * into an id, a description and a date and only then touch the table, so a record that fails to
 * convert writes nothing.
 */
#include "orders/CRemesasDB.h"

#include "core/Globals.h"
#include "core/IdFila.h"
#include "core/cConexion.h"
#include "orders/COrdenesDB.h"
#include "orders/ValoresOrdenes.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

using namespace valores_ordenes;

namespace {

// Gives the text exactly as the record holds it. The writers choose between strNormalizaSQL and
// strEscapaComillas themselves, because the stored form differs between rewriting a batch and
// adding one from an import.
QString descripcionRegistro(const RemesaRecord& registro)
{
    return strTextoValor(registro.item(QStringLiteral("Descripcion")));
}

// The record's "IdRemesa": 0 for a batch to create; a value that is no id names no batch.
QVariant idRegistro(const RemesaRecord& registro, bool& blnNueva)
{
    const QVariant id = IdFilaParam(registro.item(QStringLiteral("IdRemesa")));
    // The null test matters because a null QVariant also converts to 0: without it, a text that is
    // no id would be taken for a new batch and inserted. With it, the null goes on to the UPDATE,
    // where "IdRemesa = NULL" matches no row.
    blnNueva = !id.isNull() && id.toLongLong() == 0;
    return id;
}

// Throws instead of returning an empty text, so both record writers stop before their SQL.
// blnMesPrimero settles an ambiguous text: 03/04 is the 4th of March when it is true.
QString fechaRegistro(const RemesaRecord& registro, bool blnMesPrimero)
{
    const QVariant valor = registro.item(QStringLiteral("FEmision"));
    const std::optional<QDate> fecha = fechaDe(valor, blnMesPrimero);
    if (!fecha)
        throw AppError(ErrorNumber::TypeMismatch, QString(),
                       QStringLiteral("No coinciden los tipos: \"%1\" no es una fecha.").arg(strTextoValor(valor)));
    return fechaISO(*fecha);
}

// A query of batches whose engine errors are raised under the member's name.
platform::Recordset consulta(const QString& strFuente, std::string_view sql, const QVariantList& params = {})
{
    // The lambda holds params by reference, which works because it runs before conFuente returns
    // its result.
    return conFuente(strFuente, [sql, &params] { return gobjConexion->openrecordset(sql, params); });
}

// The column "n" of a query's first row (a count or an id), 0 when it gives no row.
qlonglong cuenta(const QString& strFuente, std::string_view sql, const QVariantList& params)
{
    // A count without GROUP BY gives a row even when nothing matches, so the eof test matters for
    // the id lookup in lngBuscarDescripcion, where no match has to become 0.
    return conFuente(strFuente, [sql, &params] {
        platform::Recordset rs = gobjConexion->openrecordset(sql, params);
        return rs.eof() ? 0 : rs.integer(std::string_view("n"));
    });
}

// The sum and the count of a batch's orders, of the active ones only or of all, under the column
// names each caller reads; no row when the batch has no such order.
platform::Recordset rsSumasRemesa(const QString& strFuente, qint32 lngremesa, bool blnSoloActivas)
{
    // The GROUP BY is what makes a batch without matching orders give no row; a bare aggregate
    // would give one row with a Null sum. Callers must test eof before reading. With active orders
    // of 100 and 50 and an inactive one of 30, the first form gives 150 and 2, the second 180 and
    // 3.
    return consulta(strFuente,
                    blnSoloActivas ? "SELECT Sum(O.Importe) AS SumaImporteActivos, count(O.IdOrden) AS NumOrdenesActivas "
                                     "FROM Remesas R INNER JOIN Ordenes O ON R.IdRemesa = O.IdRemesa "
                                     "WHERE O.Estado = 1 AND O.IdRemesa = ? GROUP BY R.IdRemesa"
                                   : "SELECT Sum(O.Importe) AS SumaImporte, count(O.IdOrden) AS NumOrdenes "
                                     "FROM Remesas R INNER JOIN Ordenes O ON R.IdRemesa = O.IdRemesa "
                                     "WHERE O.IdRemesa = ? GROUP BY R.IdRemesa",
                    {lngremesa});
}

} // namespace

platform::Recordset CRemesasDB::GetRemesas()
{
    // ORDEN_U has to be a collation the connection knows, or the query fails; the other lists of
    // batches depend on it too.
    return consulta(QStringLiteral("  GetRemesas  "),
                    "SELECT R.IdRemesa AS IdRemesa, R.Descripcion AS Descripcion, R.FEmision AS FEmision "
                    "FROM Remesas R ORDER BY R.Descripcion COLLATE ORDEN_U");
}

platform::Recordset CRemesasDB::GetRemesasSpr()
{
    // Orders are added up in the subquery before the join, so each batch stays one row. The LEFT
    // JOIN keeps batches without orders: ifnull turns their count into 0, while the sum stays
    // Null. EXISTS answers 1 or 0 however many history entries there are, where a join would
    // repeat the batch once for each.
    return consulta(QStringLiteral("  CRemesasDB.GetRemesasSpr  "),
                    "SELECT R.IdRemesa AS IdRemesa, R.Descripcion AS Descripcion, R.FEmision AS FEmision, "
                    "T.SumaImporte AS SumaImporte, ifnull(T.NumOrdenes, 0) AS NumOrdenes, "
                    "EXISTS (SELECT 1 FROM Remesas_Historico RH INNER JOIN Historicos H ON H.IdHistorico = RH.IdHistorico "
                    "WHERE RH.IdRemesa = R.IdRemesa) AS Historico "
                    "FROM Remesas R LEFT JOIN (SELECT IdRemesa, Sum(Importe) AS SumaImporte, count(IdOrden) AS NumOrdenes "
                    "FROM Ordenes GROUP BY IdRemesa) T ON R.IdRemesa = T.IdRemesa "
                    "ORDER BY R.Descripcion COLLATE ORDEN_U");
}

platform::Recordset CRemesasDB::GetRemesa(qint32 IdRemesa)
{
    // The aliases differ from the column names the list queries give, so readers of this row must
    // ask for strDescripcion and fecFEmision.
    return consulta(QStringLiteral("  CRemesasDB.GetRemesa  "),
                    "SELECT Descripcion AS strDescripcion, FEmision AS fecFEmision FROM Remesas WHERE IdRemesa = ?",
                    {IdRemesa});
}

qint32 CRemesasDB::UpdateRemesa(const RemesaRecord& StrCRemesas)
{
    return conFuente(QStringLiteral("  CRemesasDB.UpdateRemesa  "), [&StrCRemesas] {
        bool blnNueva = false;
        const QVariant id = idRegistro(StrCRemesas, blnNueva);
        const QString descripcion = strNormalizaSQL(descripcionRegistro(StrCRemesas));
        const QString fecha = fechaRegistro(StrCRemesas, true);
        if (blnNueva) {
            gobjConexion->Execute("INSERT INTO Remesas (Descripcion, FEmision) VALUES (?, ?)", {descripcion, fecha});
            // Must come straight after the INSERT on the same connection, since another insert in
            // between would replace the id.
            return static_cast<qint32>(gobjConexion->database().lastInsertId());
        }
        gobjConexion->Execute("UPDATE Remesas SET Descripcion = ?, FEmision = ? WHERE IdRemesa = ?", {descripcion, fecha, id});
        // A null id converts to 0, so a record whose id is no number gets 0 back with no row
        // changed.
        return static_cast<qint32>(id.toLongLong());
    });
}

void CRemesasDB::DeleteRemesa(qint32 IdRemesa)
{
    // The statement names Remesas alone; whether the batch's orders and history links go with it
    // is up to the table definitions.
    conFuente(QStringLiteral("CRemesasDB.DeleteRemesa"),
              [IdRemesa] { gobjConexion->Execute("DELETE FROM Remesas WHERE IdRemesa = ?", {IdRemesa}); });
}

platform::Recordset CRemesasDB::rsGetActivos(qint32 lngremesa)
{
    return rsSumasRemesa(QStringLiteral("  CRemesasDB.rsGetActivos  "), lngremesa, true);
}

platform::Recordset CRemesasDB::rsGetTotales(qint32 lngremesa)
{
    return rsSumasRemesa(QStringLiteral("  CRemesasDB.rsGetTotales  "), lngremesa, false);
}

void CRemesasDB::SaveDescRemesa(const QString& strDesc, qint32 lngremesa)
{
    conFuente(QStringLiteral("  CRemesasDB.SaveDescRemesa  "), [&strDesc, lngremesa] {
        gobjConexion->Execute("UPDATE Remesas SET Descripcion = ? WHERE IdRemesa = ?", {strNormalizaSQL(strDesc), lngremesa});
    });
}

platform::Recordset CRemesasDB::GetRemesaOpcion()
{
    // Subqueries in the column list keep the batches that have no active orders: Sum gives Null
    // for them and count gives 0. The count takes O.Importe, so a cheque order with a Null amount
    // is left out. The product type is compared as the text '2'.
    return consulta(QStringLiteral(" CRemesasDB.GetRemesaOpcion "),
                    "SELECT R.IdRemesa AS IdRemesa, R.Descripcion AS Descripcion, "
                    "(SELECT Sum(O.Importe) FROM Ordenes O WHERE O.IdRemesa = R.IdRemesa AND O.Estado = 1) AS sumimporte, "
                    "(SELECT count(O.Importe) FROM Ordenes O WHERE O.IdRemesa = R.IdRemesa AND O.Estado = 1 "
                    "AND O.IdTipoProducto = '2') AS CuentaCheques "
                    "FROM Remesas R ORDER BY R.Descripcion COLLATE ORDEN_U");
}

bool CRemesasDB::Comprobar_Remesa_Export(const QString& strIdRemesa)
{
    return conFuente(QStringLiteral("  CRemesasDB.Comprobar_Remesa_Export  "), [&strIdRemesa] {
        platform::Recordset rs = gobjConexion->openrecordset("SELECT Descripcion FROM Remesas WHERE IdRemesa = ?",
                                                             {IdFilaParam(strIdRemesa)});
        // A missing batch leaves here, before the message, because there is no description to name
        // it by.
        if (rs.eof())
            return false;
        // The description is copied out while the row is still open, since the message below needs
        // it after rs has been closed for the next query.
        const QString strDescripcion = rs.text("Descripcion");
        rs.close();
        if (COrdenesDB().CountOrdenes_remesa(strIdRemesa, true) > 0)
            return true;
        MsgBox(QStringLiteral("La remesa : ") + strRestauraComillas(strDescripcion) + QStringLiteral(" no se puede exportar. ")
                   + QStringLiteral("\r\nNo tiene ningún documento asociado. \r\nExportación cancelada. "),
               Msg::OkOnly | Msg::Information, QStringLiteral(" Exportación"));
        return false;
    });
}

void CRemesasDB::UpdateFechaRemesa(const QString& strFecha, qint32 lngCodRemesa)
{
    conFuente(QStringLiteral("  CRemesasDB.UpdateFechaRemesa  "), [&strFecha, lngCodRemesa] {
        const std::optional<QDate> fecha = fechaDe(strFecha, blnMesPrimeroLocal());
        // An unreadable date ends quietly here, unlike in fechaRegistro, which raises an error for
        // it.
        if (!fecha)
            return;
        gobjConexion->Execute("UPDATE Remesas SET FEmision = ? WHERE IdRemesa = ?", {fechaISO(*fecha), lngCodRemesa});
    });
}

qint32 CRemesasDB::UpdateRemesaImportacion(const RemesaRecord& StrCRemesas)
{
    return conFuente(QStringLiteral("  CRemesasDB.UpdateRemesaImportacion  "), [&StrCRemesas] {
        bool blnNueva = false;
        const QVariant id = idRegistro(StrCRemesas, blnNueva);
        const QString descripcion = descripcionRegistro(StrCRemesas);
        const QString fecha = fechaRegistro(StrCRemesas, blnMesPrimeroLocal());
        // The branches store different forms on purpose of the record's id. The text " L'Or|1 "
        // rewrites an existing batch as "L'Or/1", but is inserted for a new one as " L''Or/1 ",
        // with its outer spaces. lngBuscarDescripcion relies on both forms, so a change here has
        // to be matched there.
        if (!blnNueva) {
            gobjConexion->Execute("UPDATE Remesas SET Descripcion = ?, FEmision = ? WHERE IdRemesa = ?",
                                  {strNormalizaSQL(descripcion), fecha, id});
            return static_cast<qint32>(id.toLongLong());
        }
        // The same database object runs the INSERT and gives the id, so the id belongs to the row
        // just added.
        platform::Database& db = gobjConexion->database();
        db.execute("INSERT INTO Remesas (Descripcion, FEmision) VALUES (?, ?)", {strEscapaComillas(descripcion), fecha});
        return static_cast<qint32>(db.lastInsertId());
    });
}

platform::Recordset CRemesasDB::GetRemesaHist(qint32 IdRemesa)
{
    // Reads the link table alone, so a link whose entry is gone from Historicos still comes back,
    // although the Historico column of GetRemesasSpr ignores it.
    return consulta(QStringLiteral("  CRemesasDB.GetRemesaHist  "),
                    "SELECT RH.IdRemesa AS IdRemesa, RH.IdHistorico AS IdHistorico FROM Remesas_Historico RH WHERE RH.IdRemesa = ?",
                    {IdRemesa});
}

qint32 CRemesasDB::GetRemesasHist(qint32 IdHistorico)
{
    return static_cast<qint32>(cuenta(QStringLiteral("CRemesasDB.GetRemesasHist"),
                                      "SELECT count(IdRemesa) AS n FROM Remesas_Historico WHERE IdHistorico = ?", {IdHistorico}));
}

bool CRemesasDB::DeleteRemesasHist(qint32 IdRemesa, qint32 IdHistorico)
{
    return conFuente(QStringLiteral("  CRemesasDB.DeleteRemesasHist  "), [IdRemesa, IdHistorico] {
        // 0 widens the delete to every link of the batch, so an id that was never set must not be
        // passed here to mean "no entry". Either way the rows of Historicos are left to
        // DeleteHist.
        if (IdHistorico == 0)
            return gobjConexion->Execute("DELETE FROM Remesas_Historico WHERE IdRemesa = ?", {IdRemesa});
        return gobjConexion->Execute("DELETE FROM Remesas_Historico WHERE IdRemesa = ? AND IdHistorico = ?", {IdRemesa, IdHistorico});
    });
}

bool CRemesasDB::DeleteHist(qint32 IdHistorico)
{
    return conFuente(QStringLiteral("  CRemesasDB.DeleteHist  "), [IdHistorico] {
        return gobjConexion->Execute("DELETE FROM Historicos WHERE IdHistorico = ?", {IdHistorico});
    });
}

qint32 CRemesasDB::lngBuscarDescripcion(const QString& strDescripcion, bool blnUltima)
{
    // The name as given, or with its apostrophes doubled as the batch dialog and an import that
    // creates the batch store it.
    const QString buscada = QString(strDescripcion).replace(u'|', u'/');
    // For "L'Or|1" the two values are "L'Or/1" and "L''Or/1". Without an apostrophe both are
    // equal, which does no harm inside IN.
    const QString duplicada = strEscapaComillas(buscada);
    // The stored side is trimmed because a batch added by an import keeps its outer spaces. Age is
    // judged by IdRemesa: the lowest id counts as the oldest, the highest as the newest.
    const std::string_view sql =
        blnUltima ? std::string_view("SELECT IdRemesa AS n FROM Remesas WHERE ltrim(rtrim(Descripcion)) COLLATE NOCASE_U IN (?, ?) "
                                     "ORDER BY IdRemesa DESC LIMIT 1")
                  : std::string_view("SELECT IdRemesa AS n FROM Remesas WHERE ltrim(rtrim(Descripcion)) COLLATE NOCASE_U IN (?, ?) "
                                     "ORDER BY IdRemesa LIMIT 1");
    return static_cast<qint32>(cuenta(QStringLiteral("  CRemesasDB.lngBuscarDescripcion  "), sql, {buscada, duplicada}));
}

bool CRemesasDB::Comprobar_Remesa_Update_Importe(const QString& strIdRemesa)
{
    // Counts the offending orders and wants none. A Null amount is not "<= 0" in SQL, so it is not
    // counted. A batch without active orders, or an id text that is no number, also counts 0 and
    // gives true, so true does not show that the batch exists.
    return cuenta(QStringLiteral("  CRemesasDB.Comprobar_Remesa_Update_Importe  "),
                  "SELECT count(Importe) AS n FROM Ordenes WHERE IdRemesa = ? AND Estado = 1 AND Importe <= 0",
                  {IdFilaParam(strIdRemesa)})
           == 0;
}

bool CRemesasDB::blnRemTieneCheques(const QString& strIdRemesa)
{
    // Here an id text that is no number matches no order and gives false.
    return cuenta(QStringLiteral("  CRemesasDB.blnRemTieneCheques  "),
                  "SELECT count(Importe) AS n FROM Ordenes WHERE IdRemesa = ? AND Estado = 1 AND IdTipoProducto = '2'",
                  {IdFilaParam(strIdRemesa)})
           > 0;
}
