/*
 * Imports a sequential file whose lines are described by a template, and stores its batches,
 * payers, beneficiaries and orders. ImportacionSecuencial loads the options and the template and
 * starts the reading. For a line of the file, LeerLinea finds its template line, lets ColocarLinea
 * save the records that line closes, and only then hands the line's values to the records. Saving
 * goes through Unidad, with copia and restaurar packing and unpacking the state for a document
 * that is run again. When lines of no kind carry fields, m_regla decides value by value what is
 * given, left out or stops the run.
 */
#include "seqimport/cImportSecuencial.h"

#include "bankfile/export/FicheroBanco.h"
#include "bankfile/import/FicheroIncidencias.h"
#include "core/Clock.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/ImportacionSink.h"
#include "core/LoteImportacion.h"
#include "core/ParadaImportacion.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/Validadores.h"
#include "orders/CRemesasDB.h"
#include "payers/COrdenantesCtrl.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/DatabaseErrors.h"
#include "platform/Messages.h"
#include "seqimport/LineasNulas.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// The cutter and the document group call back into this object: the cutter for a wrong date, the
// group to copy and restore state and to put out its texts. The callbacks hold `this`, so the
// engine must stay at one address while they live.
cImportSecuencial::cImportSecuencial(SinkImportSecuencial& sink, FabricaRegistros fabrica)
    : m_sink(sink)
    , m_fabrica(std::move(fabrica))
    , m_cortador([this](const QString& strCampo) { return fechaErronea(strCampo); })
    , m_documentos([this] { return copia(Copia::Documento); },
                   [this](const QByteArray& bloque) { restaurar(bloque, Copia::Documento); },
                   [this](const QString& strTexto) { m_sink.AnadirIncidencia(strTexto); })
{
}

cImportSecuencial::~cImportSecuencial() = default;

// For records given from outside instead of by the factory. A run with a factory replaces them at
// its start.
void cImportSecuencial::setRegistros(RegistrosSecuencial registros)
{
    m_reg = std::move(registros);
    m_campos.clear(); // the fields' numbers are the records'
}

// ---------------------------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------------------------

void cImportSecuencial::ImportacionSecuencial(const QString& strPlantilla, const QString& strFichero,
                                              const QString& strFicheroOpciones)
{
    // The state is cleared before the factory makes the records, because they receive this engine
    // and may look at it. The records in turn must exist before the template is loaded:
    // tipoLectura asks them which fields open a record.
    m_lectura.estado = EstadoSecuencial{};
    m_strDetenida = strImportacionDetenida();
    if (m_fabrica)
        m_reg = m_fabrica(*this);
    // A search set earlier is kept; the default one over the database is made only when the
    // records work on one. Without either, GrabarRemesas takes the id 0, as for a batch that was
    // not found.
    if (!m_buscarRemesa && m_reg.db) {
        m_buscarRemesa = [](const QString& strDescripcion) {
            CRemesasDB remesas;
            return remesas.lngBuscarDescripcion(strDescripcion);
        };
    }

    // An error is kept here instead of leaving at once, so that the progress, the closing box and
    // the incidence file below are still dealt with; it is thrown again at the very end.
    std::optional<AppError> fallo;
    // How the run ended decides its closing box: only a run that read its whole file says that
    // the file held nothing to store.
    enum class Desenlace { SinLeer, Completada, Cancelada, Detenida };
    // Stays SinLeer when a file is missing, when there are no valid accounts or when Importar()
    // answers false; the closing box about wrong data is then not shown.
    Desenlace desenlace = Desenlace::SinLeer;
    QFile fichero(strFichero);
    const auto abrir = [&] {
        try {
            LectorLineas::abrir(fichero, QIODevice::Unbuffered);
            return true;
        } catch (const AppError& error) {
            // Nothing is read: the run stops as at a file that cannot be read, and says why.
            InformarParada(error, true);
            fallo = error;
            desenlace = Desenlace::Detenida;
            return false;
        }
    };
    // Both files are looked at before anything is opened. A missing one is told in a box and is no
    // error for the caller: the method returns normally.
    if (!QFileInfo(strFichero).isFile() || !QFileInfo(strPlantilla).isFile()) {
        m_sink.Avisar(LoadResString(11087), Msg::Information, LoadResString(11067));
    } else if (abrir()) {
        m_strCuentasValidas = COrdenantesCtrl::Rellenar_strcuentas();
        if (!m_strCuentasValidas.isEmpty()) {
            try {
                try {
                    m_opciones = LeerFicheroOpciones(strFicheroOpciones);
                } catch (const AppError& error) {
                    // Options that cannot be read are told, and the run goes on without them.
                    m_opciones = {};
                    m_sink.Avisar(error.description(), Msg::OkOnly, QString());
                }
                // The options must be read by now, because loading the template checks the number
                // of decimals among them. An error here ends the run as stopped, unlike one in
                // reading the options file.
                CargarLineasPlantilla(LeerPlantilla(strPlantilla));
                m_strRemesa = m_sink.TextoRemesa();
                LecturaSecuencial lectura(*this, fichero, strFichero, m_ajustesLectura);
                // ElegirRemesaExistente asks through the reading while there is one. The pointer
                // is to a local object, so the guard clears it on every way out of this block, an
                // exception included.
                m_lecturaEnCurso = &lectura;
                const auto soltarLectura = qScopeGuard([this] { m_lecturaEnCurso = nullptr; });
                if (lectura.Importar()) {
                    MostrarContadoresFinales();
                    if (!gblnContinuarProceso)
                        m_sink.AnadirIncidencia(kCrLf + QStringLiteral(" Importación Secuencial interrumpida por el usuario "));
                    desenlace = gblnContinuarProceso ? Desenlace::Completada : Desenlace::Cancelada;
                }
            } catch (const AppError& error) {
                fallo = error;
                desenlace = Desenlace::Detenida;
            }
        }
    }
    m_sink.Progreso(1000);
    // The batch count is compared after MostrarContadoresFinales has raised it by one, which a
    // completed run has done. Tested before that, a run that stored nothing would not show 0 here.
    if (desenlace == Desenlace::Completada && m_lectura.estado.mlngRemesasImp == 0 && m_lectura.estado.mlngOrdenesImp == 0
        && m_lectura.estado.mlngOrdenantesImp == 0 && m_lectura.estado.mlngBenefImp == 0) {
        m_sink.Avisar(QStringLiteral("El fichero contiene demasiados datos erróneos o un formato incorrecto."),
                      Msg::Information, LoadResString(11000));
    }
    // Looked at in place: the text of a long run is large, and a trimmed copy would double it.
    if (!QStringView(m_sink.Incidencias()).trimmed().isEmpty())
        RellenaFicheroLog(strFichero);
    // Thrown last, so the caller gets the error once the incidences are already in their file.
    if (fallo)
        throw *fallo;
}

