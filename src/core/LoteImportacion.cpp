#include "core/LoteImportacion.h"

#include "core/ParadaImportacion.h"
#include "platform/AppError.h"
#include "platform/DatabaseErrors.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr qint64 kMilisegundosPorGrupo = 250;

// A document about to ask inside a group without a savepoint of its own: it leaves the group,
// which takes it as its failure and is read again.
struct PreguntaEnGrupo
{
};

LoteImportacion::Modo s_modo = LoteImportacion::Modo::Repeticion;
int s_documentosPorGrupo = 0;
std::function<void()> s_alDeshacerGrupo;

} // namespace

void LoteImportacion::setModo(Modo modo)
{
    s_modo = modo;
}

void LoteImportacion::setDocumentosPorGrupo(int documentos)
{
    s_documentosPorGrupo = documentos;
}

void LoteImportacion::setAlDeshacerGrupo(std::function<void()> accion)
{
    s_alDeshacerGrupo = std::move(accion);
}

void LoteImportacion::deshecho()
{
    if (s_alDeshacerGrupo)
        s_alDeshacerGrupo();
}

LoteImportacion::LoteImportacion(platform::Database& db)
    : m_db(db)
    , m_modo(s_modo)
{
}

LoteImportacion::~LoteImportacion()
{
    confirmarTrasFallo();
}

void LoteImportacion::confirmarTrasFallo()
{
    try {
        confirmar();
    } catch (const AppError&) {
        // The commit itself failed (a full disk): the group is rolled back with its effects, and
        // the failure that ended the import is the one reported.
    }
}

void LoteImportacion::fallarGrupo(const AppError& error)
{
    m_tx.reset();
    m_efectos.clear();
    m_blnConInicio = false;
    m_lngPorReleer = 0;
    m_blnFallido = true;
    throw FalloDelGrupo(error);
}

void LoteImportacion::abrir()
{
    try {
        m_tx = std::make_unique<platform::Transaction>(m_db);
    } catch (const AppError& error) {
        fallarGrupo(error);
    }
    m_reloj.start();
    m_lngDocumentosGrupo = 0;
    m_lngDocumentosAlMirarReloj = 0;
}

void LoteImportacion::confirmar()
{
    m_blnConInicio = false;
    if (m_tx) {
        try {
            m_tx->commit();
        } catch (const AppError& error) {
            fallarGrupo(error);
        }
        m_tx.reset();
        ++m_lngConfirmaciones;
    }
    std::vector<std::function<void()>> efectos;
    efectos.swap(m_efectos);
    for (const auto& efecto : efectos)
        efecto();
}

void LoteImportacion::alConfirmar(std::function<void()> efecto)
{
    // Said by the reading inside a group, it goes with the group: when the group is undone,
    // reading again says it again.
    if (m_enDocumento || m_tx)
        m_efectos.push_back(std::move(efecto));
    else
        efecto();
}

bool LoteImportacion::conSavepoint() const
{
    return m_modo == Modo::SavepointPorDocumento || !m_blnConInicio;
}

bool LoteImportacion::confirmarGrupoSiToca()
{
    if (m_lngPorReleer > 0)
        return false;
    if (m_tx) {
        // The clock is read only when a document ran since it was last read.
        bool blnCorta = !m_blnConInicio;
        if (!blnCorta && m_lngDocumentosGrupo != m_lngDocumentosAlMirarReloj) {
            m_lngDocumentosAlMirarReloj = m_lngDocumentosGrupo;
            blnCorta = (s_documentosPorGrupo > 0 && m_lngDocumentosGrupo >= static_cast<std::size_t>(s_documentosPorGrupo))
                       || m_reloj.elapsed() >= kMilisegundosPorGrupo;
        }
        if (!blnCorta)
            return false;
        confirmar();
    }
    abrir();
    m_blnConInicio = true;
    return true;
}

void LoteImportacion::documento(Documento escribir, bool blnPropio)
{
    if (conSavepoint() || blnPropio) {
        if (m_lngPorReleer > 0)
            --m_lngPorReleer;
        if (!m_tx)
            abrir();
        try {
            ejecutarConSavepoint(escribir);
        } catch (const FalloDelGrupo&) {
            throw;
        } catch (...) {
            // The documents before it are committed before its failure is told; a commit that
            // fails is the run's failure, which replaces the document's.
            confirmar();
            throw;
        }
        ++m_lngDocumentosGrupo;
        return;
    }

    if (ejecutarEnGrupo(escribir)) {
        ++m_lngDocumentosGrupo;
        return;
    }
    // The group goes with what it said; the import reads it again, this time with a savepoint
    // per document, up to the failing one.
    m_tx.reset();
    m_efectos.clear();
    m_blnConInicio = false;
    m_lngPorReleer = static_cast<qint64>(m_lngDocumentosGrupo) + 1;
    deshecho();
    throw GrupoDeshecho{};
}

void LoteImportacion::antesDePreguntar() const
{
    if (m_enDocumento && !m_enSavepoint)
        throw PreguntaEnGrupo{};
}

void LoteImportacion::terminar()
{
    confirmar();
}

bool LoteImportacion::ejecutarEnGrupo(const Documento& doc)
{
    std::optional<AppError> rechazo;
    {
        platform::JoinedTransactions juntas(m_db);
        m_enDocumento = true;
        try {
            doc();
            m_enDocumento = false;
            return !juntas.failed();
        } catch (const AppError& error) {
            // Whatever it was, running the group again meets it again and raises it; but a
            // refusal of the database file (a second name, a move) refuses the group too.
            if (platform::isFileRefusal(error))
                rechazo = error;
        } catch (...) {
            // The same, or a question (PreguntaEnGrupo), which is asked once the document runs
            // again with its savepoint.
        }
        m_enDocumento = false;
    }
    if (rechazo)
        fallarGrupo(*rechazo);
    return false;
}

