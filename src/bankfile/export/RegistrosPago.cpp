/*
 * Tests whether each of the four payment records holds anything and empties them between one order
 * and the next. A record counts as filled as soon as one tested field differs from its empty
 * value. Emptying is selective, because some fields carry over to the records that follow. The
 * beneficiary test also changes state when it refuses a record, so its answer must be taken before
 * the order is used.
 */
#include "bankfile/export/RegistrosPago.h"

namespace {

bool valor(const QString& texto) { return !texto.isEmpty(); }
bool valor(qint32 numero) { return numero != 0; }
bool valor(double numero) { return numero != 0; }
bool valor(const QDate& fecha) { return fecha.isValid(); }

} // namespace

void RegistrosPago::Rellena_tRemesa_Generales(const QString& strRemesa)
{
    tRemesa.Descripcion = strRemesa;
}

bool RegistrosPago::TypeRemesaRelleno() const
{
    return valor(tRemesa.Descripcion) || valor(tRemesa.FEmision);
}

void RegistrosPago::VaciaTypeRemesa()
{
    tRemesa.Descripcion.clear();
}

bool RegistrosPago::TypeOrdenanteRelleno() const
{
    const TypeOrdenante& o = tOrdenante;
    for (const QString* campo : {&o.strIdOrdenante, &o.strNombre, &o.strPlaza, &o.strNumero, &o.strLocalidad,
                                 &o.strNombreRepresentante, &o.strDomicilioRepresentante, &o.strSufijo, &o.strEntidad,
                                 &o.strOficina, &o.strDC, &o.strNumCuenta, &o.strDescCuenta, &o.strAliasCuenta}) {
        if (valor(*campo))
            return true;
    }
    return false;
}

void RegistrosPago::VaciaTypeOrdenante()
{
    tOrdenante = TypeOrdenante{};
}

bool RegistrosPago::TypeOrdenRelleno() const
{
    const TypeOrden& o = tOrden;
    // An amount of 0 counts as empty, while a negative one counts as filled.
    if (valor(o.IdBenef) || valor(o.Importe) || o.Estado != 0 || valor(o.IdCuenta))
        return true;
    for (const QString* campo : {&o.Gastos, &o.Observaciones, &o.IndicadorEstado, &o.CodigoEstadistico,
                                 &o.PaisMercancia, &o.ConceptoPagoExterior, &o.IdDivisa, &o.TipoProducto}) {
        if (valor(*campo))
            return true;
    }
    return false;
}

void RegistrosPago::VaciaTypeOrden()
{
    // The assignment below replaces the whole record, so the batch id has to be set aside first.
    const qint32 codRemesa = tOrden.CodRemesa;
    tOrden = TypeOrden{};
    tOrden.CodRemesa = codRemesa;
}

bool RegistrosPago::benefTieneValor() const
{
    const TypeBenef& b = tBenef;
    if (valor(b.IdBeneficiario))
        return true;
    for (const QString* campo : {&b.CifBeneficiario, &b.Nombre, &b.Plaza, &b.CP, &b.Email, &b.Localidad, &b.Pais,
                                 &b.NumCuenta, &b.BBAN, &b.Swift, &b.PrefijoIBAN}) {
        if (valor(*campo))
            return true;
    }
    return false;
}

bool RegistrosPago::rechazarBenefSinClave(bool blnImportBenef)
{
    // The checks run while the record still holds its data; emptied first, they would have nothing
    // to examine. The test is needed because calling an empty std::function throws.
    if (ComprobarBenefSinClave)
        ComprobarBenefSinClave(blnImportBenef);
    ++mlngBeneficiariosErroneos;
    tOrden.IdBenef = 0;
    // Once emptied, the record fails benefTieneValor, so testing it again returns false without
    // counting the same beneficiary twice.
    VaciaTypeBenef();
    return false;
}

bool RegistrosPago::TypeBenefRelleno(bool blnpreview)
{
    if (!benefTieneValor())
        return false;
    // A preview leaves here, before the refusal, so it neither raises the error counter nor
    // empties the record.
    if (blnpreview || valor(tBenef.CifBeneficiario))
        return true;
    return rechazarBenefSinClave(false);
}

bool RegistrosPago::TypeBenefRellenoImportBenef()
{
    if (!benefTieneValor())
        return false;
    if (valor(tBenef.CifBeneficiario))
        return true;
    return rechazarBenefSinClave(true);
}

void RegistrosPago::VaciaTypeBenef()
{
    const QString paisCheque = tBenef.PaisCheque;
    tBenef = TypeBenef{};
    tBenef.PaisCheque = paisCheque;
}
