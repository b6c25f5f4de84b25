// The bank-file import's run: its start and end, the document save, the incidence lines and the import log.

#include "bankfile/import/CImportacionBanco.h"

#include "bankfile/import/CImportacionBancoComun.h"

#include "catalogs/COficinasHVDB.h"
#include "catalogs/cDivisasDB.h"
#include "core/Clock.h"
#include "core/Empaquetado.h"
#include "core/Globales.h"
#include "core/LoteImportacion.h"
#include "core/ParadaImportacion.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/cConexion.h"
#include "orders/CLogDb.h"
#include "payers/COrdenantesCtrl.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Messages.h"

#include <QScopeGuard>

#include <exception>
#include <memory>
#include <new>
#include <span>
#include <tuple>
#include <utility>

using namespace importacion_banco;

// What a document may change beside the counters: one list serves the copy and the restoring.
template <class Motor>
auto CImportacionBanco::EstadoDocumento(Motor& motor)
{
    // The tuple holds references into the object, const ones when Motor is const, so the same list
    // is packed by instantanea() and written back by restaurar(). Values are matched by position
    // alone. The pending lines in mstrErrores and the log's number, day and position belong to it,
    // so undoing a document also takes back what it did to them.
    return std::tuple_cat(TypeRemesa::miembros(motor.tRemesa), TypeOrdenante::miembros(motor.tOrdenante),
                          TypeBenef::miembros(motor.tBenef), TypeOrden::miembros(motor.tOrden),
                          std::tie(motor.mlngIdRemesa, motor.mlngIdOrden, motor.mlngContRemesas, motor.mintOrdenLog,
                                   motor.m_fecLog, motor.m_lngPosicionLog, motor.mstrErrores, motor.strAvisoRem,
                                   motor.mintOpcRemImport));
}

// m_documentos gets the run's state through these three functions: one to take a copy, one to go
// back to it, and one to tell a text. They capture this, so the object must stay at its address
// while m_documentos lives.
CImportacionBanco::CImportacionBanco(SinkImportacionBanco& sink)
    : m_sink(sink)
    , m_documentos([this] { return instantanea(); }, [this](const QByteArray& copia) { restaurar(copia); },
                   [this](const QString& strTexto) { AnadirIncidencia(strTexto); })
{
    ComprobarBenefSinClave = [this](bool blnImportBenef) { ComprobarTypeBenef(blnImportBenef); };
}

CImportacionBanco::~CImportacionBanco() = default;

// ---------------------------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------------------------

bool CImportacionBanco::Importacion_global(const QString& strFichero, const QString& strRemesa)
{
    // What an earlier run left in the counters and key lists would otherwise be shown again, or
    // make first readings count as repeated. A mintOrdenLog of 0 means that no log number is taken
    // yet; EscribirLineaLog takes one with the first line.
    EstablecerContadores({});
    mstrBenefLeidos.vaciar();
    mstrOrdenantesLeidos.vaciar();
    mlngContRemesas = -1;
    mlngIdRemesa = mlngIdOrden = 0;
    mintOrdenLog = 0;

    // The error is held here and not thrown at once, so that the incidence file is finished and
    // the counters are shown before the caller gets it.
    std::optional<AppError> fallo;
    if (AbrirImportado(strFichero, Guardados::Documentos, fallo)) {
        // The guard covers an exception that leaves before the inner try, such as one from reading
        // the accounts. On the usual path the file is already discarded below, before the closing
        // incidence line.
        auto cerrar = qScopeGuard([this] { m_fichero.Descartar_Fichero(); });
        mstrAuxCuentas = COrdenantesCtrl::Rellenar_strcuentas();
        // Without payer accounts nothing is read and no incidence file is begun; the counters are
        // shown as zeros and the method still gives true.
        if (!mstrAuxCuentas.isEmpty()) {
            ComenzarIncidencias(strFichero);
            try {
                LeerImportacion(strFichero, strRemesa);
            } catch (...) {
                // This has to be called inside the handler, since it rethrows the exception in
                // flight to learn its type.
                fallo = ErrorDeEjecucion(QStringLiteral("CExportImport.Importacion_global"));
                Detenida(*fallo, Guardados::Documentos);
            }
            m_fichero.Descartar_Fichero();
            TerminarIncidencias();
        }
    }
    // The counters are shown on every path that gets here, also after a stop, when Detenida has
    // already cut them back to what was confirmed.
    m_sink.MostrarContadores(contadores());
    mintOrdenLog = 0;
    if (fallo)
        throw *fallo;
    return true;
}

