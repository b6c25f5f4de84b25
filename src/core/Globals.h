#pragma once

#include <QString>
#include <QVariant>

// Quoting of values for SQL text and the normalisation that decides what is stored.
//
// Statements bind their values; strNormalizaSQL gives the value that the program has always
// stored for a quoted value (trimmed, "|" turned into "/", Null turned into ""), and
// strComillasSQL its SQL text literal (kept for messages and for the few places that show SQL).

// An absent value (null QVariant) gives ''; otherwise the value's text form, trimmed, with every
// "|" replaced by "/" and every apostrophe doubled, enclosed in apostrophes.
QString strComillasSQL(const QVariant& value);

// What is stored for a value that the program quotes: the text form trimmed, "|" → "/";
// an absent value gives "".
QString strNormalizaSQL(const QVariant& value);

// The text form of a value: numbers in the user's locale without grouping (12.5 → "12,5" in
// Spain); an absent value gives "".
QString strTextoValor(const QVariant& value);

// Removes leading and trailing blanks (the space character only; tabs stay).
QString strTrim(const QString& text);
