/*
 * Runs the program's database work against one shared pointer, gdbBaseDatos, which is empty while
 * no database is open. openConnection fills it through OpenDatabaseAccess; the query and statement
 * methods check it before use and raise ObjectNotSet when it is empty. Reads pass through
 * readOpenDatabase and statements through ExecuteValues, and both put the name of the operation on
 * an AppError before it travels on. A connection therefore has to be opened before anything is
 * read or run, while isOpen, lastInsertId and the close calls can be made without one.
 */
#include "core/cConexion.h"

#include "core/Globales.h"
#include "platform/AppError.h"

#include <optional>

ConexionGlobal gobjConexion;
std::unique_ptr<platform::Database> gdbBaseDatos;

namespace {

const QString kOpenConnection = QStringLiteral("CConexion.OpenConnection");
const QString kOpenDatabaseAccess = QStringLiteral("CConexion.OpenDatabaseAccess");
const QString kCloseConnection = QStringLiteral("CConexion.CloseConnection");
const QString kOpenRecordset = QStringLiteral("CConexion.openrecordset");
const QString kExecute = QStringLiteral("CConexion.Execute");

AppError noDatabase(const QString& source)
{
    return AppError(ErrorNumber::ObjectNotSet, source, QStringLiteral("No hay ninguna base de datos abierta."));
}

// Runs a read on the open database; its failure, or no open database, raises with `source`.
template <typename Read>
auto readOpenDatabase(const QString& source, Read read)
{
    if (!gdbBaseDatos)
        throw noDatabase(source);
    try {
        // The result type follows from the read passed in, so one wrapper serves both recordsets
        // and yes/no answers.
        return read(*gdbBaseDatos);
    } catch (const AppError& error) {
        throw error.withSource(source);
    }
}

// Opens the file with the database password; the open database becomes gdbBaseDatos.
bool OpenDatabaseAccess(const QString& path)
{
    try {
        // The old database is let go before the new one is opened, so a failed open leaves the
        // pointer empty, not on the previous file.
        gdbBaseDatos.reset();
        // Any path other than gstrRutaBBDD gets a DatabaseFile made for this open alone.
        const platform::DatabaseFile fichero = path == gstrRutaBBDD ? FicheroBBDD() : platform::DatabaseFile(path);
        gdbBaseDatos = fichero.openInUse(gstrPasswordBD);
        return true;
    } catch (const AppError& error) {
        throw error.withSource(kOpenDatabaseAccess);
    }
}

} // namespace

platform::DatabaseFile FicheroBBDD()
{
    // Kept between calls and built again only when gstrRutaBBDD no longer equals its path; the
    // caller gets a copy.
    static std::optional<platform::DatabaseFile> fichero;
    if (!fichero || fichero->path() != gstrRutaBBDD)
        fichero.emplace(gstrRutaBBDD);
    return *fichero;
}

cConexion& ConexionGlobal::object()
{
    if (!m_object)
        m_object = std::make_unique<cConexion>();
    return *m_object;
}

bool cConexion::openConnection(const QString& strPath)
{
    try {
        // A failure while closing the old database is caught below as well, and so counts as a
        // failed open.
        if (gdbBaseDatos)
            closeConnection();
        return OpenDatabaseAccess(strPath);
    } catch (const AppError& error) {
        const AppError raised = error.withSource(kOpenConnection);
        // A failed open releases the program-wide object; nothing of this object is touched
        // after that.
        if (gobjConexion.get() == this)
            gobjConexion.reset();
        throw raised;
    }
}

bool cConexion::closeConnection()
{
    try {
        gdbBaseDatos.reset();
        return true;
    } catch (const AppError& error) {
        throw error.withSource(kCloseConnection);
    }
}

bool cConexion::openrecordset(platform::Recordset& adoResultado, std::string_view strsql, const QVariantList& params)
{
    adoResultado = openrecordset(strsql, params);
    return true;
}

platform::Recordset cConexion::openrecordset(std::string_view strsql, const QVariantList& params)
{
    return readOpenDatabase(kOpenRecordset, [&](platform::Database& db) { return db.query(strsql, params); });
}

bool cConexion::blnHayFilas(std::string_view strsql, const QVariantList& params)
{
    return readOpenDatabase(kOpenRecordset, [&](platform::Database& db) { return db.hasRow(strsql, params); });
}

bool cConexion::blnHayFilasValores(std::string_view strsql, std::span<const QVariant> params)
{
    return readOpenDatabase(kOpenRecordset, [&](platform::Database& db) { return db.hasRowValues(strsql, params); });
}

bool cConexion::closerecordset(platform::Recordset& adoResultado)
{
    adoResultado.close();
    return true;
}

bool cConexion::Execute(std::string_view strsql, const QVariantList& params, bool blnRecordsAffected)
{
    return ExecuteValues(strsql, platform::valuesOf(params), blnRecordsAffected);
}

// Does not use readOpenDatabase, because a duplicate key has to become a result before the error
// is given its source and thrown.
bool cConexion::ExecuteValues(std::string_view strsql, std::span<const QVariant> params, bool blnRecordsAffected)
{
    if (!gdbBaseDatos)
        throw noDatabase(kExecute);
    try {
        const qlonglong changed = gdbBaseDatos->executeValues(strsql, params);
        // A statement that changes 0 rows gives true when blnRecordsAffected is false, and false
        // when it is true.
        return blnRecordsAffected ? changed > 0 : true;
    } catch (const AppError& error) {
        // Rows refused for a duplicate key are passed over, as the engine always did for
        // statements run without fail-on-error.
        if (error.number() == ErrorNumber::DuplicateKey)
            return !blnRecordsAffected;
        throw error.withSource(kExecute);
    }
}

qlonglong cConexion::lastInsertId() const
{
    return gdbBaseDatos ? gdbBaseDatos->lastInsertId() : 0;
}

platform::Database& cConexion::database()
{
    if (!gdbBaseDatos)
        throw noDatabase(QStringLiteral("CConexion.Database"));
    return *gdbBaseDatos;
}

bool cConexion::isOpen() const
{
    return gdbBaseDatos != nullptr;
}