// Gives true with the file open. On false, fallo tells the two cases apart: it stays empty when
// the file was turned down with a message, and holds the error when opening raised one. Only the
// second case writes an incidence file.
bool CImportacionBanco::AbrirImportado(const QString& strFichero, Guardados guardados, std::optional<AppError>& fallo)
{
    try {
        if (m_fichero.Abrir_Fichero(strFichero))
            return true;
        m_sink.Avisar(LoadResString(11087), Msg::Information, LoadResString(11067));
    } catch (const AppError& error) {
        // Nothing was read: the stop is told as any other, and says that nothing was stored.
        fallo = error;
        ComenzarIncidencias(strFichero);
        Detenida(error, guardados);
        TerminarIncidencias();
    }
    return false;
}

AppError CImportacionBanco::ErrorDeEjecucion(const QString& strOrigen)
{
    // Rethrowing lets one list of handlers sort any exception. Called with none in flight, the
    // bare throw would end the program. AppError passes unchanged, and the others are wrapped with
    // strOrigen as their source. The order matters: bad_alloc derives from std::exception and must
    // be caught before it.
    try {
        throw;
    } catch (const AppError& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return AppError(7, strOrigen, QStringLiteral("Memoria insuficiente"));
    } catch (const std::exception& error) {
        const QString strDescripcion = QString::fromLocal8Bit(error.what());
        return AppError(51, strOrigen, strDescripcion.isEmpty() ? QStringLiteral("Error interno") : strDescripcion);
    } catch (...) {
        return AppError(51, strOrigen, QStringLiteral("Error interno"));
    }
}

void CImportacionBanco::Detenida(const AppError& motivo, Guardados guardados)
{
    // The counters must be cut back first, because the sentence below is worded from them. With 4
    // orders counted and 3 confirmed, it has to speak of 3.
    ContarSoloLoConfirmado();
    m_strDetenida = guardados == Guardados::Documentos ? strDetenidaTrasGuardar(mlngOrdenesImp)
                                                       : strDetenidaTrasGuardar(mlngBeneficiariosImp, QStringLiteral("beneficiario"),
                                                                                QStringLiteral("beneficiarios"));
    // The box and the incidence file are told before the database is tried, so the stop is known
    // even when the log lines below fail.
    AnadirIncidencia(strTextoParada(motivo, m_strDetenida) + kCrLf);
    if (guardados != Guardados::Documentos)
        return;
    // The run's log says the same, when the database takes it.
    try {
        // Both lines go in together or not at all. They are written with EscribirLineaLog and not
        // InsertarLinea, which would add the text to the box a second time and announce the log
        // number before the commit.
        platform::Transaction tx(gobjConexion->database());
        EscribirLineaLog(0, 0, motivo.description());
        EscribirLineaLog(0, 0, m_strDetenida);
        tx.commit();
    } catch (const AppError&) {
        // A refused file takes nothing more: the box and the incidence file tell the stop.
        return;
    }
    // Reached only after the commit, so the number given out has stored lines behind it.
    m_sink.OrdenLog(mintOrdenLog);
}

void CImportacionBanco::ContarSoloLoConfirmado()
{
    // The repeated keys are counted as the file is read, not by the documents.
    ContadoresImportacion c = m_contadoresConfirmados;
    // Example: 3 orders confirmed, a fourth undone, and 2 repeated beneficiaries met while
    // reading. The result is 3 orders and 2 repeated ones.
    c.lngOrdenanteRepetido = mlngOrdenanteRepetido;
    c.lngBeneficiariosRepetidos = mlngBeneficiariosRepetidos;
    EstablecerContadores(c);
}

// Each counter of the run beside its field in ContadoresImportacion: one list serves reading
// them and setting them.
std::span<const CImportacionBanco::ParContador> CImportacionBanco::ParesContadores()
{
    // A new counter needs its pair here and its place in ContadoresImportacion::miembros. Without
    // the pair it is neither reset at the start, shown, nor put back when a document is undone.
    // The array is static, so the span handed out stays valid.
    static constexpr ParContador pares[] = {
        {&CImportacionBanco::mlngOrdenanteImp, &ContadoresImportacion::lngOrdenanteImp},
        {&CImportacionBanco::mlngOrdenanteError, &ContadoresImportacion::lngOrdenanteError},
        {&CImportacionBanco::mlngOrdenanteRepetido, &ContadoresImportacion::lngOrdenanteRepetido},
        {&CImportacionBanco::mlngBeneficiariosImp, &ContadoresImportacion::lngBeneficiariosImp},
        {&CImportacionBanco::mlngBeneficiariosErroneos, &ContadoresImportacion::lngBeneficiariosErroneos},
        {&CImportacionBanco::mlngBeneficiariosRepetidos, &ContadoresImportacion::lngBeneficiariosRepetidos},
        {&CImportacionBanco::mlngOrdenesImp, &ContadoresImportacion::lngOrdenesImp},
        {&CImportacionBanco::mlngOrdenesErroneas, &ContadoresImportacion::lngOrdenesErroneas},
    };
    return pares;
}

