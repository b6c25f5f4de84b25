#pragma once

#include <QChar>
#include <QString>

// Key filters of the text boxes. A key code is the character typed (13 Enter, 8 Backspace, "0" is
// 48, "ñ" is 241); a filter gives back the code to let through, 0 to drop the key, or another
// character to type in its place. They keep no state; FiltroTeclas applies them to a QLineEdit.

inline constexpr int kTeclaBackspace = 8;
inline constexpr int kTeclaEnter = 13;

// The user's decimal separator (what the locale writes between units and decimals).
QChar chrSeparadorDecimal();

// Digits, Enter and Backspace pass; every other key is dropped.
int ValidaTeclaNumero(int intTecla);

// Enter, Backspace and every character from "A" to "z" in code order (so "[", "_" and "`" pass
// too); digits, blanks and accented letters, "ñ" and "Ñ" among them, are dropped.
int ValidaTeclaLetra(int intTecla);

// Everything passes except "'" when blnApostrofe, "*" when blnAsterisco and digits when
// blnSinDigitos.
int ValidaTeclaTexto(int intTecla, bool blnSinDigitos, bool blnApostrofe, bool blnAsterisco);

// Digits, Enter, Backspace and one decimal separator; "." and "," are typed as the separator and
// are dropped when strTexto already holds one.
int ValidaTeclaDecimal(int intTecla, const QString& strTexto);

// What an amount filter reads and may change in its box: the text, the caret (the selection
// start) and the length of the selection.
struct EstadoCajaTexto
{
    QString strTexto;
    int intSelStart = 0;
    int intSelLength = 0;
};

// Amounts and account numbers: at most intEnteros digits before the separator and intDecimales
// after it, a leading "-" toggled by "-" and removed by "+" when blnSigno. intTecla is changed in
// place (0 = dropped, the separator for "." and ","); caja may be changed (text cut, sign toggled,
// "0," put in front, caret moved), and the key then applies to the changed box.
// blnModoSuprimir serves the Delete key: the caller passes Backspace and drops its Delete when the
// result is true, i.e. when the filter itself already removed the text it should.
bool ValidaTeclaImporte(EstadoCajaTexto& caja, int& intTecla, int intEnteros, int intDecimales,
                        bool blnSigno, bool blnModoSuprimir);
