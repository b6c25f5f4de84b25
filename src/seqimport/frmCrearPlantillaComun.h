// What the template designer's files share: its title.
#pragma once

#include "core/StringTable.h"

#include <QString>

namespace disenador_plantillas {

inline QString titulo()
{
    return LoadResString(11000);
}

} // namespace disenador_plantillas