void CImportacionBanco::EstablecerContadores(const ContadoresImportacion& c)
{
    for (const auto& [motor, contador] : ParesContadores())
        this->*motor = c.*contador;
}

void CImportacionBanco::ComenzarIncidencias(const QString& strFichero)
{
    // The opening line replaces what the box held and goes to the file directly, not through
    // AnadirIncidencia, which only adds.
    const QString strInicio = QStringLiteral("** COMENZANDO LA IMPORTACIÓN **") + kCrLf + kCrLf;
    m_sink.EstablecerIncidencias(strInicio);
    const QString strIncidencias = strFicheroIncidencias(strFichero);
    // The folder is prepared before the file is opened in it, and its key is kept until
    // RellenaFicheroLog gives it back. If the file does not open, the run goes on with the box and
    // the log alone.
    m_lngCarpetaIncidencias = PrepararCarpetaIncidencias(strIncidencias, strFichero);
    if (m_ficheroIncidencias.Abrir_Fichero_log(strIncidencias))
        EscribirFicheroIncidencias(strInicio);
}

void CImportacionBanco::TerminarIncidencias()
{
    AnadirIncidencia(kCrLf + kCrLf + QStringLiteral("** IMPORTACIÓN FINALIZADA **") + kCrLf);
    RellenaFicheroLog();
}

void CImportacionBanco::RellenaFicheroLog()
{
    EscribirFicheroIncidencias(kCrLf);
    // A number of 0 means that no file is open, either because it never opened or because a failed
    // write has discarded it. The write just above can cause that, so the test comes after it.
    if (m_ficheroIncidencias.mintNumFichero() != 0) {
        try {
            m_ficheroIncidencias.Cerrar_Fichero();
        } catch (const AppError&) {
            // An incidence file that cannot be put in place is left out; the import itself is done.
            m_ficheroIncidencias.Descartar_Fichero();
        }
    }
    // The exchange leaves 0 behind, so the same folder is not given back twice.
    OlvidarCarpetaIncidencias(std::exchange(m_lngCarpetaIncidencias, 0));
}

void CImportacionBanco::EscribirFicheroIncidencias(const QString& strTexto)
{
    if (m_ficheroIncidencias.mintNumFichero() == 0)
        return;
    try {
        m_ficheroIncidencias.EscribirTexto(strTexto);
    } catch (const AppError&) {
        // A full disk drops the incidence file (the writer has removed what it wrote); the run
        // goes on and every line still reaches the log and the box.
        m_ficheroIncidencias.Descartar_Fichero();
    }
}

ContadoresImportacion CImportacionBanco::contadores() const
{
    ContadoresImportacion c;
    for (const auto& [motor, contador] : ParesContadores())
        c.*contador = this->*motor;
    return c;
}

// Tells the progress in thousandths and lets the sink repaint, at most as often as m_ritmoRefresco
// allows unless forced. A forced call reports the full 1000, whatever was read, so it suits the
// end of a stage.
void CImportacionBanco::refrescar(qint64 lngCaracteres, qint64 lngTamano, bool blnForzar)
{
    if (!blnForzar && !m_ritmoRefresco.toca())
        return;
    int valor = 1000;
    // An unknown or zero size would divide by zero, so it keeps 1000. Otherwise 512 of 4096
    // characters give 125, and 5000 of 4096 are held at 1000. The quotient is compared as a
    // double, before the cast, so a huge one never reaches int.
    if (!blnForzar && lngTamano > 0) {
        const double cociente = static_cast<double>(lngCaracteres) * 1000.0 / static_cast<double>(lngTamano);
        valor = cociente >= 1000.0 ? 1000 : static_cast<int>(cociente);
    }
    m_sink.Progreso(valor);
    m_sink.Refrescar();
    // The pace is counted from the end of the repaint, so a slow one does not make the next due at
    // once.
    m_ritmoRefresco.hecho();
}

