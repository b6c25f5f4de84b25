#include "bankfile/export/RecuperacionExportaciones.h"

#include "bankfile/export/FicheroBanco.h"
#include "bankfile/export/NombreLibre.h"
#include "core/BloqueoExportaciones.h"
#include "core/Crc32.h"
#include "core/Globales.h"
#include "core/Tools.h"
#include "core/cConexion.h"
#include "orders/CExportacionesPendientesDB.h"
#include "platform/AppError.h"
#include "platform/DatabaseErrors.h"
#include "platform/DatabaseFile.h"
#include "platform/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString entreComillas(const QString& texto)
{
    return u'\'' + texto + u'\'';
}

// A file holds the entry's bytes: its size and its CRC tell them from any other file.
bool sonSusBytes(const QString& ruta, const ExportacionPendiente& p)
{
    const QFileInfo info(ruta);
    return !ruta.isEmpty() && info.isFile() && info.size() == p.Bytes && strCRC32Fichero(ruta) == p.Crc;
}

// Whether the temporary name of a file in place holds it too: the very file (a placement by
// link that died before removing that name) or its very bytes.
bool esSegundoNombre(const QString& temporal, const QString& destino, const ExportacionPendiente& p)
{
    return !temporal.isEmpty() && !QFileInfo(temporal).isSymLink()
           && (FicheroBanco::MismoFichero(temporal, destino) || sonSusBytes(temporal, p));
}

// One of the entry's two files, as it stands now. A temporary file that is to be placed is held
// under its lock from here on; one that another program holds raises AppError.
struct Fichero
{
    Fichero(const QString& temporal_, const QString& destino_, const QString& carpetaAnotada, const QString& nombreAnotado,
            const ExportacionPendiente& p)
        : temporal(temporal_)
        , destino(destino_)
        , carpeta(QFileInfo(destino_).absolutePath())
        , nombre(NombreLibre::DeAnotado(destino_, nombreAnotado))
    {
        // Its bytes at the target win: a placement by link that died before removing the
        // temporary name leaves them at both.
        if (sonSusBytes(destino, p)) {
            vista.estado = EstadoFichero::Colocado;
            vista.segundoNombre = esSegundoNombre(temporal, destino, p);
        } else {
            retenido = FicheroRetenido::Tomar(temporal);
            vista.estado = retenido.retenido() && sonSusBytes(temporal, p) ? EstadoFichero::Temporal : EstadoFichero::Perdido;
        }
        vista.mismaCarpeta = !carpetaAnotada.isEmpty() && FicheroBanco::IdentidadCarpeta(carpeta) == carpetaAnotada;
        vista.destinoOcupado = vista.estado != EstadoFichero::Colocado && NombreLibre::Ocupado(destino);
        vista.nombreAutomatico = nombre.automatico;
    }

    // Where its bytes are now.
    const QString& actual() const { return vista.estado == EstadoFichero::Temporal ? temporal : destino; }

    // Its automatic name, taken by another file, gives way to the next free one, recorded before
    // the file is placed there (NombreLibre::Ceder). Its twin's name is never taken.
    void ceder(const Fichero& gemelo, qint32 IdHistorico, bool blnEnvio)
    {
        const QString antes = destino;
        nombre.Ceder(destino, IdHistorico, blnEnvio, gemelo.destino);
        if (cedido.isEmpty())
            cedido = antes;
    }

    // Puts it in place, never over another file: an automatic name taken meanwhile gives way as
    // in ceder (NombreLibre::Colocar).
    void colocar(const Fichero& gemelo, qint32 IdHistorico, bool blnEnvio, const std::function<void()>& antesDeEnlazar = {})
    {
        const QString antes = destino;
        nombre.Colocar([&](const QString& ruta) { FicheroBanco::ColocarTemporal(temporal, ruta, antesDeEnlazar); }, destino,
                       IdHistorico, blnEnvio, gemelo.destino);
        if (cedido.isEmpty() && destino != antes)
            cedido = antes;
    }

    QString temporal;
    QString destino;
    QString carpeta;
    NombreLibre nombre;  // how its name gives way when another file takes it
    QString cedido;      // the name it gave up to another file; "" while it keeps its own
    VistaFichero vista;
    FicheroRetenido retenido;
};

