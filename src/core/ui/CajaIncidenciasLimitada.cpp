#include "core/ui/CajaIncidenciasLimitada.h"

#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {

// Between two refills of the box during a run: at least this long, and at least this many times
// what the last refill took, so that refilling a full box takes a small share of the run.
constexpr qint64 kIntervaloMinimo = 250;
constexpr qint64 kVecesRelleno = 20;

} // namespace

CajaIncidenciasLimitada::CajaIncidenciasLimitada(QPlainTextEdit* caja)
    : m_caja(caja)
{
}

void CajaIncidenciasLimitada::Vaciar(int maximoLineas, const QString& aviso)
{
    m_maximoLineas = std::max(1, maximoLineas);
    m_aviso = aviso;
    m_lineas.clear();
    m_parcial.clear();
    m_crPendiente = false;
    m_recortada = false;
    m_reloj.invalidate();
    m_intervalo = 0;
    m_caja->clear();
    m_pendiente = false;
}

void CajaIncidenciasLimitada::Anadir(const QString& texto)
{
    for (const QChar c : texto) {
        const bool saltoYaHecho = c == u'\n' && m_crPendiente;
        m_crPendiente = c == u'\r';
        if (saltoYaHecho)
            continue;
        if (c == u'\r' || c == u'\n')
            m_lineas.push_back(std::exchange(m_parcial, QString()));
        else
            m_parcial += c;
    }
    Recortar();
    m_pendiente = true;
    if (!m_reloj.isValid() || m_reloj.elapsed() >= m_intervalo)
        Mostrar();
}

// A line being written counts once it holds a character, as the box shows it.
void CajaIncidenciasLimitada::Recortar()
{
    const std::size_t maximo = static_cast<std::size_t>(m_maximoLineas) - (m_parcial.isEmpty() ? 0 : 1);
    if (m_lineas.size() <= maximo)
        return;
    m_lineas.erase(m_lineas.begin(), m_lineas.begin() + static_cast<std::ptrdiff_t>(m_lineas.size() - maximo));
    m_recortada = true;
}

void CajaIncidenciasLimitada::Mostrar()
{
    if (!m_pendiente)
        return;
    QElapsedTimer relleno;
    relleno.start();
    qsizetype longitud = m_parcial.size() + (m_recortada ? m_aviso.size() + 1 : 0);
    for (const QString& linea : m_lineas)
        longitud += linea.size() + 1;
    QString texto;
    texto.reserve(longitud);
    if (m_recortada)
        texto += m_aviso + QLatin1Char('\n');
    for (const QString& linea : m_lineas) {
        texto += linea;
        texto += QLatin1Char('\n');
    }
    texto += m_parcial;
    m_caja->setPlainText(texto);
    m_caja->verticalScrollBar()->setValue(m_caja->verticalScrollBar()->maximum());
    m_pendiente = false;
    m_intervalo = std::max(kIntervaloMinimo, kVecesRelleno * relleno.elapsed());
    m_reloj.start();
}
