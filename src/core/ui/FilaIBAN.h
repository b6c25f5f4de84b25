#pragma once

#include "core/ui/ControlesFwd.h"

#include <QString>

// The IBAN row under the four boxes of a Spanish account (entity, office, check digits, number):
// the IBAN label and five labels that show the account in its groups as typed.
struct FilaIBAN
{
    QLineEdit* entidad;
    QLineEdit* oficina;
    QLineEdit* dc;
    QLineEdit* cuenta;
    QLabel* iban;
    QLabel* const* grupos; // five

    // All four parts typed in full (4, 4, 2 and 10 characters, blanks aside).
    bool completa() const;
    // The IBAN of the four parts; only for a complete account.
    QString strIBANNacional() const;
    // Shows the IBAN given and the parts in their groups.
    void mostrar(const QString& strIBAN) const;
};
