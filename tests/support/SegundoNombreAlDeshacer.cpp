/*
 * Hard-links the database file under a second name, on request or from a hook run when an import
 * group is rolled back; the hook and the group size are static to LoteImportacion.
 */
#include "support/SegundoNombreAlDeshacer.h"

#include "core/Globales.h"
#include "core/LoteImportacion.h"

#include <QFile>

#include <unistd.h>

bool darSegundoNombre(const QString& nombre)
{
    return ::link(QFile::encodeName(gstrRutaBBDD).constData(), QFile::encodeName(nombre).constData()) == 0;
}

SegundoNombreAlDeshacer::SegundoNombreAlDeshacer(QString nombre, int documentosPorGrupo)
    : m_nombre(std::move(nombre))
{
    LoteImportacion::setDocumentosPorGrupo(documentosPorGrupo);
    LoteImportacion::setAlDeshacerGrupo([this] {
        // Only the first rollback makes the link; later ones are just counted.
        if (m_deshechos++ == 0)
            m_enlazado = darSegundoNombre(m_nombre);
    });
}

SegundoNombreAlDeshacer::~SegundoNombreAlDeshacer()
{
    LoteImportacion::setDocumentosPorGrupo(0);
    LoteImportacion::setAlDeshacerGrupo({});
    QFile::remove(m_nombre);
}
