#pragma once

#include <QString>

// Gives the database file (gstrRutaBBDD) the second name `nombre` at once: every change after it
// is refused. True when it could; the caller removes the name.
bool darSegundoNombre(const QString& nombre);

// While it lives, an import's groups hold at most `documentosPorGrupo` documents, and the first
// group rolled back to be run or read again gives the database file (gstrRutaBBDD) a second name,
// `nombre`: every change after it is refused. The name is removed when it goes.
class SegundoNombreAlDeshacer
{
public:
    SegundoNombreAlDeshacer(QString nombre, int documentosPorGrupo);
    ~SegundoNombreAlDeshacer();
    SegundoNombreAlDeshacer(const SegundoNombreAlDeshacer&) = delete;
    SegundoNombreAlDeshacer& operator=(const SegundoNombreAlDeshacer&) = delete;

    // The groups rolled back so far.
    int deshechos() const { return m_deshechos; }
    // Whether the second name was given.
    bool enlazado() const { return m_enlazado; }

private:
    QString m_nombre;
    int m_deshechos = 0;
    bool m_enlazado = false;
};
