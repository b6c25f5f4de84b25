#pragma once

#include "core/LoteImportacion.h"
#include "core/ParadaImportacion.h"
#include "platform/LectorLineas.h"
#include "seqimport/CortadorLineas.h"
#include "seqimport/LineasNulas.h"
#include "seqimport/LecturaSecuencial.h"
#include "seqimport/PlantillaSecuencial.h"
#include "seqimport/RegistroSecuencial.h"
#include "seqimport/SinkImportSecuencial.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

// The run state that the engine shares with its records: what a document changes, kept as one
// value so that a document run again after a failure of its group starts from where it began.
struct EstadoSecuencial
{
    qint32 mlngRemesasImp = -1; // batches saved, one less while the run reads
    qint32 mlngRemesasErr = 0;
    qint32 mlngOrdenantesImp = 0;
    qint32 mlngOrdenantesErr = 0;
    qint32 mlngBenefImp = 0;
    qint32 mlngBenefErr = 0;
    qint32 mlngOrdenesImp = 0;
    qint32 mlngOrdenesErr = 0;
    qint32 mlngDocumentos = 0;       // line records saved or dropped; numbers the order incidence lines
    qint32 lngDocumentosGuardados = 0; // line records whose rows were written
    bool mblnOrdenErronea = false;   // the order being saved is stored erroneous
    qint16 intEstadoOrden = 1;       // tOrden.Estado: 1 valid, 0 erroneous (stored as 3)
    qint32 mdblIdRemesa = 0;         // the batch of the next orders; 0 while none is known
    qint32 lngIdRemesaRegistro = 0;  // the batch record's IdRemesa, as the engine looked it up
    QString mintOpcRemImport;        // the existing-batch choice for the batch being saved
    QDate fecEmisionRun;             // the first issue date read in the run

    // Every member, for the packed copy a document starts from (a member left out here is lost
    // when a document is run again or a group read again).
    template <typename TSelf>
    static auto miembros(TSelf& e)
    {
        return std::tie(e.mlngRemesasImp, e.mlngRemesasErr, e.mlngOrdenantesImp, e.mlngOrdenantesErr, e.mlngBenefImp,
                        e.mlngBenefErr, e.mlngOrdenesImp, e.mlngOrdenesErr, e.mlngDocumentos, e.lngDocumentosGuardados,
                        e.mblnOrdenErronea, e.intEstadoOrden, e.mdblIdRemesa, e.lngIdRemesaRegistro, e.mintOpcRemImport,
                        e.fecEmisionRun);
    }
    bool operator==(const EstadoSecuencial&) const = default;
};

// The sequential import: reads a fixed-position data file through a template, recognises each
// line by its keys, groups the lines into batch, payer and order records, cuts their fields,
// and hands them to the records, which check and save themselves. Everything the user learns
// goes to the window through the sink.
//
// One object serves one run. Each saved record is a document of the run's group commit: a line
// record (beneficiary and order) whose save fails is rolled back alone, reported in a box titled
// "Mantenimiento de Documentos", and the run goes on, unless the failure is a stop made on purpose
// (ParadaPrevista); the batch an order needs is saved before it, as a document of its own, so it
// stays saved whatever becomes of the order. A batch or payer whose save fails stops the run, and the error reaches the caller once the finished
// documents are committed and the incidence file is written. A Cancel drops the pending payer
// and line record. The data file is read by LecturaSecuencial, which reaches the engine only as
// its MotorLectura: it reads a group in which a document fails again from the line where it
// began, and stops the run when the data file changes while it is imported. A stop has two
// halves: the reading's ends the writing (LecturaSecuencial::DetenerEscritura), the engine's
// tells it (InformarParada); the run then writes the incidence file, and the window shows the
// stop (MostrarParadaImportacion).
class cImportSecuencial : private MotorLectura
{
public:
    cImportSecuencial(SinkImportSecuencial& sink, FabricaRegistros fabrica);
    ~cImportSecuencial() override;
    cImportSecuencial(const cImportSecuencial&) = delete;
    cImportSecuencial& operator=(const cImportSecuencial&) = delete;

