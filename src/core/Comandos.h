#pragma once

#include <QString>

#include <functional>

class VentanaPrincipal;

// The commands of the main window's menus and toolbar, by the name of their menu item
// ("mnuHerram_Config"), or by the toolbar key of a button that has no menu item ("INFORMES").
// One map holds them all: the main window's own commands and the openers of every subsystem
// are registered here, by the same call, before the main window is shown. An item whose
// command is not registered is shown disabled.
using Comando = std::function<void(VentanaPrincipal&)>;

// Registers the command of that name, replacing the one there was; an empty function removes it.
void RegistrarComando(const QString& strNombre, Comando comando);
// True when a command of that name is registered.
bool blnComandoRegistrado(const QString& strNombre);
// Runs the command of that name on the window; false (and nothing runs) when none is registered.
bool EjecutarComandoRegistrado(const QString& strNombre, VentanaPrincipal& ventana);