QByteArray CImportacionBanco::instantanea() const
{
    // The counters are packed from this local copy, because miembros gives references and needs an
    // object that lives until the packing is done.
    ContadoresImportacion c = contadores();
    return empaquetado::empaquetarMiembros(std::tuple_cat(EstadoDocumento(*this), ContadoresImportacion::miembros(c)));
}

void CImportacionBanco::restaurar(const QByteArray& copia)
{
    ContadoresImportacion c;
    // The list must be the same as in instantanea(), in the same order: first the document's
    // state, then the counters. The state is written straight into the members; the counters land
    // in c and are set afterwards.
    empaquetado::desempaquetarMiembros(copia, std::tuple_cat(EstadoDocumento(*this), ContadoresImportacion::miembros(c)));
    EstablecerContadores(c);
}

CImportacionBanco::LecturaGuardada CImportacionBanco::guardarLectura()
{
    // The values follow the field order of LecturaGuardada. The file and the two key lists give
    // marks to return to, while the document state is copied whole. The record counts are added
    // here because EstadoDocumento does not hold them.
    return {m_fichero.marcar(),
            mstrBenefLeidos.marcar(),
            mstrOrdenantesLeidos.marcar(),
            instantanea(),
            m_documentos.documentosDados(),
            mlngRegistros,
            mlngRegistrosPrevios,
            mlngOrdenesRemesa};
}

void CImportacionBanco::volverALectura(const LecturaGuardada& guardada)
{
    // The state first: a file found changed then stops the run with what was stored before.
    restaurar(guardada.estado);
    // The keys noted since the mark have to go, because the same lines will be read again. If they
    // stayed, AnotarBeneficiarioLeido would find each of them and count a first reading as a
    // repeated one.
    mstrBenefLeidos.volverA(guardada.benefLeidos);
    mstrOrdenantesLeidos.volverA(guardada.ordenantesLeidos);
    m_documentos.volverADocumentos(guardada.lngDocumentos);
    // These counts give the line number in the messages, so they have to match the position the
    // file returns to.
    mlngRegistros = guardada.lngRegistros;
    mlngRegistrosPrevios = guardada.lngRegistrosPrevios;
    mlngOrdenesRemesa = guardada.lngOrdenesRemesa;
    m_fichero.volverA(guardada.posicion);
}

// Runs cuerpo as one document of m_documentos and leaves its visible results for after the commit.
// cuerpo is kept in the function handed over, so what it captures must outlive this call or be
// held by value.
void CImportacionBanco::Unidad(std::function<void()> cuerpo, bool blnPuedePreguntar)
{
    m_documentos.unidad([this, cuerpo = std::move(cuerpo)] {
        // Cleared inside the unit, so that each run of the body starts anew and a log line of an
        // earlier document does not announce a number for this one.
        m_blnOrdenLogDocumento = false;
        cuerpo();
        // The number and the counters are taken by value now, at the end of the body. By the time
        // of the commit, further documents may have moved the members on, or an undone one may
        // have set them back.
        const qint16 intOrdenLog = m_blnOrdenLogDocumento ? mintOrdenLog : qint16(0);
        // m_contadoresConfirmados changes only here, after the commit, which is what lets Detenida
        // report just the stored documents.
        m_documentos.trasConfirmar([this, intOrdenLog, contadoresUnidad = contadores()] {
            m_contadoresConfirmados = contadoresUnidad;
            if (intOrdenLog != 0)
                m_sink.OrdenLog(intOrdenLog);
        });
    }, blnPuedePreguntar);
}

void CImportacionBanco::GrabarDocumentoImportado(const QString& strRemesa, bool blnSaltarRemesa)
{
    // The first document after a batch header saves its batch, which may ask about an existing one.
    const bool blnGrabaRemesa = !blnSaltarRemesa && tOrden.CodRemesa == 0;
    // strRemesa is captured by value, since the reference may not last as long as the unit. The
    // records are not captured: GrabarDocumento reads them from the object.
    try {
        Unidad([this, strRemesa, blnSaltarRemesa] { GrabarDocumento(strRemesa, blnSaltarRemesa); }, blnGrabaRemesa);
    } catch (...) {
        // A failed document leaves GrabarDocumento before its own clearing. Its fields would then
        // mix with those read for the next document, so they are emptied here before the error
        // goes on.
        VaciaTypeRemesa();
        VaciaTypeOrdenante();
        VaciaTypeBenef();
        VaciaTypeOrden();
        throw;
    }
}