QString motivoCarpeta(const Fichero& f)
{
    return QStringLiteral("El fichero") + kCrLf + entreComillas(f.destino) + kCrLf
           + QStringLiteral("no se encuentra, y su carpeta no está disponible o no es aquella en la que se escribió "
                            "(un disco o una carpeta de red sin conectar, una carpeta movida o sustituida por otra).");
}

QString motivoOcupado(const Fichero& f)
{
    return QStringLiteral("En el lugar del fichero hay otro fichero con el mismo nombre:") + kCrLf + entreComillas(f.destino);
}

// A step of the file work that failed: which step, in which folder, and the system's reason.
QString motivoPaso(const QString& paso, const QString& carpeta, const AppError& error)
{
    return QStringLiteral("No se ha podido ") + paso + QStringLiteral(" en la carpeta") + kCrLf + entreComillas(carpeta) + kCrLf
           + error.description();
}

// Writes the lost temporary file of one file again, from the bytes of its twin, and gives it
// held under its lock; what a failed attempt left in its place is not the entry's and goes first.
FicheroRetenido restaurarTemporal(const QString& origen, const QString& temporal)
{
    if (QFileInfo(temporal).isFile())
        QFile::remove(temporal);
    FicheroBanco fichero;
    if (!fichero.Abrir_Fichero_log(temporal))
        throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("CExportImport.Cerrar_Fichero"),
                       strDescripcionError(ErrorNumber::PermissionDenied));
    fichero.CopiarDe(origen);
    fichero.Terminar_Fichero();
    const QString escrito = fichero.rutaTemporal();
    FicheroRetenido retenido = fichero.Soltar();
    try {
        FicheroBanco::ColocarTemporal(escrito, temporal);
    } catch (const AppError&) {
        QFile::remove(escrito);
        throw;
    }
    return retenido;
}

// The temporary name of a file in place goes, checked again just before.
void quitarSegundoNombre(const Fichero& f, const ExportacionPendiente& p)
{
    if (esSegundoNombre(f.temporal, f.destino, p))
        FicheroBanco::BorrarNombre(f.temporal);
}

void borrarSiExiste(const QString& ruta)
{
    if (!ruta.isEmpty() && QFileInfo(ruta).isFile())
        QFile::remove(ruta);
}

std::function<void(PasoRecuperacion)>& ganchoPaso()
{
    static std::function<void(PasoRecuperacion)> gancho;
    return gancho;
}

// Runs one step of the work; a failure leaves the entry pending, with the step and its folder
// named when it is a file step.
template <typename Accion>
bool hacer(ExportacionRecuperada& resultado, const QString& paso, const QString& carpeta, Accion&& accion,
           std::optional<PasoRecuperacion> pasoFichero = std::nullopt)
{
    try {
        if (pasoFichero && ganchoPaso())
            ganchoPaso()(*pasoFichero);
        accion();
        return true;
    } catch (const AppError& error) {
        resultado.Desenlace = DesenlaceRecuperacion::Pendiente;
        resultado.Motivo = carpeta.isEmpty() ? error.description() : motivoPaso(paso, carpeta, error);
        if (platform::isFileRefusal(error))
            resultado.Rechazo = error;
        resultado.SigueExportacion = false;
        return false;
    }
}

QString motivoQuizaEnviado()
{
    return QStringLiteral("Ni el fichero de envío ni su copia en el histórico se encuentran en sus carpetas, y su "
                          "generación ya había empezado a colocarlos: el fichero de envío puede haberse enviado ya al "
                          "banco y haberse movido o eliminado después. No se ha vuelto a escribir ni se ha deshecho, para "
                          "no enviar dos veces las mismas órdenes.");
}

QString motivoQuizaColocado()
{
    return QStringLiteral("El fichero de envío no está con su nombre en su carpeta, y ya se había empezado a colocar en "
                          "ella: puede haberse colocado y enviado ya al banco, y haberse movido, eliminado o sustituido "
                          "después. No se ha vuelto a colocar ni se ha deshecho, para no enviar dos veces las mismas "
                          "órdenes.");
}