// Prepares everything a run derives from its template: the kind of each line, how many lines each
// kind has, and whether lines of no kind carry fields. The options are checked before any member
// is changed, so a refusal leaves the template loaded before as it was.
void cImportSecuencial::CargarLineasPlantilla(const PlantillaSecuencial& plantilla)
{
    // Amounts without a separator need their number of decimals.
    if (m_opciones[OpSeparadorDecimal] == QStringLiteral(" ")) {
        bool ok = false;
        // Blanks around the number are accepted: " 2 " gives 2 and "0" is valid, while an empty
        // text, "x" or "-1" throws. The check is made only for the blank separator.
        const int decimales = m_opciones[OpNumeroDecimales].trimmed().toInt(&ok);
        if (!ok || decimales < 0)
            throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("cImportSecuencial.LeerFicheroOpciones"),
                           QStringLiteral("La entrada de las opciones no es válida: ") + ClavesOpciones()[OpNumeroDecimales]
                               + QStringLiteral(" = ") + m_opciones[OpNumeroDecimales]);
    }
    m_plantilla = plantilla;
    // These go together: the cached fields hold positions in m_camposPlantilla and numbers from
    // m_camposSinNumero, so clearing one list alone would leave the cache pointing at other names.
    m_campos.clear();
    m_camposPlantilla.clear();
    m_camposSinNumero.clear();
    m_tiposLectura.clear();
    m_lngLineasCabecera = m_lngLineasLinea = m_lngLineasRemesa = 0;
    // A line of no kind closes no record: once one has fields, every value is handed by the rule
    // for such lines, so that none of them goes to another record than the one it was read with.
    m_blnNulasConCampos = false;
    for (const LineaPlantilla& linea : std::as_const(m_plantilla.lineas)) {
        // One entry per template line, in the template's order. LeerLinea and ReconocerLinea find
        // the kind by the position of the line, so no line may be skipped here. The counts below
        // use this kind and not the stored one, so a renamed line counts as what it is read as.
        const TipoLectura tipo = tipoLectura(linea);
        m_tiposLectura.push_back(tipo);
        if (tipo.strTipo == TipoLinea::Linea) {
            ++m_lngLineasLinea;
        } else if (tipo.strTipo == TipoLinea::Cabecera) {
            ++m_lngLineasCabecera;
        } else if (tipo.strTipo == TipoLinea::Remesas) {
            // Only lines of none of the three kinds get this far. One field with a known table,
            // such as "[3-Ordenes].Importe", is enough to turn the rule on for the whole run;
            // fields with no association do not count.
            ++m_lngLineasRemesa;
        } else if (const QList<CampoPlantilla>* campos = m_plantilla.CamposDeLinea(linea.strDescripcion)) {
            for (const CampoPlantilla& campo : *campos)
                m_blnNulasConCampos = m_blnNulasConCampos || ruta(campo.strAsociacion).destino != Destino::Ninguno;
        }
    }
    // The rule starts afresh for each template, so nothing remembered from lines of an earlier run
    // can decide about this one.
    m_regla = LineasNulas::Regla();
    m_regla.setPlantillaConDocumentos(m_lngLineasLinea > 0);
    m_lngAlcance = CortadorLineas::Alcance(m_plantilla);
}

// Gives the kind a template line is read as. A kind that is stored is kept as it is; only a line
// without one is judged by its fields, through the records' blnCampoQueAbre. The flag says the
// kind was deduced, and ColocarLinea then treats each such line as the start of a new record.
cImportSecuencial::TipoLectura cImportSecuencial::tipoLectura(const LineaPlantilla& linea)
{
    if (!TipoLinea::blnSinTipo(linea.strTipo))
        return {linea.strTipo, false};
    // Stored with no kind after a rename: a line that gives the batch's description was a batch
    // line, one that gives the payer's key a payer line.
    QString strTipo = linea.strTipo;
    if (const QList<CampoPlantilla>* campos = m_plantilla.CamposDeLinea(linea.strDescripcion)) {
        for (const CampoPlantilla& campo : *campos) {
            const Ruta r = ruta(campo.strAsociacion);
            const RegistroSecuencial* destino = registro(r.destino);
            if (!destino || !destino->blnCampoQueAbre(r.strCampo))
                continue;
            // A batch field decides at once, whereas a payer field below is only noted and the
            // search goes on. A line giving first the payer's key and then the batch's description
            // is therefore a batch line.
            if (r.destino == Destino::Remesa)
                return {TipoLinea::Remesas, true};
            if (r.destino == Destino::Ordenante)
                strTipo = TipoLinea::Cabecera;
        }
    }
    return {strTipo, strTipo == TipoLinea::Cabecera};
}

// Translates the template's kind into the rule's own; a text that is none of the three counts as
// no kind.
LineasNulas::Tipo cImportSecuencial::tipoRegla(const QString& strTipo)
{
    if (strTipo == TipoLinea::Remesas)
        return LineasNulas::Tipo::Remesa;
    if (strTipo == TipoLinea::Cabecera)
        return LineasNulas::Tipo::Ordenante;
    if (strTipo == TipoLinea::Linea)
        return LineasNulas::Tipo::Documento;
    return LineasNulas::Tipo::SinTipo;
}

