#include "bankfile/export/RecuperacionExportaciones.h"

#include "bankfile/export/FicheroBanco.h"
#include "core/BloqueoExportaciones.h"
#include "core/Crc32.h"
#include "core/Tools.h"
#include "orders/CExportacionesPendientesDB.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString entreComillas(const QString& texto)
{
    return u'\'' + texto + u'\'';
}

// Where a file of the entry stands.
enum class Estado { Temporal, Colocado, Perdido };

// A file holds the entry's bytes: its size and its CRC tell them from any other file.
bool sonSusBytes(const QString& ruta, const ExportacionPendiente& p)
{
    const QFileInfo info(ruta);
    return !ruta.isEmpty() && info.isFile() && info.size() == p.Bytes && strCRC32Fichero(ruta) == p.Crc;
}

// One of the entry's two files, as it stands now.
struct Fichero
{
    Fichero(const QString& temporal_, const QString& destino_, const QString& carpetaAnotada, const ExportacionPendiente& p)
        : temporal(temporal_)
        , destino(destino_)
        , carpeta(QFileInfo(destino_).absolutePath())
        , estado(sonSusBytes(temporal_, p) ? Estado::Temporal : sonSusBytes(destino_, p) ? Estado::Colocado : Estado::Perdido)
        , mismaCarpeta(!carpetaAnotada.isEmpty() && FicheroBanco::IdentidadCarpeta(carpeta) == carpetaAnotada)
    {
    }

    // Where its bytes are now.
    const QString& actual() const { return estado == Estado::Temporal ? temporal : destino; }
    // Another file stands where this one goes: a rename would replace it.
    bool destinoAjeno() const
    {
        return estado != Estado::Colocado && (QFileInfo::exists(destino) || QFileInfo(destino).isSymLink());
    }

    QString temporal;
    QString destino;
    QString carpeta;
    Estado estado;
    bool mismaCarpeta;  // the folder is the very folder the export wrote into
};

QString motivoCarpeta(const Fichero& f)
{
    return QStringLiteral("El fichero") + kCrLf + entreComillas(f.destino) + kCrLf
           + QStringLiteral("no se encuentra, y su carpeta no está disponible o no es aquella en la que se escribió "
                            "(un disco o una carpeta de red sin conectar, una carpeta movida o creada de nuevo).");
}

QString motivoAjeno(const Fichero& f)
{
    return QStringLiteral("En el lugar del fichero hay otro fichero con el mismo nombre:") + kCrLf + entreComillas(f.destino);
}

// Writes the lost temporary file of one file again, from the bytes of its twin; what a failed
// attempt left in its place is not the entry's and goes first.
void restaurarTemporal(const QString& origen, const QString& temporal)
{
    if (QFileInfo(temporal).isFile())
        QFile::remove(temporal);
    FicheroBanco fichero;
    if (!fichero.Abrir_Fichero_log(temporal))
        throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("CExportImport.Cerrar_Fichero"),
                       strDescripcionError(ErrorNumber::PermissionDenied) + QStringLiteral(": ") + entreComillas(temporal));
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
    ExportacionRecuperada resultado{p.FicheroExport, p.FicheroHistorico, DesenlaceRecuperacion::Pendiente, {}};
    const auto pendiente = [&resultado](const QString& motivo) {
        resultado.Motivo = motivo;
        return resultado;
    };
    Fichero envio(p.TemporalExport, p.FicheroExport, p.CarpetaExport, p);
    Fichero historico(p.TemporalHistorico, p.FicheroHistorico, p.CarpetaHistorico, p);

    // What can be shown is established before anything is done. A file is missing only from the
    // very folder it was written into, and no file is put in place over another one.
    const bool retirada = envio.estado == Estado::Perdido && historico.estado == Estado::Colocado;
    for (const Fichero* f : {&historico, &envio}) {
        if (f->estado == Estado::Perdido && !f->mismaCarpeta)
            return pendiente(motivoCarpeta(*f));
        if (!(retirada && f == &envio) && f->destinoAjeno())
            return pendiente(motivoAjeno(*f));
    }

    try {
        if (envio.estado == Estado::Perdido && historico.estado == Estado::Perdido) {
            // Neither file is in the folders it was written into: the entry is forgotten first,
            // then what is left of its temporary files, which is not its bytes.
            pendientes.Deshacer(p.IdHistorico);
            borrarSiExiste(p.TemporalExport);
            borrarSiExiste(p.TemporalHistorico);
            resultado.Desenlace = DesenlaceRecuperacion::Deshecha;
            return resultado;
        }
        if (retirada) {
            pendientes.Olvidar(p.IdHistorico);
            resultado.Desenlace = DesenlaceRecuperacion::Retirada;
            return resultado;
        }
        // The send file goes in place last: once it is, the generation ended, and may have been
        // reported so.
        const bool terminada = envio.estado == Estado::Colocado;
        // A lost file comes back as its temporary file, and then goes in place as the export
        // puts it: the history copy first.
        if (historico.estado == Estado::Perdido)
            restaurarTemporal(envio.actual(), historico.temporal);
        else if (envio.estado == Estado::Perdido)
            restaurarTemporal(historico.actual(), envio.temporal);
        if (historico.estado != Estado::Colocado)
            FicheroBanco::ColocarTemporal(historico.temporal, historico.destino);
        if (envio.estado != Estado::Colocado)
            FicheroBanco::ColocarTemporal(envio.temporal, envio.destino);
        pendientes.Olvidar(p.IdHistorico);
        resultado.Desenlace = terminada ? DesenlaceRecuperacion::Terminada : DesenlaceRecuperacion::Completada;
        return resultado;
    } catch (const AppError& error) {
        // What was done stays done, and the next attempt goes on from there.
        return pendiente(error.description());
    }
}

} // namespace

