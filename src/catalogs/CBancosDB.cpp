/*
 * Reads the bank catalogue in one query, sorted by code under the ORDEN_U collation.
 */
#include "catalogs/CBancosDB.h"

#include "core/cConexion.h"

platform::Recordset CBancosDB::GetBancosExistentes()
{
    return gobjConexion->openrecordset("SELECT B.Codigo AS CodBanco, B.Nombre AS DescBanco FROM Bancos B ORDER BY B.Codigo COLLATE ORDEN_U");
}
