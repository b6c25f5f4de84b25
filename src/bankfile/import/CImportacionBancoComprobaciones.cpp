// The checks of the bank-file import: payer, batch, beneficiary with its account, and order.

#include "bankfile/import/CImportacionBanco.h"
#include "bankfile/import/CImportacionBancoComun.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/TipoCuenta.h"
#include "core/Globales.h"
#include "core/Tools.h"
#include "orders/COrdenesDB.h"
#include "payers/COrdenantesCtrl.h"

using namespace importacion_banco;

// Checks the payer in tOrdenante and tidies it in place, so ConstruirColOrdenante must read it
// only afterwards. The first fault that goes through fallo ends the check: it is counted, its code
// is kept in mintError and its text is noted. An unknown office and a bad suffix are reported too,
// yet let the payer through.
bool CImportacionBanco::ComprobarTypeOrdenante()
{
    TypeOrdenante& o = tOrdenante;
    auto fallo = [this](int intCodigo) {
        ++mlngOrdenanteError;
        mintError = static_cast<qint16>(intCodigo);
        Rellena_strErrores(mintError);
        return false;
    };
    // The dashes go for good, since the later checks and the written record read this same field.
    o.strIdOrdenante.remove(QLatin1Char('-'));

    const QString strEntidad = strTrim(o.strEntidad);
    const QString strOficina = strTrim(o.strOficina);
    const QString strNumCuenta = strTrim(o.strNumCuenta);
    const QString strDC = strTrim(o.strDC);
    if (strEntidad.isEmpty() || strOficina.isEmpty() || strNumCuenta.isEmpty() || strDC.isEmpty())
        return fallo(28);
    // The control digits are worked out from entity plus office and the account number, then
    // compared as text with the two that the file brought.
    if (strCalculaDC(strEntidad + strOficina, strNumCuenta) != strDC)
        return fallo(28);
    if (!COrdenantesCtrl::Comprobar_cuenta_halvern(o.strEntidad, o.strNumCuenta, mstrAuxCuentas))
        return fallo(49);
    // Only a note: the result stays true, so a payer with an office missing from the catalogue is
    // still written.
    if (strEntidad == kEntidadHalvern && !blnExisteOficinaHV(strOficina)) {
        mintError = 48;
        Rellena_strErrores(mintError);
    }

    const QString strClave = strTrim(o.strIdOrdenante);
    if (strClave.isEmpty())
        return fallo(27);
    if (o.strNombre.isEmpty())
        return fallo(26);
    if (o.strPlaza.isEmpty())
        return fallo(25);
    if (o.strLocalidad.isEmpty())
        return fallo(24);
    // Three forms of key pass: a CIF, a NIF, or an X in either case followed by a text that is
    // itself a valid NIF.
    const bool blnClave = blnValidaCIF(strClave) || esNIF(strClave)
        || (strClave.startsWith(QLatin1Char('X'), Qt::CaseInsensitive) && esNIF(strClave.mid(1)));
    if (!blnClave)
        return fallo(23);
    if (!bComprobarSufijo(strTrim(o.strSufijo))) {
        // Told once the payer is written, with the suffix it keeps or gets.
        ++mlngOrdenanteError;
        // Blank is the mark by which UpdateOrdenante knows that the suffix was refused. This exit
        // counts the payer as an error and not as imported, and it leaves before the key is
        // upper-cased; ComprobarNifOrdenante does that next.
        o.strSufijo.clear();
        return true;
    }
    o.strIdOrdenante = o.strIdOrdenante.toUpper();
    ++mlngOrdenanteImp;
    return true;
}

// Accepts the same three forms of key as ComprobarTypeOrdenante, and upper-cases the field only
// when the key is valid.
bool CImportacionBanco::ComprobarNifOrdenante()
{
    const QString strClave = strTrim(tOrdenante.strIdOrdenante);
    const bool blnValida = esNIF(strClave) || blnValidaCIF(strClave)
        || (strClave.toUpper().startsWith(QLatin1Char('X')) && esNIF(strClave.mid(1)));
    if (blnValida)
        tOrdenante.strIdOrdenante = tOrdenante.strIdOrdenante.toUpper();
    return blnValida;
}

