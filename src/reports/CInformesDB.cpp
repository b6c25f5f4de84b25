/*
 * Holds the SQL of the reports and opens it on the program's shared connection. The column aliases
 * are a contract with the callers: report fields and group breaks find their data by these names,
 * so renaming one means changing its reader too. Values from the caller travel as bound
 * parameters, and the texts joined into a statement are constants of this file. The Get methods
 * return an open recordset for the report to read, while LoadRemesasOrdenesInf reads its own to
 * the end and returns plain records.
 */
#include "reports/CInformesDB.h"

#include "core/cConexion.h"

#include <array>
#include <string>

namespace {

// The batches arrive as one bound text ",12,15,40," of integers; the orders of a listed batch
// find their id in it.
constexpr char kSelectDocumentos[] =
    "SELECT Ordenes.IdRemesa AS IdRemesa, Remesas.Descripcion AS strDescripcion, Beneficiarios.Nombre AS strNombre,"
    " Ordenes.IdOrden AS strIdOrden, Ordenes.Importe AS dblImporte, Ordenes.IdTipoProducto AS strFormaPago,"
    " Cuentas_Beneficiario.Cuenta AS Cuenta, Ordenes.Gastos AS Gastos, Ordenes.Estado AS Estado,"
    " Divisas.Descripcion AS Divisas"
    " FROM Ordenes"
    " INNER JOIN Remesas ON Remesas.IdRemesa = Ordenes.IdRemesa"
    " LEFT JOIN Beneficiarios ON Beneficiarios.IdBeneficiario = Ordenes.IdBeneficiario"
    " LEFT JOIN Cuentas_Beneficiario ON Cuentas_Beneficiario.IdCuenta = Ordenes.IdCuenta"
    " LEFT JOIN Divisas ON Divisas.IdDivisa = Ordenes.IdDivisa"
    " WHERE instr(?, ',' || Ordenes.IdRemesa || ',') > 0";

// The batch id follows the description so that two batches with the same description do not mix
// their rows. ORDEN_U is not a built-in collation: the connection must have it registered or the
// query fails.
constexpr char kOrdenDocumentos[] =
    " ORDER BY Ordenes.IdTipoProducto, Remesas.Descripcion COLLATE ORDEN_U, Ordenes.IdRemesa,"
    " Beneficiarios.Nombre COLLATE ORDEN_U";

// One fixed condition per choice of states, in the order of FiltroEstados.
constexpr std::array<const char*, 7> kCondicionesEstado = {
    "",
    " AND Ordenes.Estado<>3 AND Ordenes.Estado<>0",
    " AND Ordenes.Estado<>2",
    " AND Ordenes.Estado=1",
    " AND Ordenes.Estado<>1",
    " AND Ordenes.Estado=2",
    " AND (Ordenes.Estado=3 OR Ordenes.Estado=0)",
};

// Returns the finished statement for a choice of states. The enum value is the index, so
// FiltroEstados and kCondicionesEstado must keep the same order and size; at() throws for a value
// outside 0 to 6.
const std::string& sqlDocumentos(FiltroEstados estados)
{
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid.
    static const std::array<std::string, 7> textos = [] {
        std::array<std::string, 7> result;
        // The order of the parts matters: the select ends inside its WHERE, the condition goes on
        // with " AND", and the ORDER BY closes. Each added part starts with its own space.
        for (size_t i = 0; i < result.size(); ++i)
            result[i] = std::string(kSelectDocumentos) + kCondicionesEstado[i] + kOrdenDocumentos;
        return result;
    }();
    return textos.at(static_cast<size_t>(estados));
}

// The left join gives one row per account: a beneficiary with three accounts takes three rows, one
// with none takes a single row with a null Cuenta. Sorting by IdBeneficiario before IdCuenta keeps
// the accounts of namesakes apart.
constexpr char kBeneficiariosPorClave[] =
    "SELECT Beneficiarios.CifBeneficiario AS CifBeneficiario, Beneficiarios.Nombre AS Nombre,"
    " Beneficiarios.Plaza AS Plaza, Cuentas_Beneficiario.Cuenta AS Cuenta, Paises.Descripcion AS Descripcion"
    " FROM Beneficiarios"
    " LEFT JOIN Cuentas_Beneficiario ON Cuentas_Beneficiario.IdBeneficiario = Beneficiarios.IdBeneficiario"
    " LEFT JOIN Paises ON Beneficiarios.Pais = Paises.PaisSwf"
    " ORDER BY Beneficiarios.CifBeneficiario COLLATE ORDEN_U, Beneficiarios.Nombre COLLATE ORDEN_U,"
    " Beneficiarios.IdBeneficiario,"
    " Cuentas_Beneficiario.IdCuenta";

// Differs from kBeneficiariosPorClave just in its first two sort keys. The same report reads both,
// so their columns must stay equal.
constexpr char kBeneficiariosPorNombre[] =
    "SELECT Beneficiarios.CifBeneficiario AS CifBeneficiario, Beneficiarios.Nombre AS Nombre,"
    " Beneficiarios.Plaza AS Plaza, Cuentas_Beneficiario.Cuenta AS Cuenta, Paises.Descripcion AS Descripcion"
    " FROM Beneficiarios"
    " LEFT JOIN Cuentas_Beneficiario ON Cuentas_Beneficiario.IdBeneficiario = Beneficiarios.IdBeneficiario"
    " LEFT JOIN Paises ON Beneficiarios.Pais = Paises.PaisSwf"
    " ORDER BY Beneficiarios.Nombre COLLATE ORDEN_U, Beneficiarios.CifBeneficiario COLLATE ORDEN_U,"
    " Beneficiarios.IdBeneficiario,"
    " Cuentas_Beneficiario.IdCuenta";

// Starts from the log and uses left joins, so a message whose order or batch is not found still
// appears, with nulls in those columns. date() cuts the time off the stored value so that it can
// equal a plain day. Sorting by Posicion alone keeps the messages in their written order, so
// groups follow that order as well.
constexpr char kLogImportacion[] =
    "SELECT Remesas.Descripcion AS strDescripcionRem, Beneficiarios.Nombre AS strNombreBen,"
    " Ordenes.Importe AS dblImporteOrd, LogImportaciones.Descripcion AS strDescripcionLog,"
    " LogImportaciones.IdRemesa AS strIdRemesa, LogImportaciones.IdOrden AS strIdOrden,"
    " LogImportaciones.Posicion AS Posicion, Ordenes.IdTipoProducto AS IdTipoProducto"
    " FROM LogImportaciones"
    " LEFT JOIN Ordenes ON LogImportaciones.IdOrden = Ordenes.IdOrden AND LogImportaciones.IdRemesa = Ordenes.IdRemesa"
    " LEFT JOIN Beneficiarios ON Ordenes.IdBeneficiario = Beneficiarios.IdBeneficiario"
    " LEFT JOIN Remesas ON LogImportaciones.IdRemesa = Remesas.IdRemesa"
    " WHERE date(LogImportaciones.FechaImportacion) = ? AND LogImportaciones.Orden = ?"
    " ORDER BY LogImportaciones.Posicion";

// EXISTS yields 1 or 0 for each batch; a join to the orders would repeat the batch once per order.
constexpr char kRemesasInforme[] =
    "SELECT Remesas.IdRemesa AS IdRemesa, Remesas.Descripcion AS Descripcion,"
    " EXISTS (SELECT 1 FROM Ordenes WHERE Ordenes.IdRemesa = Remesas.IdRemesa"
    " AND Ordenes.IdTipoProducto = '2' AND Ordenes.Estado = 1) AS Cheques"
    " FROM Remesas ORDER BY Remesas.Descripcion COLLATE ORDEN_U, Remesas.IdRemesa";

} // namespace

