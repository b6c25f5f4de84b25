#pragma once

#include "platform/AppError.h"
#include "platform/Database.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The writes of an import, grouped into transactions so that thousands of documents cost a few
// commits. A document (a record of a catalogue file; an order with its payer, beneficiary,
// account and log lines) is the unit of work: all its rows are kept, or none.
//
// A group is committed once it has run for 250 ms, at the end (terminar) and before a failure
// leaves (a failed document, the destructor), so that every finished document stays.
//
// A savepoint per document would make a failed document leave nothing, but on the encrypted
// file every page a savepoint covers is encrypted once more into its journal, which costs more
// than the writes. So a group runs without savepoints, and the writers' own transactions join
// the group. The group keeps nothing of its documents: the import reads it again from its file.
// At each point of its reading between two documents the import calls confirmarGrupoSiToca,
// which commits a group that has run its time and begins the next one there; the import keeps
// what it needs to read again from the point where the group began (LecturaPorGrupos keeps it
// and goes back to it). When a document fails, the group is rolled back with what it said and
// GrupoDeshecho is thrown; the import reads again from where the group began, and the documents
// it gives run with a savepoint each until the failing one has run again: the documents before
// it are written again and committed, the failing one leaves nothing, and its failure reaches
// the caller. Reading again must therefore give the same documents with the same rows; what
// they report (incidence lines, counters, flags), and what the reading reports while a group is
// open, goes to alConfirmar(), which holds it until the group is committed, so that a group read
// again reports everything once and in order.
//
// A document that asks the user (the existing-batch question) runs with a savepoint of its own,
// inside its group. Its answer may stop the run (none given, or the data file changed meanwhile),
// and then the import may no longer read its file again: the savepoint takes back what the
// document wrote, and the group commits the documents finished before it, as at any stop.
//
// A failure of the group itself is the run's, never a document's: its transaction could not begin
// or commit, or the database file refused a change (a second name, a move). The group is rolled
// back, nothing more is written, and FalloDelGrupo leaves whatever document was running, so that
// no document counts it as its own failure and the import stops at once. The group remembers that
// it failed (fallido), which a copy of the error into an AppError or a wrapper (withSource)
// cannot lose as it loses the type.
class FalloDelGrupo : public AppError
{
public:
    explicit FalloDelGrupo(const AppError& error)
        : AppError(error)
    {
    }
};

class LoteImportacion
{
public:
    enum class Modo {
        Repeticion,            // groups without savepoints, read again after a failure
        SavepointPorDocumento, // a savepoint per document; only for comparisons
    };

    // Thrown when a document fails in a group without savepoints: the group has been rolled back
    // with its effects, and the import reads again from where the group began.
    struct GrupoDeshecho
    {
    };

    explicit LoteImportacion(platform::Database& db);
    // Commits what the finished documents wrote and reports their effects; when even that fails
    // the group is rolled back, and the failure that stopped the import is the one reported.
    // Never throws.
    ~LoteImportacion();
    LoteImportacion(const LoteImportacion&) = delete;
    LoteImportacion& operator=(const LoteImportacion&) = delete;

    using Documento = std::function<void()>;
    // Runs one document. In a group without savepoints, a failure throws GrupoDeshecho, the whole
    // group rolled back. With a savepoint, when it throws, the documents finished before it are
    // committed with their effects, it leaves no row (its own effects are reported, as they would
    // be without the reading again), and what it threw is thrown again. A failure of the group
    // (see FalloDelGrupo), also one the document met, throws FalloDelGrupo. `blnPropio`: the
    // document runs with a savepoint of its own, also inside a group that has none (one that may
    // ask the user).
    void documento(Documento escribir, bool blnPropio = false);
    // The running document is about to ask the user. One that runs inside a group without a
    // savepoint of its own (it was not said to ask) leaves here, before anything is asked: its
    // group is rolled back (GrupoDeshecho), and read again with a savepoint per document up to
    // it, which then asks.
    void antesDePreguntar() const;
    // An effect of the running document, or of the reading: inside a document or while a group
    // is open, at the group's commit, so that reading the group again does not tell it twice;
    // otherwise at once.
    void alConfirmar(std::function<void()> efecto);
    // Commits. Throws FalloDelGrupo when the commit fails.
    void terminar();

