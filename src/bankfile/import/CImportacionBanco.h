#pragma once

#include "bankfile/export/FicheroBanco.h"
#include "bankfile/export/RegistrosPago.h"
#include "bankfile/import/ClavesLeidas.h"
#include "bankfile/import/FicheroIncidencias.h"
#include "bankfile/import/SinkImportacionBanco.h"
#include "beneficiaries/BeneficiarioImportRecord.h"
#include "beneficiaries/CatalogoPaises.h"
#include "core/LoteImportacion.h"
#include "core/RitmoRefresco.h"
#include "orders/HistoricoRecord.h"
#include "payers/OrdenanteRecord.h"
#include "platform/AppError.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>

// The import of a bank send file back into the database: payers, batches, beneficiaries with
// their accounts and orders, every problem a numbered incidence line in the window's incidence
// box, in the import log and in the incidence file beside the imported file.
//
// One object serves one run (every counter and key list starts empty). The engine reports to
// its window through SinkImportacionBanco and never shows a window itself, except for the
// message of the valid account types file, which COrdenantesCtrl shows.
//
// Each document (one order with its payer, batch, beneficiary, account and log lines) is written
// as one unit inside the group commit of the run: a run-time failure rolls back the document
// being saved alone, keeps every finished one, ends the run as usual (end line, incidence file,
// counters of what was committed) after the lines that tell why and how many documents it
// stored (strDetenida), and is then raised again to the caller. Any failure ends a run so, and
// reaches the caller as an AppError (one that is not the program's own becomes error 7 when
// memory ran out, else 51). A question about an existing batch closed without an answer stops
// the run so before that batch (ErrorNumber::ImportStopped).
//
// Memory does not follow the file: it is read line by line, and the incidence text goes to the
// window and to the incidence file as it comes (the file through a temporary file that takes its
// place at the end of the run).
class CImportacionBanco : public RegistrosPago
{
public:
    explicit CImportacionBanco(SinkImportacionBanco& sink);
    ~CImportacionBanco() override;
    CImportacionBanco(const CImportacionBanco&) = delete;
    CImportacionBanco& operator=(const CImportacionBanco&) = delete;

    // --- The run -------------------------------------------------------------------------------

    // Imports strFichero into batches named after strRemesa. True. A missing file gives the
    // message "Error al abrir los ficheros"; missing valid account types end the run before
    // anything is read (COrdenantesCtrl has told the user); both leave the counters at 0 and
    // write no incidence file. A file that cannot be watched or read to its end, or that changed
    // while it was first looked at (FicheroBanco::Abrir_Fichero), stops the run before anything
    // is read: told as any stop, and raised. A run-time failure is raised again after the run has
    // ended.
    bool Importacion_global(const QString& strFichero, const QString& strRemesa);

    // Reads the open file (LeerImportacion is called by Importacion_global, which prepares the
    // run; tests of the reader call it through there).
    void LeerImportacion(const QString& strFichero, const QString& strRemesa);

    // --- Beneficiaries only -------------------------------------------------------------------

    // Imports only the beneficiaries (with their accounts) that the orders of strFichero name;
    // payers, batches, orders and the import log are left alone. Each beneficiary is one unit of
    // the group commit. False, always. A missing file gives "Error al abrir los ficheros" and
    // zero counters; one refused at its first look stops the run before anything is read, as
    // Importacion_global does. A run-time failure keeps the beneficiaries saved before it, ends
    // the run as usual (its line, end line, incidence file, counters) and is raised again.
    bool Importacion_Benef(const QString& strFichero);
    // Reads the open file for Importacion_Benef.
    void LeerImportacion_benef(const QString& strFichero);

    // --- Checks and writers -------------------------------------------------------------------
    bool UpdateOrdenante();
    bool ComprobarTypeOrdenante();
    bool ComprobarNifOrdenante();
    static bool bComprobarSufijo(const QString& strsufijo);
    OrdenanteRecord ConstruirColOrdenante();

    qint32 GrabarRemesa();
    bool ComprobarTypeRemesa();

