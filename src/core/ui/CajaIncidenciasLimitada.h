#pragma once

#include "core/ui/ControlesFwd.h"

#include <QElapsedTimer>
#include <QString>

#include <deque>

// The incidence box of an import that may report millions of lines. It keeps only the last
// lines of the run (at most the limit) and, once it has dropped older ones, shows first a line
// that says so. The lines are kept here, not in the box's document: the box is refilled from
// them now and then while the run goes on (the longer a refill takes, the less often) and when
// Mostrar is called, so that neither removing old lines nor laying out every new one costs the
// run its time. Line ends are read as the box reads them: CR LF, LF and CR alike end a line, and
// a CR at the end of one piece and an LF at the start of the next end one line.
class CajaIncidenciasLimitada
{
public:
    explicit CajaIncidenciasLimitada(QPlainTextEdit* caja);

    // Empties the box for a run that keeps at most maximoLineas lines; `aviso` is the first line
    // once older lines go.
    void Vaciar(int maximoLineas, const QString& aviso);
    // Adds a piece of the run's incidence text; the box shows it at its next refill.
    void Anadir(const QString& texto);
    // Shows now every line kept, with the end in view.
    void Mostrar();

private:
    void Recortar();

    QPlainTextEdit* m_caja;
    int m_maximoLineas = 0;
    QString m_aviso;
    // The ended lines kept, oldest first, and the line being written.
    std::deque<QString> m_lineas;
    QString m_parcial;
    bool m_crPendiente = false;
    bool m_recortada = false;
    bool m_pendiente = false;
    QElapsedTimer m_reloj;
    qint64 m_intervalo = 0;
};