ExportacionRecuperada recuperar(const ExportacionPendiente& p, CExportacionesPendientesDB& pendientes)
{
    ExportacionRecuperada r;
    r.IdHistorico = p.IdHistorico;
    r.FicheroExport = p.FicheroExport;
    r.FicheroHistorico = p.FicheroHistorico;
    std::optional<Fichero> envioVisto;
    std::optional<Fichero> historicoVisto;
    if (!hacer(r, {}, {}, [&] {
            envioVisto.emplace(p.TemporalExport, p.FicheroExport, p.CarpetaExport, p.NombreAutomaticoExport, p);
            historicoVisto.emplace(p.TemporalHistorico, p.FicheroHistorico, p.CarpetaHistorico, p.NombreAutomaticoHistorico, p);
        }))
        return r;
    Fichero& envio = *envioVisto;
    Fichero& historico = *historicoVisto;
    const DecisionRecuperacion d =
        decidirRecuperacion({envio.vista, historico.vista, p.EnvioColocado, p.ColocacionIniciada, p.EnlaceEnvio});

    r.Desenlace = d.desenlace;
    r.Causa = d.motivo;
    r.SigueExportacion = d.sigueExportacion;
    r.CopiaPerdida = d.desenlace != DesenlaceRecuperacion::Pendiente && historico.vista.estado == EstadoFichero::Perdido
                     && !d.reescribirHistorico;
    switch (d.motivo) {
    case MotivoPendiente::Ninguno:
        break;
    case MotivoPendiente::CarpetaEnvio:
        r.Motivo = motivoCarpeta(envio);
        break;
    case MotivoPendiente::CarpetaHistorico:
        r.Motivo = motivoCarpeta(historico);
        break;
    case MotivoPendiente::OcupadoEnvio:
        r.Motivo = motivoOcupado(envio);
        break;
    case MotivoPendiente::OcupadoHistorico:
        r.Motivo = motivoOcupado(historico);
        break;
    case MotivoPendiente::QuizaEnviado:
        r.Motivo = motivoQuizaEnviado();
        break;
    case MotivoPendiente::QuizaColocado:
        r.Motivo = motivoQuizaColocado();
        break;
    }

    // What was done stays done, and the next attempt goes on from there.
    if (d.anotarEnvioColocado && !hacer(r, {}, {}, [&] { pendientes.AnotarEnvioColocado(p.IdHistorico); }))
        return r;
    if (d.quitarSegundoNombreEnvio
        && !hacer(r, QStringLiteral("quitar el segundo nombre del fichero de envío"), envio.carpeta,
                  [&] { quitarSegundoNombre(envio, p); }, PasoRecuperacion::QuitarSegundoNombre))
        return r;
    if (d.quitarSegundoNombreHistorico
        && !hacer(r, QStringLiteral("quitar el segundo nombre de la copia del histórico"), historico.carpeta,
                  [&] { quitarSegundoNombre(historico, p); }, PasoRecuperacion::QuitarSegundoNombre))
        return r;
    if (d.deshacer) {
        r.EnvioOcupado = envio.vista.destinoOcupado;
        r.HistoricoOcupado = historico.vista.destinoOcupado;
        // The entry is forgotten first, then its temporary files, which were never placed.
        if (hacer(r, {}, {}, [&] { pendientes.Deshacer(p.IdHistorico); })) {
            borrarSiExiste(p.TemporalExport);
            borrarSiExiste(p.TemporalHistorico);
        }
        return r;
    }
    // A lost file comes back as its temporary file, and then goes in place as the export puts
    // it: the history copy first.
    if (d.reescribirHistorico
        && !hacer(r, QStringLiteral("escribir de nuevo la copia del histórico"), historico.carpeta,
                  [&] { historico.retenido = restaurarTemporal(envio.actual(), historico.temporal); },
                  PasoRecuperacion::ReescribirHistorico))
        return r;
    if (d.reescribirEnvio
        && !hacer(r, QStringLiteral("escribir de nuevo el fichero de envío"), envio.carpeta,
                  [&] { envio.retenido = restaurarTemporal(historico.actual(), envio.temporal); },
                  PasoRecuperacion::ReescribirEnvio))
        return r;
    // The names the files take are the ones told from then on, however the step ends.
    const auto nombres = [&] {
        r.FicheroExport = envio.destino;
        r.FicheroHistorico = historico.destino;
        r.EnvioCedido = envio.cedido;
        r.HistoricoCedido = historico.cedido;
    };
    if (d.renombrarHistorico
        && !hacer(r, QStringLiteral("dar otro nombre a la copia del histórico"), historico.carpeta, [&] {
               const auto contar = qScopeGuard(nombres);
               historico.ceder(envio, p.IdHistorico, false);
           }))
        return r;
    if (d.renombrarEnvio && !hacer(r, QStringLiteral("dar otro nombre al fichero de envío"), envio.carpeta, [&] {
            const auto contar = qScopeGuard(nombres);
            envio.ceder(historico, p.IdHistorico, true);
        }))
        return r;
    if (d.colocarHistorico
        && !hacer(
            r, QStringLiteral("colocar la copia del histórico"), historico.carpeta,
            [&] {
                const auto contar = qScopeGuard(nombres);
                historico.colocar(envio, p.IdHistorico, false);
            },
            PasoRecuperacion::ColocarHistorico))
        return r;
    // Linked at its target, the send file may be in place from then on: its mark says so first.
    if (d.colocarEnvio
        && !hacer(
            r, QStringLiteral("colocar el fichero de envío"), envio.carpeta,
            [&] {
                const auto contar = qScopeGuard(nombres);
                envio.colocar(historico, p.IdHistorico, true, [&] { pendientes.AnotarEnlaceEnvio(p.IdHistorico); });
            },
            PasoRecuperacion::ColocarEnvio))
        return r;
    if (d.olvidar)
        hacer(r, {}, {}, [&] { pendientes.Olvidar(p.IdHistorico); });
    return r;
}