    void GrabarBeneficiario(bool blnImportBenef);
    bool ComprobarTypeBenef(bool blnImportBenef);
    bool ComprobarCuentaBenef(bool blnImportBenef);
    BeneficiarioImportRecord ConstruirColBeneficiario();
    BeneficiarioImportRecord& ModificarColBeneficiarioCuenta(BeneficiarioImportRecord& colBeneficiario);

    qint32 GrabarOrden();
    bool ComprobarTypeOrdenes();

    // --- Incidence lines and key lists --------------------------------------------------------
    // Appends the line of the code (1 to 49) to the pending lines; sets mintError to 0.
    void Rellena_strErrores(int intError, bool blnBenefImp = false);
    bool Buscar_Beneficiario(const QString& strIdBenef) const;
    bool Buscar_Ordenante(const QString& strIdOrdenante) const;
    // A beneficiary read again in the same file counts as repeated; a new one joins the keys read.
    void AnotarBeneficiarioLeido(const QString& strIdBenef);

    ContadoresImportacion contadores() const;
    // That the last run stopped before the end of its file, with how many records it had stored
    // ("La importación se ha detenido tras guardar 3 documentos: …"); empty when it did not stop.
    const QString& strDetenida() const { return m_strDetenida; }

    // Test seam: how often (ms) the window gets a moment to repaint (0: after every line).
    void setIntervaloRefresco(qint64 ms) { m_ritmoRefresco.setIntervalo(ms); }

    // --- Reading state beside the run state of the records ------------------------------------
    qint16 mintOrdenLog = 0;
    qint32 mlngRegistros = 0;
    qint32 mlngRegistrosPrevios = 0;
    qint32 mlngOrdenesRemesa = 0;

private:
    struct Catalogos;

    // Where the reading of the file stands between two documents, with what the run has changed
    // since it began (the documents' state, the counters, the lines and the keys read): what a
    // group read again goes back to. Each reading keeps its own variables beside it.
    struct LecturaGuardada
    {
        LectorLineas::Posicion posicion;
        ClavesLeidas::Marca benefLeidos;
        ClavesLeidas::Marca ordenantesLeidos;
        QByteArray estado; // instantanea()
        qint64 lngDocumentos = 0;
        qint32 lngRegistros = 0;
        qint32 lngRegistrosPrevios = 0;
        qint32 lngOrdenesRemesa = 0;
    };
    LecturaGuardada guardarLectura();
    void volverALectura(const LecturaGuardada& guardada);
    // The reading through the group commit of a reading whose own variables are `estado` (its
    // LecturaGuardada named lectura): a group undone puts them back with the run's.
    template <typename Estado>
    LecturaPorGrupos<Estado> lecturaPorGrupos(LoteImportacion& lote, Estado& estado)
    {
        return LecturaPorGrupos<Estado>(
            &lote,
            [this, &estado] {
                estado.lectura = guardarLectura();
                return estado;
            },
            [this, &estado](const Estado& inicio) {
                estado = inicio;
                volverALectura(inicio.lectura);
            });
    }

