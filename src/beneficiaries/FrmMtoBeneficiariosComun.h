// What the beneficiary window's files share: the list columns, the window's title and its guard of reactions.
#pragma once

#include "beneficiaries/FrmMtoBeneficiarios.h"
#include "core/StringTable.h"
#include "core/ui/MostrarError.h"
#include "platform/AppError.h"

#include <QString>

namespace ventana_beneficiarios {

// Columns of the two lists.
enum ColBeneficiario { ColClave = 1, ColNombre = 2, ColDomicilio = 3, ColIdBeneficiario = 4 };

enum ColCuenta { ColCuentaMostrada = 1, ColIdCuenta = 2 };

inline QString tituloQuelmar()
{
    return TextoIdioma(1202);
}

} // namespace ventana_beneficiarios

// Runs a reaction of the window, showing a run-time error it raises.
template <typename Accion>
void FrmMtoBeneficiarios::Protegido(Accion&& accion)
{
    ++m_intEnManejador;
    try {
        accion();
    } catch (const AppError& error) {
        MostrarError(error);
    }
    --m_intEnManejador;
}
