/*
 * Turns each typed character into the one its box should receive, with 0 for a dropped key. The
 * functions keep no state; the filters for particular boxes combine the two capital-letter helpers
 * with the shared key checks.
 */
#include "beneficiaries/TeclasBeneficiario.h"

#include "core/Tools.h"
#include "core/ValidaTeclas.h"
#include "core/ui/FiltroTeclas.h"

#include <QChar>
#include <QLineEdit>

namespace TeclasBeneficiario {

int intMayusculaAZ(int intTecla)
{
    return intTecla >= 'a' && intTecla <= 'z' ? intTecla - ('a' - 'A') : intTecla;
}

int intMayuscula(int intTecla)
{
    return intTecla > 0 ? QChar(intTecla).toUpper().unicode() : intTecla;
}

int intTeclaCP(int intTecla, const QString& strPaisBeneficiario)
{
    if (intTecla == ' ')
        return 0;
    // The country is compared without regard to case, so "es" also limits the postcode to digits.
    if (strPaisBeneficiario.toUpper() == QLatin1String("ES"))
        intTecla = ValidaTeclaNumero(intTecla);
    return intMayuscula(intTecla);
}

int intTeclaPais(int intTecla)
{
    return intMayuscula(ValidaTeclaLetra(intTecla));
}

int intTeclaParteCuenta(const QLineEdit* caja, int intDigitos, int intTecla)
{
    EstadoCajaTexto estado = LeerCajaTexto(caja);
    ValidaTeclaImporte(estado, intTecla, intDigitos, 0, false, false);
    return intTecla;
}

int intTeclaDescCuenta(int intTecla)
{
    // Capitalised first so that one range test serves both cases: "b" (98) becomes "B" (66), while
    // "ñ" is left outside the range and dropped.
    const int intMayusculaTecla = intMayusculaAZ(intTecla);
    if (intTecla == kTeclaBackspace || (intMayusculaTecla >= 'A' && intMayusculaTecla <= 'Z'))
        return intMayusculaTecla;
    return blnEsDigito(static_cast<qint16>(intTecla)) ? intTecla : 0;
}

int intTeclaSwift(int intTecla)
{
    return intTecla == ' ' ? 0 : intMayusculaAZ(intTecla);
}

} // namespace TeclasBeneficiario