QList<ExportacionRecuperada> RecuperacionExportaciones::Recuperar()
{
    const std::optional<BloqueoExportaciones> bloqueo = BloqueoExportaciones::Tomar();
    if (!bloqueo)
        return {};
    return Recuperar(*bloqueo);
}

QList<ExportacionRecuperada> RecuperacionExportaciones::Recuperar(const BloqueoExportaciones&)
{
    CExportacionesPendientesDB pendientes;
    pendientes.Preparar();
    QList<ExportacionRecuperada> resultados;
    for (const ExportacionPendiente& p : pendientes.Pendientes())
        resultados.append(recuperar(p, pendientes));
    return resultados;
}

bool RecuperacionExportaciones::blnQuedanPendientes(const QList<ExportacionRecuperada>& recuperadas)
{
    return std::any_of(recuperadas.cbegin(), recuperadas.cend(),
                       [](const ExportacionRecuperada& r) { return r.Desenlace == DesenlaceRecuperacion::Pendiente; });
}

int RecuperacionExportaciones::intIcono(const ExportacionRecuperada& r)
{
    switch (r.Desenlace) {
    case DesenlaceRecuperacion::Completada:
    case DesenlaceRecuperacion::Terminada:
    case DesenlaceRecuperacion::Retirada:
        return Msg::Information;
    case DesenlaceRecuperacion::Deshecha:
        return Msg::Exclamation;
    case DesenlaceRecuperacion::Pendiente:
        break;
    }
    return Msg::Critical;
}

QString RecuperacionExportaciones::strMensaje(const ExportacionRecuperada& r)
{
    const QString envio = entreComillas(r.FicheroExport);
    const QString copia = entreComillas(r.FicheroHistorico);
    switch (r.Desenlace) {
    case DesenlaceRecuperacion::Completada:
        return QStringLiteral("La generación de un fichero de envío se interrumpió después de quedar registrada en el "
                              "histórico. Se ha completado ahora:")
               + kCrLf + envio + kCrLf + QStringLiteral("Su copia en el histórico es:") + kCrLf + copia;
    case DesenlaceRecuperacion::Terminada:
        return QStringLiteral("La generación del fichero de envío") + kCrLf + envio + kCrLf
               + QStringLiteral("terminó completa. Su copia en el histórico es:") + kCrLf + copia;
    case DesenlaceRecuperacion::Retirada:
        return QStringLiteral("El fichero de envío") + kCrLf + envio + kCrLf
               + QStringLiteral("se generó completo, pero ya no está en su carpeta: se ha movido o eliminado después, quizá "
                                "al enviarlo al banco. No se ha vuelto a escribir, para no enviar dos veces las mismas "
                                "órdenes. Su copia en el histórico es:")
               + kCrLf + copia;
    case DesenlaceRecuperacion::Deshecha:
        return QStringLiteral("La generación del fichero de envío") + kCrLf + envio + kCrLf
               + QStringLiteral("se interrumpió y sus datos no se han encontrado. Se ha deshecho: no existe ese fichero, "
                                "el histórico no lo recoge y sus remesas vuelven a estar pendientes de envío.");
    case DesenlaceRecuperacion::Pendiente:
        break;
    }
    return QStringLiteral("No se ha podido completar la generación del fichero de envío") + kCrLf + envio + kCrLf
           + QStringLiteral("con su copia en el histórico") + kCrLf + copia + kCrLf + kCrLf + r.Motivo + kCrLf + kCrLf
           + QStringLiteral("Mientras siga pendiente no se generará ningún otro fichero de envío, para no enviar dos veces "
                            "las mismas órdenes. Compruebe que las carpetas de exportación y del histórico están "
                            "disponibles y vuelva a pulsar Generar o a iniciar la aplicación. Si el fichero se ha perdido "
                            "sin remedio, elimine su entrada del histórico de la remesa.");
}
