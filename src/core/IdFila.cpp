/*
 * Reduces a loosely typed value to an integer id, with a second form that gives the result for
 * binding.
 */
#include "core/IdFila.h"

#include "core/Globals.h"

#include <cmath>

std::optional<qlonglong> IdFila(const QVariant& valor)
{
    if (valor.isNull())
        return std::nullopt;
    bool ok = false;
    qlonglong id = 0;
    switch (valor.typeId()) {
    // The two kinds the program's records hold, read in place: an import asks for several ids per order.
    case QMetaType::Int: return valor.value<int>();
    case QMetaType::LongLong: return valor.value<qlonglong>();
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
        id = valor.toLongLong(&ok);
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double numero = valor.toDouble();
        // Below 9.0e15 a double holds every whole number exactly, so the cast loses nothing: 12.0
        // gives 12, while 12.5 and NaN give no id.
        ok = std::isfinite(numero) && numero == std::trunc(numero) && std::fabs(numero) < 9.0e15;
        id = ok ? static_cast<qlonglong>(numero) : 0;
        break;
    }
    default:
        id = strTrim(valor.toString()).toLongLong(&ok);
        break;
    }
    return ok ? std::optional<qlonglong>(id) : std::nullopt;
}

QVariant IdFilaParam(const QVariant& valor)
{
    const std::optional<qlonglong> id = IdFila(valor);
    // This tests whether an id exists, not its value, so 0 is bound as 0.
    return id ? QVariant(*id) : QVariant();
}
