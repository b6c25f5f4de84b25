#pragma once

#include "platform/Database.h"
#include "platform/DatabaseFile.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <span>
#include <string_view>

// The one connection of the program to its database. Data classes run every query and statement
// through it, with their values bound. It keeps no state of its own: the open database is
// gdbBaseDatos. Every failure is an AppError with the engine's number and description and the
// operation's source ("CConexion.OpenConnection", "CConexion.openrecordset", …).
class cConexion
{
public:
    // Closes the open database, if any, then opens strPath (through FicheroBBDD() when it is
    // gstrRutaBBDD) with gstrPasswordBD; true when opened.
    // On failure gdbBaseDatos stays empty and gobjConexion is released (when this object is it),
    // so the next use creates a new object; the error's source is "CConexion.OpenConnection".
    // Never creates a file.
    bool openConnection(const QString& strPath);

    // Closes the open database; true, also when nothing was open. Recordsets still open on it
    // are left at their end.
    bool closeConnection();

    // Opens a forward-only recordset on the open database into adoResultado (which is left as it
    // was on failure); true. Source "CConexion.openrecordset", also when no database is open.
    bool openrecordset(platform::Recordset& adoResultado, std::string_view strsql, const QVariantList& params = {});
    // The same, giving the recordset.
    platform::Recordset openrecordset(std::string_view strsql, const QVariantList& params = {});

    // Whether the query gives a row, read without a recordset. Same source and failures as
    // openrecordset.
    bool blnHayFilas(std::string_view strsql, const QVariantList& params = {});
    // The same, with values held in an array (the import writers).
    bool blnHayFilasValores(std::string_view strsql, std::span<const QVariant> params);

    // Closes the recordset, if open; true. Never fails.
    bool closerecordset(platform::Recordset& adoResultado);

    // Runs one action statement. Rows the engine refuses for a duplicate key are passed over
    // without an error: with blnRecordsAffected false the result is then true; with it true the
    // result says whether any row was changed. Any other failure (syntax, missing table, full
    // disk, no open database) raises with the source "CConexion.Execute".
    bool Execute(std::string_view strsql, const QVariantList& params = {}, bool blnRecordsAffected = false);
    // The same, with values held in an array (the import writers).
    bool ExecuteValues(std::string_view strsql, std::span<const QVariant> params, bool blnRecordsAffected = false);

    // The autonumber given by the last insert on the open database (0 when none is open).
    qlonglong lastInsertId() const;

    // The open database, for transactions; raises (source "CConexion.Database") when none is.
    platform::Database& database();
    bool isOpen() const;
};

// The program-wide connection object: created by its first use, released by a failed open and
// by the exit paths (reset()).
class ConexionGlobal
{
public:
    cConexion* operator->() { return &object(); }
    cConexion& operator*() { return object(); }
    cConexion& object();
    cConexion* get() const { return m_object.get(); }
    bool exists() const { return m_object != nullptr; }
    void reset() { m_object.reset(); }

private:
    std::unique_ptr<cConexion> m_object;
};

extern ConexionGlobal gobjConexion;

// The open database, or none. Set by cConexion.openConnection, emptied by closeConnection.
extern std::unique_ptr<platform::Database> gdbBaseDatos;

// The database file gstrRutaBBDD names, the one owner of its identity: resolved when first asked
// for after gstrRutaBBDD took its value, and kept while gstrRutaBBDD keeps it, so the connection,
// the exit compaction and the tools menu all work on the file the program opened, through
// whatever name.
platform::DatabaseFile FicheroBBDD();
