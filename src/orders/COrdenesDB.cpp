/*
 * Reads and writes the Ordenes table through the shared connection gobjConexion, with ids, amounts
 * and texts bound to the placeholders of each statement by position. The helpers at the top turn
 * loosely typed record items into column values and raise a type mismatch for what cannot be
 * stored. Two paths save a whole order, UpdateOrden for a keyed record and UpdateOrdenImport for
 * an import record; both insert when the order id is 0 and update otherwise. No method here begins
 * a transaction, so a caller whose steps must succeed together has to open one.
 */
#include "orders/COrdenesDB.h"

#include "catalogs/CPaisesDb.h"
#include "core/Globals.h"
#include "core/IdFila.h"
#include "core/Tools.h"
#include "core/cConexion.h"
#include "orders/ValoresOrdenes.h"
#include "platform/AppError.h"

#include <array>
#include <span>

using namespace valores_ordenes;

namespace {

// Builds the error without raising it; the callers throw it. The text names the key and the value,
// so the user can tell which field was refused.
AppError noConvertible(const QString& clave, const QVariant& valor)
{
    return AppError(ErrorNumber::TypeMismatch, QString(),
                    QStringLiteral("No coinciden los tipos: %1 \"%2\".").arg(clave, strTextoValor(valor)));
}

// Null and "" count as empty. The number 0 does not, and neither does a text of blanks.
bool blnVacio(const QVariant& valor)
{
    return blnNulo(valor) || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty());
}

// An id: NULL when empty; a value that is no whole number cannot be stored.
QVariant idColumna(const QString& clave, const QVariant& valor)
{
    // An empty id becomes NULL rather than 0, so an order without an account matches no row in the
    // LEFT JOINs of the queries below.
    if (blnVacio(valor))
        return {};
    const std::optional<qlonglong> id = IdFila(valor);
    if (!id)
        throw noConvertible(clave, valor);
    return *id;
}

// The id of the record's item.
QVariant idColumna(const RegistroOrdenante& registro, const QString& clave)
{
    return idColumna(clave, registro.item(clave));
}

// A text the editor hands over: NULL when empty, else as the program has always quoted it.
QVariant textoColumna(const RegistroOrdenante& registro, const QString& clave)
{
    // The test looks at the raw item, before strNormalizaSQL changes it.
    const QVariant valor = registro.item(clave);
    return blnVacio(valor) ? QVariant() : QVariant(strNormalizaSQL(valor));
}

// An amount given as a number, or as text with "." (or the locale's separator) for decimals.
double importeDe(const QString& clave, const QVariant& valor)
{
    if (!blnNulo(valor)) {
        // Numbers are taken as they are, with no detour through text and its decimal separator.
        // Other types are read as text, so " 12.50 " gives 12.5.
        switch (valor.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            return valor.toDouble();
        default:
            break;
        }
        bool ok = false;
        const double importe = strPuntoDecimal(strTrim(valor.toString())).toDouble(&ok);
        if (ok)
            return importe;
    }
    throw noConvertible(clave, valor);
}

// Runs a counting query. The SQL must name its result n, because the value is read by that name.
qlonglong cuenta(std::string_view sql, const QVariantList& params)
{
    platform::Recordset rs = gobjConexion->openrecordset(sql, params);
    return rs.eof() ? 0 : rs.integer(std::string_view("n"));
}

// A field holding only blanks counts as missing.
bool blnEnBlanco(const platform::Recordset& rs, std::string_view campo)
{
    return strTrim(rs.text(campo)).isEmpty();
}

} // namespace

// The product is stored as text, so "1" gives 1. A text that is no number gives 0 as well, the
// same answer as for an order that does not exist.
qint16 COrdenesDB::GetTipoOrden(qint32 IdOrden)
{
    platform::Recordset rs = gobjConexion->openrecordset("SELECT O.IdTipoProducto AS TipoProd FROM Ordenes O WHERE O.IdOrden = ?",
                                                         {IdOrden});
    if (rs.eof())
        return 0;
    return static_cast<qint16>(strTrim(rs.text("TipoProd")).toShort());
}