void cImportSecuencial::RellenaFicheroLog(const QString& strFichero)
{
    // Its folder is recorded while it is written: what a run killed meanwhile leaves there goes
    // at the next start.
    const QString strFicheroLog = strFicheroIncidencias(strFichero);
    // The guard after this call forgets the folder on every way out: file not opened, write failed
    // or file written.
    const qint64 lngCarpeta = PrepararCarpetaIncidencias(strFicheroLog, strFichero);
    const auto olvidar = qScopeGuard([lngCarpeta] { OlvidarCarpetaIncidencias(lngCarpeta); });
    FicheroBanco fichero;
    if (!fichero.Abrir_Fichero_log(strFicheroLog))
        return;
    try {
        fichero.EscribirRegistro(m_sink.Incidencias());
        fichero.Cerrar_Fichero();
    } catch (const AppError&) {
        // An incidence file that cannot be written is left out; the import itself is done.
        fichero.Descartar_Fichero();
        return;
    }
    // Added once the file is closed, so this line is seen in the window but is not in the file it
    // names.
    m_sink.AnadirIncidencia(kCrLf + QStringLiteral("Consulte el fichero de log: ") + strFicheroLog);
}

void cImportSecuencial::RellenaDatosImportacion()
{
    ContadoresSecuencial c;
    c.lngRemesasImp = m_lectura.estado.mlngRemesasImp;
    c.lngRemesasErr = m_lectura.estado.mlngRemesasErr;
    c.lngOrdenantesImp = m_lectura.estado.mlngOrdenantesImp;
    c.lngOrdenantesErr = m_lectura.estado.mlngOrdenantesErr;
    c.lngBenefImp = m_lectura.estado.mlngBenefImp;
    c.lngBenefErr = m_lectura.estado.mlngBenefErr;
    c.lngOrdenesImp = m_lectura.estado.mlngOrdenesImp;
    c.lngOrdenesErr = m_lectura.estado.mlngOrdenesErr;
    m_sink.MostrarContadores(c);
}

// ---------------------------------------------------------------------------------------------
// Recognition and grouping
// ---------------------------------------------------------------------------------------------

const LineaPlantilla* cImportSecuencial::lineaQueCoincide(const QString& strLineaFichero) const
{
    // The first template line that matches wins, so the template's order matters when two lines
    // could fit the same text. The pointer given back leads into m_plantilla.lineas; callers
    // subtract its start to get the line's position, and it holds only while the template is not
    // changed.
    for (const LineaPlantilla& l : std::as_const(m_plantilla.lineas))
        if (m_cortador.Coincide(strLineaFichero, l))
            return &l;
    return nullptr;
}

// Finds the name of the template line and records its kind as the current one, without placing the
// line or taking its values. With no match the name is empty and the current kind stays what it
// was.
QString cImportSecuencial::ReconocerLinea(const QString& strLineaFichero)
{
    const LineaPlantilla* l = lineaQueCoincide(strLineaFichero);
    if (!l)
        return {};
    m_lectura.strTipoActual = m_tiposLectura[std::size_t(l - m_plantilla.lineas.constData())].strTipo;
    return l->strDescripcion;
}

// Takes one line of the file through all its steps. The answer tells whether the template knows
// the line, not whether something was stored: a line with a blank name is known, but it closes no
// record and gives no values.
bool cImportSecuencial::LeerLinea(const QString& strLineaFichero, qint64 lngNumeroLinea, bool blnFueraDelBmp)
{
    m_lngNumeroLinea = lngNumeroLinea;
    // A character outside the BMP takes one position of the template.
    if (blnFueraDelBmp)
        m_cortador.Medir(strLineaFichero);
    // The measure belongs to this line alone. Left in place, it would cut the next line at the
    // wrong positions.
    const auto olvidar = qScopeGuard([this] { m_cortador.Olvidar(); });
    const LineaPlantilla* l = lineaQueCoincide(strLineaFichero);
    if (!l)
        return false;
    const qsizetype lngIndice = l - m_plantilla.lineas.constData();
    const TipoLectura& tipo = m_tiposLectura[std::size_t(lngIndice)];
    m_lectura.strTipoActual = tipo.strTipo;
    const QString& strNombre = l->strDescripcion;
    if (strNombre.trimmed().isEmpty())
        return true;
    // The rule must hear of the line first: ColocarLinea, ConseguirDatos and GrabarDatos ask it
    // about the line being read.
    if (m_blnNulasConCampos)
        m_regla.Leida(lngNumeroLinea, static_cast<qint32>(lngIndice), tipoRegla(tipo.strTipo));
    // Placed before its values are taken, since the records still hold what earlier lines gave.
    // With the steps the other way round, the first line of a new document would be saved into the
    // document it closes.
    ColocarLinea(tipo.strTipo, strNombre, tipo.blnRenombrada);
    const qint32 lngDatos = ConseguirDatos(strNombre, strLineaFichero);
    if (lngDatos > 0)
        GrabarDatos(lngDatos);
    return true;
}

// Tells a stop in the incidences and then shows the counters. The text of what was not done is
// also kept in m_strDetenida; for a file of which nothing was read it is the text for zero saved.
void cImportSecuencial::InformarParada(const AppError& parada, bool blnSinLeer)
{
    m_strDetenida = blnSinLeer ? strDetenidaTrasGuardar(0) : strImportacionDetenida();
    m_sink.AnadirIncidencia(kCrLf + strTextoParada(parada, m_strDetenida));
    MostrarContadoresFinales();
}

void cImportSecuencial::MostrarContadoresFinales()
{
    // The batch count, one less while the run reads, now counts what the run saved.
    ++m_lectura.estado.mlngRemesasImp;
    RellenaDatosImportacion();
}

// Ends the reading by saving what the last lines left in the records, the document before the
// payer, or by emptying those records unsaved. No further line will come to close them.
void cImportSecuencial::TerminarLectura(bool blnGuardarPendientes)
{
    if (blnGuardarPendientes) {
        Grabarlinea();
        GrabarCabecera();
    } else {
        vaciarLinea();
        vaciarPagador();
    }
}

