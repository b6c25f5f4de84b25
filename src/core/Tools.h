#pragma once

#include <QString>
#include <QVariant>

// Small text and number helpers shared by every subsystem.
//
// Two ways of reading a number from text run through the whole program:
// - numeric text: what the user types, in the user's locale (decimal and thousands separators
//   of the locale, an optional sign and exponent); blanks around it are ignored;
// - the leading-number value: the number a text begins with, read with "." as the only
//   decimal point and blanks ignored wherever they stand; 0 when the text begins otherwise.
// Neither raises: a text that holds no number gives false or 0.

// True when the text, blanks around it ignored, reads as a number in the user's locale: an
// optional "+" or "-", digits that may be grouped with the locale thousands separator, at most
// one locale decimal separator, an optional exponent ("E" or "D" in either case, an optional
// sign, digits) and at least one digit. Empty or all-blank text is not numeric.
bool blnEsNumerico(const QString& text);

// The number a numeric text denotes; 0 for a text that is not numeric (or too large for a double).
double dblValorNumerico(const QString& text);

// The leading-number value of a text: "065=" gives 65, "1 2" gives 12, "-1.5E2x" gives -150,
// "A" and "" give 0.
double dblValorInicial(const QString& text);

// Every "," becomes "." (amounts read from the configuration files, exchange rates).
QString strComaAPunto(const QString& text);

// The number written in a value, reading `separador` (the caller passes the locale decimal
// separator) as its decimal separator: "12,50" → 12.5, "-,5" → -0.5, "12," → 12. An absent or
// empty value, a value that is not numeric text and the lone decimal separator give 0.
double vntConvertirNumero(const QVariant& value, const QString& separador);

// The whole part written before the first `separador`, as written (no rounding): "12,99" → 12,
// "-3,7" → -3; without a separator, the value of the numeric text. Same refusals (0) as above;
// nothing or a lone sign before the separator gives 0.
double vntParteEntera(const QVariant& value, const QString& separador);

// A number with that many decimals in the user's notation; with blnAgrupado every three integer
// digits are separated as the desktop shows amounts ("1.234,50" in Spain, also for four digits),
// without it there is no group separator ("1234,50").
QString strFormatoNumero(double dblNumero, int intDecimales, bool blnAgrupado);

// The locale thousands separator ("." in Spain); empty text when the locale groups with blanks.
QString strSeparadorMiles();

// True for the key codes 48 to 57 ("0" to "9").
bool blnEsDigito(qint16 keyAscii);

// True when every character is one of "0" to "9"; the empty text gives true.
bool blnSoloDigitos(QStringView text);
// The same, for a text of at least one character: codes, dates and amounts read from files.
bool blnTodoDigitos(QStringView text);

// "1" → "TRANSFERENCIA", "2" → "CHEQUE", any other text → "".
QString strTipoOrden(const QString& producto);

// Size of the file in bytes. Throws AppError 53 (source "Tools.lngTamanoFichero") when there is
// no such file, and 6 (overflow) for a file of 2 GiB or more.
qint32 lngTamanoFichero(const QString& path);

// The description the program gives a run-time error number (53 file not found, 70 permission
// denied, …); empty text for a number it does not describe.
QString strDescripcionError(long numero);