// The LEFT JOINs keep orders that have no beneficiary or no account, with Null in those columns.
// There is no ORDER BY, so callers cannot count on a row order.
platform::Recordset COrdenesDB::GetOrdenesRemesa(qint32 IdRemesa)
{
    return gobjConexion->openrecordset(
        "SELECT O.IdOrden AS CodOrden, O.IdRemesa AS Remesa, O.Importe AS importe, O.Gastos AS gastos, "
        "O.IdTipoProducto AS strTipoPago, O.IdDivisa AS strDivisa, O.Observaciones AS observaciones, O.Estado AS estado, "
        "O.IndicadorEstado AS IndEstado, O.CodigoEstadistico AS CodEst, O.PaisMercancia AS Pais, B.Nombre AS Beneficiario, "
        "B.IdBeneficiario AS IdBenef, B.Plaza AS Direccion, C.Cuenta AS Cuenta "
        "FROM (Ordenes O LEFT JOIN Beneficiarios B ON B.IdBeneficiario = O.IdBeneficiario) "
        "LEFT JOIN Cuentas_Beneficiario C ON O.IdCuenta = C.IdCuenta "
        "WHERE O.IdRemesa = ?",
        {IdRemesa});
}

// A lighter query than GetOrdenesRemesa, without the account join. The rows are read by alias, so
// renaming one breaks its readers.
platform::Recordset COrdenesDB::GetOrdenesSpr(qint32 IdRemesa)
{
    return gobjConexion->openrecordset(
        "SELECT O.IdOrden AS CodOrden, O.Estado AS estado, B.Nombre AS Beneficiario, O.Importe AS importe, "
        "O.IdDivisa AS strDivisa, O.IdTipoProducto AS strTipoPago, O.IdBeneficiario AS IdBenef "
        "FROM Ordenes O LEFT JOIN Beneficiarios B ON B.IdBeneficiario = O.IdBeneficiario WHERE O.IdRemesa = ?",
        {IdRemesa});
}

