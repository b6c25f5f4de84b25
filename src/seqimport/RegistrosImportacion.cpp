/*
 * Turns values read from a sequential document into stored batches and payers. Each value arrives
 * by field name or number; NumeroCampo maps names to numbers, and one switch per record picks the
 * member that takes it, while QueCambiaria tells beforehand what the value would change. Comprobar
 * must run before Grabar, which relies on the defaults, trimming and counting done there. Both
 * records share the engine's state: the counters, the run's issue date and the id of the saved
 * batch, under which later orders are stored. The factory at the end builds a fresh set of records
 * for one engine.
 */
#include "seqimport/RegistrosImportacion.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "core/Clock.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/ParadaImportacion.h"
#include "core/StringTable.h"
#include "core/Validadores.h"
#include "core/cConexion.h"
#include "orders/CRemesasCtrl.h"
#include "orders/CRemesasDB.h"
#include "orders/RemesaRecord.h"
#include "payers/COrdenantesCtrl.h"
#include "payers/COrdenantesDB.h"
#include "platform/AppError.h"
#include "seqimport/CortadorLineas.h"
#include "seqimport/RegistrosOrden.h"
#include "seqimport/TomaCampo.h"
#include "seqimport/cImportSecuencial.h"

namespace {

const QString kEntidadHalvern = QStringLiteral("9912");
const QString kErrorOrdenante = QStringLiteral("Error en el ordenante nº ");

// NIF, CIF, or a NIE: "X" in either case followed by a valid NIF.
bool blnClaveValida(const QString& strClave)
{
    // The NIF check works on a copy, so the key the caller passed stays as it was whatever the
    // check does to its argument.
    QString nif = strClave;
    if (blnValidaCIF(strClave) || blnValidaNIF(nif))
        return true;
    if (strClave.isEmpty() || strClave.at(0).toUpper() != u'X')
        return false;
    // "X1234567L" is judged by its rest, "1234567L"; the key itself keeps its X, since only this
    // copy is shortened.
    QString nie = strClave.mid(1);
    return blnValidaNIF(nie);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The batch
// ---------------------------------------------------------------------------------------------

namespace {

// The batch's fields a line gives it, by the number NumeroCampo gives their names.
enum CampoRemesa { RemesaTipoProducto, RemesaDescripcion, RemesaFechaEmision };

} // namespace

// The issue date has two names for one field. An unknown name gives -1, which tomarValor ignores
// and QueCambiaria reports as no change.
int RemesaSecuencial::NumeroCampo(const QString& strCampo) const
{
    const NombreCampo campo(strCampo);
    if (campo == QLatin1String("TIPO_PRODUCTO"))
        return RemesaTipoProducto;
    if (campo == QLatin1String("DESCRIPCION"))
        return RemesaDescripcion;
    if (campo == QLatin1String("FECHA EMISION") || campo == QLatin1String("FEMISION"))
        return RemesaFechaEmision;
    return -1;
}

void RemesaSecuencial::Anadir(const QString& strCampo, const QString& strValor)
{
    AnadirNumero(NumeroCampo(strCampo), strValor);
}

void RemesaSecuencial::AnadirSinTipo(const QString& strCampo, const QString& strValor)
{
    tomarValor(NumeroCampo(strCampo), strValor, Procedencia::SinTipo);
}

void RemesaSecuencial::AnadirNumero(int intCampo, const QString& strValor)
{
    tomarValor(intCampo, strValor, Procedencia::Linea);
}

// Every way of giving the batch a value ends here. A recognised field also clears the id of the
// saved batch, so the order's blnNecesitaRemesa is true until Grabar stores this one; an unknown
// number returns early and leaves that id alone.
void RemesaSecuencial::tomarValor(int intCampo, const QString& strValor, Procedencia procedencia)
{
    EstadoSecuencial& e = m_motor.estado();
    switch (intCampo) {
    case RemesaTipoProducto:
        // The engine keeps the product type for the batches that follow; the batch, the one it was given.
        tomar(m_strTipoProducto, tomaDe(Toma::Siempre, procedencia), strValor, recortado);
        break;
    case RemesaDescripcion: tomar(m_strDescripcion, tomaDe(Toma::SiBlanco, procedencia), strValor); break;
    case RemesaFechaEmision: {
        // A text that is no date throws before anything is changed. The zero date is valid but
        // stands for nothing given: neither date takes it, yet the id of the saved batch is still
        // cleared below.
        const QDate fecha = CortadorLineas::FechaTexto(strValor);
        if (!fecha.isValid())
            throw AppError(ErrorNumber::TypeMismatch, QStringLiteral(" cImportSecuencial.AñadirDatoRemesas "),
                           QStringLiteral("No coinciden los tipos"));
        if (fecha != CortadorLineas::kFechaCero) {
            // Every batch of the run is issued on the first date read.
            if (!e.fecEmisionRun.isValid())
                e.fecEmisionRun = fecha;
            // The batch keeps its own first date besides the run's, because QueCambiaria compares
            // with what this batch was given. If the first batch gives one day and the second the
            // next, the second holds its own day here but is stored with the first.
            if (!m_fecEmision.isValid())
                m_fecEmision = fecha;
        }
        break;
    }
    default: return;
    }
    // The following orders wait for this batch to be saved.
    e.mdblIdRemesa = 0;
}

// Answers without changing anything. For the date, a batch without one gives Da, the same day Nada
// and another day Otro, although tomarValor would keep the first.
Cambio RemesaSecuencial::QueCambiaria(const QString& strCampo, const QString& strValor, Procedencia procedencia) const
{
    switch (NumeroCampo(strCampo)) {
    case RemesaTipoProducto: return cambioDe(m_strTipoProducto, tomaDe(Toma::Siempre, procedencia), strValor);
    case RemesaDescripcion: return cambioDe(m_strDescripcion, tomaDe(Toma::SiBlanco, procedencia), strValor);
    case RemesaFechaEmision: {
        const QDate fecha = CortadorLineas::FechaTexto(strValor);
        // A text that is no date is refused when it is given, as from any line.
        if (!m_fecEmision.isValid() || !fecha.isValid() || fecha == CortadorLineas::kFechaCero)
            return Cambio::Da;
        return fecha == m_fecEmision ? Cambio::Nada : Cambio::Otro;
    }
    default: break;
    }
    return Cambio::Nada;
}

bool RemesaSecuencial::blnCampoQueAbre(const QString& strCampo) const
{
    return NumeroCampo(strCampo) == RemesaDescripcion;
}

// A saved batch counts as filled through its id even with a blank description, until Vaciar resets
// that id. A product type or a date on its own does not make the record filled.
bool RemesaSecuencial::Relleno() const
{
    return !(m_strDescripcion.isEmpty() && m_motor.estado().lngIdRemesaRegistro == 0);
}

QString RemesaSecuencial::strNombre() const
{
    return strTrim(m_strDescripcion);
}

bool RemesaSecuencial::Comprobar()
{
    if (strTrim(m_strDescripcion).isEmpty() && !m_motor.strRemesaVentana().isEmpty())
        m_strDescripcion = m_motor.strRemesaVentana();
    return true;
}

// Stores the batch in steps: number and filter the name, look for a batch that has it, let the
// answer decide the id, write the record, then leave the new id in the engine for the orders.
void RemesaSecuencial::Grabar()
{
    EstadoSecuencial& e = m_motor.estado();
    ++e.mlngRemesasImp;
    // The description as cut from its fixed-width field, then the run number.
    QString strNombre = strTrim(m_strDescripcion);
    // The counter is raised first, so its value decides the name: at 0 ENERO stays ENERO, at 1
    // FEBRERO becomes FEBRERO1.
    if (e.mlngRemesasImp != 0)
        strNombre += QString::number(e.mlngRemesasImp);
    // Filtered before the search, so that the search and the stored record use the very same text.
    const QString strDescripcion = m_motor.Filtrar(strTrim(strNombre));

    const RemesaExistente existente = CRemesasCtrl().BuscarRemesaExistente(strDescripcion);
    qint32 lngIdRemesa = existente.lngIdRemesa;
    if (lngIdRemesa != 0) {
        const QString strEleccion = m_motor.ElegirRemesaExistente(existente);
        // A question closed without an answer is no leave to touch the batch: the run stops here.
        if (strEleccion.isEmpty())
            throw errorRemesaSinRespuesta(existente.strDescripcion, QStringLiteral("cImportSecuencial.ConstruirColRemesa"));
        e.mintOpcRemImport = strEleccion;
        // The old batch's data goes now, but its files only after the commit: a deleted file
        // cannot be rolled back, and a failed import would otherwise leave the old batch without
        // them.
        if (strEleccion == QLatin1String("1")) {
            const QList<ArchivoRegistrado> archivos = CRemesasCtrl().DeleteRemesaDatos(lngIdRemesa, true);
            // Runs later than this method, so it holds the list by value and the sink by pointer;
            // the sink must still exist at the commit.
            m_motor.TrasConfirmar([archivos, sink = &m_motor.sink()] {
                QStringList conservados;
                for (const QString& archivo : CRemesasCtrl::BorrarArchivosHistorico(archivos, &conservados))
                    sink->AnadirIncidencia(QStringLiteral("\r\nNo se ha podido borrar el fichero del histórico: ") + archivo);
                for (const QString& archivo : std::as_const(conservados))
                    sink->AnadirIncidencia(QStringLiteral("\r\n") + CRemesasCtrl::strArchivoConservado(archivo));
            });
        } else if (strEleccion == QLatin1String("3")) {
            // Id 0, as when no batch was found, stores the record as a new one. Any other answer
            // keeps the id found, so the orders join that batch.
            lngIdRemesa = 0;
        }
    }
    RemesaRecord colRemesa;
    colRemesa.add(QStringLiteral("IdRemesa"), lngIdRemesa);
    colRemesa.add(QStringLiteral("Descripcion"), strDescripcion);
    colRemesa.add(QStringLiteral("FEmision"), e.fecEmisionRun.isValid() ? e.fecEmisionRun : Clock::today());
    const qint32 lngId = CRemesasDB().UpdateRemesaImportacion(colRemesa);
    // Two copies with different lives: mdblIdRemesa is what the orders are stored under and
    // survives Vaciar, while lngIdRemesaRegistro marks this record as filled and is reset there.
    e.mdblIdRemesa = lngId;
    e.lngIdRemesaRegistro = lngId;

    if (e.mintOpcRemImport == QLatin1String("1"))
        m_motor.AnadirIncidencia(QStringLiteral("Se ha sobreescrito la remesa ") + strDescripcion);
    else if (e.mintOpcRemImport == QLatin1String("2"))
        m_motor.AnadirIncidencia(QStringLiteral("Se van a añadir ordenes a la remesa ") + strDescripcion);
    else
        m_motor.AnadirIncidencia(QStringLiteral("Se ha creado la remesa ") + strDescripcion);
    // Left in place, the answer would make the next batch without a match be reported as
    // overwritten or extended.
    e.mintOpcRemImport.clear();
}

// Forgets only what belongs to this batch. The run's date, the batch counter and mdblIdRemesa
// stay, as later batches and orders still read them.
void RemesaSecuencial::Vaciar()
{
    m_strDescripcion.clear();
    m_strTipoProducto.clear();
    m_fecEmision = QDate();
    m_motor.estado().lngIdRemesaRegistro = 0;
}

// ---------------------------------------------------------------------------------------------
// The payer
// ---------------------------------------------------------------------------------------------

namespace {

// The fields of a payer and its charge account, by the number NumeroCampo gives their names.
enum CampoOrdenante { OrdenanteClave, OrdenanteNombre, OrdenantePlaza, OrdenanteNumero, OrdenanteLocalidad,
                      OrdenanteNombreRepresentante, OrdenanteDomicilioRepresentante, OrdenanteSufijo, OrdenanteEntidad,
                      OrdenanteOficina, OrdenanteDC, OrdenanteCuenta, OrdenanteDescCuenta, OrdenanteAliasCuenta };

// Where the payer keeps a field; null for a number it does not give.
using CampoDatosOrdenante = QString DatosOrdenanteSecuencial::*;
// One table for giving and for previewing values. A new payer field needs a number in
// CampoOrdenante, a name in NumeroCampo, a case here, and a place in Relleno and in
// DatosOrdenanteSecuencial::miembros.
CampoDatosOrdenante campoOrdenante(int intCampo)
{
    using D = DatosOrdenanteSecuencial;
    switch (intCampo) {
    case OrdenanteClave: return &D::IdOrdenante;
    case OrdenanteNombre: return &D::Nombre;
    case OrdenantePlaza: return &D::Plaza;
    case OrdenanteNumero: return &D::Numero;
    case OrdenanteLocalidad: return &D::Localidad;
    case OrdenanteNombreRepresentante: return &D::NombreRepresentante;
    case OrdenanteDomicilioRepresentante: return &D::DomicilioRepresentante;
    case OrdenanteSufijo: return &D::Sufijo;
    case OrdenanteEntidad: return &D::Entidad;
    case OrdenanteOficina: return &D::Oficina;
    case OrdenanteDC: return &D::DC;
    case OrdenanteCuenta: return &D::Cuenta;
    case OrdenanteDescCuenta: return &D::DescCuenta;
    case OrdenanteAliasCuenta: return &D::AliasCuenta;
    default: return nullptr;
    }
}

} // namespace

// Several names may lead to one field, as "DESCRIPCION CUENTA" and "DESCCUENTA" do. An unknown
// name gives -1, for which campoOrdenante returns null, and the value is dropped silently.
int OrdenanteSecuencial::NumeroCampo(const QString& strCampo) const
{
    return numeroDeCampo(strCampo, {{"CLAVE ORDENANTE", OrdenanteClave},
                                    {"IDORDENANTE", OrdenanteClave},
                                    {"NOMBRE", OrdenanteNombre},
                                    {"PLAZA", OrdenantePlaza},
                                    {"NUMERO", OrdenanteNumero},
                                    {"LOCALIDAD", OrdenanteLocalidad},
                                    {"NOMBREREPRESENTANTE", OrdenanteNombreRepresentante},
                                    {"DOMICILIOREPRESENTANTE", OrdenanteDomicilioRepresentante},
                                    {"SUFIJO", OrdenanteSufijo},
                                    {"ENTIDAD", OrdenanteEntidad},
                                    {"OFICINA", OrdenanteOficina},
                                    {"DC", OrdenanteDC},
                                    {"CUENTA", OrdenanteCuenta},
                                    {"DESCRIPCION CUENTA", OrdenanteDescCuenta},
                                    {"DESCCUENTA", OrdenanteDescCuenta},
                                    {"ALIAS CUENTA", OrdenanteAliasCuenta},
                                    {"ALIASCUENTA", OrdenanteAliasCuenta}});
}

void OrdenanteSecuencial::Anadir(const QString& strCampo, const QString& strValor)
{
    AnadirNumero(NumeroCampo(strCampo), strValor);
}

void OrdenanteSecuencial::AnadirNumero(int intCampo, const QString& strValor)
{
    if (const CampoDatosOrdenante campo = campoOrdenante(intCampo))
        tomar(m_d.*campo, Toma::SiBlanco, strValor);
}

void OrdenanteSecuencial::AnadirSinTipo(const QString& strCampo, const QString& strValor)
{
    if (const CampoDatosOrdenante campo = campoOrdenante(NumeroCampo(strCampo)))
        tomar(m_d.*campo, tomaDe(Toma::SiBlanco, Procedencia::SinTipo), strValor);
}

Cambio OrdenanteSecuencial::QueCambiaria(const QString& strCampo, const QString& strValor, Procedencia procedencia) const
{
    const CampoDatosOrdenante campo = campoOrdenante(NumeroCampo(strCampo));
    return campo ? cambioDe(m_d.*campo, tomaDe(Toma::SiBlanco, procedencia), strValor) : Cambio::Nada;
}

bool OrdenanteSecuencial::blnCampoQueAbre(const QString& strCampo) const
{
    return NumeroCampo(strCampo) == OrdenanteClave;
}

// One non-empty field is enough. The test does not trim, so a field holding only blanks counts as
// filled.
bool OrdenanteSecuencial::Relleno() const
{
    for (const QString* campo : {&m_d.IdOrdenante, &m_d.Nombre, &m_d.Plaza, &m_d.Numero, &m_d.Localidad,
                                 &m_d.NombreRepresentante, &m_d.DomicilioRepresentante, &m_d.Sufijo, &m_d.Entidad,
                                 &m_d.Oficina, &m_d.DC, &m_d.Cuenta, &m_d.DescCuenta, &m_d.AliasCuenta})
        if (!campo->isEmpty())
            return true;
    return false;
}

void OrdenanteSecuencial::linea(const QString& strPrefijo, qint32 lngNumero, const QString& strMensaje)
{
    m_motor.AnadirIncidencia(strPrefijo + QString::number(lngNumero) + QStringLiteral(" - ") + strMensaje);
}

// Stops at the first fault, so a refused payer is told one reason. It also prepares the record for
// Grabar: the key loses hyphens and outer blanks and goes to upper case, and an unusable suffix is
// cleared.
bool OrdenanteSecuencial::Comprobar()
{
    EstadoSecuencial& e = m_motor.estado();
    auto fallo = [&](const QString& strMensaje) {
        // Raised before the number is built, so this payer is included: with 2 imported and 1
        // refused before it, the message says nº 4.
        ++e.mlngOrdenantesErr;
        linea(kErrorOrdenante, e.mlngOrdenantesErr + e.mlngOrdenantesImp, strMensaje);
        return false;
    };
    // The key as the fixed-width field holds it loses its blanks too: padded, it would be
    // stored beside its account with them, and a padded NIF of 10 characters or more refused.
    m_d.IdOrdenante = strTrim(m_d.IdOrdenante.remove(u'-'));

    const QString strEntidad = strTrim(m_d.Entidad);
    const QString strOficina = strTrim(m_d.Oficina);
    const QString strDC = strTrim(m_d.DC);
    const QString strNumCuenta = strTrim(m_d.Cuenta);
    if (strEntidad.isEmpty() || strOficina.isEmpty() || strDC.isEmpty() || strNumCuenta.isEmpty())
        return fallo(QStringLiteral("Cuenta Incorrecta"));
    if (strCalculaDC(strEntidad + strOficina, strNumCuenta) != strDC)
        return fallo(QStringLiteral("Cuenta Incorrecta"));
    if (!COrdenantesCtrl::Comprobar_cuenta_halvern(m_d.Entidad, m_d.Cuenta, m_motor.mstrCuentasValidas()))
        return fallo(QStringLiteral("El Tipo de cuenta no es un tipo válido."));
    // Only a warning: the payer goes on to the other checks. Neither counter includes it yet,
    // hence the 1 added: after 2 imported and 1 refused it is nº 4 here as well.
    if (strEntidad == kEntidadHalvern && !CBeneficiariosCtrl().blnExisteOficinaHV(strOficina)) {
        linea(QStringLiteral("Aviso en el ordenante nº "), e.mlngOrdenantesErr + e.mlngOrdenantesImp + 1,
              QStringLiteral(" La oficina ") + strOficina
                  + QStringLiteral(" de la cuenta de ordenante no se encuentra disponible en el listado por defecto de Oficinas Halvern."));
    }
    if (strTrim(m_d.IdOrdenante).isEmpty())
        return fallo(QStringLiteral("Falta el IdOrdenante "));
    if (strTrim(m_d.Nombre).isEmpty())
        return fallo(QStringLiteral("Falta el Nombre de Ordenante"));
    if (strTrim(m_d.Plaza).isEmpty())
        return fallo(QStringLiteral("Falta el Domicilio del ordenante"));
    if (strTrim(m_d.Localidad).isEmpty())
        return fallo(QStringLiteral("Falta la Localidad del ordenante"));
    if (!blnClaveValida(strTrim(m_d.IdOrdenante)))
        return fallo(QStringLiteral("La Clave del ordenante debe ser un NIF/CIF/NIE"));

    // The suffix: anything but digits is left blank, counted once as refused, and told once the
    // payer is saved, which it is all the same; it counts as imported.
    const QString strSufijo = strTrim(m_d.Sufijo);
    // An empty suffix is unusable too but is no refusal: "001" stays, "12A" is cleared and counted
    // as an error, and an empty one is not counted.
    bool blnMalo = strSufijo.isEmpty();
    for (const QChar c : strSufijo)
        if (c < u'0' || c > u'9')
            blnMalo = true;
    ++e.mlngOrdenantesImp;
    if (blnMalo) {
        m_d.Sufijo.clear();
        if (!strSufijo.isEmpty())
            ++e.mlngOrdenantesErr;
    }
    m_d.IdOrdenante = m_d.IdOrdenante.toUpper();
    return true;
}

// Expects a record that Comprobar has accepted. The payer is written before its account, because
// the account and the user's link are looked up and stored under the payer's key.
void OrdenanteSecuencial::Grabar()
{
    EstadoSecuencial& e = m_motor.estado();
    auto fallo = [&](int intTexto) {
        // The payer is already among the imported, so the plain sum is its number: 3 imported and
        // 1 refused give nº 4, and moving it to the refused leaves the sum at 4.
        linea(QStringLiteral("Error en el ordenante nº "), e.mlngOrdenantesImp + e.mlngOrdenantesErr, LoadResString(intTexto));
        ++e.mlngOrdenantesErr;
        // Counted as imported by its check: a payer that is not stored is not imported.
        --e.mlngOrdenantesImp;
    };
    if (strCalculaDC(strTrim(m_d.Entidad) + strTrim(m_d.Oficina), strTrim(m_d.Cuenta)) != strTrim(m_d.DC)) {
        fallo(10627);
        return;
    }
    QString strClave = m_d.IdOrdenante;
    QString nif = strClave;
    if (!blnValidaNIF(nif) && !blnValidaCIF(strClave) && !blnClaveValida(strTrim(strClave))) {
        fallo(10629);
        return;
    }
    m_d.IdOrdenante = m_d.IdOrdenante.toUpper();

    QString strTipoPersona;
    QString claveNif = m_d.IdOrdenante;
    if (blnValidaNIF(claveNif))
        strTipoPersona = QStringLiteral("N");
    else if (blnValidaCIF(m_d.IdOrdenante))
        strTipoPersona = QStringLiteral("C");
    // ".." stands for nothing: the payer store writes an empty text as Null.
    auto nuloSiPuntos = [this](const QString& texto) {
        // The required-field checks accept ".." since it is not blank, so it can fill Plaza or
        // Localidad without any value being stored.
        const QString limpio = strTrim(texto);
        return limpio == QLatin1String("..") ? QStringLiteral("") : m_motor.Filtrar(limpio);
    };
    OrdenanteRecord col;
    col.add(QStringLiteral("strIdOrdenante"), m_motor.Filtrar(m_d.IdOrdenante));
    col.add(QStringLiteral("strTipoPersona"), strTipoPersona);
    col.add(QStringLiteral("strCuenta"), strTrim(m_d.Entidad) + strTrim(m_d.Oficina) + strTrim(m_d.DC) + strTrim(m_d.Cuenta));
    col.add(QStringLiteral("strNombre"), m_motor.Filtrar(strTrim(m_d.Nombre)));
    col.add(QStringLiteral("strPlaza"), nuloSiPuntos(m_d.Plaza));
    col.add(QStringLiteral("strLocalidad"), nuloSiPuntos(m_d.Localidad));
    col.add(QStringLiteral("strAliasCuenta"), m_motor.Filtrar(strTrim(m_d.AliasCuenta)));
    col.add(QStringLiteral("strNombreRepresentante"), m_motor.Filtrar(strTrim(m_d.NombreRepresentante)));
    col.add(QStringLiteral("strDomicilioRepresentante"), m_motor.Filtrar(strTrim(m_d.DomicilioRepresentante)));
    col.add(QStringLiteral("strNumero"), strTrim(m_d.Numero));
    col.add(QStringLiteral("strSufijo"), strTrim(m_d.Sufijo));
    col.add(QStringLiteral("intImportada"), QStringLiteral("1"));
    col.add(QStringLiteral("strDescCuenta"), m_motor.Filtrar(strTrim(m_d.DescCuenta)));
    col.add(QStringLiteral("strIdDivisa"), QStringLiteral("001"));

    COrdenantesDB ordenantes;
    const QString strIdOrdenante = col.text(QStringLiteral("strIdOrdenante"));
    // A suffix its check refused is blank: a stored payer keeps its own, a new one gets zeros.
    const bool blnSufijoRechazado = strTrim(m_d.Sufijo).isEmpty();
    bool blnExistia = false;
    // Whether the payer existed is known only after this call, so the message about the resulting
    // suffix has to follow it.
    ordenantes.UpdateOrdenante(col, true, &blnExistia);
    if (blnSufijoRechazado)
        linea(kErrorOrdenante, e.mlngOrdenantesErr + e.mlngOrdenantesImp,
              QStringLiteral("El sufijo del Ordenante no es correcto, ")
                  + COrdenantesCtrl::strSufijoResultante(blnExistia, col.text(QStringLiteral("strSufijo"))));
    const QString strCuenta = col.text(QStringLiteral("strCuenta"));
    // A new account is inserted; one this payer already has is left as it is and only linked to
    // the current user, if its id is found.
    if (!ordenantes.Existe_Cuenta_Ordenante(strCuenta, strIdOrdenante)) {
        ordenantes.blninsertarCuenta(col, QString());
    } else {
        const QString strIdCuenta = COrdenantesCtrl().GetIdCuentaOrdenante(strCuenta, strIdOrdenante);
        if (!strIdCuenta.isEmpty())
            ordenantes.UpdateAsociacion(glngIdUsuario, strIdOrdenante, strIdCuenta);
    }
}

// ---------------------------------------------------------------------------------------------
// The records of a run
// ---------------------------------------------------------------------------------------------

FabricaRegistros FabricaRegistrosImportacion()
{
    // Each call makes a new set of records tied by reference to that engine, which must outlive
    // them. The set owns its records through unique_ptr.
    return [](cImportSecuencial& motor) {
        RegistrosSecuencial r;
        r.tRemesa = std::make_unique<RemesaSecuencial>(motor);
        r.tOrdenante = std::make_unique<OrdenanteSecuencial>(motor);
        AnadirRegistrosOrden(motor, r);
        // The pointer is read when the factory runs, not when it is made, so the database must be
        // set by then; gdbBaseDatos keeps the ownership.
        r.db = gdbBaseDatos.get();
        return r;
    };
}
