#include "support/SegundoNombreAlDeshacer.h"

#include "core/Globales.h"
#include "core/LoteImportacion.h"

#include <QFile>

#include <unistd.h>

SegundoNombreAlDeshacer::SegundoNombreAlDeshacer(QString nombre, int documentosPorGrupo)
    : m_nombre(std::move(nombre))
{
    LoteImportacion::setDocumentosPorGrupo(documentosPorGrupo);
    LoteImportacion::setAlDeshacerGrupo([this] {
        if (m_deshechos++ == 0)
            m_enlazado = ::link(QFile::encodeName(gstrRutaBBDD).constData(), QFile::encodeName(m_nombre).constData()) == 0;
    });
}

SegundoNombreAlDeshacer::~SegundoNombreAlDeshacer()
{
    LoteImportacion::setDocumentosPorGrupo(0);
    LoteImportacion::setAlDeshacerGrupo({});
    QFile::remove(m_nombre);
}
