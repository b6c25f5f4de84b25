/*
 * Reads the four boxes of a Spanish account and shows its IBAN and its parts on labels. mostrar
 * checks no lengths, so it also serves a half-typed account, while strIBANNacional relies on the
 * caller having asked completa first.
 */
#include "core/ui/FilaIBAN.h"

#include "core/Globals.h"
#include "core/Validadores.h"

#include <QLabel>
#include <QLineEdit>

bool FilaIBAN::completa() const
{
    return strTrim(entidad->text()).size() == 4 && strTrim(oficina->text()).size() == 4 && strTrim(dc->text()).size() == 2
           && strTrim(cuenta->text()).size() == 10;
}

QString FilaIBAN::strIBANNacional() const
{
    return strCalculaIBAN(strTrim(entidad->text()) + strTrim(oficina->text()) + strTrim(dc->text()) + strTrim(cuenta->text()), true);
}

void FilaIBAN::mostrar(const QString& strIBAN) const
{
    iban->setText(strIBAN);
    const QString strNumero = cuenta->text();
    grupos[0]->setText(entidad->text());
    grupos[1]->setText(oficina->text());
    if (strNumero.isEmpty()) {
        grupos[2]->setText(dc->text());
        grupos[3]->clear();
        grupos[4]->clear();
    } else {
        // With dc "12" and number "3456789012" the last three groups read "1234", "5678" and
        // "9012".
        grupos[2]->setText(dc->text() + strNumero.left(2));
        grupos[3]->setText(strNumero.mid(2, 4));
        grupos[4]->setText(strNumero.mid(6, 4));
    }
}
