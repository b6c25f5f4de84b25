#pragma once

#include <QString>

#include <functional>

class QWidget;

// The kinds of the reference catalogues' lookup dialog, by the numbers the dialog knows them by.
enum class TipoBusqueda : qint16 {
    Paises = 1,      // countries: gives PaisSwf
    OficinasHV = 2,  // the bank's offices: gives ClaveOficina
    Bancos = 5,      // banks: gives the bank's Codigo
};

// How a window opens the lookup: modally over parent, giving the chosen key, or "" when the user
// left without choosing. Windows hold one, so that tests can answer instead of the dialog.
using AbrirBusqueda = std::function<QString(QWidget* parent, TipoBusqueda tipo)>;
