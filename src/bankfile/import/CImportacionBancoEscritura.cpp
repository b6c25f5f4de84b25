// The writers of the bank-file import: payers, batches, beneficiaries with their accounts, and orders.

#include "bankfile/import/CImportacionBanco.h"
#include "bankfile/import/CImportacionBancoComun.h"

#include "beneficiaries/CBeneficiariosDB.h"
#include "core/Clock.h"
#include "core/Globales.h"
#include "core/ParadaImportacion.h"
#include "orders/COrdenesDB.h"
#include "orders/CRemesasCtrl.h"
#include "orders/CRemesasDB.h"
#include "payers/COrdenantesCtrl.h"
#include "payers/COrdenantesDB.h"

#include <cmath>

using namespace importacion_banco;

// Checks the payer, writes it and then links its account. The checks come first because they
// change tOrdenante: the record built from it must carry the key without dashes and in upper case,
// and a blank for a refused suffix. The result tells whether the payer was written and takes no
// account of the account steps.
bool CImportacionBanco::UpdateOrdenante()
{
    if (!ComprobarTypeOrdenante())
        return false;
    if (!ComprobarNifOrdenante())
        return false;
    OrdenanteRecord colOrdenante = ConstruirColOrdenante();
    COrdenantesDB ordenantes;
    const QString strIdOrdenante = colOrdenante.text(QStringLiteral("strIdOrdenante"));
    // A suffix its check refused is blank: a stored payer keeps its own, a new one gets zeros.
    const bool blnSufijoRechazado = strTrim(tOrdenante.strSufijo).isEmpty();
    bool blnExistia = false;
    const bool blnGrabado = ordenantes.UpdateOrdenante(colOrdenante, true, &blnExistia);
    // This waits for the write because the message needs blnExistia, which the write fills in, to
    // say which suffix the payer ended up with.
    if (blnSufijoRechazado) {
        mintError = 33;
        Rellena_strErrores(mintError);
        mstrErrores += QStringLiteral("- ")
            + COrdenantesCtrl::strSufijoResultante(blnExistia, colOrdenante.text(QStringLiteral("strSufijo")));
    }
    const QString strCuenta = colOrdenante.text(QStringLiteral("strCuenta"));
    // An account the payer lacks is inserted. One it already has is instead associated with the
    // current user, provided its id is found.
    if (!ordenantes.Existe_Cuenta_Ordenante(strCuenta, strIdOrdenante)) {
        ordenantes.blninsertarCuenta(colOrdenante, QString());
    } else {
        const QString strIdCuenta = COrdenantesCtrl().GetIdCuentaOrdenante(strCuenta, strIdOrdenante);
        if (!strIdCuenta.isEmpty())
            ordenantes.UpdateAsociacion(glngIdUsuario, strIdOrdenante, strIdCuenta);
    }
    return blnGrabado;
}

// Gives the type of person and, through the reference, upper-cases the key. The NIF test decides
// between "N" and "C"; a key that passes neither test comes back untouched with strOtro, which is
// blank for payers and "O" for beneficiaries.
static QString strTipoPersonaDeClave(QString& strClave, const QString& strOtro)
{
    if (!esNIF(strClave) && !blnValidaCIF(strClave))
        return strOtro;
    const QString strTipo = esNIF(strClave) ? QStringLiteral("N") : QStringLiteral("C");
    strClave = strClave.toUpper();
    return strTipo;
}

// Builds the record from the checked payer. It works on a copy of the key, so tOrdenante itself is
// not changed here.
OrdenanteRecord CImportacionBanco::ConstruirColOrdenante()
{
    const TypeOrdenante& o = tOrdenante;
    QString strClave = o.strIdOrdenante;
    const QString strTipoPersona = strTipoPersonaDeClave(strClave, QString());
    auto nuloSiPuntos = [this](const QString& texto) {
        const QString limpio = strTrim(texto);
        // A field holding just two dots is stored as Null, not as text; this serves the town and
        // address fields.
        return limpio == QLatin1String("..") ? QVariant() : QVariant(Filtrar(limpio));
    };
    OrdenanteRecord col;
    col.add(QStringLiteral("strIdOrdenante"), Filtrar(strClave));
    col.add(QStringLiteral("strTipoPersona"), strTipoPersona);
    // Entity, office, control digits and number in that order: 4 + 4 + 2 + 10 makes the 20
    // characters by which the account is looked up.
    col.add(QStringLiteral("strCuenta"), strTrim(o.strEntidad) + strTrim(o.strOficina) + strTrim(o.strDC) + strTrim(o.strNumCuenta));
    col.add(QStringLiteral("strNombre"), Filtrar(strTrim(o.strNombre)));
    col.add(QStringLiteral("strPlaza"), nuloSiPuntos(o.strPlaza));
    col.add(QStringLiteral("strLocalidad"), nuloSiPuntos(o.strLocalidad));
    col.add(QStringLiteral("strAliasCuenta"), Filtrar(strTrim(o.strAliasCuenta)));
    col.add(QStringLiteral("strNombreRepresentante"), Filtrar(strTrim(o.strNombreRepresentante)));
    col.add(QStringLiteral("strDomicilioRepresentante"), Filtrar(strTrim(o.strDomicilioRepresentante)));
    col.add(QStringLiteral("strNumero"), strTrim(o.strNumero));
    col.add(QStringLiteral("strSufijo"), strTrim(o.strSufijo));
    col.add(QStringLiteral("intImportada"), QStringLiteral("1"));
    col.add(QStringLiteral("strDescCuenta"), Filtrar(strTrim(o.strDescCuenta)));
    col.add(QStringLiteral("strIdDivisa"), QStringLiteral("001"));
    return col;
}

