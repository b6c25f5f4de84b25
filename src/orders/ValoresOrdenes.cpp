#include "orders/ValoresOrdenes.h"

#include "core/Globales.h"
#include "core/Globals.h"

#include <QRegularExpression>

#include <cmath>

namespace valores_ordenes {

bool blnNulo(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

std::optional<qlonglong> idDe(const QVariant& value)
{
    if (blnNulo(value))
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > 9.0e15)
            return std::nullopt;
        return static_cast<qlonglong>(number);
    }
    default:
        break;
    }
    bool ok = false;
    const qlonglong id = strTrim(value.toString()).toLongLong(&ok);
    return ok ? std::optional<qlonglong>(id) : std::nullopt;
}

QVariant idParam(const QVariant& value)
{
    const std::optional<qlonglong> id = idDe(value);
    return id ? QVariant(*id) : QVariant();
}

std::optional<QDate> fechaDe(const QVariant& value, bool blnMesPrimero)
{
    if (blnNulo(value))
        return std::nullopt;
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        const QDate fecha = value.toDate();
        return fecha.isValid() ? std::optional<QDate>(fecha) : std::nullopt;
    }
    const QString text = strTrim(value.toString());
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T].*)?$"));
    static const QRegularExpression local(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4}|\\d{2})$"));
    QDate fecha;
    if (const QRegularExpressionMatch m = iso.match(text); m.hasMatch()) {
        fecha = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else if (const QRegularExpressionMatch l = local.match(text); l.hasMatch()) {
        const int primero = l.captured(1).toInt();
        const int segundo = l.captured(3).toInt();
        int year = l.captured(4).toInt();
        if (l.captured(4).size() == 2)
            year += 2000;
        fecha = blnMesPrimero ? QDate(year, primero, segundo) : QDate(year, segundo, primero);
    }
    return fecha.isValid() ? std::optional<QDate>(fecha) : std::nullopt;
}

bool blnMesPrimeroLocal()
{
    return gstrFormatoFecha.startsWith(QLatin1String("mm"), Qt::CaseInsensitive);
}

QString fechaISO(const QDate& fecha)
{
    return fecha.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace valores_ordenes
