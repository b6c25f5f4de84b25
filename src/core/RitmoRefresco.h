#pragma once

#include <QElapsedTimer>

// Paces the progress an import shows while it reads: a refresh is due when the interval has
// passed since the last one, and always at the first call. Imports ask after every line, so the
// clock is read every few calls only; an interval of 0 makes every call due.
class RitmoRefresco
{
public:
    void setIntervalo(qint64 ms) { m_intervalo = ms; }

    // The next call is due (a new run).
    void reiniciar()
    {
        m_reloj.invalidate();
        m_llamadas = 0;
    }

    bool toca()
    {
        if (m_intervalo <= 0 || !m_reloj.isValid())
            return true;
        if (++m_llamadas < kLlamadasPorLectura)
            return false;
        m_llamadas = 0;
        return m_reloj.elapsed() >= m_intervalo;
    }

    // A refresh was shown: the interval starts again.
    void hecho()
    {
        m_reloj.start();
        m_llamadas = 0;
    }

private:
    static constexpr int kLlamadasPorLectura = 16;
    qint64 m_intervalo = 50;
    QElapsedTimer m_reloj;
    int m_llamadas = 0;
};
