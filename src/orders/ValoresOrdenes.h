#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// Conversions of record values shared by the batch and order stores.
namespace valores_ordenes {

bool blnNulo(const QVariant& value);

// An id written in decimal (blanks around it ignored), or held as a whole number; nothing for
// anything else, which names no row.
std::optional<qlonglong> idDe(const QVariant& value);

// The id to bind: NULL, which matches no row, when the value is not an id.
QVariant idParam(const QVariant& value);

// A date from a record or a window: a QDate, ISO text ("yyyy-mm-dd", a time after it ignored),
// or day, month and year separated by "/", "-" or "." in the order given (month first when
// blnMesPrimero), the year of two digits read as 20YY. Nothing for a text that is no real day.
std::optional<QDate> fechaDe(const QVariant& value, bool blnMesPrimero);

// True when the locale's date order (gstrFormatoFecha) puts the month first.
bool blnMesPrimeroLocal();

// The form a date is stored in.
QString fechaISO(const QDate& fecha);

} // namespace valores_ordenes