// What a recovery has to do, read without the lock, in a way that every schema answers.
enum class Trabajo {
    Nada,
    // No mark, but the marks' tables lack what this version adds, or kept files that no mark
    // names stand at their paths: done quietly, and not at all on a database that cannot be
    // written, whose start says nothing.
    Preparar,
    // Marks to settle: a lock that cannot be taken is told.
    Recuperar,
};

bool existe(const QString& ruta)
{
    return !ruta.isEmpty() && QFileInfo(ruta).isFile() && !QFileInfo(ruta).isSymLink();
}

Trabajo trabajoPendiente()
{
    try {
        CExportacionesPendientesDB pendientes;
        if (pendientes.HayMarcas())
            return Trabajo::Recuperar;
        if (!pendientes.Preparadas())
            return Trabajo::Preparar;
        const QList<TemporalGuardado> sinMarca = pendientes.TemporalesSinMarca();
        return std::any_of(sinMarca.cbegin(), sinMarca.cend(), [](const TemporalGuardado& t) { return existe(t.Ruta); })
                   ? Trabajo::Preparar
                   : Trabajo::Nada;
    } catch (const AppError&) {
        return Trabajo::Recuperar; // the recovery says why it cannot
    }
}

// Kept files that nothing needs any more (of an export that died before its entry was
// committed, or of an entry undone or deleted): removed where they stand, and forgotten once gone.
// One not seen is forgotten only while its folder is the one it was written into, as a disk not
// mounted yet may hold it still; one seen where the folder's identity changed (a share mounted
// again) is removed all the same: it stands at its own kept name, which no mark names.
void barrerGuardados(CExportacionesPendientesDB& pendientes)
{
    for (const TemporalGuardado& t : pendientes.TemporalesSinMarca()) {
        if (!existe(t.Ruta) && FicheroBanco::IdentidadCarpeta(QFileInfo(t.Ruta).absolutePath()) != t.Carpeta)
            continue;
        if (FicheroBanco::BorrarGuardado(t.Ruta))
            pendientes.OlvidarTemporal(t.Ruta);
    }
}

} // namespace