// Writes the batch and hands its id to the order being read. The counter goes up first because
// ConstruirColRemesa adds it to the name.
qint32 CImportacionBanco::GrabarRemesa()
{
    ++mlngContRemesas;
    if (!ComprobarTypeRemesa())
        return mlngIdRemesa;
    qint32 lngIdRemesa = 0;
    QString strDescripcion;
    QDate fecFEmision;
    ConstruirColRemesa(lngIdRemesa, strDescripcion, fecFEmision);
    RemesaRecord colRemesa;
    colRemesa.add(QStringLiteral("IdRemesa"), lngIdRemesa);
    colRemesa.add(QStringLiteral("Descripcion"), strDescripcion);
    colRemesa.add(QStringLiteral("FEmision"), fecFEmision);
    mlngIdRemesa = CRemesasDB().UpdateRemesaImportacion(colRemesa);
    if (mlngIdRemesa != 0) {
        // The answer chosen in ConstruirColRemesa picks the notice; blank or "3" means that a
        // batch was created.
        if (mintOpcRemImport == QLatin1String("1"))
            strAvisoRem = QStringLiteral("Se ha sobreescrito la remesa ") + strDescripcion;
        else if (mintOpcRemImport == QLatin1String("2"))
            strAvisoRem = QStringLiteral("Se van a añadir ordenes a la remesa ") + strDescripcion;
        else
            strAvisoRem = QStringLiteral("Se ha creado la remesa ") + strDescripcion;
        tOrden.CodRemesa = mlngIdRemesa;
        // Without this, a later new batch would be announced with the answer given for this one.
        mintOpcRemImport.clear();
        VaciaTypeRemesa();
    }
    return mlngIdRemesa;
}

// Settles the name, id and date of the batch. An id of 0 stands for a new batch; any other is the
// stored batch of that name, which the user chose to overwrite or extend.
void CImportacionBanco::ConstruirColRemesa(qint32& lngIdRemesa, QString& strDescripcion, QDate& fecFEmision)
{
    QString strNombre = tRemesa.Descripcion;
    // With the text "Pagos" and a counter of 2 the name is "Pagos2"; a counter of 0 adds nothing.
    if (mlngContRemesas != 0)
        strNombre += QString::number(mlngContRemesas);
    // Filtered before the search, so the name looked up is the one that will be stored.
    strDescripcion = Filtrar(strTrim(strNombre));
    const RemesaExistente existente = CRemesasCtrl().BuscarRemesaExistente(strDescripcion);
    lngIdRemesa = existente.lngIdRemesa;
    if (lngIdRemesa != 0) {
        // The answer acts only on the file the run is reading. A question closed without an answer
        // is no leave to touch the batch: the run stops here.
        const QString strEleccion = m_documentos.preguntarUnaVez(
            lngIdRemesa, [&] { return m_fichero.Preguntar([&] { return m_sink.ElegirRemesaExistente(existente); }); });
        if (strEleccion.isEmpty())
            throw errorRemesaSinRespuesta(existente.strDescripcion, QStringLiteral("CExportImport.ConstruirColRemesa"));
        mintOpcRemImport = strEleccion;
        // DeleteRemesaDatos runs right here, while the capture is made. Only the removal of the
        // files it returns waits for the commit.
        if (strEleccion == QLatin1String("1")) {
            // Its archived copies go once the group that forgets them is committed, not at the
            // end of the run: a run killed later leaves no copy without its entry.
            m_documentos.trasConfirmar([this, archivos = CRemesasCtrl().DeleteRemesaDatos(lngIdRemesa, true)] {
                BorrarCopiasHistorico(archivos);
            });
        } else if (strEleccion == QLatin1String("3")) {
            // Forgetting the id that was found makes the write create a second batch and leave the
            // stored one alone.
            lngIdRemesa = 0;
        }
    }
    fecFEmision = tRemesa.FEmision.isValid() ? tRemesa.FEmision : Clock::today();
}