// Decides whether the line continues the records being filled or begins new ones. For order lines
// A and B, a file with A, B, A holds "@A@B" at the third line: A is there already, so the document
// is closed and the list begins again as "@A".
void cImportSecuencial::ColocarLinea(const QString& strTipo, const QString& strDescripcion, bool blnRenombrada)
{
    // Values of lines of no kind that wait for their document's line stay in the batch they were
    // read in: a batch line that begins another batch first stores them as an order of their own.
    if (m_blnNulasConCampos && strTipo == TipoLinea::Remesas && m_regla.blnCerrarDocumentoAntes(m_lectura.lngContRemesa == 0))
        cerrarLinea();
    m_lectura.blnRepeCabecera = m_lectura.blnRepeLinea = m_lectura.blnRepeRemesa = false;
    QString* lista = &m_lectura.strVistasRemesa;
    bool* repe = &m_lectura.blnRepeRemesa;
    if (strTipo == TipoLinea::Linea) {
        lista = &m_lectura.strVistasLinea;
        repe = &m_lectura.blnRepeLinea;
    } else if (strTipo == TipoLinea::Cabecera) {
        lista = &m_lectura.strVistasCabecera;
        repe = &m_lectura.blnRepeCabecera;
    }
    if (blnRenombrada || lista->contains(strDescripcion)) {
        *repe = true;
        CompruebaUltimaLinea(strTipo);
        lista->resize(0);
    } else {
        CompruebaUltimaLinea(strTipo);
    }
    // Noted only after the closing above, because cerrarLinea, cerrarPagador and cerrarRemesa
    // empty these lists; a name added earlier would be lost and the line's next repetition would
    // pass unseen.
    lista->append(u'@').append(strDescripcion);
    m_lectura.blnRepeCabecera = m_lectura.blnRepeLinea = m_lectura.blnRepeRemesa = false;
    if (m_blnNulasConCampos)
        m_regla.Colocada();
}

void cImportSecuencial::cerrarPagador()
{
    // An emptied list of the lines seen keeps its room for the next record's lines.
    GrabarCabecera();
    m_lectura.strVistasCabecera.resize(0);
    m_lectura.lngContCabecera = 0;
}

void cImportSecuencial::cerrarLinea()
{
    Grabarlinea();
    m_lectura.strVistasLinea.resize(0);
    m_lectura.lngContLinea = 0;
}

void cImportSecuencial::cerrarRemesa()
{
    GrabarRemesas();
    m_lectura.strVistasRemesa.resize(0);
    m_lectura.lngContRemesa = 0;
}

// Saves what the new line shows to be complete. A record closes when one of its lines repeats,
// when the count reaches the template's lines of that kind, or when the kind changes. With one
// order line in the template, the first order line raises the count to 1; the second repeats,
// saves the first document and sets the count to 0; the third repeats again.
void cImportSecuencial::CompruebaUltimaLinea(const QString& strTipoLinea)
{
    const QString& anterior = m_lectura.strTipoAnterior;
    if (strTipoLinea == TipoLinea::Cabecera) {
        if (m_lectura.blnRepeCabecera || m_lectura.lngContCabecera == m_lngLineasCabecera) {
            cerrarPagador();
            m_lectura.blnRepeCabecera = false;
        } else {
            ++m_lectura.lngContCabecera;
        }
        if (m_lectura.lngContCabecera > m_lngLineasCabecera)
            cerrarPagador();
        // A change of kind ends the record before it. This runs before the new line's values are
        // handed out, so the document is saved without any of them.
        if (anterior == TipoLinea::Linea)
            cerrarLinea();
        else if (anterior == TipoLinea::Remesas)
            cerrarRemesa();
    } else if (strTipoLinea == TipoLinea::Linea) {
        if (m_lectura.blnRepeLinea || m_lectura.lngContLinea == m_lngLineasLinea)
            cerrarLinea();
        else
            ++m_lectura.lngContLinea;
        // The payer read just before is saved when the first order line arrives, thus ahead of the
        // document that line begins.
        if (anterior == TipoLinea::Cabecera)
            cerrarPagador();
        else if (anterior == TipoLinea::Remesas)
            cerrarRemesa();
    } else if (strTipoLinea == TipoLinea::Remesas) {
        if (m_lectura.blnRepeRemesa || m_lectura.lngContRemesa == m_lngLineasRemesa) {
            // The document goes first, so that it is stored in the batch it was read in and not in
            // the one beginning now.
            cerrarLinea();
            cerrarRemesa();
            m_lectura.blnRepeRemesa = false;
        } else {
            ++m_lectura.lngContRemesa;
        }
        if (m_lectura.lngContRemesa > m_lngLineasRemesa) {
            cerrarLinea();
            cerrarRemesa();
        }
        // For batch, order, order, batch, the first order line already closed the batch and
        // emptied its list, so the second batch line is no repetition. This is where the last
        // order is then saved, before the new batch's values arrive.
        if (anterior == TipoLinea::Linea)
            cerrarLinea();
        else if (anterior == TipoLinea::Cabecera)
            cerrarPagador();
    } else {
        // A line of no kind closes nothing. After a batch line it keeps the next order line from
        // saving the batch: the order saves it when it needs it, with what the lines between gave.
        // After an order line it leaves that kind, so that the next batch line closes the order
        // in its own batch.
        if (anterior == TipoLinea::Remesas)
            m_lectura.strTipoAnterior = strTipoLinea;
        return;
    }
    m_lectura.strTipoAnterior = strTipoLinea;
}

// ---------------------------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------------------------

cImportSecuencial::Ruta cImportSecuencial::ruta(const QString& strAsociacion)
{
    // "[3-Ordenes].Importe": the table between "[" and "]", the field after the first ".".
    Ruta r;
    const qsizetype p = strAsociacion.indexOf(u'.');
    if (p < 0)
        return r;
    // The lower bound of 0 matters when the point is at position 1: a length of -1 makes mid()
    // take all the rest, and the field's name would then be searched for a table.
    const QString tabla = strAsociacion.mid(1, qMax<qsizetype>(p - 2, 0)).toUpper();
    r.strCampo = strAsociacion.mid(p + 1);
    // "CUENTAS_BENEFICIARIO" is tested by itself because it does not contain "BENEFICIARIOS". The
    // payers' tables cannot be taken for orders further down, as "ORDENANTES" does not contain
    // "ORDENES".
    if (tabla.contains(QLatin1String("BENEFICIARIOS")) || tabla.contains(QLatin1String("CUENTAS_BENEFICIARIO"))) {
        r.destino = Destino::Beneficiario;
    } else if (tabla.contains(QLatin1String("ORDENANTES")) || tabla.contains(QLatin1String("CUENTAS_ORDENANTES"))) {
        r.destino = Destino::Ordenante;
    } else if (tabla.contains(QLatin1String("ORDENES"))) {
        r.destino = Destino::Orden;
    } else if (tabla.contains(QLatin1String("REMESAS"))) {
        r.destino = Destino::Remesa;
        r.blnTipoProducto = r.strCampo.compare(QLatin1String("TIPO_PRODUCTO"), Qt::CaseInsensitive) == 0;
    }
    return r;
}

