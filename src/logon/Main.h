#pragma once

#include <QString>

class QLockFile;

// Where a running instance keeps its lock: "quelmar.lock" in the user's runtime folder (the
// folder of the user's registry store when the session has none).
QString strRutaBloqueoInstancia();

// The program's entry, once the application object and the desktop seams exist. When another
// instance holds `bloqueo`, shows "La aplicación ya está abierta" and reads nothing else.
// Otherwise takes the lock (kept while `bloqueo` lives) and shows the logon window, whose load
// runs the start-up sequence. False when the program must end at once: another instance runs or
// the start failed (the logon window is then unloaded; the database is neither closed nor
// compacted).
bool Main(QLockFile& bloqueo);
