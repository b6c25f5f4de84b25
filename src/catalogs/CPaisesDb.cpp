/*
 * Reads and writes the table Paises through the shared connection gobjConexion, with values bound
 * as parameters rather than joined into the SQL. Text goes through Q on its way in, for storing
 * and for matching alike, so a search finds what an insert stored. No state is kept between calls.
 * Where a method catches an AppError it does so only to put its own name as the source, and the
 * caller still receives the failure.
 */
#include "catalogs/CPaisesDb.h"

#include "core/Globals.h"
#include "core/cConexion.h"
#include "platform/AppError.h"

namespace {

// The prefix ends in "DB", unlike the class name, so a search for an error source must use this
// spelling.
QString source(const char* member)
{
    return QStringLiteral("CPaisesDB.") + QString::fromLatin1(member);
}

QVariant Q(const QString& value)
{
    return strNormalizaSQL(value);
}

} // namespace

qint32 CPaisesDb::lngCount_Paises()
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset("SELECT count(*) AS Pais FROM Paises");
        // A count without GROUP BY gives one row even for an empty table, so an empty table yields
        // 0 from the row itself; the eof test only covers a result with no row.
        return rs.eof() ? 0 : static_cast<qint32>(rs.integer("Pais"));
    } catch (const AppError& error) {
        throw error.withSource(source("lngCount_Paises"));
    }
}

bool CPaisesDb::blnExistePais(const QString& strIdPais)
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset("SELECT P.PaisSwf FROM Paises P WHERE P.PaisSwf = ?", {Q(strIdPais)});
        return !rs.eof();
    } catch (const AppError& error) {
        throw error.withSource(source("blnExistePais"));
    }
}

bool CPaisesDb::blnInsert_Paises(const PaisRecord& colPaises)
{
    try {
        // A code already there is refused by the insert, which writes nothing; that one is updated.
        if (gobjConexion->Execute("INSERT INTO Paises (PaisDGA, Descripcion, PaisSwf, UE) VALUES (?, ?, ?, ?)",
                                  {Q(colPaises.PaisDGA), Q(colPaises.Descripcion), Q(colPaises.PaisSwf), colPaises.UE}, true))
            return true;
        // Placeholders are filled by position: PaisSwf is third in the insert but last here, where
        // it feeds the WHERE.
        return gobjConexion->Execute("UPDATE Paises SET PaisDGA = ?, Descripcion = ?, UE = ? WHERE PaisSwf = ?",
                                     {Q(colPaises.PaisDGA), Q(colPaises.Descripcion), colPaises.UE, Q(colPaises.PaisSwf)});
    } catch (const AppError& error) {
        throw error.withSource(source("blnInsert_Paises"));
    }
}

bool CPaisesDb::blnExiste_Paises(const PaisRecord& colPaises)
{
    try {
        // UE is not compared, so a record that differs from its row only in the EU flag still
        // counts as present.
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT count(PaisSwf) AS Cuenta FROM Paises WHERE PaisDGA = ? AND Descripcion = ? AND PaisSwf = ?",
            {Q(colPaises.PaisDGA), Q(colPaises.Descripcion), Q(colPaises.PaisSwf)});
        return !rs.eof() && rs.integer("Cuenta") > 0;
    } catch (const AppError& error) {
        throw error.withSource(source("blnExiste_Paises"));
    }
}

platform::Recordset CPaisesDb::GetPaisesExistentes()
{
    return gobjConexion->openrecordset("SELECT P.PaisSwf AS PaisSwf, P.PaisDGA AS PaisDGA, P.Descripcion AS PaisDescripcion, "
                                       "P.UE AS UE FROM Paises P ORDER BY P.PaisSwf COLLATE ORDEN_U");
}

platform::Recordset CPaisesDb::GetPais(const QString& strIdPais)
{
    try {
        // The aliases differ from those of GetPaisesExistentes: CodPais and DescPais here, PaisDGA
        // and PaisDescripcion there.
        return gobjConexion->openrecordset("SELECT P.PaisDGA AS CodPais, P.PaisSwf AS PaisSwf, P.Descripcion AS DescPais, "
                                           "P.UE AS UE FROM Paises P WHERE P.PaisSwf = ?",
                                           {Q(strIdPais)});
    } catch (const AppError& error) {
        throw error.withSource(source("GetPais"));
    }
}

QString CPaisesDb::GetISOPais(const QString& strDGA)
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset("SELECT P.PaisSwf AS ISO FROM Paises P WHERE P.PaisDGA = ?", {Q(strDGA)});
        return rs.eof() ? QString(QLatin1String("")) : rs.text("ISO");
    } catch (const AppError& error) {
        throw error.withSource(source("GetISOPais"));
    }
}

QString CPaisesDb::strGetIsoPais(const QString& strDescPais)
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset("SELECT P.PaisSwf AS PaisSwf FROM Paises P WHERE P.Descripcion = ?",
                                                             {Q(strDescPais)});
        return rs.eof() ? QString(QLatin1String("")) : rs.text("PaisSwf");
    } catch (const AppError& error) {
        throw error.withSource(source("strGetIsoPais"));
    }
}