// Works out the fields of a template line the first time it is met and keeps them by the line's
// name. m_rutasDatos points into these lists, so emptying m_campos also ends the routes of the
// line last read.
const QList<cImportSecuencial::CampoRuta>& cImportSecuencial::camposAsociados(const QString& strNbLinea)
{
    auto it = m_campos.find(strNbLinea);
    if (it == m_campos.end()) {
        QList<CampoRuta> campos;
        if (const QList<CampoPlantilla>* todos = m_plantilla.CamposDeLinea(strNbLinea)) {
            for (const CampoPlantilla& campo : *todos) {
                if (campo.strAsociacion.isEmpty())
                    continue;
                CampoRuta c;
                c.campo = campo;
                c.blnFecha = CortadorLineas::blnEsFecha(campo);
                c.ruta = ruta(campo.strAsociacion);
                if (const RegistroSecuencial* destino = registro(c.ruta.destino))
                    c.intNumero = destino->NumeroCampo(c.ruta.strCampo);
                // A field without a destination falls into the last case too, but it has no
                // record, so DarValoresConRegla hands it on before looking at this.
                c.registroRegla = c.ruta.destino == Destino::Remesa      ? LineasNulas::Registro::Remesa
                                  : c.ruta.destino == Destino::Ordenante ? LineasNulas::Registro::Ordenante
                                  : c.ruta.destino == Destino::Orden     ? LineasNulas::Registro::Orden
                                                                         : LineasNulas::Registro::Beneficiario;
                // A record that numbers no field compares its names in capitals.
                c.intCampoRegla = c.intNumero;
                if (c.intCampoRegla < 0) {
                    const QString strNombre = c.ruta.strCampo.toUpper();
                    // Names get numbers from 1000 as they appear: the first is 1000, a second name
                    // 1001, and the first one met again, in whatever case, gets 1000 back. The
                    // rule can then tell fields apart by number alone.
                    c.intCampoRegla = m_camposSinNumero.value(strNombre, 1000 + static_cast<qint32>(m_camposSinNumero.size()));
                    m_camposSinNumero.insert(strNombre, c.intCampoRegla);
                }
                // The position of the entry added on the next line; errorRegla uses it to name the
                // template line and the field in its message.
                c.intCampoPlantilla = static_cast<qint32>(m_camposPlantilla.size());
                m_camposPlantilla.emplace_back(strNbLinea, campo.strDescripcion + QStringLiteral(" (") + campo.strAsociacion + u')');
                campos.append(c);
            }
        }
        it = m_campos.insert(strNbLinea, campos);
    }
    return *it;
}

// Cuts the line into m_datos and m_rutasDatos, which run in step: the value at i goes by the route
// at i. Fields with no association are not among them, and the answer is how many there are, 0 for
// a line that gives nothing.
qint32 cImportSecuencial::ConseguirDatos(const QString& strNbLinea, const QString& strLineaFichero)
{
    m_datos.clear();
    m_rutasDatos.clear();
    m_strLineaDatos = strNbLinea;
    // A date field of a line of no kind that is blank in the file is blank: it gives nothing.
    const bool blnSinTipo = m_blnNulasConCampos && m_regla.blnLineaSinTipo();
    const QList<CampoRuta>& campos = camposAsociados(strNbLinea);
    for (const CampoRuta& c : campos) {
        const bool blnFecha = c.blnFecha
                              && !(blnSinTipo && vistaSinBlancos(m_cortador.Trozo(strLineaFichero, c.campo.lngDesde, c.campo.lngTamano)).isEmpty());
        m_datos.push_back(m_cortador.Campo(strLineaFichero, c.campo, blnFecha));
        m_rutasDatos.push_back(&c);
    }
    return static_cast<qint32>(m_datos.size());
}

QDate cImportSecuencial::CambiaFormato(const QString& strTipo, QString& strValor, const QString& strCampo)
{
    return m_cortador.Fecha(strTipo, strValor, strCampo);
}

// Called by the cutter for a date it cannot read, and gives the date to use instead. Only the
// FALTA and FEMISION fields take today's date and leave an incidence; the others get kFechaCero
// without a word. The number told is the batch count plus one: with a count of 0, "remesa nº 1".
QDate cImportSecuencial::fechaErronea(const QString& strCampo)
{
    const QString campo = strCampo.toUpper();
    const QString numero = QString::number(m_lectura.estado.mlngRemesasImp + 1);
    if (campo.contains(QLatin1String("FALTA"))) {
        AnadirIncidencia(QStringLiteral("Error en la remesa nº ") + numero
                         + QStringLiteral(" - Fecha de Alta errónea, actualizada con la del día"));
        return Clock::today();
    }
    if (campo.contains(QLatin1String("FEMISION"))) {
        AnadirIncidencia(QStringLiteral("Error en la remesa nº ") + numero
                         + QStringLiteral(" - Fecha de Emisión errónea, actualizada con la del día"));
        return Clock::today();
    }
    return CortadorLineas::kFechaCero;
}

// Null for a field without a destination and for a record the run was not given, so callers test
// it. The record stays owned by m_reg.
RegistroSecuencial* cImportSecuencial::registro(Destino destino) const
{
    switch (destino) {
    case Destino::Beneficiario: return m_reg.tBeneficiario.get();
    case Destino::Ordenante: return m_reg.tOrdenante.get();
    case Destino::Orden: return m_reg.tOrden.get();
    case Destino::Remesa: return m_reg.tRemesa.get();
    case Destino::Ninguno: break;
    }
    return nullptr;
}

