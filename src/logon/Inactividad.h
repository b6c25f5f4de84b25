#pragma once

#include "core/ui/ControlesFwd.h"

#include <QList>
#include <QtGlobal>

#include <functional>

// The idle watch and the end of the program.
//
// The logon window and the main window each count idle ticks of their own timer in
// glngMinutosInactivo against the limit glngInactivityTimer; user activity comes in through
// gblnActividad and, for the mouse, through the watch below, which also puts the count back to 0
// at once. When the count reaches the limit without activity the window shows the countdown
// FrmCerrarApp; when that runs out the program closes down without a question.

// Starts watching every mouse event of the program when the limit is above 0 (otherwise does
// nothing). Installing it twice keeps one watch. Key presses seen by the watch mark activity too,
// so windows that do not handle their keys still count as used.
void InstalarGanchoRaton(qint32 lngLimite);
// Stops the watch when the limit is above 0; harmless when none is installed.
void QuitarGanchoRaton(qint32 lngLimite);
bool blnGanchoRatonInstalado();

// What the watch does for each mouse event: the count back to 0, activity marked.
void ProcesoGanchoRaton();

// Ends the program: leaves every running event loop (modal windows and boxes included), so no
// further window event runs and main returns. Tests install a recorder instead. After it ran,
// blnProgramaFinalizado() is true, and code returning from a modal showing must stop there.
void FinalizarPrograma();
bool blnProgramaFinalizado();
// Replaces what FinalizarPrograma does (the program's own: QCoreApplication::exit(0)) and clears
// the finished flag; an empty function puts the program's own back.
void InstalarFinPrograma(std::function<void()> fin);

// The database part of every exit: closes the connection (creating the connection object when
// there is none), compacts the database into its storage file and releases the connection
// object. Failures of the compaction are told by CompactarAlSalir itself.
void CerrarConexionYCompactar();

// Hides every top-level window of the program but those given, ending the modal showing of any of
// them (windows, message boxes) without a question. The windows themselves are released by whoever
// opened them when their showing returns.
void DescargarVentanas(const QList<QWidget*>& excepto);
