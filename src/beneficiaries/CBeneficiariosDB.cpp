/*
 * Reads and writes the beneficiary, account, order and import-log rows through the shared
 * connection gobjConexion, binding the values as parameters. The helpers at the top bring codes
 * and account numbers to one form, so that a lookup compares with what was stored. An import makes
 * two calls on the same object: a beneficiary writer gives the id, then UpdateCuentaImport stores
 * the account under it. m_lngIdAnadido links the two, telling the second that the beneficiary is
 * new and needs no account lookup. The import updates keep most stored values when the incoming
 * one is blank, while the window save overwrites them. Each delete acts on one table only, so
 * callers must choose the order and hold the transaction.
 */
#include "beneficiaries/CBeneficiariosDB.h"

#include "core/Globals.h"
#include "core/IdFila.h"
#include "core/Tools.h"
#include "core/cConexion.h"
#include "platform/AppError.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>

namespace {

constexpr long kArgumentoNoValido = 5;

bool blnNulo(const QVariant& value)
{
    return value.isNull();
}

// Null, or nothing but blanks.
bool blnEnBlanco(const QVariant& value)
{
    // An empty text passes all_of and so counts as blank. Only the space character does: a text
    // holding a tab is not blank here.
    if (const QString* texto = textoDe(value))
        return std::all_of(texto->cbegin(), texto->cend(), [](QChar c) { return c == u' '; });
    return blnNulo(value) || strTrim(strTextoValor(value)).isEmpty();
}

// What the program stores for a quoted value: trimmed, "|" as "/", Null as "".
QVariant Q(const QVariant& value)
{
    return strNormalizaSQL(value);
}

// The same, Null kept as NULL.
QVariant QoNulo(const QVariant& value)
{
    return blnNulo(value) ? QVariant() : Q(value);
}

// A value written only when it says something: NULL, which the statements read as "keep the
// stored value", when it is Null or blank.
QVariant QSiNoBlanco(const QVariant& value)
{
    return blnEnBlanco(value) ? QVariant() : Q(value);
}

// Trimmed text, Null kept as NULL (values the import appends store as given, "|" included). A
// text with no blanks at its ends is the record's own, shared rather than copied.
QVariant TrimONulo(const QVariant& value)
{
    if (const QString* texto = textoDe(value)) {
        const QStringView vista = vistaSinBlancos(*texto);
        return vista.size() == texto->size() ? value : QVariant(vista.toString());
    }
    return blnNulo(value) ? QVariant() : QVariant(strTrim(strTextoValor(value)));
}

// The text as given, neither trimmed nor with "|" replaced; other types are turned into text and
// Null stays NULL. The import uses it for the country and TipoPersona of the rows it adds.
QVariant TextoONulo(const QVariant& value)
{
    if (textoDe(value))
        return value;
    return blnNulo(value) ? QVariant() : QVariant(strTextoValor(value));
}

// A blank account number or BIC is stored as one space.
QVariant QOEspacio(const QVariant& value)
{
    return blnEnBlanco(value) ? QVariant(QStringLiteral(" ")) : Q(value);
}

bool blnHayFilas(std::string_view sql, const QVariantList& params)
{
    return gobjConexion->blnHayFilas(sql, params);
}

// The id given by the last INSERT on the shared connection: read it straight after that INSERT,
// before another one replaces it.
qint32 lngUltimoId()
{
    return static_cast<qint32>(gobjConexion->lastInsertId());
}

// A new beneficiary that takes as code the id the autonumber gives it. AUTOINCREMENT gives one
// more than the highest id it ever gave (its sequence) or than the highest id stored, whichever
// is greater; the code is worked out the same way inside the INSERT, so the row costs a single
// statement. An INSERT … SELECT from the table it writes would instead copy every page it
// touches into an (encrypted) statement journal.
std::string sqlAltaConIdComoCodigo(const char* columnas, const char* valores)
{
    // With 12 in the sequence and 9 as the highest id stored (10 to 12 were deleted), max(12, 9) +
    // 1 gives code "13", and the row gets id 13. In a table never used both selects are NULL,
    // count as 0 and give "1". columnas and valores go into the statement as they are, so they
    // must be fixed texts with one value for each column.
    return std::string("INSERT INTO Beneficiarios (CifBeneficiario, ") + columnas
        + ") VALUES (CAST(max(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'Beneficiarios'), 0), "
          "COALESCE((SELECT max(IdBeneficiario) FROM Beneficiarios), 0)) + 1 AS TEXT), "
        + valores + ")";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Import writers

qint32 CBeneficiariosDB::UpdateBeneficiarioImport(const BeneficiarioImportRecord& ColBenef)
{
    // Cleared before anything else, so that an update or a failure does not leave the id of an
    // earlier beneficiary, which would make the account writer skip its lookup.
    m_lngIdAnadido = 0;
    // A blank code names no stored beneficiary: the row is added and takes its id as code.
    const bool blnSinCodigo = blnEnBlanco(ColBenef.CifBeneficiario);
    if (!blnSinCodigo && blnExisteBeneficiario(ColBenef.CifBeneficiario)) {
        // COALESCE(?, column) keeps the stored value when the parameter is NULL. A record with
        // Localidad " Madrid " and an Email of blanks stores "Madrid" and leaves the e-mail as it
        // was. The row is matched by code, so with a repeated code each row that has it is
        // updated.
        gobjConexion->Execute("UPDATE Beneficiarios SET Nombre = COALESCE(?, Nombre), Plaza = COALESCE(?, Plaza), "
                              "CodPostal = COALESCE(?, CodPostal), Localidad = COALESCE(?, Localidad), "
                              "Email = COALESCE(?, Email), Pais = COALESCE(?, Pais) WHERE CifBeneficiario = ?",
                              {QSiNoBlanco(ColBenef.Nombre), QSiNoBlanco(ColBenef.Plaza), QSiNoBlanco(ColBenef.CP),
                               QSiNoBlanco(ColBenef.Localidad), QSiNoBlanco(ColBenef.Email), QSiNoBlanco(ColBenef.Pais),
                               Q(ColBenef.CifBeneficiario)});
        // The lowest id under that code. m_lngIdAnadido stays 0 on this path, so the account that
        // follows is searched for before it is written.
        return ObtieneIdBeneficiario(ColBenef.CifBeneficiario).toInt();
    }

    // The code first: with one, it is stored as the lookup above matches it, so that the next
    // import finds the row; without one, the row is added without it.
    const std::array<QVariant, 8> valores{blnSinCodigo ? QVariant() : Q(ColBenef.CifBeneficiario),
                                          TrimONulo(ColBenef.Nombre),
                                          TrimONulo(ColBenef.Plaza),
                                          TrimONulo(ColBenef.CP),
                                          TrimONulo(ColBenef.Email),
                                          TrimONulo(ColBenef.Localidad),
                                          TextoONulo(ColBenef.Pais),
                                          TextoONulo(ColBenef.TipoPersona)};
    if (blnSinCodigo) {
        // Built once, on first use, because the text does not change from one row to the next.
        static const std::string sql =
            sqlAltaConIdComoCodigo("Nombre, Plaza, CodPostal, Email, Localidad, Pais, TipoPersona", "?, ?, ?, ?, ?, ?, ?");
        // Skips the first value, the code, which the statement works out for itself; the seven
        // left match the seven placeholders in order, from Nombre to TipoPersona.
        gobjConexion->ExecuteValues(sql, std::span<const QVariant>(valores).subspan(1));
        m_lngIdAnadido = lngUltimoId();
        return m_lngIdAnadido;
    }
    // The values are bound by position, so the column list must keep the order of the array above.
    gobjConexion->ExecuteValues("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Plaza, CodPostal, Email, Localidad, Pais, "
                                "TipoPersona) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                                valores);
    m_lngIdAnadido = lngUltimoId();
    return m_lngIdAnadido;
}

// lngIdBenef is the id the beneficiary writer gave for the same record. Both overloads pass the
// same three items on and differ only in the record type.
qint32 CBeneficiariosDB::UpdateCuentaImport(const BeneficiarioImportRecord& ColCta, qint32 lngIdBenef)
{
    return EscribeCuentaImport(ColCta.Cuenta, ColCta.Swift, ColCta.Iso, lngIdBenef);
}

qint32 CBeneficiariosDB::UpdateCuentaImport(const FavoritoRecord& ColCta, qint32 lngIdBenef)
{
    return EscribeCuentaImport(ColCta.Cuenta, ColCta.Swift, ColCta.Iso, lngIdBenef);
}

// Updates the owner's account that has this number, or adds it when there is none, and returns its
// IdCuenta. The answer is 0, with nothing written, when there is no owner.
qint32 CBeneficiariosDB::EscribeCuentaImport(const QVariant& vntCuenta, const QVariant& vntSwift, const QVariant& vntIso,
                                             qint32 lngIdBenef)
{
    // Covers the 0 of a lookup that found nobody and the -1 a favourite leaves on failure; an
    // account stored under either would belong to no beneficiary.
    if (lngIdBenef <= 0)
        return 0;
    // A beneficiary added a moment ago has no accounts yet, so the search can be skipped.
    const bool blnRecienAnadido = lngIdBenef == m_lngIdAnadido;
    // Good for one account only. If 31 was just added, its first account goes in without a search;
    // a second call for 31 must search, or the same number given twice would be stored twice.
    m_lngIdAnadido = 0;
    const qint32 lngIdCuenta = blnRecienAnadido ? 0 : ObtieneIdCuenta(QString::number(lngIdBenef), strTextoValor(vntCuenta));
    if (lngIdCuenta != 0) {
        // A record without a country (none given, or one the import refused) says nothing about
        // the stored account's country: the send file and the order editor still need it.
        gobjConexion->Execute("UPDATE Cuentas_Beneficiario SET Cuenta = ?, Swift = COALESCE(?, Swift), Pais = COALESCE(?, Pais) "
                              "WHERE IdCuenta = ?",
                              {QOEspacio(vntCuenta), QSiNoBlanco(vntSwift), QSiNoBlanco(vntIso), lngIdCuenta});
        return lngIdCuenta;
    }
    // A blank number goes in as one space, the form ObtieneIdCuenta searches for, so importing the
    // same record again finds this row instead of adding another.
    const std::array<QVariant, 4> valores{lngIdBenef, QOEspacio(vntCuenta), TrimONulo(vntSwift), TextoONulo(vntIso)};
    gobjConexion->ExecuteValues("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta, Swift, Pais) VALUES (?, ?, ?, ?)", valores);
    return lngUltimoId();
}

// Finds a favourite by name and address, not by code, and adds it or updates it. The -1 returned
// is the same in both cases; the useful result is the id in lngIdBeneficiario.
qint32 CBeneficiariosDB::UpdateBeneficiariodeFavorito(const FavoritoRecord& ColBenef, qint32& lngIdBeneficiario)
{
    // Set first, so that the caller holds no usable id if something below raises.
    lngIdBeneficiario = -1;
    m_lngIdAnadido = 0;
    try {
        // Cut as stored, then in the form the lookup matches, so that the next import of the
        // catalogue finds the favourite again.
        const auto corta = [](const QVariant& value, qsizetype longitud) {
            // Trimmed, cut and trimmed again, because the cut may fall just after a blank: with a
            // limit of 36, a longer name whose 36th character is a blank is kept with at most 35
            // characters. A limit of 0 means no cut.
            QString text = strTrim(strTextoValor(value));
            if (longitud > 0 && text.size() > longitud)
                text = strTrim(QStringView(text).left(longitud));
            return text.replace(u'|', u'/');
        };
        const QString strNombre = corta(ColBenef.Nombre, 36);
        const QString strPlaza = corta(ColBenef.Plaza, 72);
        const QString strLocalidad = corta(ColBenef.Localidad, 31);
        const QString strCodPostal = corta(ColBenef.CodPostal, 0);
        const QString strPais = corta(ColBenef.PaisBeneficiario, 0);

        // Searched with the shortened texts, since those are what gets stored: a name of 40
        // characters compared whole would never match its stored 36, and each import would add it
        // again.
        if (!blnExisteBeneficiarioPorNombreyDir(strNombre, strPlaza, lngIdBeneficiario)) {
            static const std::string sql =
                sqlAltaConIdComoCodigo("Nombre, TipoPersona, Plaza, CodPostal, Pais, Localidad", "?, 'O', ?, ?, ?, ?");
            gobjConexion->Execute(sql, {strNombre, strPlaza, strCodPostal, strPais, strLocalidad});
            lngIdBeneficiario = lngUltimoId();
            // Tells the account writer, called next for this favourite, that there are no accounts
            // to search.
            m_lngIdAnadido = lngIdBeneficiario;
            return -1;
        }
        // Turns an empty text into NULL, which the COALESCE in the statement reads as "keep what
        // is stored".
        const auto siNoVacio = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
        // By id, so only the row found is written even when others share its name and address. The
        // name needs no COALESCE: it is what the row was found by.
        gobjConexion->Execute("UPDATE Beneficiarios SET Nombre = ?, Plaza = COALESCE(?, Plaza), "
                              "CodPostal = COALESCE(?, CodPostal), Localidad = COALESCE(?, Localidad), "
                              "Pais = COALESCE(?, Pais) WHERE IdBeneficiario = ?",
                              {strNombre, siNoVacio(strPlaza), siNoVacio(strCodPostal), siNoVacio(strLocalidad),
                               siNoVacio(strPais), lngIdBeneficiario});
        return -1;
    } catch (...) {
        // The lookup may already have put a real id here before the UPDATE failed, so it is taken
        // back. The bare throw passes the same exception on.
        lngIdBeneficiario = -1;
        throw;
    }
}

bool CBeneficiariosDB::blnExisteBeneficiarioPorNombreyDir(const QString& strNombre, const QString& strDir, qint32& lndIdBenef)
{
    // Both must be equal, and of several matches the lowest id wins. In SQL "=" does not match
    // NULL, so a beneficiary stored with a NULL address is not found.
    platform::Recordset rs = gobjConexion->openrecordset(
        "SELECT IdBeneficiario FROM Beneficiarios WHERE Nombre = ? AND Plaza = ? ORDER BY IdBeneficiario LIMIT 1",
        {Q(strNombre), Q(strDir)});
    lndIdBenef = rs.eof() ? -1 : static_cast<qint32>(rs.integer("IdBeneficiario"));
    return !rs.eof();
}

// Makes the id, in decimal, the code of that beneficiary: 31 gets "31". Any code it had is
// replaced.
bool CBeneficiariosDB::UpdateCifBeneficiario(qint32 lngIdBenef)
{
    return gobjConexion->Execute("UPDATE Beneficiarios SET CifBeneficiario = ? WHERE IdBeneficiario = ?",
                                 {QString::number(lngIdBenef), lngIdBenef});
}

QString CBeneficiariosDB::GetCIFBeneficiarioNombrePlaza(const QString& strNombreBeneficiario, const QString& strPlazaBeneficiario)
{
    // An empty address drops the condition and takes the first beneficiary of that name. An
    // address of blanks does not: it is trimmed and then asks for a row whose address is an empty
    // text.
    platform::Recordset rs = strPlazaBeneficiario.isEmpty()
        ? gobjConexion->openrecordset("SELECT CifBeneficiario FROM Beneficiarios WHERE Nombre = ? ORDER BY IdBeneficiario LIMIT 1",
                                      {Q(strNombreBeneficiario)})
        : gobjConexion->openrecordset(
            "SELECT CifBeneficiario FROM Beneficiarios WHERE Nombre = ? AND Plaza = ? ORDER BY IdBeneficiario LIMIT 1",
            {Q(strNombreBeneficiario), Q(strPlazaBeneficiario)});
    return rs.eof() ? QString(QLatin1String("")) : rs.text("CifBeneficiario");
}

// ---------------------------------------------------------------------------------------------
// Beneficiaries

bool CBeneficiariosDB::UpdateBeneficiario(const BeneficiarioRecord& ColBenef, bool blnImport, qint32* plngIdBeneficiario)
{
    // Refused because the lookup below answers false for a blank code, so each save would add one
    // more row that no code could find.
    if (blnEnBlanco(ColBenef.CifBeneficiario))
        throw AppError(kArgumentoNoValido, QStringLiteral("CBeneficiariosDB.UpdateBeneficiario"),
                       QStringLiteral("No se puede guardar un beneficiario sin clave."));
    // Brought to its stored form once, then used for the lookup, the update and the insert: " A|1
    // " is searched for and stored as "A/1".
    const QVariant vntCif = Q(ColBenef.CifBeneficiario);
    if (blnExisteBeneficiario(vntCif)) {
        // With the import flag, a blank postcode, town, e-mail or country leaves the stored one
        // alone; without it, the value given replaces the stored one, so a box the user emptied
        // empties the column. Name and address are overwritten either way, and Null becomes an
        // empty text in both. Rows are matched by code, so each row with that code changes.
        if (blnImport)
            gobjConexion->Execute("UPDATE Beneficiarios SET Nombre = ?, Plaza = ?, CodPostal = COALESCE(?, CodPostal), "
                                  "Localidad = COALESCE(?, Localidad), Email = COALESCE(?, Email), Pais = COALESCE(?, Pais) "
                                  "WHERE CifBeneficiario = ?",
                                  {Q(ColBenef.Nombre), Q(ColBenef.Plaza), QSiNoBlanco(ColBenef.CP), QSiNoBlanco(ColBenef.Localidad),
                                   QSiNoBlanco(ColBenef.Email), QSiNoBlanco(ColBenef.Pais), vntCif});
        else
            gobjConexion->Execute("UPDATE Beneficiarios SET Nombre = ?, Plaza = ?, CodPostal = ?, Localidad = ?, Email = ?, Pais = ? "
                                  "WHERE CifBeneficiario = ?",
                                  {Q(ColBenef.Nombre), Q(ColBenef.Plaza), QoNulo(ColBenef.CP), QoNulo(ColBenef.Localidad),
                                   QoNulo(ColBenef.Email), QoNulo(ColBenef.Pais), vntCif});
        if (plngIdBeneficiario)
            *plngIdBeneficiario = ObtieneIdBeneficiario(vntCif).toInt();
        return true;
    }
    // TipoPersona is not among the columns, so a beneficiary saved this way gets that column's
    // default.
    gobjConexion->Execute("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Plaza, CodPostal, Email, Localidad, Pais) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)",
                          {vntCif, Q(ColBenef.Nombre), Q(ColBenef.Plaza), QoNulo(ColBenef.CP), QoNulo(ColBenef.Email),
                           QoNulo(ColBenef.Localidad), QoNulo(ColBenef.Pais)});
    if (plngIdBeneficiario)
        *plngIdBeneficiario = lngUltimoId();
    return true;
}

qint32 CBeneficiariosDB::DeleteBeneficiario(const QString& idBeneficiario)
{
    gobjConexion->Execute("DELETE FROM Beneficiarios WHERE IdBeneficiario = ?", {IdFilaParam(idBeneficiario)});
    // Says only that the statement ran; it is 1 also when no row had that id.
    return 1;
}

platform::Recordset CBeneficiariosDB::rsGetBeneficiariosLista()
{
    // The aliases are the field names callers read, such as codbeneficiario and strnombre in
    // GetBeneficiarios, so renaming one breaks them. Without ORDER BY the rows come in whatever
    // order the database reads them.
    return gobjConexion->openrecordset("SELECT IdBeneficiario AS codbeneficiario, CifBeneficiario AS CifBeneficiario, "
                                       "Nombre AS strnombre, Plaza AS strPlaza FROM Beneficiarios");
}

platform::Recordset CBeneficiariosDB::rsGetBeneficiarios(const BeneficiarioRecord& colBeneficiario)
{
    // A blank code names nobody, so no query is made and the recordset is returned unopened.
    if (blnEnBlanco(colBeneficiario.CifBeneficiario))
        return {};
    // Ordered by id because codes may repeat and GetDatosBeneficiarioElegido falls back on the
    // first row.
    return gobjConexion->openrecordset("SELECT IdBeneficiario AS CodBeneficiario, CifBeneficiario AS CifBeneficiario, "
                                       "Nombre AS strnombre, Plaza AS strPlaza, CodPostal AS CP, Email AS strEmail, "
                                       "Localidad AS strLocalidad, Pais AS strPais FROM Beneficiarios "
                                       "WHERE CifBeneficiario = ? ORDER BY IdBeneficiario",
                                       {Q(colBeneficiario.CifBeneficiario)});
}

bool CBeneficiariosDB::blnExisteBeneficiario(const QVariant& strBeneficiario)
{
    if (blnEnBlanco(strBeneficiario))
        return false;
    // Asked once per document an import stores.
    const std::array<QVariant, 1> valores{Q(strBeneficiario)};
    return gobjConexion->blnHayFilasValores("SELECT IdBeneficiario FROM Beneficiarios WHERE CifBeneficiario = ? LIMIT 1", valores);
}

bool CBeneficiariosDB::blnTieneOrdenesBen(const QVariant& strBeneficiario)
{
    return blnHayFilas("SELECT IdOrden FROM Ordenes WHERE IdBeneficiario = ? LIMIT 1", {IdFilaParam(strBeneficiario)});
}

// Gives the lowest id stored under the code. "0" stands for a blank or unknown code; it is not an
// empty text, so callers that pass it on still run their query, with 0 as the id.
QString CBeneficiariosDB::ObtieneIdBeneficiario(const QVariant& strCifBeneficiario)
{
    if (blnEnBlanco(strCifBeneficiario))
        return QStringLiteral("0");
    platform::Recordset rs = gobjConexion->openrecordset(
        "SELECT IdBeneficiario FROM Beneficiarios WHERE CifBeneficiario = ? ORDER BY IdBeneficiario LIMIT 1",
        {Q(strCifBeneficiario)});
    return rs.eof() ? QStringLiteral("0") : QString::number(rs.integer("IdBeneficiario"));
}

platform::Recordset CBeneficiariosDB::rsGetCifBeneficiario(const QString& strCodBeneficiario)
{
    return gobjConexion->openrecordset("SELECT CifBeneficiario AS CifBeneficiario FROM Beneficiarios WHERE IdBeneficiario = ?",
                                       {IdFilaParam(strCodBeneficiario)});
}

platform::Recordset CBeneficiariosDB::rsGetChequesBeneficiario(const QString& strIdBeneficiario)
{
    // Rows whose Estado is NULL are not counted, as a comparison with NULL is never true in SQL.
    // The count comes as a single row, also when it is 0.
    return gobjConexion->openrecordset("SELECT Count(*) AS NumReg FROM Ordenes AS O WHERE O.IdBeneficiario = ? "
                                       "AND O.IdTipoProducto = '2' AND O.Estado <> 3 AND O.Estado <> 0",
                                       {IdFilaParam(strIdBeneficiario)});
}

// Removes the accounts alone; orders that use them are not touched, so a full delete removes those
// first.
bool CBeneficiariosDB::blnDeleteCuentas(const QString& strIdBeneficiario)
{
    return gobjConexion->Execute("DELETE FROM Cuentas_Beneficiario WHERE IdBeneficiario = ?", {IdFilaParam(strIdBeneficiario)});
}

bool CBeneficiariosDB::blnDeleteOrdenes(const QString& strIdBeneficiario)
{
    return gobjConexion->Execute("DELETE FROM Ordenes WHERE IdBeneficiario = ?", {IdFilaParam(strIdBeneficiario)});
}

bool CBeneficiariosDB::blnDeleteLogOrdenes(const QString& strIdBeneficiario)
{
    // The log lines hold only the order's id, so the beneficiary is reached through Ordenes. This
    // must run before blnDeleteOrdenes, or the inner SELECT finds nothing and the lines stay.
    return gobjConexion->Execute(
        "DELETE FROM LogImportaciones WHERE IdOrden IN (SELECT IdOrden FROM Ordenes WHERE IdBeneficiario = ?)",
        {IdFilaParam(strIdBeneficiario)});
}

// ---------------------------------------------------------------------------------------------
// Accounts

platform::Recordset CBeneficiariosDB::rsGetCuentasBeneficiario(const QString& strCodBeneficiario)
{
    // Left unopened so that the caller can tell "no beneficiary given" from "a beneficiary without
    // accounts", which is an open recordset with no rows.
    if (strCodBeneficiario.isEmpty())
        return {};
    // The order matters beyond the grid: lngTieneCuentas preselects the first account it counts,
    // so the lowest IdCuenta that passes its filter is the one chosen.
    return gobjConexion->openrecordset("SELECT IdCuenta AS CodCuentaBeneficiario, Cuenta AS CuentaBeneficiario, "
                                       "Pais AS PaisCuentaBeneficiario FROM Cuentas_Beneficiario "
                                       "WHERE IdBeneficiario = ? ORDER BY IdCuenta",
                                       {IdFilaParam(strCodBeneficiario)});
}

platform::Recordset CBeneficiariosDB::rsGetDatosCuenta(const CuentaBeneficiarioRecord& colCuenta)
{
    // The Cuenta item must hold an IdCuenta here, not an account number; no other item of the
    // record is read.
    return gobjConexion->openrecordset("SELECT IdCuenta AS CodCuentaBeneficiario, Cuenta AS CuentaBeneficiario, Swift AS DirSwift, "
                                       "Pais AS PaisCuentaBeneficiario, IdBeneficiario AS CodBeneficiario "
                                       "FROM Cuentas_Beneficiario WHERE IdCuenta = ?",
                                       {IdFilaParam(colCuenta.Cuenta)});
}

bool CBeneficiariosDB::blnExisteCuenta(const QString& strcuenta)
{
    // Looks across all beneficiaries; blnExisteCuentaBeneficiario asks the same for a single one.
    return blnHayFilas("SELECT IdCuenta FROM Cuentas_Beneficiario WHERE Cuenta = ? LIMIT 1", {Q(strcuenta)});
}

bool CBeneficiariosDB::blnExisteCuentaBeneficiario(const QString& strcuenta, const QString& strBeneficiario)
{
    // strBeneficiario is a code, resolved to the lowest id that has it. Under a repeated code, the
    // accounts of the other beneficiaries are not looked at.
    const QString strIdBeneficiario = ObtieneIdBeneficiario(strBeneficiario);
    if (strIdBeneficiario == QLatin1String("0"))
        return false;
    return blnHayFilas("SELECT IdCuenta FROM Cuentas_Beneficiario WHERE IdBeneficiario = ? AND Cuenta = ? LIMIT 1",
                       {IdFilaParam(strIdBeneficiario), Q(strcuenta)});
}

qint32 CBeneficiariosDB::ObtieneIdCuenta(const QString& idBeneficiario, const QString& strcuenta)
{
    // A blank number is stored as one space, and is looked for so.
    platform::Recordset rs = gobjConexion->openrecordset(
        "SELECT IdCuenta FROM Cuentas_Beneficiario WHERE IdBeneficiario = ? AND Cuenta = ? ORDER BY IdCuenta DESC LIMIT 1",
        {IdFilaParam(idBeneficiario), QOEspacio(strcuenta)});
    // 0 means there is no such account, which the import takes as "add it". When the number is
    // stored twice for the beneficiary, the descending order gives the newest row.
    return rs.eof() ? 0 : static_cast<qint32>(rs.integer("IdCuenta"));
}

bool CBeneficiariosDB::UpdateCuenta(const CuentaBeneficiarioRecord& ColCta)
{
    const QVariant vntCuenta = QOEspacio(ColCta.Cuenta);
    const QVariant vntSwift = QOEspacio(ColCta.DirSwift);
    // The leading number of the text; an empty or non-numeric text means a new account.
    const double dblIdCuenta = dblValorInicial(strTextoValor(ColCta.IdCuenta));
    // "12" updates account 12, while an empty text gives 0 and goes on to the insert.
    if (dblIdCuenta != 0) {
        // The owner is not among the columns written: CodBeneficiario is ignored for a stored
        // account, which stays with its beneficiary.
        gobjConexion->Execute("UPDATE Cuentas_Beneficiario SET Cuenta = ?, Swift = ?, Pais = ? WHERE IdCuenta = ?",
                              {vntCuenta, vntSwift, Q(ColCta.Pais), IdFilaParam(dblIdCuenta)});
        return true;
    }
    const std::optional<qlonglong> lngPropietario = IdFila(ColCta.CodBeneficiario);
    // Stops an account from being stored without an owner, where no beneficiary's list would show
    // it. This also catches the "0" that ObtieneIdBeneficiario gives for an unknown code.
    if (!lngPropietario || *lngPropietario <= 0)
        throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("CBeneficiariosDB.UpdateCuenta"),
                       QStringLiteral("No se puede guardar una cuenta sin su beneficiario."));
    // The new IdCuenta is not handed back; ObtieneIdCuenta finds it from the owner and the number.
    gobjConexion->Execute("INSERT INTO Cuentas_Beneficiario (Cuenta, IdBeneficiario, Swift, Pais) VALUES (?, ?, ?, ?)",
                          {vntCuenta, *lngPropietario, vntSwift, Q(ColCta.Pais)});
    return true;
}

bool CBeneficiariosDB::blnTieneOrdenesCuenta(const QVariant& strcuenta)
{
    return blnHayFilas("SELECT IdOrden FROM Ordenes WHERE IdCuenta = ? LIMIT 1", {IdFilaParam(strcuenta)});
}

qint32 CBeneficiariosDB::DeleteCuenta(const QString& strcuenta)
{
    // Orders that use the account are left as they are, so blnBorraCuenta deletes them first, in
    // the same transaction.
    gobjConexion->Execute("DELETE FROM Cuentas_Beneficiario WHERE IdCuenta = ?", {IdFilaParam(strcuenta)});
    return 1;
}

qint32 CBeneficiariosDB::DeleteOrdenesCuenta(const QString& strcuenta)
{
    // Run DeleteLogOrdenesCuenta before this: once the orders are gone, nothing links their log
    // lines to the account.
    gobjConexion->Execute("DELETE FROM Ordenes WHERE IdCuenta = ?", {IdFilaParam(strcuenta)});
    return 1;
}

qint32 CBeneficiariosDB::DeleteLogOrdenesCuenta(const QString& strcuenta)
{
    // Finds the lines through the orders that use the account, so it works only while those orders
    // are still stored. The 1 returned does not say how many lines went, and an account without
    // orders gives it too.
    gobjConexion->Execute("DELETE FROM LogImportaciones WHERE IdOrden IN (SELECT IdOrden FROM Ordenes WHERE IdCuenta = ?)",
                          {IdFilaParam(strcuenta)});
    return 1;
}