QList<ExportacionRecuperada> RecuperacionExportaciones::Recuperar()
{
    // What writers that died left half written in the configured folders: a live writer's
    // temporary file, of this database or another, is locked and stays.
    FicheroBanco::BorrarTemporales(gstrRutaExportacion);
    FicheroBanco::BorrarTemporales(gstrRutaHistorico);
    switch (trabajoPendiente()) {
    case Trabajo::Nada:
        return {};
    case Trabajo::Preparar:
        if (!platform::DatabaseFile(gobjConexion->database().path()).isWritable())
            return {};
        try {
            if (const std::optional<BloqueoExportaciones> bloqueo = BloqueoExportaciones::Tomar())
                return Recuperar(*bloqueo);
        } catch (const AppError&) {
            // Nothing is pending: the next start or export does it.
        }
        return {};
    case Trabajo::Recuperar:
        break;
    }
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
    barrerGuardados(pendientes);
    return resultados;
}

void RecuperacionExportaciones::setGanchoPasoParaPruebas(std::function<void(PasoRecuperacion)> gancho)
{
    ganchoPaso() = std::move(gancho);
}

bool RecuperacionExportaciones::blnQuedanPendientes(const QList<ExportacionRecuperada>& recuperadas)
{
    return std::any_of(recuperadas.cbegin(), recuperadas.cend(),
                       [](const ExportacionRecuperada& r) { return r.Desenlace == DesenlaceRecuperacion::Pendiente; });
}

bool RecuperacionExportaciones::blnSigueExportacion(const QList<ExportacionRecuperada>& recuperadas)
{
    return std::all_of(recuperadas.cbegin(), recuperadas.cend(), [](const ExportacionRecuperada& r) { return r.SigueExportacion; });
}

int RecuperacionExportaciones::intIcono(const ExportacionRecuperada& r)
{
    switch (r.Desenlace) {
    case DesenlaceRecuperacion::InterrumpidaYCompletada:
    case DesenlaceRecuperacion::HabiaTerminado:
    case DesenlaceRecuperacion::RetiradaTrasColocarse:
        return Msg::Information;
    case DesenlaceRecuperacion::CambiadaTrasColocarse:
    case DesenlaceRecuperacion::InterrumpidaYDeshecha:
        return Msg::Exclamation;
    case DesenlaceRecuperacion::Pendiente:
        break;
    }
    return r.Rechazo ? Msg::Exclamation : Msg::Critical;
}

namespace {

// The names another file had taken, which the files gave up for the next free ones.
QString nombresCedidos(const ExportacionRecuperada& r)
{
    QString nota;
    const auto cedido = [&nota](const QString& anterior, const QString& fichero, const QString& nuevo) {
        if (!anterior.isEmpty())
            nota += kCrLf + kCrLf + QStringLiteral("Otro fichero había tomado entretanto el nombre") + kCrLf
                    + entreComillas(anterior) + kCrLf + QStringLiteral("y no se ha sustituido: ") + fichero
                    + QStringLiteral(" se ha colocado con el nombre siguiente libre,") + kCrLf + entreComillas(nuevo);
    };
    cedido(r.EnvioCedido, QStringLiteral("el fichero de envío"), r.FicheroExport);
    cedido(r.HistoricoCedido, QStringLiteral("la copia del histórico"), r.FicheroHistorico);
    return nota;
}

// What took the names of an undone send file: another file its own name, or its history copy's,
// or other files both.
QString nombresTomados(const ExportacionRecuperada& r)
{
    const QString antes = QStringLiteral("se interrumpió antes de colocar sus ficheros, y entretanto ");
    if (r.EnvioOcupado && r.HistoricoOcupado)
        return antes + QStringLiteral("otros ficheros han tomado ese nombre y el de su copia en el histórico:") + kCrLf
               + entreComillas(r.FicheroHistorico) + kCrLf
               + QStringLiteral("Esos ficheros no son los que se generaron y no se han tocado.");
    if (r.EnvioOcupado)
        return antes + QStringLiteral("otro fichero ha tomado ese nombre. Ese fichero no es el que se generó y no se ha "
                                      "tocado.");
    return antes + QStringLiteral("otro fichero ha tomado el nombre de su copia en el histórico:") + kCrLf
           + entreComillas(r.FicheroHistorico) + kCrLf + QStringLiteral("Ese fichero no es el que se generó y no se ha tocado.");
}

} // namespace

