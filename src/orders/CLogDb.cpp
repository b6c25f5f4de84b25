#include "orders/CLogDb.h"

#include "core/cConexion.h"
#include "platform/AppError.h"

#include <QString>

bool CLogDb::DeleteLogRemesa(qint32 lngidRemesa)
{
    try {
        return gobjConexion->Execute("DELETE FROM LogImportaciones WHERE IdRemesa = ?", {lngidRemesa});
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CLogDb.DeleteLogRemesa"));
    }
}

bool CLogDb::DeleteLogOrden(qint32 lngOrden)
{
    try {
        return gobjConexion->Execute("DELETE FROM LogImportaciones WHERE IdOrden = ?", {lngOrden});
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CLogDb.DeleteLogOrden"));
    }
}