    // A point of the reading, between two of its documents. Commits the open group when it has
    // run its time (or holds its documents), and begins the next one here; the first group, and
    // the first after a group read again, begin at once. True when a group begins here: the
    // import keeps what it needs to read again from this point (the last such point is where it
    // goes back to on GrupoDeshecho). Throws what the commit throws.
    bool confirmarGrupoSiToca();
    // The document about to run runs with a savepoint of its own (and so needs a copy of the
    // state it begins with, to leave that state if it fails), whether or not documento is told so.
    bool conSavepoint() const;
    // The documents of a group undone are being read again: a reading gives them as it gave
    // them before (a Cancel waits until they have run).
    bool releyendo() const { return m_lngPorReleer > 0; }

    // The groups committed so far.
    qint64 confirmaciones() const { return m_lngConfirmaciones; }
    // The group failed (FalloDelGrupo): the run stops.
    bool fallido() const { return m_blnFallido; }

    // Seams for measurements and tests: the scheme of the groups built from now on, the most
    // documents a group holds (0: no limit but the time), and what runs when a group has been
    // rolled back to be read again (none: nothing).
    static void setModo(Modo modo);
    static void setDocumentosPorGrupo(int documentos);
    static void setAlDeshacerGrupo(std::function<void()> accion);

private:
    // Runs a document inside the group, its writers' transactions joined to it; false when it
    // failed (the group then holds part of it).
    bool ejecutarEnGrupo(const Documento& doc);
    void ejecutarConSavepoint(const Documento& doc);
    // Commits the group and reports its effects; a commit that fails throws FalloDelGrupo.
    void confirmar();
    // confirmar() when a failure is already on its way out: never throws.
    void confirmarTrasFallo();
    // Begins a group; FalloDelGrupo when it cannot.
    void abrir();
    // Rolls the group back, drops what it held, and throws the failure as the run's.
    [[noreturn]] void fallarGrupo(const AppError& error);
    // The group was rolled back to be read again.
    static void deshecho();

    platform::Database& m_db;
    Modo m_modo;
    // After GrupoDeshecho: the documents of the undone group not yet run again. Until they have,
    // no group begins; reading again must give the same documents, or the run would end as one
    // group.
    qint64 m_lngPorReleer = 0;
    // The open group began at a point the import can read again from. Until one does (after
    // GrupoDeshecho, or a failure told), every document has a savepoint.
    bool m_blnConInicio = false;
    std::size_t m_lngDocumentosGrupo = 0;
    std::size_t m_lngDocumentosAlMirarReloj = 0;
    std::unique_ptr<platform::Transaction> m_tx;
    QElapsedTimer m_reloj;
    std::vector<std::function<void()>> m_efectos;
    bool m_enDocumento = false;
    bool m_enSavepoint = false; // the running document has a savepoint of its own
    qint64 m_lngConfirmaciones = 0;
    bool m_blnFallido = false;
};

// The reading of an import through its group commit: between two of its documents the reading
// calls confirmarGrupoSiToca, which may commit the open group and begin the next one there; then
// guardar keeps what reading again from there needs (where the reader stands, what the reading
// and its documents have changed). When a failure undoes the group, volver puts back the last
// state kept and the reading goes on from there. Estado is that value. Without a group commit,
// nothing is kept and nothing is read again.
template <typename Estado>
class LecturaPorGrupos
{
public:
    LecturaPorGrupos(LoteImportacion* lote, std::function<Estado()> guardar, std::function<void(const Estado&)> volver)
        : m_lote(lote)
        , m_guardar(std::move(guardar))
        , m_volver(std::move(volver))
    {
    }

