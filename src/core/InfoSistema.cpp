/*
 * Answers the request with one fixed message box, nothing else.
 */
#include "core/InfoSistema.h"

#include "platform/Messages.h"

void MostrarInfoSistema()
{
    MsgBox(QStringLiteral("La información del sistema no está disponible en este momento"), Msg::OkOnly);
}