void LoteImportacion::ejecutarConSavepoint(const Documento& doc)
{
    std::optional<platform::Transaction> savepoint;
    try {
        savepoint.emplace(m_db);
    } catch (const AppError& error) {
        fallarGrupo(error);
    }
    const QScopedValueRollback<bool> enSavepoint(m_enSavepoint, true);
    m_enDocumento = true;
    try {
        doc();
    } catch (const AppError& error) {
        m_enDocumento = false;
        if (platform::isFileRefusal(error)) {
            savepoint.reset();
            fallarGrupo(error);
        }
        throw;
    } catch (...) {
        m_enDocumento = false;
        throw;
    }
    m_enDocumento = false;
    try {
        savepoint->commit();
    } catch (const AppError& error) {
        savepoint.reset();
        fallarGrupo(error);
    }
}

DocumentosImportacion::DocumentosImportacion(Instantanea instantanea, Restaurar restaurar, Entregar entregar)
    : m_instantanea(std::move(instantanea))
    , m_restaurar(std::move(restaurar))
    , m_entregar(std::move(entregar))
{
}

void DocumentosImportacion::setLote(LoteImportacion* lote)
{
    m_lote = lote;
    if (m_lote) {
        m_confirmado = m_instantanea();
        m_lngConfirmacionesVistas = m_lote->confirmaciones();
    }
}

void DocumentosImportacion::volverALoConfirmado()
{
    // A group committed since the last document began: nothing has run since, the state is
    // the one stored.
    if (m_lote && m_lote->confirmaciones() == m_lngConfirmacionesVistas)
        m_restaurar(m_confirmado);
}

bool DocumentosImportacion::blnFalloDelDocumento(const AppError& error) const
{
    return !(m_lote && m_lote->fallido()) && !blnParadaPrevista(error) && !platform::isFileRefusal(error);
}

void DocumentosImportacion::unidad(std::function<void()> cuerpo, bool blnPuedePreguntar)
{
    if (m_blnEnDocumento || !m_lote) {
        // A step of the running document (a batch saved for its order) belongs to it.
        cuerpo();
        return;
    }
    // Between two documents: the state they leave once a group committed is the state stored.
    if (m_lote->confirmaciones() != m_lngConfirmacionesVistas) {
        m_confirmado = m_instantanea();
        m_lngConfirmacionesVistas = m_lote->confirmaciones();
    }
    const qint64 lngUnidad = ++m_lngUnidades;
    // A group runs a document once, and undoes a failed one by reading again, unless the document
    // has a savepoint of its own: then it leaves the state it began with.
    const QByteArray copia = m_lote->conSavepoint() || blnPuedePreguntar ? m_instantanea() : QByteArray();
    auto ejecutar = [this, lngUnidad, cuerpo = std::move(cuerpo)] {
        m_lngUnidadActual = lngUnidad;
        m_blnEnDocumento = true;
        m_strTextoDocumento.clear();
        m_efectosDocumento.clear();
        auto fin = qScopeGuard([this] { m_blnEnDocumento = false; });
        cuerpo();
        fin.dismiss();
        m_blnEnDocumento = false;
        // Most documents have nothing to tell: they leave no effect to hold.
        if (m_strTextoDocumento.isEmpty() && m_efectosDocumento.empty())
            return;
        m_lote->alConfirmar([this, strTexto = std::exchange(m_strTextoDocumento, QString()),
                             efectos = std::exchange(m_efectosDocumento, {})] {
            if (!strTexto.isEmpty())
                m_entregar(strTexto);
            for (const auto& efecto : efectos)
                efecto();
        });
    };
    try {
        m_lote->documento(std::move(ejecutar), blnPuedePreguntar);
    } catch (const LoteImportacion::GrupoDeshecho&) {
        // The import goes back to where the group began, state and all.
        throw;
    } catch (const FalloDelGrupo&) {
        // The import stops, and goes back to what its last group stored.
        throw;
    } catch (...) {
        // The document left no row: the run goes on from the state it began with. (A document
        // without a copy fails only by undoing its group.)
        m_restaurar(copia);
        throw;
    }
}

void DocumentosImportacion::anadirTexto(const QString& texto)
{
    m_strTextoDocumento += texto;
}

void DocumentosImportacion::trasConfirmar(std::function<void()> efecto)
{
    if (m_blnEnDocumento)
        m_efectosDocumento.push_back(std::move(efecto));
    else if (m_lote)
        m_lote->alConfirmar(std::move(efecto));
    else
        efecto();
}

QString DocumentosImportacion::preguntarUnaVez(qint64 lngAsunto, const std::function<QString()>& preguntar)
{
    const std::pair<qint64, qint64> clave{m_lngUnidadActual, lngAsunto};
    if (m_blnEnDocumento) {
        const auto respuesta = m_respuestas.constFind(clave);
        if (respuesta != m_respuestas.constEnd())
            return respuesta.value();
        m_lote->antesDePreguntar();
    }
    const QString strRespuesta = preguntar();
    if (m_blnEnDocumento)
        m_respuestas.insert(clave, strRespuesta);
    return strRespuesta;
}
