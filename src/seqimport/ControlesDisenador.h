#pragma once

#include "core/ui/ControlesFwd.h"

#include <initializer_list>

// What the windows of the template designer share.

// Keeps the characters that separate the parts of template keys and files out of a box: typed or
// pasted, they are dropped (and "." and ":" too in a field's description).
void FiltrarReservados(QLineEdit* caja, bool blnDescripcionCampo);

// Aceptar of the template dialogs waits while a position or size box is empty or 0: false, with
// the focus put on the first such box.
bool blnPosicionesValidas(std::initializer_list<QLineEdit*> cajas);

// The Aceptar and Cancelar buttons of a dialog, at the right of a last row of the layout; Enter
// presses Aceptar.
void AnadirAceptarCancelar(QDialog* ventana, QBoxLayout* layout, QPushButton*& aceptar, QPushButton*& cancelar);

// The first step of building a designer window: its control name, its title and a title bar with
// only the close box.
void IniciarVentana(QDialog* ventana, const QString& strNombre, const QString& strTitulo);

// The last step of building a designer window: blanks are kept out of its boxes, its size is
// fixed at what its layout asks (at least intAnchoMinimo wide) and it is centred.
void TerminarVentana(QDialog* ventana, int intAnchoMinimo = 0);
