/*
 * Filters keys one at a time before a text box receives them. The single-key filters return the
 * code to let through or 0, and the decimal one turns "." and "," into the locale separator before
 * handing other keys to the digits filter. The amount filter also edits the box state it is given:
 * it cuts a selection holding the separator, then handles the sign, then applies the digit limits.
 * Each stage reads what the one before left, so their order matters.
 */
#include "core/ValidaTeclas.h"

#include <QLocale>

namespace {

bool esDigito(int tecla)
{
    return tecla >= '0' && tecla <= '9';
}

// 1-based position of the first "," or, when there is none, of the first separator; 0 for none.
int posicionSeparador(const QString& texto, QChar separador)
{
    // The result is 1-based so that 0 can mean none: "12,34" gives 3, so p - 1 is both the
    // separator's index and the length of the integer part.
    qsizetype index = texto.indexOf(u',');
    if (index < 0)
        index = texto.indexOf(separador);
    return static_cast<int>(index) + 1;
}

} // namespace

QChar chrSeparadorDecimal()
{
    const QString separador = QLocale().decimalPoint();
    return separador.isEmpty() ? QChar(u',') : separador.front();
}

int ValidaTeclaNumero(int intTecla)
{
    if (intTecla == kTeclaEnter || intTecla == kTeclaBackspace || esDigito(intTecla))
        return intTecla;
    return 0;
}

int ValidaTeclaLetra(int intTecla)
{
    if (intTecla == kTeclaEnter || intTecla == kTeclaBackspace || (intTecla >= 'A' && intTecla <= 'z'))
        return intTecla;
    return 0;
}

int ValidaTeclaTexto(int intTecla, bool blnSinDigitos, bool blnApostrofe, bool blnAsterisco)
{
    if ((blnApostrofe && intTecla == '\'') || (blnAsterisco && intTecla == '*') || (blnSinDigitos && esDigito(intTecla)))
        return 0;
    return intTecla;
}

int ValidaTeclaDecimal(int intTecla, const QString& strTexto)
{
    const QChar separador = chrSeparadorDecimal();
    if (intTecla == '.' || intTecla == ',')
        intTecla = separador.unicode();
    // Compared after the substitution, so a typed "." is also refused when the text already holds
    // the locale's ",".
    if (intTecla == separador.unicode())
        return strTexto.contains(separador) ? 0 : intTecla;
    return ValidaTeclaNumero(intTecla);
}

bool ValidaTeclaImporte(EstadoCajaTexto& caja, int& intTecla, int intEnteros, int intDecimales,
                        bool blnSigno, bool blnModoSuprimir)
{
    const QChar separador = chrSeparadorDecimal();
    // intTecla may become 0 on the way down, and the later tests still need to know whether
    // Backspace was pressed.
    const int teclaOriginal = intTecla;
    bool resultado = false;

    // A selection holding the separator is typed over together with everything after it.
    if (caja.intSelLength > 0) {
        const QString seleccion = caja.strTexto.mid(caja.intSelStart, caja.intSelLength);
        if (seleccion.contains(u',') || seleccion.contains(separador)) {
            caja.strTexto.truncate(caja.intSelStart);
            caja.intSelLength = 0;
            if (blnModoSuprimir)
                resultado = true;
            else if (intTecla == kTeclaBackspace) {
                // The cut already erased the selection; a Backspace on top would eat one more digit.
                intTecla = 0;
                return resultado;
            }
        }
    }

    QString& texto = caja.strTexto;
    const bool negativo = texto.startsWith(u'-');

    if (blnSigno && (intTecla == '-' || intTecla == '+')) {
        if (intTecla == '-' && !negativo) {
            texto.prepend(u'-');
            ++caja.intSelStart;
        } else if (negativo) {
            texto.remove(0, 1);
            caja.intSelStart = qMax(0, caja.intSelStart - 1);
        }
        intTecla = 0;
        return resultado;
    }

    const bool esSeparador = intTecla == '.' || intTecla == ',' || intTecla == separador.unicode();
    const bool digito = esDigito(intTecla);
    // Enter is dropped here too, unlike in the digits filter, and so is a sign when blnSigno is
    // false.
    if (!(digito || intTecla == kTeclaBackspace || esSeparador) || (esSeparador && intDecimales == 0)) {
        intTecla = 0;
        return resultado;
    }

    const int signo = negativo ? 1 : 0;
    const int caret = caja.intSelStart;
    const int longitud = static_cast<int>(texto.size());
    if (esSeparador && caret > intEnteros + signo) {
        intTecla = 0;
        return resultado;
    }

    const int p = posicionSeparador(texto, separador);
    if (esSeparador && p != 0)
        intTecla = 0;

    if (teclaOriginal != kTeclaBackspace) {
        // With 5 integers and 2 decimals, "12345,67" is full at 8 characters and "-12345,67" at 9.
        // Without a separator, "12345" takes no more digits but still takes the separator.
        if (p != 0) {
            if (longitud >= intEnteros + intDecimales + 1 + signo)
                intTecla = 0;
        } else if (!esSeparador && longitud >= intEnteros + signo) {
            intTecla = 0;
        }
    }

    QString parteEntera;
    QString parteDecimal;
    if (teclaOriginal == kTeclaBackspace || p == 0) {
        if (!blnModoSuprimir && teclaOriginal == kTeclaBackspace && p != 0 && caret == p) {
            // Erasing the separator takes the decimals with it; the caret stays at the end.
            texto.truncate(p - 1);
            caja.intSelStart = p - 1;
            caja.intSelLength = 0;
            intTecla = 0;
            return resultado;
        }
        if (blnModoSuprimir && p != 0 && caret == p - 1) {
            texto.truncate(p - 1);
            caja.intSelLength = 0;
            return true;
        }
    } else {
        parteEntera = texto.left(p - 1);
        parteDecimal = texto.mid(p);
    }

    // What follows the caret would become decimals: with 2 allowed, a separator after "12" in
    // "12345" would leave 3 and is dropped.
    if (esSeparador && p == 0 && longitud - (caret + caja.intSelLength) > intDecimales)
        intTecla = 0;

    if (digito && p != 0) {
        // The total length alone would let one side use the other's room, so the side holding the
        // caret is checked too: "12345,6" takes no further digit before the separator.
        if (parteEntera.size() >= intEnteros + signo && caret <= p - 1)
            intTecla = 0;
        if (intDecimales > 0 && parteDecimal.size() >= intDecimales && caret > p - 1)
            intTecla = 0;
    }

    if (esSeparador && intTecla != 0 && caret == 0) {
        const QString cero = QStringLiteral("0") + separador;
        texto = caja.intSelLength == 0 ? cero + texto : cero;
        caja.intSelStart = 2;
        caja.intSelLength = 0;
        intTecla = 0;
    }

    if (esSeparador && intTecla != 0)
        intTecla = separador.unicode();

    // A digit typed before the "-" would push the sign inside the number, so the caret moves past
    // it: 5 typed at the start of "-12" gives "-512".
    if (teclaOriginal != kTeclaBackspace && caja.intSelStart == 0 && texto.contains(u'-')) {
        caja.intSelStart = 1;
        caja.intSelLength = 0;
    }
    return resultado;
}