    // The run. A missing data file or template gives "Error al abrir los ficheros"; missing valid
    // account types end it before anything is read; an options file that cannot be read is told
    // and the run goes on without options; a data file that cannot be opened or read (AppError 57
    // naming it, with the system's reason), a malformed template (checked before any data
    // line), a failed batch or payer save, or a data file that changed while it was imported
    // throws AppError after the incidence file is written. A data file in UTF-8 is told before
    // anything is read (LecturaSecuencial::ElegirCodificacion). A batch or a
    // document whose product type the options do not admit is dropped with a numbered incidence
    // line; the lines that no template line recognised are counted in one line at the end; a run
    // that stored nothing ends with its closing message.
    void ImportacionSecuencial(const QString& strPlantilla, const QString& strFichero, const QString& strFicheroOpciones);
    // What the last run's stop said was not stored, after why it stopped: "La importación se ha
    // detenido sin guardar ningún documento." of a data file that could not be opened or was
    // stopped at its first look, strImportacionDetenida() of any other.
    const QString& strDetenida() const { return m_strDetenida; }

    // --- Pieces of the run, each as the run uses it -------------------------------------------
    // Takes the template's lines and checks the options against it (AppError 13 naming the entry).
    void CargarLineasPlantilla(const PlantillaSecuencial& plantilla);
    // The description of the first template line whose keys match; "" when none.
    QString ReconocerLinea(const QString& strLineaFichero);
    // Places a recognised line of kind k and description d: closes the records it completes. A
    // line stored with no kind that was a batch or payer line (blnRenombrada) begins its record
    // whatever came before, as a repeated line does.
    void ColocarLinea(const QString& strTipo, const QString& strDescripcion, bool blnRenombrada = false);
    void CompruebaUltimaLinea(const QString& strTipoLinea);
    // Cuts the associated fields of the line into mstrDatos; their number.
    qint32 ConseguirDatos(const QString& strNbLinea, const QString& strLineaFichero);
    // Hands the first lngDatos rows of mstrDatos to their records. In a template whose lines of
    // no kind have fields, every value is handed by the rule of LineasNulas: where it would change
    // what such a line gave a field, or such a line's value would change what another gave, or
    // would reach a batch or payer already saved, the run stops before that document is stored,
    // with ParadaPrevista ErrorNumber::ValueOfAnotherDocument naming the lines, the field and
    // what to change.
    void GrabarDatos(qint32 lngDatos);
    void GrabarCabecera();
    void GrabarRemesas();
    void Grabarlinea();
    // The batch that an order needs before it knows its id: a batch record holding nothing takes
    // the window's batch name; then GrabarRemesas. Grabarlinea saves it before the order's
    // document, as a document of its own: the batch stays saved, and is asked about once,
    // whatever becomes of the order.
    void GrabarRemesaParaOrden();
    // The value converted by its date type; strValor comes back trimmed. A value that is no date
    // of its type is today's date for an issue or registration date of the batch, with an
    // incidence line, and the zero date for any other field.
    QDate CambiaFormato(const QString& strTipo, QString& strValor, const QString& strCampo);
    void RellenaDatosImportacion();
    // The counters as the run ends, its batch count completed.
    void MostrarContadoresFinales();
    // The kind of the last recognised line.
    const QString& mstrTipoActual() const { return m_lectura.strTipoActual; }
    // The values of the line last cut, in the template's order of its associated fields.
    const std::vector<QString>& mstrDatos() const { return m_datos; }

    // --- For the records -----------------------------------------------------------------------
    EstadoSecuencial& estado() { return m_lectura.estado; }
    const OpcionesSecuencial& mstrOpciones() const { return m_opciones; }
    const QString& mstrCuentasValidas() const { return m_strCuentasValidas; }
    // The batch name typed in the window, read at the start of the run.
    const QString& strRemesaVentana() const { return m_strRemesa; }
    // The product type of the batch as last read ("TIPO_PRODUCTO"); emptying the batch keeps it.
    const QString& strTipoProducto() const { return m_lectura.strTipoProducto; }
    // Appends CR LF and the line to the incidence box, in the order of the data file: inside a
    // document once it is kept, outside one after the lines of the documents before it.
    void AnadirIncidencia(const QString& strLinea) override;
    // The text passed through the window's character filter.
    QString Filtrar(const QString& strTexto);
    // Asks the existing-batch question once per document and batch, even when the document runs
    // again. Its answer is given only while the data file is still the one the run first looked
    // at (LecturaSecuencial::Preguntar): a changed file stops the run before the answer acts.
    QString ElegirRemesaExistente(const RemesaExistente& remesa);
    // Runs an action after the rows of the running document are committed; outside one, at the
    // commit of the open group (at once when none is open).
    void TrasConfirmar(std::function<void()> efecto);
    SinkImportSecuencial& sink() override { return m_sink; }