// Stores the record as a new order or over an existing one. The values are collected in one list
// whose order must match the placeholders of both statements: eleven shared values, then the
// product for an insert only, then the state, then the id for an update only. Either way thirteen
// values are bound.
bool COrdenesDB::UpdateOrden(const OrdenRecord& colOrden)
{
    // Every value is read (a missing key raises) before anything is written.
    const std::optional<qlonglong> idOrden = IdFila(colOrden.item(QStringLiteral("IdOrden")));
    // Only the text "0", blanks around it aside, means a new order. An empty id does not, and
    // takes the update branch.
    const bool blnNueva = strTrim(colOrden.text(QStringLiteral("IdOrden"))) == QLatin1String("0");
    QVariantList valores;
    valores << idColumna(colOrden, QStringLiteral("IdRemesa")) << idColumna(colOrden, QStringLiteral("IdBeneficiario"))
            << idColumna(colOrden, QStringLiteral("IdCuenta"))
            << importeDe(QStringLiteral("Importe"), colOrden.item(QStringLiteral("Importe")));
    // The order of these keys is the order of the columns in both statements: IndEstado goes to
    // IndicadorEstado, PaisCodEstadistico to PaisMercancia and Divisa to IdDivisa. Moving one here
    // means moving it in both.
    for (const char* clave : {"Gastos", "IndEstado", "CodEstadistico", "PaisCodEstadistico", "ConceptoPagoExterior",
                              "Observaciones", "Divisa"})
        valores << textoColumna(colOrden, QString::fromLatin1(clave));
    // The product is written only when the order is created; the UPDATE below has no placeholder
    // for it, so an edit leaves the stored product alone.
    if (blnNueva)
        valores << textoColumna(colOrden, QStringLiteral("TipoProducto"));
    // The state is mandatory: a value that does not read as a whole number raises instead of being
    // stored as NULL.
    const QVariant estado = colOrden.item(QStringLiteral("Estado"));
    const std::optional<qlonglong> lngEstado = IdFila(estado);
    if (!lngEstado)
        throw noConvertible(QStringLiteral("Estado"), estado);
    valores << *lngEstado;

    if (blnNueva)
        return gobjConexion->Execute(
            "INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, Importe, Gastos, IndicadorEstado, CodigoEstadistico, "
            "PaisMercancia, ConceptoPagoExterior, Observaciones, IdDivisa, IdTipoProducto, Estado) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            valores);
    // Without a readable id NULL is bound, and as IdOrden = NULL is true for no row, the update
    // then changes nothing.
    valores << (idOrden ? QVariant(*idOrden) : QVariant());
    return gobjConexion->Execute(
        "UPDATE Ordenes SET IdRemesa = ?, IdBeneficiario = ?, IdCuenta = ?, Importe = ?, Gastos = ?, IndicadorEstado = ?, "
        "CodigoEstadistico = ?, PaisMercancia = ?, ConceptoPagoExterior = ?, Observaciones = ?, IdDivisa = ?, Estado = ? "
        "WHERE IdOrden = ?",
        valores);
}

// Removes the row of Ordenes only; import-log lines of the order are left to the caller.
void COrdenesDB::DeleteOrden(qint32 IdOrden)
{
    gobjConexion->Execute("DELETE FROM Ordenes WHERE IdOrden = ?", {IdOrden});
}

// Takes every order of the batch whatever its state, deactivated ones included.
bool COrdenesDB::DeleteOrdenesRemesa(qint32 IdRemesa)
{
    return gobjConexion->Execute("DELETE FROM Ordenes WHERE IdRemesa = ?", {IdRemesa});
}

// EstadoOrden::almacenado turns 0 into 3 before the write, so a deactivated order is stored under
// a single value.
bool COrdenesDB::UpdateEstadoOrden(qint16 IntEstado, qint32 lngCodOrden)
{
    return gobjConexion->Execute("UPDATE Ordenes SET Estado = ? WHERE IdOrden = ?",
                                 {EstadoOrden::almacenado(IntEstado), lngCodOrden});
}

// The LEFT JOIN still returns an order whose currency is empty or not in Divisas; only DescDivisa
// is then Null.
platform::Recordset COrdenesDB::GetOrden(qint32 IdOrden)
{
    return gobjConexion->openrecordset(
        "SELECT O.IdOrden AS CodOrden, O.IdRemesa AS Remesa, O.IdBeneficiario AS CodBeneficiario, O.Importe AS importe, "
        "O.Gastos AS gastos, O.Observaciones AS observaciones, O.Estado AS estado, O.IndicadorEstado AS IndEstado, "
        "O.CodigoEstadistico AS CodEstadistico, O.PaisMercancia AS PaisIndEstado, "
        "O.ConceptoPagoExterior AS ConceptoPagoExterior, O.IdCuenta AS IdCuenta, O.IdDivisa AS Divisa, "
        "O.IdTipoProducto AS TipoProducto, D.Descripcion AS DescDivisa "
        "FROM Ordenes O LEFT JOIN Divisas D ON O.IdDivisa = D.IdDivisa WHERE O.IdOrden = ?",
        {IdOrden});
}

// Text that is empty once normalised is stored as NULL, in line with how textoColumna treats an
// empty text.
void COrdenesDB::UpdateObservacionesOrden(const QString& strValor, qint32 lngCodOrden)
{
    const QString valor = strNormalizaSQL(strValor);
    gobjConexion->Execute("UPDATE Ordenes SET Observaciones = ? WHERE IdOrden = ?",
                          {valor.isEmpty() ? QVariant() : QVariant(valor), lngCodOrden});
}

// False does not have to mean a failure: an amount of 0 is never written and gives false without
// touching the database. Negative amounts are written, so checking the batch afterwards is the
// caller's job.
bool COrdenesDB::SaveImporteOrdenes(double dblImporte, qint32 lngOrden)
{
    if (dblImporte == 0.0)
        return false;
    return gobjConexion->Execute("UPDATE Ordenes SET Importe = ? WHERE IdOrden = ?", {dblImporte, lngOrden});
}

// An invalid QVariant means there is no such order. The stored value is handed over unconverted,
// so that the caller can treat a missing order and a Null amount differently.
QVariant COrdenesDB::GetImporteOrdenes(const QVariant& lngOrden)
{
    platform::Recordset rs = gobjConexion->openrecordset("SELECT Importe AS importe FROM Ordenes WHERE IdOrden = ?",
                                                         {IdFilaParam(lngOrden)});
    return rs.eof() ? QVariant() : rs.field(std::string_view("importe"));
}

// The amount leaves as text with "." and two decimals, so 12.5 becomes "12.50"; the CASE keeps
// Null as Null, which printf would turn into "0.00". Sorting by IdBeneficiario puts the orders of
// one beneficiary next to each other. Orders of every state are returned, with Estado among the
// columns for the caller to filter on.
platform::Recordset COrdenesDB::GetOrdenesBenefRemesaExport(qint32 IdRemesa)
{
    return gobjConexion->openrecordset(
        "SELECT CASE WHEN O.Importe IS NULL THEN NULL ELSE printf('%.2f', O.Importe) END AS importe, "
        "B.CifBeneficiario AS strCifBenef, CB.Cuenta AS strCuenta, CB.IdCuenta AS strIdCuenta, CB.Pais AS strIso, "
        "O.Gastos AS strGastos, B.Nombre AS strNBBenef, B.Plaza AS strDirBenef, B.CodPostal AS strCPBenef, "
        "B.Localidad AS strPlazaBenef, O.Observaciones AS strObservaciones, B.Email AS strEmail, CB.Swift AS strSwift, "
        "B.Pais AS strPais, O.IdOrden AS codOrden, O.IdRemesa AS Remesa, O.IdBeneficiario AS intIdBenef, "
        "O.Estado AS Estado, O.CodigoEstadistico AS strCodEstad, B.TipoPersona AS strTipoPersona, "
        "O.ConceptoPagoExterior AS strConceptoPagoExterior, O.IndicadorEstado AS strIndicadorEstado, "
        "O.PaisMercancia AS strPaisMercancia, O.IdDivisa AS strDivisa, O.IdTipoProducto AS strTipoProducto "
        "FROM (Ordenes O LEFT JOIN Beneficiarios B ON O.IdBeneficiario = B.IdBeneficiario) "
        "LEFT JOIN Cuentas_Beneficiario CB ON O.IdCuenta = CB.IdCuenta "
        "WHERE O.IdRemesa = ? ORDER BY O.IdBeneficiario, B.Nombre",
        {IdRemesa});
}

// Returns the id of the order stored, or 0 when none was. CodOrden 0 inserts and gives the new id;
// another id updates and gives that same id if a row matched. The record is taken by value because
// its fields are moved out below.
qint32 COrdenesDB::UpdateOrdenImport(OrdenImportRecord strCOrden)
{
    const std::optional<qlonglong> codOrden = IdFila(strCOrden.CodOrden);

    // Only Null passes as NULL here; unlike in idColumna, an empty text still has to be readable
    // as an id.
    const auto remesa = [](const QVariant& valor) {
        if (blnNulo(valor))
            return QVariant();
        const std::optional<qlonglong> id = IdFila(valor);
        if (!id)
            throw noConvertible(QStringLiteral("CodRemesa"), valor);
        return QVariant(*id);
    };
    // An imported order may lack an amount: Null is stored as NULL instead of reaching importeDe,
    // which would raise.
    const auto importe = [](const QVariant& valor) {
        return blnNulo(valor) ? QVariant() : importeDe(QStringLiteral("Importe"), valor);
    };
    // A state of 0 is stored as 3, as in UpdateEstadoOrden; Null stays NULL.
    const auto estado = [](const QVariant& valor) {
        if (blnNulo(valor))
            return QVariant();
        const std::optional<qlonglong> lngEstado = IdFila(valor);
        if (!lngEstado)
            throw noConvertible(QStringLiteral("Estado"), valor);
        return QVariant(EstadoOrden::almacenado(static_cast<int>(*lngEstado)));
    };
    QVariant& divisa = strCOrden.IdDivisa;
    // Decided before the array is built, since the currency is moved into it there. A blank
    // currency becomes NULL.
    const bool blnConDivisa = !blnNulo(divisa) && !strTrim(strTextoValor(divisa)).isEmpty();

    // The thirteen columns, then the id an update names; each value made in its place, in order.
    std::array<QVariant, 14> valores{remesa(strCOrden.CodRemesa),
                                     idColumna(QStringLiteral("IdBenef"), strCOrden.IdBenef),
                                     importe(strCOrden.Importe),
                                     std::move(strCOrden.Gastos),
                                     std::move(strCOrden.Observaciones),
                                     estado(strCOrden.Estado),
                                     std::move(strCOrden.IndicadorEstado),
                                     std::move(strCOrden.CodigoEstadistico),
                                     std::move(strCOrden.PaisMercancia),
                                     std::move(strCOrden.ConceptoPagoExterior),
                                     idColumna(QStringLiteral("IdCuenta"), strCOrden.IdCuenta),
                                     std::move(strCOrden.IdTipoProducto),
                                     blnConDivisa ? std::move(divisa) : QVariant(),
                                     QVariant()};

    // The database object is used directly because the result depends on the new row's id and on
    // the number of rows changed.
    platform::Database& db = gobjConexion->database();
    if (codOrden && *codOrden == 0) {
        db.executeValues("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, Importe, Gastos, Observaciones, Estado, IndicadorEstado, "
                         "CodigoEstadistico, PaisMercancia, ConceptoPagoExterior, IdCuenta, IdTipoProducto, IdDivisa) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         std::span<const QVariant>(valores).first(13));
        // Has to follow the insert at once: another insert on this connection would replace the
        // id.
        return static_cast<qint32>(db.lastInsertId());
    }
    // The values were converted above, so a wrong amount or state raises even for an order whose
    // id cannot be read.
    if (!codOrden)
        return 0;
    // Index 13 is the fourteenth value, the one for WHERE IdOrden = ?. The insert leaves it out by
    // passing only the first thirteen.
    valores[13] = *codOrden;
    const qlonglong cambiadas =
        db.executeValues("UPDATE Ordenes SET IdRemesa = ?, IdBeneficiario = ?, Importe = ?, Gastos = ?, Observaciones = ?, "
                         "Estado = ?, IndicadorEstado = ?, CodigoEstadistico = ?, PaisMercancia = ?, ConceptoPagoExterior = ?, "
                         "IdCuenta = ?, IdTipoProducto = ?, IdDivisa = ? WHERE IdOrden = ?",
                         valores);
    // With id 57, the result is 57 if that order exists and 0 if no row matched.
    return cambiadas > 0 ? static_cast<qint32>(*codOrden) : 0;
}

// Active means Estado = 1 exactly. A batch with orders in states 1, 1 and 3 gives 2 with
// blnActivas and 3 without it.
qint32 COrdenesDB::CountOrdenes_remesa(const QString& strIdRemesa, bool blnActivas)
{
    if (blnActivas)
        return static_cast<qint32>(
            cuenta("SELECT count(IdOrden) AS n FROM Ordenes WHERE IdRemesa = ? AND Estado = 1", {IdFilaParam(strIdRemesa)}));
    return static_cast<qint32>(cuenta("SELECT count(IdOrden) AS n FROM Ordenes WHERE IdRemesa = ?", {IdFilaParam(strIdRemesa)}));
}

// The checks run one after another and the first that fails gives false: the indicator, the
// statistical code, the goods' country and the payment concept. An order that does not exist also
// gives false.
bool COrdenesDB::blnTieneDatosIE(const QString& strIdOrden)
{
    platform::Recordset rs = gobjConexion->openrecordset(
        "SELECT IndicadorEstado AS strIE, CodigoEstadistico AS strCE, PaisMercancia AS strPaisMerc, "
        "ConceptoPagoExterior AS strConceptoExterior FROM Ordenes WHERE IdOrden = ?",
        {IdFilaParam(strIdOrden)});
    if (rs.eof() || blnEnBlanco(rs, "strIE"))
        return false;
    const QString strIE = strTrim(rs.text("strIE"));
    if (strIE != QLatin1String("01") && strIE != QLatin1String("02"))
        return false;
    // The length is that of the stored text: "123456" passes, "12345" does not.
    if (blnEnBlanco(rs, "strCE") || rs.text("strCE").size() != 6)
        return false;
    if (blnEnBlanco(rs, "strPaisMerc"))
        return false;
    // The country must be in the catalogue, so while that is empty no order passes.
    CPaisesDb paises;
    if (paises.lngCount_Paises() <= 0 || !paises.blnExistePais(strTrim(rs.text("strPaisMerc"))))
        return false;
    return !blnEnBlanco(rs, "strConceptoExterior");
}

// True when no beneficiary has this code, when the first one found has a five-digit postal code,
// or when no order that counts exists for the code. False therefore takes both another kind of
// postal code and at least one such order.
bool COrdenesDB::blnComprobarCambioPais(const QString& strCIFBenef)
{
    const QString codigo = strNormalizaSQL(strCIFBenef);
    platform::Recordset rs = gobjConexion->openrecordset(
        "SELECT Pais, CodPostal FROM Beneficiarios WHERE CifBeneficiario = ? ORDER BY IdBeneficiario", {codigo});
    if (rs.eof())
        return true;
    // If several beneficiaries share the code, the one with the lowest IdBeneficiario decides.
    // "28001" ends here with true; "2800" or a Null goes on to the count.
    const QString strCP = rs.text("CodPostal");
    if (!rs.isNull("CodPostal") && strCP.size() == 5 && blnEsNumerico(strTrim(strCP)))
        return true;
    rs.close();
    // Counts over all beneficiaries with the code, not just the first. The product tested is the
    // batch's, not the order's. Orders in state 0 or 3 are left out, and so are those with a Null
    // state, since a comparison with NULL is never true.
    return cuenta("SELECT count(O.IdOrden) AS n FROM Ordenes O, Beneficiarios B, Remesas R "
                  "WHERE B.CifBeneficiario = ? AND O.IdBeneficiario = B.IdBeneficiario AND R.IdRemesa = O.IdRemesa "
                  "AND O.Estado <> 3 AND O.Estado <> 0 AND R.IdTipoProducto IN ('6', '7')",
                  {codigo})
           == 0;
}
