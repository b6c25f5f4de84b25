#include "bankfile/export/RecuperacionExportaciones.h"

#include "bankfile/export/CExportacionesPendientesDB.h"
#include "bankfile/export/FicheroBanco.h"
#include "core/Crc32.h"
#include "core/Tools.h"
#include "platform/AppError.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Where a file of the entry stands.
enum class Estado { Temporal, Colocado, Perdido };

// A file holds the entry's bytes: its size and its CRC tell them from any other file.
bool sonSusBytes(const QString& ruta, const ExportacionPendiente& p)
{
    const QFileInfo info(ruta);
    return !ruta.isEmpty() && info.isFile() && info.size() == p.Bytes && strCRC32Fichero(ruta) == p.Crc;
}

Estado estado(const QString& temporal, const QString& destino, const ExportacionPendiente& p)
{
    if (sonSusBytes(temporal, p))
        return Estado::Temporal;
    if (sonSusBytes(destino, p))
        return Estado::Colocado;
    return Estado::Perdido;
}

// Writes a file lost since the commit again from its twin, whole or not at all.
void copiar(const QString& origen, const QString& destino)
{
    FicheroBanco fichero;
    if (!fichero.Abrir_Fichero_log(destino))
        throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("CExportImport.Cerrar_Fichero"),
                       strDescripcionError(ErrorNumber::PermissionDenied));
    fichero.CopiarDe(origen);
    fichero.Cerrar_Fichero();
}

void borrarSiExiste(const QString& ruta)
{
    if (!ruta.isEmpty() && QFileInfo(ruta).isFile())
        QFile::remove(ruta);
}

ExportacionRecuperada recuperar(const ExportacionPendiente& p, CExportacionesPendientesDB& pendientes)
{
    ExportacionRecuperada resultado{p.FicheroExport, p.FicheroHistorico, true};
    const Estado envio = estado(p.TemporalExport, p.FicheroExport, p);
    const Estado historico = estado(p.TemporalHistorico, p.FicheroHistorico, p);

    if (envio == Estado::Perdido && historico == Estado::Perdido) {
        // The entry is forgotten first; what is left of its temporary files is not its bytes.
        pendientes.Deshacer(p.IdHistorico);
        borrarSiExiste(p.TemporalExport);
        borrarSiExiste(p.TemporalHistorico);
        resultado.Completada = false;
        return resultado;
    }

    const QString origenEnvio = envio == Estado::Temporal ? p.TemporalExport : p.FicheroExport;
    const QString origenHistorico = historico == Estado::Temporal ? p.TemporalHistorico : p.FicheroHistorico;
    // The history copy goes in place first, as the export does.
    if (historico == Estado::Temporal)
        FicheroBanco::ColocarTemporal(p.TemporalHistorico, p.FicheroHistorico);
    else if (historico == Estado::Perdido)
        copiar(origenEnvio, p.FicheroHistorico);
    if (envio == Estado::Temporal)
        FicheroBanco::ColocarTemporal(p.TemporalExport, p.FicheroExport);
    else if (envio == Estado::Perdido)
        copiar(origenHistorico, p.FicheroExport);
    pendientes.Olvidar(p.IdHistorico);
    return resultado;
}

} // namespace

QList<ExportacionRecuperada> RecuperacionExportaciones::Recuperar()
{
    CExportacionesPendientesDB pendientes;
    pendientes.Preparar();
    QList<ExportacionRecuperada> resultados;
    for (const ExportacionPendiente& p : pendientes.Pendientes())
        resultados.append(recuperar(p, pendientes));
    return resultados;
}

QString RecuperacionExportaciones::strMensaje(const ExportacionRecuperada& r)
{
    if (r.Completada)
        return QStringLiteral("La generación de un fichero de envío se interrumpió después de quedar registrada en el histórico. "
                              "Se ha completado ahora:")
               + kCrLf + u'\'' + r.FicheroExport + u'\'' + kCrLf + QStringLiteral("Su copia en el histórico es:") + kCrLf
               + u'\'' + r.FicheroHistorico + u'\'';
    return QStringLiteral("La generación del fichero de envío") + kCrLf + u'\'' + r.FicheroExport + u'\'' + kCrLf
           + QStringLiteral("se interrumpió y sus datos no se han encontrado. Se ha deshecho: no existe ese fichero, el "
                            "histórico no lo recoge y sus remesas vuelven a estar pendientes de envío.");
}
