// What the payer window's files share: the names of its boxes, two texts and the window's title.
#pragma once

#include "core/StringTable.h"
#include "payers/FormularioOrdenantes.h"

#include <QString>

namespace ventana_ordenantes {

using Caja = FormularioOrdenantes::Caja;

inline const QString kAlta = QStringLiteral("Alta");
inline const QString kSaltoLinea = QStringLiteral("\n");

inline QString tituloEmpresas()
{
    return LoadResString(10621);
}

} // namespace ventana_ordenantes
