#pragma once

#include "core/ui/ControlesFwd.h"

class FiltroCaracteres;

// Loads the character filter of a window that reads or writes bank data: the hidden controls
// cboCaracteres, lblConversion and lblInvalidos are added to the window and filled as the program
// has always kept the loaded filter, gblnFiltroCaracteres tells whether it was loaded, and a
// missing filter file is told to the user in a box titled with the window's caption. Call it once,
// after the window's caption is in place.
void CargarFiltroVentana(QWidget* ventana, FiltroCaracteres& filtro);