    // Between two documents of the reading: LoteImportacion::confirmarGrupoSiToca, and the
    // reading's state kept where a group begins. Throws what the commit throws.
    void confirmarGrupoSiToca()
    {
        if (m_lote && m_lote->confirmarGrupoSiToca())
            m_inicio = m_guardar();
    }
    // Runs leer, which reads from where the reading stands to its end (calling
    // confirmarGrupoSiToca() between documents), again from where the group began after each
    // GrupoDeshecho, until it ends without one. What else leer or volver throws goes on.
    template <typename Leer>
    void leer(Leer&& leer)
    {
        for (bool blnReleer = false;;) {
            try {
                if (std::exchange(blnReleer, false))
                    m_volver(m_inicio);
                leer();
                return;
            } catch (const LoteImportacion::GrupoDeshecho&) {
                blnReleer = true;
            }
        }
    }
    bool releyendo() const { return m_lote && m_lote->releyendo(); }

private:
    LoteImportacion* m_lote;
    std::function<Estado()> m_guardar;
    std::function<void(const Estado&)> m_volver;
    Estado m_inicio{};
};

// The documents of one import run inside its group commit, as an import engine gives them: each
// runs from the state it began with, however often its group runs it again; what it tells the
// window waits for its commit; a question it asks is asked once, under a savepoint of its own.
class DocumentosImportacion
{
public:
    // Copies the state a document may change, packed in one block; and puts such a copy back.
    // A document needs one only when it runs with a savepoint: when it fails, it leaves the
    // state it began with. A document failing in a group undoes the group, and the import reads
    // the group again from the state it kept where the group began.
    using Instantanea = std::function<QByteArray()>;
    using Restaurar = std::function<void(const QByteArray&)>;
    // Takes the text of a committed document to the window (never empty).
    using Entregar = std::function<void(const QString&)>;
    DocumentosImportacion(Instantanea instantanea, Restaurar restaurar, Entregar entregar);

    // The group commit of the running import; nullptr between runs, when documents just run.
    void setLote(LoteImportacion* lote);
    LoteImportacion* lote() const { return m_lote; }
    bool enDocumento() const { return m_blnEnDocumento; }

    // Runs cuerpo as one document of the group; inside a document, or without a group, it just
    // runs. A document that fails leaves the state it began with, and its failure goes on.
    // `blnPuedePreguntar`: the document may ask the user (preguntarUnaVez), so it runs with a
    // savepoint of its own (see LoteImportacion).
    void unidad(std::function<void()> cuerpo, bool blnPuedePreguntar = false);
    // Text of the running document, handed to Entregar once its rows are committed.
    void anadirTexto(const QString& texto);
    // Inside a document: after its commit, behind its text. Outside one: as alConfirmar says
    // (at once without a group).
    void trasConfirmar(std::function<void()> efecto);
    // The answer of the running document's question about lngAsunto (the record it asks about,
    // a batch's id): asked at its first run, kept for the others. A document that, run again,
    // asks about another record is asked again: an answer never goes to a record it was not
    // given about. A document not said to ask (unidad) is read again first, with a savepoint of
    // its own (LoteImportacion::antesDePreguntar).
    QString preguntarUnaVez(qint64 lngAsunto, const std::function<QString()>& preguntar);
    // The documents given so far. An import that reads a group again goes back to the number it
    // had where the group began: the documents read again get the numbers, and so the answers,
    // they had.
    qint64 documentosDados() const { return m_lngUnidades; }
    void volverADocumentos(qint64 lngDocumentos) { m_lngUnidades = lngDocumentos; }
    // An import stopped by FalloDelGrupo: puts back the state its last committed group left, so
    // that it tells only what was stored.
    void volverALoConfirmado();
    // Whether a failure that left unidad is the document's own, so that the import may go on with
    // the next: not a failure of the group, a refusal of the database file or a stop made on
    // purpose (ParadaPrevista). Told by the group's state and the error's number, which every copy
    // and wrapper of the error keeps, where its type may be lost.
    bool blnFalloDelDocumento(const AppError& error) const;

private:
    Instantanea m_instantanea;
    Restaurar m_restaurar;
    Entregar m_entregar;
    LoteImportacion* m_lote = nullptr;
    bool m_blnEnDocumento = false;
    QString m_strTextoDocumento;
    std::vector<std::function<void()>> m_efectosDocumento;
    qint64 m_lngUnidades = 0;
    qint64 m_lngUnidadActual = 0;
    QHash<std::pair<qint64, qint64>, QString> m_respuestas; // by document and record asked about
    // The state between documents once the last group seen committed, and that group's number.
    QByteArray m_confirmado;
    qint64 m_lngConfirmacionesVistas = 0;
};
