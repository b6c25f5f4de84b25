/*
 * Hands a web address to the desktop once its form and then the connection pass.
 */
#include "core/PaginaWeb.h"

#include "core/StringTable.h"
#include "platform/Desktop.h"
#include "platform/Messages.h"

void AbrirPaginaConfigurada(const QString& strURL, const QString& strTitulo)
{
    // Checked before the connection, so a bad address is reported as such even offline.
    if (strURL.isEmpty() || !Desktop::isWebAddress(strURL)) {
        MsgBox(QStringLiteral("Falta información, revise el fichero INI."), Msg::OkOnly | Msg::Information, strTitulo);
        return;
    }
    if (Desktop::current().isConnected())
        Desktop::current().openUrl(strURL);
    else
        MsgBox(QStringLiteral("No se ha podido mostrar la página."), Msg::OkOnly | Msg::Information, LoadResString(11344));
}
