#include "orders/CHistoricosCtrl.h"

#include "orders/CHistoricosDB.h"
#include "platform/AppError.h"

#include <QString>

bool CHistoricosCtrl::TieneHistoricos(qint32 IdRemesa)
{
    try {
        return !CHistoricosDB().GetHistoricosRemesa(IdRemesa).eof();
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CHistoricosCtrl.TieneHistoricos"));
    }
}
