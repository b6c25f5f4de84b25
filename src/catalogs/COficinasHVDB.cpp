/*
 * Reads and maintains the OficinasHV table through the global connection. Values go in as bound
 * parameters after passing through Q, both when written and when compared, so the two sides match.
 * The counting, writing and existence methods rethrow an error with their own name as its source,
 * while the two list readers let it through unchanged.
 */
#include "catalogs/COficinasHVDB.h"

#include "core/Globals.h"
#include "core/cConexion.h"
#include "platform/AppError.h"

namespace {

QString source(const char* member)
{
    return QStringLiteral("COficinasHVDB.") + QString::fromLatin1(member);
}

// Every bound value must pass through here: a search with the raw text could miss a row stored in
// its normalised form.
QVariant Q(const QString& value)
{
    return strNormalizaSQL(value);
}

} // namespace

qint32 COficinasHVDB::lngCount_OficinasHV()
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset("SELECT count(ClaveOficina) AS Cuenta FROM OficinasHV");
        return rs.eof() ? 0 : static_cast<qint32>(rs.integer("Cuenta"));
    } catch (const AppError& error) {
        throw error.withSource(source("lngCount_OficinasHV"));
    }
}

bool COficinasHVDB::blnInsert_OficinasHV(const OficinaHVRecord& colOficinasHV)
{
    try {
        // A key already there writes nothing: the first record of a key is the one kept.
        return gobjConexion->Execute("INSERT OR IGNORE INTO OficinasHV (ClaveOficina, Domicilio, Plaza, Provincia) VALUES (?, ?, ?, ?)",
                                     {Q(colOficinasHV.ClaveOficina), Q(colOficinasHV.Domicilio), Q(colOficinasHV.Plaza),
                                      Q(colOficinasHV.Provincia)},
                                     true);
    } catch (const AppError& error) {
        throw error.withSource(source("blnInsert_OficinasHV"));
    }
}

// Empties the whole table. blnInsert_OficinasHV skips a key already present, so an office's new
// details cannot be inserted while its old row remains.
bool COficinasHVDB::blnDelete_All_OficinasHV()
{
    try {
        return gobjConexion->Execute("DELETE FROM OficinasHV");
    } catch (const AppError& error) {
        throw error.withSource(source("blnDelete_All_OficinasHV"));
    }
}

// All four fields must match: a known key with a different town gives false here and true in
// blnExisteOficinaHV. In SQL a Null column equals nothing, so a row with one is not found.
bool COficinasHVDB::blnExiste_OficinasHV(const OficinaHVRecord& colOficinasHV)
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT count(ClaveOficina) AS Cuenta FROM OficinasHV "
            "WHERE ClaveOficina = ? AND Domicilio = ? AND Plaza = ? AND Provincia = ?",
            {Q(colOficinasHV.ClaveOficina), Q(colOficinasHV.Domicilio), Q(colOficinasHV.Plaza), Q(colOficinasHV.Provincia)});
        return !rs.eof() && rs.integer("Cuenta") > 0;
    } catch (const AppError& error) {
        throw error.withSource(source("blnExiste_OficinasHV"));
    }
}

bool COficinasHVDB::blnExisteOficinaHV(const QString& strClaveOficina)
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset("SELECT count(ClaveOficina) AS Cuenta FROM OficinasHV WHERE ClaveOficina = ?",
                                                             {Q(strClaveOficina)});
        return !rs.eof() && rs.integer("Cuenta") > 0;
    } catch (const AppError& error) {
        throw error.withSource(source("blnExisteOficinaHV"));
    }
}

// The caller's function converts each stored key before it enters the set, so keys that convert to
// the same text count once.
QSet<QString> COficinasHVDB::clavesOficinas(const std::function<QString(const QString&)>& clave)
{
    QSet<QString> claves;
    for (platform::Recordset rs = gobjConexion->openrecordset("SELECT ClaveOficina FROM OficinasHV"); !rs.eof();
         rs.moveNext())
        claves.insert(clave(rs.text("ClaveOficina")));
    return claves;
}

// Sorted by town alone, so offices in the same town come in no guaranteed order.
platform::Recordset COficinasHVDB::GetOficinasHVExistentes()
{
    return gobjConexion->openrecordset("SELECT O.ClaveOficina AS ClaveOfi, O.Domicilio AS DomicilioOfi, O.Plaza AS PlazaOfi, "
                                       "O.Provincia AS ProvinciaOfi FROM OficinasHV O ORDER BY O.Plaza COLLATE ORDEN_U");
}
