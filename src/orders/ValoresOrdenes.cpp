/*
 * Converts record values for the batch and order stores: null tests, dates read from several text
 * forms, and the ISO form used for storage. A text that matches no pattern leaves the date
 * invalid, so it ends as nothing, just like an impossible day.
 */
#include "orders/ValoresOrdenes.h"

#include "core/Globales.h"
#include "core/Globals.h"
#include "core/Validadores.h"

#include <QRegularExpression>

namespace valores_ordenes {

bool blnNulo(const QVariant& value)
{
    return value.isNull();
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
    // The \2 demands the same separator twice: "31/12/2024" matches, "31/12-2024" does not.
    static const QRegularExpression local(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4}|\\d{2})$"));
    QDate fecha;
    if (const QRegularExpressionMatch m = iso.match(text); m.hasMatch()) {
        fecha = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else if (const QRegularExpressionMatch l = local.match(text); l.hasMatch()) {
        const int primero = l.captured(1).toInt();
        const int segundo = l.captured(3).toInt();
        int year = l.captured(4).toInt();
        if (l.captured(4).size() == 2)
            year = intAnioCompleto(year);
        // With "03/04/2024", month first gives 4 March and day first gives 3 April. QDate rejects
        // an impossible pair such as month 13.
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