void CImportacionBanco::GrabarDocumento(const QString& strRemesa, bool blnSaltarRemesa)
{
    // The writing order follows what depends on what: the payer, then the batch, the beneficiary
    // and last the order, which refers to the others. The payer is saved even when blnSaltarRemesa
    // leaves out all the rest.
    if (TypeOrdenanteRelleno()) {
        UpdateOrdenante();
        if (!mstrErrores.isEmpty())
            GrabarLogImportacion(mlngIdRemesa, mlngIdOrden, QString());
    }
    if (!blnSaltarRemesa) {
        // Every batch header resets CodRemesa: the first document after it writes the batch.
        if (tOrden.CodRemesa == 0) {
            Rellena_tRemesa_Generales(strRemesa);
            GrabarRemesa();
            if (!strAvisoRem.isEmpty()) {
                GrabarLogImportacion(mlngIdRemesa, 0, strAvisoRem);
                // Emptied once logged, so the notice is told for its own batch and not again for
                // the next one.
                strAvisoRem.clear();
            }
        }
        if (TypeBenefRelleno(false))
            GrabarBeneficiario(false);
        if (TypeOrdenRelleno()) {
            // CodRemesa was tested above as well; if it is still 0 here, GrabarRemesa gave no
            // batch. The order is then left out, and this is told in the box and the incidence
            // file but not in the log. The beneficiary before it has been handled all the same.
            if (tOrden.CodRemesa == 0) {
                AnadirIncidencia(QStringLiteral("No se pudieron importar las ordenes porque la remesa es errónea") + kCrLf);
            } else {
                mlngIdOrden = GrabarOrden();
                // Logged after GrabarOrden, so that the lines carry the id of the order just
                // written. They include the ones that checking the beneficiary left pending.
                if (!mstrErrores.isEmpty())
                    GrabarLogImportacion(mlngIdRemesa, mlngIdOrden, QString());
            }
        }
    }
    VaciaTypeRemesa();
    VaciaTypeOrdenante();
    VaciaTypeBenef();
    VaciaTypeOrden();
}
// ---------------------------------------------------------------------------------------------
// Catalogues of the run
// ---------------------------------------------------------------------------------------------

std::unique_ptr<CImportacionBanco::Catalogos> CImportacionBanco::Catalogos::cargar()
{
    // The currencies and offices are keyed through clave(). A search must pass its text through
    // the same function, as blnExisteOficinaHV does, or equal keys written differently would not
    // meet.
    auto catalogos = std::make_unique<Catalogos>();
    catalogos->paises = CatalogoPaises::cargar();
    catalogos->cambios = cDivisasDB().cambiosPorDivisa(clave);
    catalogos->oficinas = COficinasHVDB().clavesOficinas(clave);
    return catalogos;
}

CImportacionBanco::Catalogos& CImportacionBanco::catalogos()
{
    // The catalogues are read at the first question and kept for the later ones. The pointer is
    // set only when all three are loaded, so a failed load leaves it empty and the next call tries
    // again.
    if (!m_catalogos)
        m_catalogos = Catalogos::cargar();
    return *m_catalogos;
}

qint16 CImportacionBanco::ObtenerTipoCuenta(const QString& strCodPais)
{
    return catalogos().paises.ObtenerTipoCuenta(strCodPais);
}

bool CImportacionBanco::blnExisteOficinaHV(const QString& strClaveOficina)
{
    return catalogos().oficinas.contains(Catalogos::clave(strClaveOficina));
}

QString CImportacionBanco::Filtrar(const QString& strTexto)
{
    return m_sink.FiltrarCaracteres(strTexto);
}

// ---------------------------------------------------------------------------------------------
// Incidence lines, the import log and the key lists
// ---------------------------------------------------------------------------------------------

void CImportacionBanco::Aviso(int intCodigo, bool blnBenefImp)
{
    // mintError holds the code only while the line is being worded; Rellena_strErrores sets it
    // back to 0. The order's state is left alone, and that is the one difference from Error().
    mintError = static_cast<qint16>(intCodigo);
    Rellena_strErrores(mintError, blnBenefImp);
}

void CImportacionBanco::Error(int intCodigo, bool blnBenefImp)
{
    // Marks the order as wrong before wording the line. The mark is also made when blnBenefImp is
    // true and the line speaks of a beneficiary.
    tOrden.Estado = 0;
    Aviso(intCodigo, blnBenefImp);
}

