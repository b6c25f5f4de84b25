/*
 * Reads and writes the table Divisas through the shared connection gobjConexion, and turns rates
 * written as text into numbers. blnInsert_Divisas has dblCambio read the rate before any SQL runs,
 * then tries an insert and falls back to an update. Text parameters pass through Q, so stored and
 * searched values follow one rule. The counting, testing and writing methods relabel an AppError
 * with their own name and throw it on. No state is kept between calls.
 */
#include "catalogs/cDivisasDB.h"

#include "core/Globals.h"
#include "core/cConexion.h"
#include "platform/AppError.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace {

QString source(const char* member)
{
    return QStringLiteral("CDivisasDB.") + QString::fromLatin1(member);
}

QVariant Q(const QString& value)
{
    return strNormalizaSQL(value);
}

} // namespace

std::optional<double> cDivisasDB::dblCambio(const QString& text)
{
    QString number = text.trimmed();
    number.replace(QLocale().decimalPoint(), QStringLiteral("."));
    number.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

platform::Recordset cDivisasDB::GetDivisas()
{
    return gobjConexion->openrecordset("SELECT D.IdDivisa AS IdDivisa, D.Descripcion AS Descripcion FROM Divisas D");
}

platform::Recordset cDivisasDB::GetDivisasCambio()
{
    return gobjConexion->openrecordset("SELECT D.IdDivisa AS IdDivisa, D.Cambio AS Cambio FROM Divisas D");
}

QHash<QString, double> cDivisasDB::cambiosPorDivisa(const std::function<QString(const QString&)>& clave)
{
    QHash<QString, double> cambios;
    // insert replaces an existing key, so when clave gives two codes the same key the row read
    // last wins. A Null rate becomes 0.0, which the caller cannot tell from a stored 0; a code
    // with no row has no entry at all.
    for (platform::Recordset rs = GetDivisasCambio(); !rs.eof(); rs.moveNext())
        cambios.insert(clave(rs.text("IdDivisa")), rs.isNull("Cambio") ? 0.0 : rs.field("Cambio").toDouble());
    return cambios;
}

platform::Recordset cDivisasDB::GetCodDivisa(const QString& strDescripcion)
{
    return gobjConexion->openrecordset("SELECT D.IdDivisa AS IdDivisa FROM Divisas D WHERE D.Descripcion = ?",
                                       {Q(strDescripcion)});
}

qint32 cDivisasDB::lngCount_Divisas()
{
    try {
        // count(IdDivisa) leaves out rows whose code is Null, whereas the count(*) of
        // blnExistenDivisas takes in every row.
        platform::Recordset rs = gobjConexion->openrecordset("SELECT count(IdDivisa) AS Cuenta FROM Divisas");
        return rs.eof() ? 0 : static_cast<qint32>(rs.integer("Cuenta"));
    } catch (const AppError& error) {
        throw error.withSource(source("lngCount_Divisas"));
    }
}

bool cDivisasDB::blnInsert_Divisas(const DivisaRecord& colDivisas)
{
    try {
        // An unreadable rate is raised inside the try with an empty source, so the catch below
        // names this method in it as it does for a database failure.
        const std::optional<double> cambio = dblCambio(colDivisas.Cambio);
        if (!cambio)
            throw AppError(ErrorNumber::TypeMismatch, QString(),
                           QStringLiteral("El cambio \"%1\" de la divisa %2 no es un número.")
                               .arg(colDivisas.Cambio, strNormalizaSQL(colDivisas.IdDivisa)));
        // A code already there is refused by the insert, which writes nothing; that one is updated.
        if (gobjConexion->Execute("INSERT INTO Divisas (IdDivisa, Descripcion, Caracteres, Cambio) VALUES (?, ?, ?, ?)",
                                  {Q(colDivisas.IdDivisa), Q(colDivisas.Descripcion), Q(colDivisas.Caracteres), *cambio}, true))
            return true;
        return gobjConexion->Execute("UPDATE Divisas SET Descripcion = ?, Caracteres = ?, Cambio = ? WHERE IdDivisa = ?",
                                     {Q(colDivisas.Descripcion), Q(colDivisas.Caracteres), *cambio, Q(colDivisas.IdDivisa)});
    } catch (const AppError& error) {
        throw error.withSource(source("blnInsert_Divisas"));
    }
}

bool cDivisasDB::blnDelete_All_Divisas()
{
    try {
        return gobjConexion->Execute("DELETE FROM Divisas");
    } catch (const AppError& error) {
        throw error.withSource(source("blnDelete_All_Divisas"));
    }
}

bool cDivisasDB::blnExiste_Divisas(const DivisaRecord& colDivisas)
{
    try {
        // Only the code decides: a record with another name or rate still counts as present.
        platform::Recordset rs = gobjConexion->openrecordset("SELECT count(IdDivisa) AS Divisa FROM Divisas WHERE IdDivisa = ?",
                                                             {Q(colDivisas.IdDivisa)});
        return !rs.eof() && rs.integer("Divisa") > 0;
    } catch (const AppError& error) {
        throw error.withSource(source("blnExiste_Divisas"));
    }
}

bool cDivisasDB::blnExistenDivisas()
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset("SELECT count(*) AS NReg FROM Divisas");
        return !rs.eof() && rs.integer("NReg") > 0;
    } catch (const AppError& error) {
        throw error.withSource(source("blnExistenDivisas"));
    }
}

bool cDivisasDB::blnExisteDivisa(const QString& strIdDivisa)
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset("SELECT D.IdDivisa FROM Divisas D WHERE D.IdDivisa = ?", {Q(strIdDivisa)});
        return !rs.eof();
    } catch (const AppError& error) {
        throw error.withSource(source("blnExisteDivisa"));
    }
}

platform::Recordset cDivisasDB::GetCambioDivisa(const QString& strIdDivisa)
{
    // A currency without a rate still gives a row, with CambioDivisa Null, so a row being there
    // does not prove that there is a rate.
    return gobjConexion->openrecordset("SELECT D.Cambio AS CambioDivisa FROM Divisas D WHERE D.IdDivisa = ?", {Q(strIdDivisa)});
}

QString cDivisasDB::strGetDescDivisa(const QString& strIdDivisa)
{
    platform::Recordset rs = gobjConexion->openrecordset("SELECT D.Descripcion AS DescDivisa FROM Divisas D WHERE D.IdDivisa = ?",
                                                         {Q(strIdDivisa)});
    return rs.eof() ? QString(QLatin1String("")) : rs.text("DescDivisa");
}
