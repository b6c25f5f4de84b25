#pragma once

#include "core/ui/ControlesFwd.h"

#include <QString>

// The catalogue imports as the windows run them, each inside frmImportando: the start-up import
// and the users import button of the logon window, and the five import commands of the main
// window's Tools menu. Each switches the calling window's inactivity timer off while an import
// runs (and on again afterwards when glngInactivityTimer is above 0, with the idle count reset),
// shows the hourglass meanwhile, and ends by showing the incidences modally. None raises: a
// failure is told to the user and written into the incidences.

// Step 6 of the logon window's start-up: offers, in order, each catalogue file of the import
// folder (gstrRutaImportacion) whose table is empty or whose CRC differs from the remembered
// one, and imports those the user accepts. A currencies, countries or offices file that is
// missing while its table is empty is reported and sets mblnFaltanFicheros (never cleared here),
// so that the logon window offers the download page. Loads frmImportando once at its end, which
// loads the character filter.
void ImportarFicherosInicio(QTimer* TmrInactividad, bool& mblnFaltanFicheros);

// The logon window's users import button: asks for a users file and imports it at once. The
// caller refills its user list afterwards.
void ImportarUsuarios(QTimer* TmrInactividad);

// The five import commands of the main window (mnuHerram_ImpDiv, mnuHerram_ImpUser,
// mnuHerram_ImpPaises, mnuHerram_ImpOficinasHV, mnuHerram_ImpFavoritos).
enum class ComandoImportacion { Divisas, Usuarios, Paises, OficinasHV, Favoritos };
void EjecutarImportacion(ComandoImportacion comando, QTimer* TmrInactividad);

// The file dialog of the commands: the catalogue folder with the proposed name filled in. The
// path chosen, or "" when the user cancelled.
QString strGetFicheroImportacion(const QString& strTitulo, const QString& strFichero);
