// What the order editor's files share: the names of the kinds, the list columns, the window's title and sizes, and its guard of reactions.
#pragma once

#include "orders/FrmMantenimientoOrdenes.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QString>

namespace editor_ordenes {

inline const QString kNacional = QStringLiteral("NACIONAL");
inline const QString kUE = QStringLiteral("UE");
inline const QString kNoUE = QStringLiteral("NOUE");
inline const QString kTabTransferencia = QStringLiteral("Transferencia");
inline const QString kTabCheque = QStringLiteral("Cheque");

// Twips of the window's design: 15 to a pixel.
constexpr int pixeles(int twips)
{
    return twips / 15;
}

// Columns of the two lists.
enum ColBeneficiario { ColClave = 1, ColNombre = 2, ColDomicilio = 3, ColIdBeneficiario = 4 };

inline QString tituloDocumentos()
{
    return TextoIdioma(57);
}

// The description of a run-time error, titled "Mantenimiento de Documentos".
inline void MostrarDescripcion(const AppError& error)
{
    MsgBox(error.description(), Msg::OkOnly | Msg::Exclamation, tituloDocumentos());
}

} // namespace editor_ordenes

// Runs a reaction of the window, showing a run-time error it raises.
template <typename Accion>
void FrmMantenimientoOrdenes::Protegido(Accion&& accion)
{
    try {
        accion();
    } catch (const AppError& error) {
        editor_ordenes::MostrarDescripcion(error);
    }
}
