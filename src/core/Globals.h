#pragma once

#include <QString>
#include <QVariant>

#include <functional>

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

// The value's text when it holds one, read in place; nullptr for anything else (a number, Null).
inline const QString* textoDe(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? static_cast<const QString*>(value.constData()) : nullptr;
}

// Removes leading and trailing blanks (the space character only; tabs stay), as a view into the
// text: nothing is copied.
inline QStringView vistaSinBlancos(QStringView text)
{
    qsizetype inicio = 0;
    qsizetype fin = text.size();
    while (inicio < fin && text[inicio] == u' ')
        ++inicio;
    while (fin > inicio && text[fin - 1] == u' ')
        --fin;
    return text.sliced(inicio, fin - inicio);
}

// The same as a text. A text without blanks at its ends is shared, not copied: the imports trim
// every field they read, and most have nothing to trim.
inline QString strTrim(const QString& text)
{
    if (text.isEmpty() || (text.front() != u' ' && text.back() != u' '))
        return text;
    return vistaSinBlancos(text).toString();
}
// The same for a part of a text (a field of a fixed-width record), copied once.
inline QString strTrim(QStringView text)
{
    return vistaSinBlancos(text).toString();
}

// The text in capitals, as QString::toUpper() gives it. A text of plain ASCII without small
// letters (codes, accounts and countries read from files mostly are) is shared as it is.
inline QString strMayusculas(const QString& text)
{
    for (const QChar letra : text) {
        const char16_t codigo = letra.unicode();
        if (codigo >= 0x80 || (codigo >= u'a' && codigo <= u'z'))
            return text.toUpper();
    }
    return text;
}

// Batch descriptions: an absent value gives ""; otherwise its text form with every "|" replaced
// by "/" and every apostrophe doubled, neither trimmed nor enclosed in apostrophes.
QString strEscapaComillas(const QVariant& value);

// Every pair of apostrophes becomes one, pairs taken from the left (three in a row give two).
QString strRestauraComillas(const QString& text);

// Every locale decimal separator becomes "." (numbers written into SQL); grouping stays.
QString strPuntoDecimal(const QString& text);

// Percent-encoding of the text's Windows-1252 bytes: "0"-"9", "A"-"Z" and "a"-"z" stay, every
// other byte becomes "%" and two upper-case hexadecimal digits. A character that has no
// Windows-1252 byte is encoded as "?" (%3F).
QString strCodificaURL(const QString& text);

// Removes every backslash, "/", "*", "?", double quote, "<", ">", "|" and ":" from the caller's
// text and returns the clean text.
QString strQuitaCaracteresFichero(QString& text);

// True when the workstation reports a connection to the network. When the system cannot be
// asked at all, a warning box shows the error's number and description and the result is false.
bool blnConexionInternet();

// The same question for callers that handle the failure themselves: raises AppError when the
// system cannot be asked.
bool blnComprobarConexion();

// The connection as the workstation reports it, without a message: Desconocido when the system
// cannot be asked at all.
enum class EstadoConexion { Conectado, SinConexion, Desconocido };
EstadoConexion estadoConexionInternet();

// The check behind blnConexionInternet: true when connected; throws AppError when it cannot ask.
using ComprobadorConexion = std::function<bool()>;
// Replaces the check (tests); an empty function puts the system's check back.
void setComprobadorConexion(ComprobadorConexion comprobador);