// True for one or more digits from 0 to 9 once trimmed: "012" passes, "01A" and a blank text do
// not.
bool CImportacionBanco::bComprobarSufijo(const QString& strsufijo)
{
    const QString texto = strTrim(strsufijo);
    if (texto.isEmpty())
        return false;
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// "N" for a NIF, "C" for a CIF (the key then upper-cased), else strOtro with the key as it is.
bool CImportacionBanco::ComprobarTypeRemesa()
{
    // The text from the sink fills in only for a blank description; when that is empty too, the
    // description stays as it was.
    if (strTrim(tRemesa.Descripcion).isEmpty()) {
        const QString strCaja = m_sink.TextoRemesa();
        if (!strCaja.isEmpty())
            tRemesa.Descripcion = strCaja;
    }
    // A missing date is told but does not stop the batch: ConstruirColRemesa puts today's date in
    // its place.
    if (!tRemesa.FEmision.isValid()) {
        mintError = 22;
        Rellena_strErrores(mintError);
    }
    return true;
}

// Tells every fault it finds instead of stopping at the first. Only a missing key or name makes
// the result false; after other faults the beneficiary is still written, with the postcode,
// country or e-mail that failed cleared or replaced in tBenef.
bool CImportacionBanco::ComprobarTypeBenef(bool blnImportBenef)
{
    TypeBenef& b = tBenef;
    bool blnResultado = true;
    auto error = [&](int intCodigo) { Error(intCodigo, blnImportBenef); };
    auto aviso = [&](int intCodigo) { Aviso(intCodigo, blnImportBenef); };
    auto cpIncorrecto = [&] {
        const QString strCP = strTrim(b.CP);
        return strCP.size() != 5 || !blnEsNumerico(strCP);
    };

    // Each document starts from state 1, set before the first check can report; GrabarOrden later
    // counts an order left at 0 as faulty.
    tOrden.Estado = 1;
    if (blnValidaCIF(b.CifBeneficiario) || esNIF(b.CifBeneficiario))
        b.CifBeneficiario = b.CifBeneficiario.toUpper();
    if (strTrim(b.CifBeneficiario).isEmpty()) {
        error(12);
        blnResultado = false;
    }
    if (strTrim(b.Nombre).isEmpty()) {
        error(13);
        blnResultado = false;
    }
    // A cheque needs a postal address, so its faults count as errors. For other products a bad
    // postcode is only a warning, and only when the beneficiary already has cheques.
    if (tOrden.TipoProducto.toUpper() == QLatin1String("CHEQUE")) {
        if (strTrim(b.Plaza).isEmpty())
            error(14);
        if (b.PaisCheque.isEmpty()) {
            if (b.Pais.isEmpty())
                error(40);
            else
                b.Pais = catalogos().paises.strGetIsoPais(b.Pais);
        } else if (catalogos().paises.blnExistePais(b.PaisCheque)) {
            // The country given for the cheque wins when the catalogue knows it. Otherwise the
            // code is looked up from the country text of the address.
            b.Pais = b.PaisCheque;
        } else {
            b.Pais = catalogos().paises.strGetIsoPais(b.Pais);
        }
        if (b.Pais.isEmpty()) {
            // A cheque with neither country reports 40 above and then 41 here, as Pais is still
            // empty.
            error(41);
        } else if (b.Pais.toUpper() == QLatin1String("ES") && cpIncorrecto()) {
            // In Spain a postcode must be five numeric characters: "2801" has four, so it is
            // reported and cleared, and the bad value is not stored.
            error(29);
            b.CP.clear();
        }
        if (strTrim(b.Localidad).isEmpty())
            error(15);
    } else {
        b.Pais = catalogos().paises.strGetIsoPais(b.Pais);
        if (b.Pais.toUpper() == QLatin1String("ES") && cpIncorrecto()
            && CBeneficiariosCtrl(catalogos().paises).blnTieneCheques(b.CifBeneficiario)) {
            aviso(29);
            b.CP.clear();
            if (!COrdenesDB().blnComprobarCambioPais(b.CifBeneficiario)) {
                aviso(47);
                b.Pais.clear();
            }
        }
    }
    if (!strTrim(b.Email).isEmpty() && !blnValidaEmail(strTrim(b.Email))) {
        aviso(30);
        b.Email.clear();
    }
    return blnResultado;
}

// Checks the account by its kind: national, UE or other. The result turns false on errors but not
// on warnings, and GrabarBeneficiario then leaves the order without an account.
bool CImportacionBanco::ComprobarCuentaBenef(bool blnImportBenef)
{
    TypeBenef& b = tBenef;
    bool blnResultado = true;
    auto error = [&](int intCodigo) {
        Error(intCodigo, blnImportBenef);
        blnResultado = false;
    };
    auto aviso = [&](int intCodigo) { Aviso(intCodigo, blnImportBenef); };
    // The SWIFT address of an account abroad: required for kind 3, refused when malformed.
    auto swiftExtranjero = [&] {
        // The length is tested first because the later tests read the fifth, sixth and eighth
        // characters.
        const QString strSwift = strTrim(b.Swift);
        if (strSwift.size() < 8)
            error(31);
        else if (strSwift.mid(4, 2) != b.Iso)
            error(32);
        else if (strSwift.at(7) == QLatin1Char('1'))
            aviso(34);
    };

    const QString strIso = strTrim(b.Iso);
    if (strIso.isEmpty()) {
        error(7);
        return false;
    }
    // The first two letters of the country decide which rules apply, so an empty or unknown one
    // ends the check here.
    const qint16 intTipo = ObtenerTipoCuenta(strIso.left(2));
    if (intTipo == TipoCuenta::Invalida) {
        error(8);
        return false;
    }
    const QString strBBAN = strTrim(b.BBAN);
    if (intTipo == TipoCuenta::Nacional) {
        if (strBBAN.size() != 20)
            error(9);
        else if (strCalculaIBAN(strBBAN, true) != b.PrefijoIBAN.toUpper())
            error(10);
        // In a national account of 20 characters the first 8 are entity and office, the next 2 the
        // control digits and the last 10 the account number.
        if (strCalculaDC(strBBAN.left(8), strBBAN.right(10)) != strBBAN.mid(8, 2))
            error(9);
        if (strBBAN.left(4) == kEntidadHalvern && !blnExisteOficinaHV(strTrim(strBBAN.mid(4, 4))))
            aviso(42);
        if (!strTrim(b.Swift).isEmpty()) {
            // A Spanish account is written all the same, without the malformed address.
            const QString strSwift = strTrim(b.Swift);
            // error() also turns the result false, so the earlier value is kept here and put back
            // after the SWIFT tests. A malformed address is told without losing the account.
            const bool blnAntes = blnResultado;
            if (strSwift.size() < 8) {
                error(31);
                b.Swift.clear();
            } else if (strSwift.mid(4, 2) != b.Iso) {
                error(32);
                b.Swift.clear();
            }
            blnResultado = blnAntes;
            // An address shorter than eight characters was cleared above, so the eighth one exists
            // here.
            if (!b.Swift.isEmpty() && strTrim(b.Swift).at(7) == QLatin1Char('1'))
                aviso(34);
        }
    } else if (intTipo == TipoCuenta::UE) {
        // One of the two parts is enough to try the IBAN check; with both empty there is no
        // account at all. The SWIFT address is optional for this kind.
        if (!b.PrefijoIBAN.isEmpty() || !b.BBAN.isEmpty()) {
            if (strCalculaIBAN(strTrim(b.PrefijoIBAN) + b.BBAN, false) != b.PrefijoIBAN.toUpper())
                error(10);
        } else {
            error(9);
        }
        if (!strTrim(b.Swift).isEmpty())
            swiftExtranjero();
    } else {
        if ((strTrim(b.PrefijoIBAN) + b.BBAN).isEmpty())
            error(9);
        if (strTrim(b.Swift).isEmpty())
            error(11);
        else
            swiftExtranjero();
    }
    return blnResultado;
}

// Notes the order's faults and returns true in every case, so a faulty order is still written,
// with a refused currency left blank.
bool CImportacionBanco::ComprobarTypeOrdenes()
{
    TypeOrden& o = tOrden;
    if (o.Importe == 0)
        Error(1);
    else if (o.Importe < 0)
        Error(2);

    // Stays 0 when the currency is blank or refused, so such an order reaches the foreign-payment
    // checks below only if the minimum is 0 or less.
    double dblCambio = 0;
    if (!catalogos().cambios.isEmpty()) {
        const QString strDivisa = strTrim(o.IdDivisa);
        if (strDivisa.isEmpty()) {
            Error(43);
        } else if (strDivisa == QLatin1String("001")) {
            Error(45);
            o.IdDivisa.clear();
        } else if (!catalogos().cambios.contains(Catalogos::clave(strDivisa))) {
            Error(46);
            o.IdDivisa.clear();
        }
        if (!o.IdDivisa.isEmpty())
            dblCambio = catalogos().cambios.value(Catalogos::clave(o.IdDivisa), 0.0) * o.Importe;
    } else {
        Error(44);
        o.IdDivisa.clear();
    }

    // The minimum itself is included. With a rate of 1.5 and an amount of 10000 the value is
    // 15000, so a minimum of 15000 already asks for the concept, code, country and indicator.
    if (dblCambio >= dblValorInicial(gstrValorMinimoIndicador)) {
        if (o.ConceptoPagoExterior.isEmpty())
            Error(3);
        QString strCodigo = strTrim(o.CodigoEstadistico);
        // Dots are dropped before counting, so "12.34.56" passes as six digits. The stored field
        // keeps its dots.
        strCodigo.remove(QLatin1Char('.'));
        if (strCodigo.size() != 6 || !blnTodoDigitos(strCodigo))
            Error(4);
        const QString strPais = strTrim(o.PaisMercancia);
        if (strPais.isEmpty())
            Error(5);
        else if (ObtenerTipoCuenta(strPais.left(2)) == TipoCuenta::Invalida)
            Error(36);
        const QString strIndicador = strTrim(o.IndicadorEstado);
        if (strIndicador.isEmpty())
            Error(6);
        else if (strIndicador != QLatin1String("01") && strIndicador != QLatin1String("02"))
            Error(37);
    }

    // The order goes on with "3" after the error is noted. The reader already turns other values
    // it reads into "3", so this is for an order that got none.
    if (o.Gastos != QLatin1String("1") && o.Gastos != QLatin1String("2") && o.Gastos != QLatin1String("3")) {
        Error(38);
        o.Gastos = QStringLiteral("3");
    }
    return true;
}
