#pragma once

#include "core/Globals.h"
#include "seqimport/RegistroSecuencial.h"

#include <QString>

// How a text field of a record takes the values the lines of its document give it. A record takes
// a value (tomar) and answers what it would change (cambioDe) by the same rule, so the answer the
// engine acts on is what taking the value does. "Blank" is empty once the blanks at its ends are
// taken away.
enum class Toma {
    SiVacio,    // the first value stays, even a blank one: later ones are dropped
    SiBlanco,   // the first value that is not blank stays
    SiNoBlanco, // every value that is not blank replaces the one before
    Siempre,    // every value replaces the one before, even a blank one
    Trozos,     // the pieces are joined in the order they come; a blank field takes the piece whole
};

// The rule by which a field of rule `toma` takes a value from where it comes: a line of no kind
// gives a value only to a field that holds none, or one more piece to a field of pieces.
inline Toma tomaDe(Toma toma, Procedencia procedencia)
{
    if (procedencia == Procedencia::Linea || toma == Toma::Trozos)
        return toma;
    return Toma::SiBlanco;
}

// Takes `strValor` into `campo` by the rule `toma`; `hacer` makes the value the field keeps
// (trimmed, in capitals...), and is called only for a value the field takes.
template <typename Hacer>
void tomar(QString& campo, Toma toma, const QString& strValor, Hacer hacer)
{
    switch (toma) {
    case Toma::SiVacio:
        if (campo.isEmpty())
            campo = hacer(strValor);
        break;
    case Toma::SiBlanco:
        if (vistaSinBlancos(campo).isEmpty())
            campo = hacer(strValor);
        break;
    case Toma::SiNoBlanco:
        if (!vistaSinBlancos(strValor).isEmpty())
            campo = hacer(strValor);
        break;
    case Toma::Siempre: campo = hacer(strValor); break;
    case Toma::Trozos:
        if (vistaSinBlancos(campo).isEmpty())
            campo = hacer(strValor);
        else
            campo += hacer(strValor);
        break;
    }
}

// The value as read, and trimmed: the two ways most fields make what they keep.
inline QString igual(const QString& strValor)
{
    return strValor;
}

inline QString recortado(const QString& strValor)
{
    return strTrim(strValor);
}

inline void tomar(QString& campo, Toma toma, const QString& strValor)
{
    tomar(campo, toma, strValor, igual);
}

// What a value that is not blank, made as the field keeps it (`strHecho`), would change in a
// field holding `campo` under the rule `toma`. Values compare without their blanks at the ends; a
// field that holds only blanks holds no value, except under SiVacio, where the first value stays.
inline Cambio cambioDe(const QString& campo, Toma toma, const QString& strHecho)
{
    const bool blnVacio = toma == Toma::SiVacio ? campo.isEmpty() : vistaSinBlancos(campo).isEmpty();
    if (blnVacio)
        return Cambio::Da;
    if (toma == Toma::Trozos)
        return Cambio::Trozo;
    return vistaSinBlancos(campo) == vistaSinBlancos(strHecho) ? Cambio::Nada : Cambio::Otro;
}