// Words the code as one line and appends it to mstrErrores behind a "~". Nothing is stored or
// shown yet: GrabarLogImportacion later cuts the text at each "~", so a line must not contain that
// character. A code known neither to the switch nor to the table adds no line.
void CImportacionBanco::Rellena_strErrores(int intError, bool blnBenefImp)
{
    enum class Prefijo { Ninguno, Documento, Ordenante };
    struct Codigo
    {
        // The prefix names who the line is about, and its number is added when the line is worded.
        // Ninguno leaves the text as it stands.
        Prefijo prefijo;
        const char* texto;   // UTF-8; the rest of the line
        int recurso = 0;     // a string-table text instead, after texto
    };
    // Built once, at the first call. Codes 19, 20, 21, 35, 42, 48 and 49 are not here because the
    // switch below words them; an entry added for one of them would never be used.
    static const QHash<int, Codigo> codigos = {
        {1, {Prefijo::Documento, " - El importe debe ser numerico y distinto de 0 "}},
        {2, {Prefijo::Documento, " - El importe del pago no puede ser negativo."}},
        {3, {Prefijo::Documento, " - Falta especificar el concepto de Pago Exterior."}},
        {4, {Prefijo::Documento, " - El Código Estadístico no es correcto."}},
        {5, {Prefijo::Documento, " - Falta especificar el País del Pago Exterior."}},
        {6, {Prefijo::Documento, " - Falta especificar el Indicador de Estado del Pago Exterior."}},
        {7, {Prefijo::Documento, " - Falta especificar el País de la cuenta del Beneficiario."}},
        {8, {Prefijo::Documento, " - El código de País de la cuenta del Beneficiario no es válido."}},
        {9, {Prefijo::Documento, " - La Cuenta del Beneficiario no es válida."}},
        {10, {Prefijo::Documento, " - El Código IBAN de la cuenta del Beneficiario no es correcto."}},
        {11, {Prefijo::Documento, " - Falta especificar Dirección Swift de la cuenta del Beneficiario."}},
        {12, {Prefijo::Documento, " - Cif de Beneficiario incorrecto "}},
        {13, {Prefijo::Documento, " - ", 10111}},
        {14, {Prefijo::Documento, " - El campo Domicilio del Beneficiario no puede estar en blanco porque el Pago es del tipo Cheque."}},
        {15, {Prefijo::Documento, " - El campo Localidad del Beneficiario no puede estar en blanco porque el Pago es del tipo Cheque."}},
        {16, {Prefijo::Ninguno, "", 10740}},
        {17, {Prefijo::Ninguno, "Falta la cabecera, Se grabará la remesa con valores por defecto "}},
        {18, {Prefijo::Ninguno, "", 10742}},
        {22, {Prefijo::Ninguno, "La fecha de Proceso es incorrecta."}},
        {23, {Prefijo::Ordenante, " La Clave del ordenante debe ser un NIF/CIF"}},
        {24, {Prefijo::Ordenante, " Falta la Localidad del ordenante"}},
        {25, {Prefijo::Ordenante, " Falta el Domicilio del ordenante"}},
        {26, {Prefijo::Ordenante, " Falta el Nombre de Ordenante"}},
        {27, {Prefijo::Ordenante, " Falta el IdOrdenante "}},
        {28, {Prefijo::Ordenante, " Cuenta Incorrecta"}},
        {29, {Prefijo::Documento, " - El Código Postal del Beneficiario, si el país es España, es obligatorio y debe ser numérico y tener una longitud de 5 caracteres."}},
        {30, {Prefijo::Documento, " - Email del Beneficiario incorrecto, no se actualizará este campo "}},
        {31, {Prefijo::Documento, " - La Dirección Swift de la cuenta del Beneficiario deben tener una longitud de 8 caracteres."}},
        {32, {Prefijo::Documento, " - Los caracteres 5 y 6 de Dirección Swift de la cuenta del Beneficiario deben coincidir con la Iso del país."}},
        {33, {Prefijo::Ordenante, " El Sufijo del Ordenante debe ser un numero entre 000 y 999 "}},
        {34, {Prefijo::Documento, " - La Direccion swift de la cuenta del Beneficiario está inactiva por tener un 1 en la posición 8."}},
        {36, {Prefijo::Documento, " - El código de País del País del Pago Exterior no es válido."}},
        {37, {Prefijo::Documento, " - El Indicador de Estado del Pago Exterior no es válido."}},
        {38, {Prefijo::Documento, " - El valor de Gasto es erróneo, se ha modificado por 'Gastos Compartidos'."}},
        {39, {Prefijo::Ninguno, "La importación ha sido interrumpida por el usuario"}},
        {40, {Prefijo::Documento, " - El campo País del Beneficiario no puede estar en blanco porque la orden es del tipo Cheque."}},
        {41, {Prefijo::Documento, " - El País del Beneficiario no existe en la Base de datos."}},
        {43, {Prefijo::Documento, " - Falta especificar la divisa del pago."}},
        {44, {Prefijo::Documento, " - La tabla de divisas está vacía. Por favor, importe los datos de las divisas."}},
        {45, {Prefijo::Documento, " - La divisa de pago no puede ser Euro."}},
        {46, {Prefijo::Documento, " - La divisa del pago no existe en la base de datos."}},
        {47, {Prefijo::Documento, " - El Pais del Beneficiario no se modificará por que el código postal actual del Beneficiario es erróneo si el pais es España."}},
    };

    // The current document and beneficiary are not counted yet, hence the + 1: after 4 orders the
    // document is number 5, and after 3 beneficiaries saved and 1 wrong the next is also 5. The
    // payer's number has no + 1, so it is that of the last payer counted.
    const QString strNumeroDocumento = QString::number(mlngOrdenesImp + 1);
    const QString strNumeroBeneficiario = QString::number(mlngBeneficiariosImp + mlngBeneficiariosErroneos + 1);
    const QString strNumeroOrdenante = QString::number(mlngOrdenanteError + mlngOrdenanteImp);
    const QString strNumeroLinea = QString::number(mlngRegistrosPrevios + mlngRegistros);
    QString strLinea;
    bool blnLinea = true;
    switch (intError) {
    case 19:
        strLinea = QStringLiteral("La linea ") + strNumeroLinea + QStringLiteral(" es una linea en blanco");
        break;
    case 20:
        strLinea = QStringLiteral("Error en Linea Nº : ") + strNumeroLinea + QStringLiteral(" ") + LoadResString(11335);
        break;
    case 21:
        strLinea = QStringLiteral("Error en secuencia en la linea Nº : ") + strNumeroLinea;
        break;
    case 35:
        strLinea = QStringLiteral(" Falta Linea de Totales ");
        break;
    case 42:
        // The office is characters 5 to 8 of the BBAN: "12345678901" gives "5678". A shorter text
        // gives a shorter or empty office and no error.
        strLinea = (blnBenefImp ? QStringLiteral("Aviso en el Beneficiario nº ") + strNumeroBeneficiario
                                : QStringLiteral("Aviso en el documento nº ") + strNumeroDocumento)
            + QStringLiteral(" - La oficina ") + strTrim(tBenef.BBAN.mid(4, 4))
            + QStringLiteral(" no se encuentra disponible en el listado por defecto de Oficinas Halvern.");
        break;
    case 48:
        strLinea = QStringLiteral("Aviso en el ordenante nº ") + strNumeroOrdenante + QStringLiteral(" - ")
            + QStringLiteral(" La oficina ") + strTrim(tOrdenante.strOficina)
            + QStringLiteral(" de la cuenta de ordenante no se encuentra disponible en el listado por defecto de Oficinas Halvern.");
        break;
    case 49:
        strLinea = QStringLiteral("Aviso en el ordenante nº ") + strNumeroOrdenante + QStringLiteral(" - ")
            + QStringLiteral(" El Tipo de cuenta no es un tipo válido.");
        break;
    default: {
        const auto encontrado = codigos.constFind(intError);
        if (encontrado == codigos.constEnd()) {
            blnLinea = false;
            break;
        }
        const Codigo& codigo = encontrado.value();
        // blnBenefImp matters only for Documento, where the line speaks of a beneficiary instead
        // of a document. Code 2 after 4 orders reads "Error en el documento nº 5 - El importe del
        // pago no puede ser negativo."
        switch (codigo.prefijo) {
        case Prefijo::Documento:
            strLinea = blnBenefImp ? QStringLiteral("Error en el Beneficiario nº ") + strNumeroBeneficiario
                                   : QStringLiteral("Error en el documento nº ") + strNumeroDocumento;
            break;
        case Prefijo::Ordenante:
            strLinea = QStringLiteral("Error en el ordenante nº ") + strNumeroOrdenante + QStringLiteral(" - ");
            break;
        case Prefijo::Ninguno:
            break;
        }
        // The source text is UTF-8 and has to be read as such, or the accents would be lost. The
        // string-table text comes after it: code 13 gives the prefix, " - " and then text 10111.
        strLinea += QString::fromUtf8(codigo.texto);
        if (codigo.recurso != 0)
            strLinea += LoadResString(codigo.recurso);
        break;
    }
    }
    if (blnLinea)
        mstrErrores += QLatin1Char('~') + strLinea;
    mintError = 0;
}