platform::Recordset CInformesDB::GetDocumentosRemesas(const QList<qint32>& remesas, FiltroEstados estados)
{
    // The commas on both sides make the match exact: 12 and 15 give ",12,15,", where ",12," is
    // found but ",1," is not. An empty list leaves ",", which matches no batch, and a repeated id
    // does not repeat its rows.
    QString lista = QStringLiteral(",");
    for (qint32 id : remesas)
        lista += QString::number(id) + QLatin1Char(',');
    return gobjConexion->openrecordset(sqlDocumentos(estados), {lista});
}

platform::Recordset CInformesDB::GetBeneficiariosCuentas(bool porNombre)
{
    return gobjConexion->openrecordset(porNombre ? kBeneficiariosPorNombre : kBeneficiariosPorClave);
}

platform::Recordset CInformesDB::GetLogImportacion(const QDate& fecha, qint32 orden)
{
    // The values follow the order of the two question marks. The ISO form yyyy-MM-dd is needed
    // because it is compared as text with what date() returns.
    return gobjConexion->openrecordset(kLogImportacion, {fecha.toString(Qt::ISODate), orden});
}

std::vector<RemesaInformeRecord> CInformesDB::LoadRemesasOrdenesInf()
{
    std::vector<RemesaInformeRecord> remesas;
    platform::Recordset rs = gobjConexion->openrecordset(kRemesasInforme);
    // The end is tested before the first read, so a table without batches gives an empty vector.
    for (; !rs.eof(); rs.moveNext()) {
        RemesaInformeRecord remesa;
        remesa.IdRemesa = static_cast<qint32>(rs.integer("IdRemesa"));
        remesa.Descripcion = rs.text("Descripcion");
        // One order that meets the EXISTS condition is enough for CHEQUES. The rest, batches
        // without orders included, are TRANSFERENCIAS.
        remesa.Tipo = rs.integer("Cheques") != 0 ? QStringLiteral("CHEQUES") : QStringLiteral("TRANSFERENCIAS");
        remesas.push_back(std::move(remesa));
    }
    return remesas;
}