    // Test seams: the records' batch look-up by name (default: the database's); how often (ms)
    // the window gets its events handled (0: after every line); a step run before every block of
    // the data file is read (with where the block begins) and before a group is read again.
    void setBuscarRemesa(std::function<qint32(const QString&)> buscar) { m_buscarRemesa = std::move(buscar); }
    void setIntervaloRefresco(qint64 ms) { m_ajustesLectura.lngIntervaloRefresco = ms; }
    void setAntesDeBloque(std::function<void(qint64)> antes) { m_ajustesLectura.antesDeBloque = std::move(antes); }
    void setAntesDeReleer(std::function<void()> antes) { m_ajustesLectura.antesDeReleer = std::move(antes); }
    void setRegistros(RegistrosSecuencial registros);

private:
    // --- What the reading of the run's data file reaches (MotorLectura) ----------------------
    // The database of the run's records.
    platform::Database* db() const override { return m_reg.db; }
    DocumentosImportacion& documentos() override { return m_documentos; }
    // Every key and field of the template lies within these characters.
    qsizetype alcance() const override { return m_lngAlcance; }
    // Reads one data line (its characters as far as the template reaches): recognises it, places
    // it and hands its fields to the records. False when no template line recognised it (a line
    // recognised by a template line without a description is skipped on purpose). A line with
    // characters outside the BMP says so: each of them takes one position of the template.
    // lngNumeroLinea, from 1, names the line where the run stops on it.
    bool LeerLinea(const QString& strLineaFichero, qint64 lngNumeroLinea, bool blnFueraDelBmp) override;
    // The pending order and payer are saved, or, when the run was cancelled or stopped, dropped
    // (a pending batch is never saved here).
    void TerminarLectura(bool blnGuardarPendientes) override;
    // The reading's state (EstadoLectura) and the four records.
    QByteArray copiaLectura() const override { return copia(Copia::Lectura); }
    void restaurarLectura(const QByteArray& bloque) override { restaurar(bloque, Copia::Lectura); }
    qint64 lngDocumentosGuardados() const override { return m_lectura.estado.lngDocumentosGuardados; }
    // Once what the run stored is committed and its state is what was stored: the incidence box
    // tells why the run stopped and that nothing more was stored (or, `blnSinLeer`, that nothing
    // was), and the counters show what was.
    void InformarParada(const AppError& parada, bool blnSinLeer) override;

    // What a copy of the engine's state holds: a document's (the run state and the four records,
    // all a document changes), or the reading's (EstadoLectura, the rule of the lines of no kind
    // and the four records).
    enum class Copia { Documento, Lectura };
    QByteArray copia(Copia contenido) const;
    void restaurar(const QByteArray& bloque, Copia contenido);

    // One document of the run (DocumentosImportacion::unidad): one that may ask about an existing
    // batch says so, and runs with a savepoint of its own.
    void Unidad(std::function<void()> cuerpo, bool blnPuedePreguntar = false);
    bool blnTipoProductoValido() const;
    // Why the product type read keeps a record out: the type (or that none was read) and the
    // codes of the options.
    QString strTipoProductoRechazado() const;
    void vaciarPagador();
    void vaciarLinea();
    void vaciarRemesa();
    // The records a line closes: the payer, the order with its beneficiary, the batch (their
    // lists of lines seen emptied with them).
    void cerrarPagador();
    void cerrarLinea();
    void cerrarRemesa();
    // Writes the run's incidences to the incidence file of the data file strFichero.
    void RellenaFicheroLog(const QString& strFichero);
    // What a date field that is no date of its type becomes (see CambiaFormato).
    QDate fechaErronea(const QString& strCampo);
    // The template line whose keys match first; null when none.
    const LineaPlantilla* lineaQueCoincide(const QString& strLineaFichero) const;
    // Where a field goes, decided once per association.
    enum class Destino { Ninguno, Remesa, Ordenante, Orden, Beneficiario };
    struct Ruta
    {
        Destino destino = Destino::Ninguno;
        QString strCampo;
        bool blnTipoProducto = false;
    };
    struct CampoRuta
    {
        CampoPlantilla campo;
        bool blnFecha = false;
        Ruta ruta;
        int intNumero = -1; // the field's number in its record (RegistroSecuencial::NumeroCampo)
        // For the rule of the lines of no kind: the field of its record (one number whatever line
        // gives it), and the template's field (numbered in the run, for the words of a stop).
        LineasNulas::Registro registroRegla = LineasNulas::Registro::Orden;
        qint32 intCampoRegla = 0;
        qint32 intCampoPlantilla = 0;
    };
    static Ruta ruta(const QString& strAsociacion);
    // Hands the value of row i of mstrDatos to its record, from where it comes.
    void darValor(std::size_t i, Procedencia procedencia = Procedencia::Linea);
    // The values of the line handed by the rule of the lines of no kind (LineasNulas).
    void DarValoresConRegla(qint32 lngDatos);
    LineasNulas::Situacion situacionRegla() const;
    // The stop the rule decided at row i of mstrDatos: the lines, the field and why.
    ParadaPrevista errorRegla(LineasNulas::Parada parada, std::size_t i, const LineasNulas::Valor& valor) const;
    // The stop for a value of another document: the line of the file, and why.
    ParadaPrevista errorOtroDocumento(const QString& strSource, qint64 lngLinea, const QString& strMotivo) const;
    RegistroSecuencial* registro(Destino destino) const;
    const QList<CampoRuta>& camposAsociados(const QString& strNbLinea);
    // How the import takes each line of the template: its kind, which for a line stored with no
    // kind that gives a batch's description or a payer's key is that of the line it was.
    struct TipoLectura
    {
        QString strTipo;
        bool blnRenombrada = false;
    };
    TipoLectura tipoLectura(const LineaPlantilla& linea);
    static LineasNulas::Tipo tipoRegla(const QString& strTipo);

