#pragma once

// The tables of the send history and of the pending marks in the shapes that databases made by
// earlier versions have, rows kept.

#include "platform/Database.h"

// History entries without the bytes of their copies.
inline void historicosSinBytes(platform::Database& db)
{
    db.executeScript(QStringLiteral(
        "CREATE TABLE Anteriores AS SELECT IdHistorico, FechaGeneracion, Descripcion FROM Historicos;"
        "DROP TABLE Historicos;"
        "CREATE TABLE Historicos (IdHistorico INTEGER PRIMARY KEY AUTOINCREMENT, FechaGeneracion TEXT, "
        "Descripcion TEXT COLLATE NOCASE_U);"
        "INSERT INTO Historicos SELECT * FROM Anteriores;"
        "DROP TABLE Anteriores;"));
}

// The marks as their table was first made, before the folders, the placing and the automatic
// names were recorded, and without the table of kept files.
inline void marcasSinUltimasColumnas(platform::Database& db)
{
    db.executeScript(QStringLiteral(
        "CREATE TABLE Anteriores AS SELECT IdHistorico, FicheroExport, TemporalExport, FicheroHistorico, "
        "TemporalHistorico, Bytes, Crc FROM ExportacionesPendientes;"
        "DROP TABLE ExportacionesPendientes;"
        "ALTER TABLE Anteriores RENAME TO ExportacionesPendientes;"
        "DROP TABLE ExportacionesPendientes_Temporales;"));
}

// No tables of marks at all.
inline void sinMarcas(platform::Database& db)
{
    db.executeScript(QStringLiteral(
        "DROP TABLE ExportacionesPendientes;"
        "DROP TABLE ExportacionesPendientes_Remesas;"
        "DROP TABLE ExportacionesPendientes_Temporales;"));
}