void cImportSecuencial::GrabarDatos(qint32 lngDatos)
{
    lngDatos = qMin(lngDatos, static_cast<qint32>(m_datos.size()));
    if (m_blnNulasConCampos) {
        DarValoresConRegla(lngDatos);
        return;
    }
    for (qint32 i = 0; i < lngDatos; ++i)
        darValor(static_cast<std::size_t>(i));
}

// Hands one value to its record: by name when it counts as from a line of no kind, else by number
// where the record numbers the field, and by name where it does not.
void cImportSecuencial::darValor(std::size_t i, Procedencia procedencia)
{
    const QString& strValor = m_datos[i];
    const CampoRuta& c = *m_rutasDatos[i];
    const Ruta& r = c.ruta;
    // Kept outside the record as well, since documents are checked against it too. Emptying the
    // records does not clear it: it holds for the documents that follow until another value is
    // read, and a blank one replaces it.
    if (r.destino == Destino::Remesa && r.blnTipoProducto)
        m_lectura.strTipoProducto = strValor;
    RegistroSecuencial* destino = registro(r.destino);
    if (!destino)
        return;
    if (procedencia == Procedencia::SinTipo)
        destino->AnadirSinTipo(r.strCampo, strValor);
    else if (c.intNumero >= 0)
        destino->AnadirNumero(c.intNumero, strValor);
    else
        destino->Anadir(r.strCampo, strValor);
}

// What the rule must know of the moment: whether an order line has come since the last document
// was closed, and whether there is a batch id for the orders to go to.
LineasNulas::Situacion cImportSecuencial::situacionRegla() const
{
    LineasNulas::Situacion s;
    s.blnLineaDelDocumento = !m_lectura.strVistasLinea.isEmpty();
    s.blnRemesaGuardada = m_lectura.estado.mdblIdRemesa != 0;
    return s;
}

// Asks the rule about each value before handing it over. The values go one at a time, so when one
// stops the run, those before it on the same line are already in their records.
void cImportSecuencial::DarValoresConRegla(qint32 lngDatos)
{
    const Procedencia procedencia = m_regla.blnLineaSinTipo() ? Procedencia::SinTipo : Procedencia::Linea;
    for (std::size_t i = 0; i < std::size_t(lngDatos); ++i) {
        const CampoRuta& c = *m_rutasDatos[i];
        const RegistroSecuencial* destino = registro(c.ruta.destino);
        if (!destino) {
            darValor(i, procedencia);
            continue;
        }
        const QString& strValor = m_datos[i];
        LineasNulas::Valor valor;
        valor.registro = c.registroRegla;
        valor.intCampo = c.intCampoRegla;
        valor.intCampoPlantilla = c.intCampoPlantilla;
        valor.blnBlanco = vistaSinBlancos(strValor).isEmpty();
        // Asked only for a value that is not blank, because that is what the records' answer is
        // defined for. It must come before darValor: afterwards the record would compare the value
        // with itself.
        if (!valor.blnBlanco)
            valor.cambio = destino->QueCambiaria(c.ruta.strCampo, strValor, procedencia);
        // Asked before each value: a value may clear the batch the next orders go to.
        const LineasNulas::Situacion situacion = situacionRegla();
        const LineasNulas::Decision decision = m_regla.Decidir(situacion, valor);
        if (decision.parada != LineasNulas::Parada::Ninguna)
            throw errorRegla(decision.parada, i, valor);
        if (decision.accion == LineasNulas::Accion::Dejar)
            continue;
        darValor(i, decision.accion == LineasNulas::Accion::AnadirSinTipo ? Procedencia::SinTipo : Procedencia::Linea);
        // A different value of a line with a kind replaces the one held, or is dropped.
        const bool blnTomado = valor.cambio == Cambio::Otro
                               && destino->QueCambiaria(c.ruta.strCampo, strValor, Procedencia::Linea) == Cambio::Nada;
        m_regla.Dada(situacion, valor, blnTomado);
    }
}

// Gathers the names for the message of a stop: the line, field and value refused, and the earlier
// line they clash with. Which earlier line that is depends on the stop: where the value held came
// from, the batch closed, the payer saved or the line noted.
ParadaPrevista cImportSecuencial::errorRegla(LineasNulas::Parada parada, std::size_t i, const LineasNulas::Valor& valor) const
{
    // A number outside the list gives two empty names.
    const auto plantilla = [this](qint32 intCampo) {
        return intCampo >= 0 && std::size_t(intCampo) < m_camposPlantilla.size() ? m_camposPlantilla[std::size_t(intCampo)]
                                                                                  : std::pair<QString, QString>();
    };
    LineasNulas::Nombres n;
    n.strLinea = m_strLineaDatos;
    n.blnSinTipo = m_regla.blnLineaSinTipo();
    n.strCampo = plantilla(valor.intCampoPlantilla).second;
    n.strValor = m_datos[i].trimmed();
    n.registro = valor.registro;
    LineasNulas::LineaLeida otra;
    switch (parada) {
    case LineasNulas::Parada::CambiaValor:
        if (const std::optional<LineasNulas::Regla::Origen> origen = m_regla.origenDelValor(valor)) {
            otra.lngLinea = origen->lngLinea;
            n.blnOtraSinTipo = origen->blnSinTipo;
            n.strLineaOtra = plantilla(origen->intCampoPlantilla).first;
            n.strCampoOtro = plantilla(origen->intCampoPlantilla).second;
        }
        break;
    case LineasNulas::Parada::RemesaGuardada:
        otra = m_regla.remesaCerrada();
        n.blnDescartada = m_regla.blnRemesaDescartada() && m_lectura.estado.mdblIdRemesa == 0;
        break;
    case LineasNulas::Parada::OrdenanteGuardado: otra = m_regla.ordenanteGuardado(); break;
    case LineasNulas::Parada::SinLineaDeDocumento: otra = m_regla.nota(); break;
    case LineasNulas::Parada::Ninguna: break;
    }
    n.lngOtra = otra.lngLinea;
    if (otra.intLineaPlantilla >= 0 && otra.intLineaPlantilla < m_plantilla.lineas.size()) {
        n.strLineaOtra = m_plantilla.lineas.at(otra.intLineaPlantilla).strDescripcion;
        n.blnOtraSinTipo = tipoRegla(m_tiposLectura[std::size_t(otra.intLineaPlantilla)].strTipo) == LineasNulas::Tipo::SinTipo;
    }
    return errorOtroDocumento(QStringLiteral("cImportSecuencial.GrabarDatos"), m_lngNumeroLinea, LineasNulas::strMotivo(parada, n));
}