// Writes the beneficiary first and the account after, since the account needs the beneficiary's
// id. Each exit leaves in tOrden what GrabarOrden will link: an id of 0 becomes Null there, so the
// order is written even without beneficiary or account.
void CImportacionBanco::GrabarBeneficiario(bool blnImportBenef)
{
    if (!ComprobarTypeBenef(blnImportBenef)) {
        ++mlngBeneficiariosErroneos;
        tOrden.IdBenef = 0;
        return;
    }
    BeneficiarioImportRecord colBeneficiario = ConstruirColBeneficiario();
    CBeneficiariosDB beneficiarios;
    const qint32 lngIdBenef = beneficiarios.UpdateBeneficiarioImport(colBeneficiario);
    tBenef.IdBeneficiario = lngIdBenef;
    tOrden.IdBenef = lngIdBenef;
    if (lngIdBenef <= 0) {
        ++mlngBeneficiariosErroneos;
        return;
    }
    // A cheque is not paid into an account, so the account checks and write are skipped.
    if (tOrden.TipoProducto.toUpper() == QLatin1String("CHEQUE")) {
        ++mlngBeneficiariosImp;
        return;
    }
    // The beneficiary is already stored at this point. A bad account counts it as faulty and
    // leaves the order without an account, but does not undo it.
    if (!ComprobarCuentaBenef(blnImportBenef)) {
        ++mlngBeneficiariosErroneos;
        tOrden.IdCuenta = 0;
        return;
    }
    // The record was built before the account was checked, and that check may have cleared the
    // SWIFT address, so the account fields are copied again.
    ModificarColBeneficiarioCuenta(colBeneficiario);
    colBeneficiario.AbonoDirecto = QVariant();
    tOrden.IdCuenta = beneficiarios.UpdateCuentaImport(colBeneficiario, lngIdBenef);
    ++mlngBeneficiariosImp;
}

// Expects ComprobarTypeBenef to have run, as that is what turns the country into its code and
// clears a refused postcode or e-mail.
BeneficiarioImportRecord CImportacionBanco::ConstruirColBeneficiario()
{
    const TypeBenef& b = tBenef;
    QString strClave = b.CifBeneficiario;
    const QString strTipoPersona = strTipoPersonaDeClave(strClave, QStringLiteral("O"));
    BeneficiarioImportRecord col;
    col.CifBeneficiario = Filtrar(strClave);
    col.TipoPersona = strTipoPersona;
    col.Nombre = Filtrar(b.Nombre);
    col.Plaza = Filtrar(b.Plaza);
    col.CP = b.CP;
    col.Localidad = Filtrar(b.Localidad);
    col.Iso = b.Iso;
    col.Cuenta = b.PrefijoIBAN + b.BBAN;
    col.Email = Filtrar(b.Email);
    col.Pais = Filtrar(b.Pais);
    col.Swift = b.Swift.toUpper();
    return col;
}

BeneficiarioImportRecord& CImportacionBanco::ModificarColBeneficiarioCuenta(BeneficiarioImportRecord& colBeneficiario)
{
    colBeneficiario.Iso = tBenef.Iso;
    colBeneficiario.Cuenta = tBenef.PrefijoIBAN + tBenef.BBAN;
    colBeneficiario.Swift = tBenef.Swift.toUpper();
    return colBeneficiario;
}

// Writes the order with the batch, beneficiary and account ids that the earlier steps left in
// tOrden, and returns its id, or 0 or less when it was not written.
qint32 CImportacionBanco::GrabarOrden()
{
    if (!ComprobarTypeOrdenes()) {
        ++mlngOrdenesErroneas;
        return 0;
    }
    const TypeOrden& o = tOrden;
    // An empty field is stored as Null instead of an empty text.
    auto filtrado = [this](const QString& texto) { return texto.isEmpty() ? QVariant() : QVariant(Filtrar(strTrim(texto))); };
    OrdenImportRecord colOrden;
    colOrden.CodRemesa = o.CodRemesa;
    colOrden.IdBenef = o.IdBenef == 0 ? QVariant() : QVariant(o.IdBenef);
    // Rounds to whole cents: 10.256 becomes 1025.6, then 1026, then 10.26.
    colOrden.Importe = std::round(o.Importe * 100.0) / 100.0;
    colOrden.Gastos = o.Gastos;
    colOrden.Observaciones = filtrado(o.Observaciones);
    colOrden.Estado = o.Estado;
    colOrden.IndicadorEstado = filtrado(o.IndicadorEstado);
    colOrden.CodigoEstadistico = filtrado(o.CodigoEstadistico);
    colOrden.PaisMercancia = filtrado(o.PaisMercancia);
    colOrden.ConceptoPagoExterior = filtrado(o.ConceptoPagoExterior);
    colOrden.IdCuenta = o.IdCuenta == 0 ? QVariant() : QVariant(Filtrar(QString::number(o.IdCuenta)));
    colOrden.IdTipoProducto = o.TipoProducto.toUpper() == QLatin1String("CHEQUE") ? QStringLiteral("2") : QStringLiteral("1");
    colOrden.IdDivisa = o.IdDivisa.isEmpty() ? QVariant() : QVariant(strTrim(o.IdDivisa));
    const qint32 lngIdOrden = COrdenesDB().UpdateOrdenImport(std::move(colOrden));
    if (lngIdOrden <= 0) {
        ++mlngOrdenesErroneas;
    } else {
        ++mlngOrdenesImp;
        // A stored order in state 0 is counted twice on purpose of the totals: once as imported
        // and once as faulty.
        if (o.Estado == 0)
            ++mlngOrdenesErroneas;
    }
    return lngIdOrden;
}