    SinkImportSecuencial& m_sink;
    FabricaRegistros m_fabrica;
    RegistrosSecuencial m_reg;
    OpcionesSecuencial m_opciones;
    QString m_strCuentasValidas;
    QString m_strRemesa;
    QString m_strDetenida = strImportacionDetenida();
    PlantillaSecuencial m_plantilla;
    CortadorLineas m_cortador;
    QHash<QString, QList<CampoRuta>> m_campos;
    mutable QByteArray m_bytesInstantanea;
    std::vector<const CampoRuta*> m_rutasDatos;
    QString m_strLineaDatos; // the template line of the values last cut
    qint64 m_lngNumeroLinea = 0; // the data line being read, from 1
    std::vector<TipoLectura> m_tiposLectura; // by template line
    // A line of no kind has associated fields: every value goes through the rule.
    bool m_blnNulasConCampos = false;
    LineasNulas::Regla m_regla;
    // The template's fields by the number the run gives them (CampoRuta::intCampoPlantilla): their
    // line and their name as the designer shows them; and the fields of records that give their
    // fields no number, numbered for the rule by name.
    std::vector<std::pair<QString, QString>> m_camposPlantilla;
    QHash<QString, qint32> m_camposSinNumero;
    qint32 m_lngLineasCabecera = 0;
    qint32 m_lngLineasLinea = 0;
    qint32 m_lngLineasRemesa = 0;
    qsizetype m_lngAlcance = 1;
    // Everything the reading of the lines changes, besides the records: what a group read again
    // puts back as it was where the group began. A value the reading changes that miembros does
    // not list makes a group read again start from a wrong state.
    struct EstadoLectura
    {
        EstadoSecuencial estado; // all a document changes, besides the records
        // How the lines read so far group into records: the kind of the last line and of the
        // last one of a kind that closes records, and the lines each record has seen, by name
        // and by number.
        QString strTipoActual;
        QString strTipoAnterior; // "Remesas", "Cabecera", "Linea", or "Nula" after a batch line
        QString strVistasCabecera;
        QString strVistasLinea;
        QString strVistasRemesa;
        qint32 lngContCabecera = 0;
        qint32 lngContLinea = 0;
        qint32 lngContRemesa = 0;
        bool blnRepeCabecera = false;
        bool blnRepeLinea = false;
        bool blnRepeRemesa = false;
        // The product type of the batch as last read ("TIPO_PRODUCTO"); emptying the batch keeps it.
        QString strTipoProducto;

        template <typename TSelf>
        static auto miembros(TSelf& l)
        {
            return std::tuple_cat(EstadoSecuencial::miembros(l.estado),
                                  std::tie(l.strTipoActual, l.strTipoAnterior, l.strVistasCabecera, l.strVistasLinea,
                                           l.strVistasRemesa, l.lngContCabecera, l.lngContLinea, l.lngContRemesa,
                                           l.blnRepeCabecera, l.blnRepeLinea, l.blnRepeRemesa, l.strTipoProducto));
        }
    };
    EstadoLectura m_lectura;
    std::vector<QString> m_datos;

    DocumentosImportacion m_documentos;
    std::function<qint32(const QString&)> m_buscarRemesa;
    LecturaSecuencial::Ajustes m_ajustesLectura;
    LecturaSecuencial* m_lecturaEnCurso = nullptr; // the reading of the run under way
};