ParadaPrevista cImportSecuencial::errorOtroDocumento(const QString& strSource, qint64 lngLinea, const QString& strMotivo) const
{
    // The run's stop tells it in the incidences, with what was not done.
    return ParadaPrevista(ErrorNumber::ValueOfAnotherDocument, strSource,
                          QStringLiteral("No se puede importar la línea ") + QString::number(lngLinea)
                              + QStringLiteral(" del fichero: ") + strMotivo);
}

// ---------------------------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------------------------

bool cImportSecuencial::blnTipoProductoValido() const
{
    return blnTipoProductoAdmitido(m_opciones, m_lectura.strTipoProducto);
}

// Says which type was read and which were expected. With "T" for transfers and a blank cheque
// code, the ending is (transferencia: "T", cheque: sin código).
QString cImportSecuencial::strTipoProductoRechazado() const
{
    const auto codigo = [this](OpcionSecuencial op) {
        const QString c = m_opciones[op].trimmed();
        return c.isEmpty() ? QStringLiteral("sin código") : u'"' + c + u'"';
    };
    const QString esperados = QStringLiteral(" (transferencia: ") + codigo(OpTipoTransferencia)
                              + QStringLiteral(", cheque: ") + codigo(OpTipoCheque) + u')';
    const QString tipo = m_lectura.strTipoProducto.trimmed();
    if (tipo.isEmpty())
        return QStringLiteral("No se ha leído ningún tipo de producto y las opciones de la plantilla esperan uno") + esperados;
    return QStringLiteral("El tipo de producto \"") + tipo
           + QStringLiteral("\" no es ninguno de los de las opciones de la plantilla") + esperados;
}

void cImportSecuencial::vaciarPagador()
{
    if (m_reg.tOrdenante)
        m_reg.tOrdenante->Vaciar();
}

// Empties beneficiary and order together, as they make one document, and tells the rule that it is
// closed, whether it was saved, dropped or failed.
void cImportSecuencial::vaciarLinea()
{
    if (m_reg.tBeneficiario)
        m_reg.tBeneficiario->Vaciar();
    if (m_reg.tOrden)
        m_reg.tOrden->Vaciar();
    if (m_blnNulasConCampos)
        m_regla.Cerrado(LineasNulas::Registro::Orden, true);
}

// Clears the id of the batch record but leaves mdblIdRemesa, the batch that the following orders
// go to.
void cImportSecuencial::vaciarRemesa()
{
    if (m_reg.tRemesa)
        m_reg.tRemesa->Vaciar();
    m_lectura.estado.lngIdRemesaRegistro = 0;
}

// Saves the payer if it holds anything. The product type is not looked at here, so a payer is
// stored even where the documents after it are refused.
void cImportSecuencial::GrabarCabecera()
{
    RegistroSecuencial* ordenante = m_reg.tOrdenante.get();
    if (!ordenante || !ordenante->Relleno())
        return;
    Unidad([ordenante] {
        if (ordenante->Comprobar())
            ordenante->Grabar();
    });
    vaciarPagador();
    // Saved, or refused by its check: either way the payer took its values.
    if (m_blnNulasConCampos)
        m_regla.Cerrado(LineasNulas::Registro::Ordenante, true);
}

// Saves the batch record, or drops it with an incidence when the product type is not admitted. A
// batch that its own check refuses is not emptied: it still holds its data afterwards, and the
// rule is not told that it closed.
void cImportSecuencial::GrabarRemesas()
{
    RegistroSecuencial* remesa = m_reg.tRemesa.get();
    // A record that holds nothing is no batch, whatever the product type.
    if (!remesa || !remesa->Relleno())
        return;
    if (!blnTipoProductoValido()) {
        // Named as it would have been saved: a batch dropped has no number of the run.
        QString strNombre = remesa->strNombre();
        if (strNombre.isEmpty())
            strNombre = m_strRemesa.trimmed();
        AnadirIncidencia(QStringLiteral("Error en la remesa ") + strNombre + QStringLiteral(" - ") + strTipoProductoRechazado()
                         + QStringLiteral(": la remesa no se ha importado"));
        vaciarRemesa();
        if (m_blnNulasConCampos)
            m_regla.Cerrado(LineasNulas::Registro::Remesa, false);
        return;
    }
    // A batch of the same description may exist: the document may ask about it.
    const bool blnPuedePreguntar = true;
    Unidad([this, remesa] {
        if (!remesa->Comprobar())
            return;
        // An existing batch is looked for only while the run has none, and by the text of the
        // window's box, not by the description in the record. An id of 0 means none was found.
        if (m_lectura.estado.mdblIdRemesa == 0) {
            const qint32 id = m_buscarRemesa ? m_buscarRemesa(m_strRemesa.trimmed()) : 0;
            m_lectura.estado.mdblIdRemesa = id;
            m_lectura.estado.lngIdRemesaRegistro = id;
        }
        remesa->Grabar();
        vaciarRemesa();
    }, blnPuedePreguntar);
    if (m_blnNulasConCampos && !remesa->Relleno())
        m_regla.Cerrado(LineasNulas::Registro::Remesa, true);
}

// Makes sure the order has a batch to go to. When the lines gave none, the text of the window's
// box serves as its description; a record that already holds data is saved as it stands.
void cImportSecuencial::GrabarRemesaParaOrden()
{
    if (m_reg.tRemesa && !m_reg.tRemesa->Relleno())
        m_reg.tRemesa->Anadir(QStringLiteral("DESCRIPCION"), m_strRemesa);
    GrabarRemesas();
}

