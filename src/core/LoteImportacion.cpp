#include "core/LoteImportacion.h"

#include "platform/AppError.h"

namespace {

constexpr qint64 kMilisegundosPorGrupo = 250;

} // namespace

LoteImportacion::LoteImportacion(platform::Database& db)
    : m_db(db)
{
    abrir();
}

LoteImportacion::~LoteImportacion()
{
    try {
        if (m_tx)
            m_tx->commit();
    } catch (const AppError&) {
        // The commit itself failed (a full disk): the group is rolled back below.
        m_tx.reset();
    }
}

void LoteImportacion::abrir()
{
    m_tx = std::make_unique<platform::Transaction>(m_db);
    m_reloj.start();
}

void LoteImportacion::siguiente()
{
    if (m_reloj.elapsed() < kMilisegundosPorGrupo)
        return;
    m_tx->commit();
    m_tx.reset();
    abrir();
}

void LoteImportacion::terminar()
{
    if (m_tx)
        m_tx->commit();
    m_tx.reset();
}

LoteImportacion::Registro::Registro(LoteImportacion& lote)
    : m_tx(lote.m_db)
{
}
