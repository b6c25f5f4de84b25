#pragma once

#include <QCollator>

namespace platform {

// The one alphabetical order of the program's lists: the user's language, ignoring case, accented
// letters beside their plain ones ("Ágata" before "Zona"). The grids sort their rows by it, and
// the loaders that hand them rows already sorted ask the database for it (the collation ORDEN_U),
// so that a list looks the same before and after the user sorts it.
QCollator collatorDeOrden();

} // namespace platform