void CImportacionBanco::GrabarLogImportacion(qint32 lngIdRemesa, qint32 lngIdOrden, const QString& strMensaje)
{
    // A message passed in is logged alone, and the pending lines in mstrErrores stay for a later
    // call. Only an empty message logs those.
    if (!strMensaje.isEmpty()) {
        InsertarLinea(lngIdRemesa, lngIdOrden, strMensaje);
        return;
    }
    if (mstrErrores.isEmpty())
        return;
    // The text starts with its separator, so "~a~b" splits into "", "a" and "b"; the empty piece
    // is skipped below. mstrErrores is emptied by the exchange, so a second call does not log the
    // lines twice.
    const QStringList piezas = std::exchange(mstrErrores, QString()).split(QLatin1Char('~'));
    for (qsizetype i = 0; i < piezas.size(); ++i) {
        if (piezas.at(i).isEmpty())
            continue;
        // With "~a~b", a failure at "b" leaves "~b" pending, since "a" is already written.
        try {
            InsertarLinea(lngIdRemesa, lngIdOrden, piezas.at(i));
        } catch (...) {
            // A failure keeps pending only the lines not yet logged.
            mstrErrores = QLatin1Char('~') + piezas.mid(i).join(QLatin1Char('~'));
            throw;
        }
    }
}