// Saves a document, beneficiary and order together, in one unit. It may be called with nothing
// pending, as happens when two closing conditions meet on one line: empty records return at once
// and count nothing.
void cImportSecuencial::Grabarlinea()
{
    RegistroSecuencial* orden = m_reg.tOrden.get();
    RegistroSecuencial* beneficiario = m_reg.tBeneficiario.get();
    // A record that holds nothing is no document, whatever the product type.
    if (!(orden && orden->Relleno()) && !(beneficiario && beneficiario->Relleno()))
        return;
    if (!blnTipoProductoValido()) {
        // The document dropped keeps its number, so that the next ones are numbered as read.
        ++m_lectura.estado.mlngDocumentos;
        AnadirIncidencia(QStringLiteral("Error en el documento nº ") + QString::number(m_lectura.estado.mlngDocumentos)
                         + QStringLiteral(" - ") + strTipoProductoRechazado() + QStringLiteral(": el documento no se ha importado"));
        vaciarLinea();
        return;
    }
    // The batch the order needs is saved first, as a document of its own: whatever becomes of
    // the order, the batch stays saved, with what the answer about an existing one did, and is
    // asked about once.
    if (orden && orden->blnNecesitaRemesa())
        GrabarRemesaParaOrden();
    try {
        // Captures no more than fits inside the function object: copying it allocates nothing.
        Unidad([this] {
            RegistroSecuencial* orden = m_reg.tOrden.get();
            RegistroSecuencial* beneficiario = m_reg.tBeneficiario.get();
            // Set afresh for each document, so an error in the one before does not mark this one.
            m_lectura.estado.mblnOrdenErronea = false;
            m_lectura.estado.intEstadoOrden = 1;
            // The beneficiary goes first, because its saving hands the order the ids that the
            // order is written with.
            if (beneficiario)
                beneficiario->Grabar();
            if (orden)
                orden->Grabar();
            // An erroneous order is still stored, so it counts twice: once among the errors and
            // once among the imported.
            if (m_lectura.estado.mblnOrdenErronea)
                ++m_lectura.estado.mlngOrdenesErr;
            ++m_lectura.estado.mlngOrdenesImp;
            ++m_lectura.estado.mlngDocumentos;
            ++m_lectura.estado.lngDocumentosGuardados;
        });
    } catch (const AppError& error) {
        // A failure of the group, a refusal of the file or a stop made on purpose is not this
        // document's: the run stops.
        if (!m_documentos.blnFalloDelDocumento(error))
            throw;
        // The document left nothing; the run goes on with the next one.
        m_sink.Avisar(error.description(), Msg::OkOnly | Msg::Exclamation, LoadResString(10057));
    }
    // Reached after a save and after a failure of this document alone, so the next one starts
    // empty. When the run stops, the exception leaves before this.
    vaciarLinea();
}

// ---------------------------------------------------------------------------------------------
// Documents
// ---------------------------------------------------------------------------------------------

QByteArray cImportSecuencial::copia(Copia contenido) const
{
    // Packed where the last copy was, which keeps the largest size met; the group keeps a copy
    // to the byte.
    m_bytesInstantanea.resize(0);
    if (contenido == Copia::Lectura) {
        empaquetado::anadirMiembros(m_bytesInstantanea, EstadoLectura::miembros(m_lectura));
        m_regla.Copiar(m_bytesInstantanea);
    } else {
        empaquetado::anadirMiembros(m_bytesInstantanea, EstadoSecuencial::miembros(m_lectura.estado));
    }
    for (const RegistroSecuencial* registro : {m_reg.tRemesa.get(), m_reg.tOrdenante.get(), m_reg.tOrden.get(), m_reg.tBeneficiario.get()})
        if (registro)
            registro->Copiar(m_bytesInstantanea);
    // Copies the bytes on purpose. Returning the buffer itself would share its memory, and the
    // next copy would have to allocate anew.
    return QByteArray(m_bytesInstantanea.constData(), m_bytesInstantanea.size());
}

// The mirror of copia: `origen` moves on through the block as each part reads its own bytes, so a
// change in the order of one method must be made in the other.
void cImportSecuencial::restaurar(const QByteArray& bloque, Copia contenido)
{
    const char* origen = bloque.constData();
    if (contenido == Copia::Lectura) {
        empaquetado::leerMiembros(origen, EstadoLectura::miembros(m_lectura));
        m_regla.Restaurar(origen);
    } else {
        empaquetado::leerMiembros(origen, EstadoSecuencial::miembros(m_lectura.estado));
    }
    for (RegistroSecuencial* registro : {m_reg.tRemesa.get(), m_reg.tOrdenante.get(), m_reg.tOrden.get(), m_reg.tBeneficiario.get()})
        if (registro)
            registro->Restaurar(origen);
}

void cImportSecuencial::Unidad(std::function<void()> cuerpo, bool blnPuedePreguntar)
{
    m_documentos.unidad(std::move(cuerpo), blnPuedePreguntar);
}

// Inside a document, the line joins that document's text. Outside one, it is queued behind the
// documents still waiting, so the incidences keep the order of the file.
void cImportSecuencial::AnadirIncidencia(const QString& strLinea)
{
    if (m_documentos.enDocumento()) {
        m_documentos.anadirTexto(kCrLf + strLinea);
        return;
    }
    // A line of the reading itself (a date) keeps its place among the lines of the documents
    // read before it, which wait for their commit.
    TrasConfirmar([this, texto = kCrLf + strLinea] { m_sink.AnadirIncidencia(texto); });
}

void cImportSecuencial::TrasConfirmar(std::function<void()> efecto)
{
    m_documentos.trasConfirmar(std::move(efecto));
}

QString cImportSecuencial::Filtrar(const QString& strTexto)
{
    return m_sink.FiltrarCaracteres(strTexto);
}

// Asks what to do with a batch that already exists, once per batch id; the group keeps the answer
// for the next time. During a reading the question goes through it, otherwise straight to the
// window.
QString cImportSecuencial::ElegirRemesaExistente(const RemesaExistente& remesa)
{
    return m_documentos.preguntarUnaVez(remesa.lngIdRemesa, [&] {
        const auto preguntar = [&] { return m_sink.ElegirRemesaExistente(remesa); };
        return m_lecturaEnCurso ? m_lecturaEnCurso->Preguntar(preguntar) : preguntar();
    });
}