    void LeerLineas(const QString& strFichero, const QString& strRemesa, LoteImportacion& lote);
    // Deletes the archived copies of a batch overwritten, once the deletion of their entries is
    // committed; one that stays, or another file kept at its name, is named in the incidences.
    void BorrarCopiasHistorico(const QList<ArchivoRegistrado>& archivos);
    // The failure being handled, as the AppError that ends the run (see the class comment).
    static AppError ErrorDeEjecucion(const QString& strOrigen);
    // After a failure, the counters that documents change go back to what was committed: a
    // group whose commit failed left no row.
    void ContarSoloLoConfirmado();
    // The run stopped for `motivo`, its groups committed or rolled back: the counters show what was
    // stored, and the incidences (and, for an orders import, its log) tell why, and that it stopped
    // after storing so many documents (or beneficiaries).
    enum class Guardados { Documentos, Beneficiarios };
    void Detenida(const AppError& motivo, Guardados guardados);
    // Opens the file to import: false when it is not read. A missing file or a folder is told by
    // "Error al abrir los ficheros"; a file refused when it is opened or at its first look stops the
    // run before anything is read (`fallo`), told as any stop, with its incidence file.
    bool AbrirImportado(const QString& strFichero, Guardados guardados, std::optional<AppError>& fallo);
    void EstablecerContadores(const ContadoresImportacion& contadores);
    // The incidence text of a run: the start line in the box and in the incidence file beside
    // strFichero (left out when it cannot be made), every line as it comes, then the end line;
    // RellenaFicheroLog ends the text with CR LF and puts the file in place, whole or not at all.
    // While it is written, its folder is recorded, so that a run killed meanwhile leaves nothing
    // that the next start does not sweep (PrepararCarpetaIncidencias).
    void ComenzarIncidencias(const QString& strFichero);
    void TerminarIncidencias();
    void RellenaFicheroLog();
    void EscribirFicheroIncidencias(const QString& strTexto);
    void LeerLineasBenef(const QString& strFichero, LoteImportacion& lote);
    void GrabarBeneficiarioPendiente();
    void MostrarErroresPendientes();
    void GrabarDocumentoImportado(const QString& strRemesa, bool blnSaltarRemesa);
    // Runs a step that writes (a document, or pending lines written at once) as one unit of the
    // group commit: its group may be read again after a later failure, and the step runs again
    // from the state it began with; what it shows reaches the window once its rows are committed.
    // A step that may ask about an existing batch says so, and runs with a savepoint of its own.
    void Unidad(std::function<void()> cuerpo, bool blnPuedePreguntar = false);
    void InformarOrdenLog();
    void GrabarDocumento(const QString& strRemesa, bool blnSaltarRemesa);
    void GrabarLogImportacion(qint32 lngIdRemesa, qint32 lngIdOrden, const QString& strMensaje);
    // An incidence of the document's checks: its code becomes the last error and its line is
    // added. Error also makes the order erroneous (state 0); Aviso leaves it as it is.
    void Aviso(int intCodigo, bool blnBenefImp = false);
    void Error(int intCodigo, bool blnBenefImp = false);
    void InsertarLinea(qint32 lngIdRemesa, qint32 lngIdOrden, const QString& strMensaje);
    // The line in the import log alone, under the run's number (taken at its first line).
    void EscribirLineaLog(qint32 lngIdRemesa, qint32 lngIdOrden, const QString& strMensaje);
    void AnadirIncidencia(const QString& strTexto);
    QString Filtrar(const QString& strTexto);
    void ConstruirColRemesa(qint32& lngIdRemesa, QString& strDescripcion, QDate& fecFEmision);

    // What a document may change and the counters, in one block.
    QByteArray instantanea() const;
    void restaurar(const QByteArray& copia);
    template <class Motor>
    static auto EstadoDocumento(Motor& motor);
    using ParContador = std::pair<qint32 RegistrosPago::*, qint32 ContadoresImportacion::*>;
    static std::span<const ParContador> ParesContadores();
    void refrescar(qint64 lngCaracteres, qint64 lngTamano, bool blnForzar);

    // The catalogue reads of one run: read at the first need, kept for the run.
    Catalogos& catalogos();
    qint16 ObtenerTipoCuenta(const QString& strCodPais);
    bool blnExisteOficinaHV(const QString& strClaveOficina);

    SinkImportacionBanco& m_sink;
    FicheroBanco m_fichero;
    std::unique_ptr<Catalogos> m_catalogos;
    // The documents of the run inside its group commit.
    DocumentosImportacion m_documentos;
    ClavesLeidas mstrBenefLeidos;
    ClavesLeidas mstrOrdenantesLeidos;
    FicheroBanco m_ficheroIncidencias;
    // The record of the incidence file's folder while it is written (PrepararCarpetaIncidencias).
    qint64 m_lngCarpetaIncidencias = 0;
    // The counters as the last committed document left them.
    ContadoresImportacion m_contadoresConfirmados;
    bool m_blnOrdenLogDocumento = false;
    QDate m_fecLog;
    qint32 m_lngPosicionLog = 0;
    RitmoRefresco m_ritmoRefresco;
    QString m_strDetenida;
};