void CImportacionBanco::InsertarLinea(qint32 lngIdRemesa, qint32 lngIdOrden, const QString& strMensaje)
{
    // The log comes first: if the insert raises, the line reaches neither the box nor the
    // incidence file, and GrabarLogImportacion keeps it pending.
    EscribirLineaLog(lngIdRemesa, lngIdOrden, strMensaje);
    InformarOrdenLog();
    AnadirIncidencia(strMensaje + kCrLf);
}

void CImportacionBanco::EscribirLineaLog(qint32 lngIdRemesa, qint32 lngIdOrden, const QString& strMensaje)
{
    CLogDb log;
    // The number belongs to the state that restaurar() puts back. If the document that took it is
    // undone, it returns to 0 and the next line takes a number again, together with its day and
    // position.
    if (mintOrdenLog == 0) {
        // The run's day is fixed with its number: every line of the run takes it.
        m_fecLog = Clock::today();
        mintOrdenLog = log.GetUltimoOrden(m_fecLog);
        m_lngPosicionLog = log.GetUltimaPosicion(m_fecLog, mintOrdenLog);
    }
    LogImportacionRecord colImporLog;
    colImporLog.idOrden = lngIdOrden;
    colImporLog.Orden = mintOrdenLog;
    colImporLog.idRemesa = lngIdRemesa;
    colImporLog.Descripcion = strMensaje;
    // The position advances only after the insert succeeds, so a failed line leaves no gap and its
    // place goes to the next one.
    log.InsertLog(colImporLog, m_fecLog, m_lngPosicionLog);
    ++m_lngPosicionLog;
}

void CImportacionBanco::InformarOrdenLog()
{
    // Inside a document the line may still be undone, so only the flag is set and Unidad gives the
    // number out after the commit. Outside one it is given at once.
    if (m_documentos.enDocumento())
        m_blnOrdenLogDocumento = true;
    else
        m_sink.OrdenLog(mintOrdenLog);
}

void CImportacionBanco::AnadirIncidencia(const QString& strTexto)
{
    if (strTexto.isEmpty())
        return;
    // A document's text is handed to m_documentos and not shown here, because the document may yet
    // be undone.
    if (m_documentos.enDocumento()) {
        m_documentos.anadirTexto(strTexto);
        return;
    }
    // Said by the reading while a group is open, it is told with the group, once however often
    // the group is read.
    m_documentos.trasConfirmar([this, strTexto] {
        // The box is served before the file, and a failed write to the file does not stop the run.
        m_sink.AnadirIncidencia(strTexto);
        EscribirFicheroIncidencias(strTexto);
    });
}

bool CImportacionBanco::Buscar_Beneficiario(const QString& strIdBenef) const
{
    return mstrBenefLeidos.contiene(strIdBenef);
}

void CImportacionBanco::AnotarBeneficiarioLeido(const QString& strIdBenef)
{
    // The keys "A", "B", "A" leave two entries in the list and one repeated beneficiary. This runs
    // while the file is read, before the document is saved, so the count also includes documents
    // that are later undone.
    if (Buscar_Beneficiario(strIdBenef))
        ++mlngBeneficiariosRepetidos;
    else
        mstrBenefLeidos.anadir(strIdBenef);
}

bool CImportacionBanco::Buscar_Ordenante(const QString& strIdOrdenante) const
{
    return mstrOrdenantesLeidos.contiene(strIdOrdenante);
}