QString RecuperacionExportaciones::strMensaje(const ExportacionRecuperada& r)
{
    const QString envio = entreComillas(r.FicheroExport);
    const QString copia = (r.CopiaPerdida ? QStringLiteral("Su copia en el histórico tampoco se encuentra:")
                                          : QStringLiteral("Su copia en el histórico es:"))
                          + kCrLf + entreComillas(r.FicheroHistorico);
    const QString noSeReescribe = QStringLiteral(" No se ha vuelto a escribir, para no enviar dos veces las mismas órdenes. ");
    switch (r.Desenlace) {
    case DesenlaceRecuperacion::InterrumpidaYCompletada:
        return QStringLiteral("La generación de un fichero de envío se interrumpió después de quedar registrada en el "
                              "histórico. Se ha completado ahora:")
               + kCrLf + envio + kCrLf + copia + nombresCedidos(r);
    case DesenlaceRecuperacion::HabiaTerminado:
        return QStringLiteral("La generación del fichero de envío") + kCrLf + envio + kCrLf + QStringLiteral("terminó completa. ")
               + copia + nombresCedidos(r);
    case DesenlaceRecuperacion::RetiradaTrasColocarse:
        return QStringLiteral("El fichero de envío") + kCrLf + envio + kCrLf
               + QStringLiteral("se generó completo, pero ya no está en su carpeta: se ha movido o eliminado después, quizá "
                                "al enviarlo al banco.")
               + noSeReescribe + copia + nombresCedidos(r);
    case DesenlaceRecuperacion::CambiadaTrasColocarse:
        return QStringLiteral("El fichero de envío") + kCrLf + envio + kCrLf
               + QStringLiteral("se generó completo y hay un fichero con su nombre en su carpeta, pero su contenido ya no es "
                                "el que se generó: se ha modificado o sustituido después.")
               + noSeReescribe + copia + nombresCedidos(r);
    case DesenlaceRecuperacion::InterrumpidaYDeshecha:
        if (r.EnvioOcupado || r.HistoricoOcupado)
            return QStringLiteral("La generación del fichero de envío") + kCrLf + envio + kCrLf + nombresTomados(r)
                   + QStringLiteral(" Se ha deshecho la generación: el histórico no la recoge y sus remesas vuelven a estar "
                                    "pendientes de envío.");
        return QStringLiteral("La generación del fichero de envío") + kCrLf + envio + kCrLf
               + QStringLiteral("se interrumpió y sus datos no se han encontrado. Se ha deshecho: no existe ese fichero, "
                                "el histórico no lo recoge y sus remesas vuelven a estar pendientes de envío.");
    case DesenlaceRecuperacion::Pendiente:
        break;
    }
    if (r.Rechazo)
        return platform::refusalText(*r.Rechazo, QStringLiteral("No se ha completado la generación del fichero de envío") + kCrLf
                                                      + envio + kCrLf
                                                      + QStringLiteral("y sigue pendiente: mientras lo esté no se generará ningún "
                                                                       "otro fichero de envío."));
    const QString salida =
        r.Causa == MotivoPendiente::QuizaEnviado || r.Causa == MotivoPendiente::QuizaColocado
            ? QStringLiteral("Mientras siga pendiente no se generará ningún otro fichero de envío. Compruebe con el banco "
                             "si lo ha recibido. Para olvidarlo, elimine su entrada del histórico de la remesa: sus remesas "
                             "conservarán la fecha de emisión de ese envío. Si el banco no lo ha recibido, vuelva a generar "
                             "después esas órdenes.")
            : QStringLiteral("Mientras siga pendiente no se generará ningún otro fichero de envío, para no enviar dos veces "
                             "las mismas órdenes. Compruebe que las carpetas de exportación y del histórico están "
                             "disponibles y vuelva a pulsar Generar o a iniciar la aplicación. Si el fichero se ha perdido "
                             "sin remedio, elimine su entrada del histórico de la remesa.");
    return QStringLiteral("No se ha podido completar la generación del fichero de envío") + kCrLf + envio + kCrLf
           + QStringLiteral("con su copia en el histórico") + kCrLf + entreComillas(r.FicheroHistorico) + kCrLf + kCrLf + r.Motivo
           + kCrLf + kCrLf + salida;
}
