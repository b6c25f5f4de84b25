#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// Checks of the identifiers the program stores and sends to the bank. None keeps state or shows
// a message: bad input gives false or empty text, and the caller decides what to say.

// Spanish NIF of a person: number part and control letter (DNI letter table). A text of more
// than 10 characters is refused and left as it is; any other text is trimmed in the caller's
// variable, whether valid or not. Foreigners' numbers (X, Y, Z first) have no rule of their own
// and are refused.
bool blnValidaNIF(QString& strNIF);

// Spanish CIF of a company: 9 characters once trimmed, characters 2 to 8 digits, the last one
// the control digit or the control letter. The first character is not examined.
bool blnValidaCIF(const QString& strCIF);

// The two check digits of a Spanish account (CCC) from entity and office (the first 8
// characters are read) and account number (the first 10): "12345678", "0123456789" → "01".
// Characters that are not digits, and missing positions, count 0.
QString strCalculaDC(QStringView strEntidadOficina, QStringView strCuenta);

// IBAN check digits (MOD 97-10).
// blnCalcular true: "ES" and the check digits of the Spanish 20-character account.
// blnCalcular false: the first four characters of the text, as given, when it is a valid IBAN,
// else "". Blanks and other separators inside the account part are passed over.
QString strCalculaIBAN(const QString& strCuenta, bool blnCalcular);

// "10" for "A" up to "35" for "Z", either case; "" for anything else (also for several characters).
QString strLetraANumero(const QString& strLetra);

// True for one character "A" to "Z" in either case.
bool blnEsLetra(const QString& strLetra);

// The account or IBAN in display groups of four joined by "·" (U+00B7), at most 34 characters
// shown. An absent value gives an absent value.
QVariant strFormatoIBAN(const QVariant& vntCuenta);

// An empty or all-blank address, or one that passes the program's rules: one "@" inside, a "."
// somewhere, no "." at either end or next to the "@", no "*", "/", backslash or blank.
bool blnValidaEmail(const QString& strEmail);

// A real date written DDMMYY; February has 29 days in the years 00, 04, … 96.
bool blnValidaFechaDDMMAA(const QString& strFecha);

// The full year of a two-digit year read from a file: 00 to 29 are 2000 to 2029, 30 to 99 are
// 1930 to 1999.
int intAnioCompleto(int intAnioDosCifras);

// A text "ddmmyy" that blnValidaFechaDDMMAA accepts, as a date (intAnioCompleto for the year);
// a null date for any other text.
QDate fecFechaDDMMAA(const QString& strFecha);
