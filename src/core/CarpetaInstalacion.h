#pragma once

#include <QString>

// The installation folder: $QUELMAR_HOME, else ~/.local/share/quelmar (where the run command
// installs the program). Working files that outlive a window (the template options "tmp.opc")
// live here.
QString strCarpetaInstalacion();
