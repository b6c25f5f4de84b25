/*
 * Words run-time errors and puts them in message boxes. Apart from planned import stops, an error
 * goes through MostrarFalloOTexto, which first offers it to MostrarRechazoDelFichero and uses the
 * caller's text only when that declines. MostrarUnaVez instead hands a ready-made box to one
 * application-wide object that remembers what was shown, queues what arrives meanwhile and forgets
 * on the user's next input. The two Avisar functions take file lists rather than errors and fit
 * their wording to the number of files.
 */
#include "core/ui/MostrarError.h"

#include "core/ParadaImportacion.h"
#include "platform/AppError.h"
#include "platform/DatabaseErrors.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSet>

#include <deque>

namespace {

// The errors shown since the user last acted, and those waiting for the box that is up. It
// watches the application's events for the user's keys and mouse buttons.
class FallosMostrados : public QObject
{
public:
    // The single instance hangs on the application object, which deletes it as its child; the
    // QPointer then turns null, so a later application gets a fresh filter instead of a dangling
    // pointer.
    static FallosMostrados& instancia()
    {
        static QPointer<FallosMostrados> unica;
        if (!unica) {
            unica = new FallosMostrados(QCoreApplication::instance());
            if (QCoreApplication* aplicacion = QCoreApplication::instance())
                aplicacion->installEventFilter(unica);
        }
        return *unica;
    }

    // Can be re-entered: a box runs its own event loop, so a second error may arrive while the
    // first call is still in the loop below. That inner call only queues its box and returns; the
    // outer call shows it afterwards. With A on screen, if B and then A again arrive, B waits its
    // turn and the second A is dropped.
    void mostrar(const AppError& error, std::function<void()> caja)
    {
        // Number and description together: number 5 with text X gives "5 X", so one number with
        // two different texts counts as two errors.
        const QString clave = QString::number(error.number()) + u' ' + error.description();
        if (m_mostrados.contains(clave))
            return;
        // Recorded before showing, so a repeat is dropped even while its first box is still
        // waiting or open.
        m_mostrados.insert(clave);
        m_pendientes.push_back(std::move(caja));
        if (m_mostrando)
            return;
        // Restored even if a box throws; left true, every later error would be queued and never
        // shown.
        const QScopedValueRollback<bool> mostrando(m_mostrando, true);
        while (!m_pendientes.empty()) {
            // Taken off the queue before it runs, since running it may add to the same queue.
            const std::function<void()> siguiente = std::move(m_pendientes.front());
            m_pendientes.pop_front();
            siguiente();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // What the user does inside the box only closes it.
        if (!m_mostrando && entradaDelUsuario(event))
            m_mostrados.clear();
        // The base returns false, so the input still reaches its target.
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;

    static bool entradaDelUsuario(const QEvent* event)
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            return false;
        }
    }

    QSet<QString> m_mostrados;
    std::deque<std::function<void()>> m_pendientes;
    bool m_mostrando = false;
};

} // namespace

bool MostrarRechazoDelFichero(const AppError& error, const QString& titulo, const QString& noHecho)
{
    if (!platform::isFileRefusal(error))
        return false;
    MsgBox(platform::refusalText(error, noHecho), Msg::OkOnly | Msg::Exclamation, titulo);
    return true;
}

void MostrarFalloOTexto(const AppError& error, const QString& titulo, const QString& texto, int estilo, const QString& noHecho,
                        const QString& tituloTexto)
{
    if (!MostrarRechazoDelFichero(error, titulo, noHecho))
        MsgBox(texto, estilo, tituloTexto.isEmpty() ? titulo : tituloTexto);
}

void MostrarParadaImportacion(const AppError& error, const QString& titulo, const QString& strDetenida,
                              const QString& strPrefijo, int estilo, const QString& tituloTexto)
{
    const QString strTexto = strTextoParada(error, strDetenida);
    // A planned stop is settled first, without the refusal check. Otherwise strDetenida doubles as
    // the not-done sentence of a refusal, whose box does not carry strPrefijo.
    if (blnParadaPrevista(error))
        MsgBox(strTexto, Msg::OkOnly | Msg::Exclamation, titulo);
    else
        MostrarFalloOTexto(error, titulo, strPrefijo + strTexto, estilo, strDetenida, tituloTexto);
}

void MostrarUnaVez(const AppError& error, std::function<void()> caja)
{
    FallosMostrados::instancia().mostrar(error, std::move(caja));
}

void MostrarError(const AppError& error)
{
    MostrarFalloOTexto(error, error.source(), error.description(), Msg::OkOnly | Msg::Exclamation);
}

void MostrarErrorYNumero(const AppError& error, int icono, const QString& titulo)
{
    MostrarFalloOTexto(error, titulo, error.description() + QLatin1Char(' ') + QString::number(error.number()),
                       Msg::OkOnly | icono);
}

void MostrarError(const AppError& error, const QString& titulo)
{
    MostrarFalloOTexto(error, titulo, QString::number(error.number()) + QLatin1Char(' ') + error.description(),
                       Msg::OkOnly | Msg::Exclamation);
}

void AvisarArchivosNoBorrados(const QStringList& archivos, const QString& titulo)
{
    if (archivos.isEmpty())
        return;
    const QString cabecera = archivos.size() == 1 ? QStringLiteral("No se ha podido borrar el fichero del histórico:")
                                                  : QStringLiteral("No se han podido borrar los ficheros del histórico:");
    MsgBox(cabecera + QStringLiteral("\r\n") + archivos.join(QStringLiteral("\r\n")), Msg::OkOnly | Msg::Exclamation, titulo);
}

void AvisarArchivosConservados(const QStringList& archivos, int entradas, const QString& titulo)
{
    if (archivos.isEmpty())
        return;
    const bool unFichero = archivos.size() == 1;
    // Zero entries also take the singular. Two files of one entry give plural files with a
    // singular entry; one file out of three entries gives "una de las entradas eliminadas".
    const bool unaEntrada = entradas <= 1;
    QString cabecera;
    if (unFichero)
        cabecera = unaEntrada ? QStringLiteral("No se ha borrado este fichero, que está con un nombre de la entrada "
                                               "eliminada pero no es el que generó esa entrada:")
                              : QStringLiteral("No se ha borrado este fichero, que está con un nombre de una de las "
                                               "entradas eliminadas pero no es el que generó esa entrada:");
    else
        cabecera = unaEntrada ? QStringLiteral("No se han borrado estos ficheros, que están con nombres de la entrada "
                                               "eliminada pero no son los que generó esa entrada:")
                              : QStringLiteral("No se han borrado estos ficheros, que están con nombres de las entradas "
                                               "eliminadas pero no son los que generaron esas entradas:");
    const QString pie = unFichero ? QStringLiteral("Puede ser de otra base de datos que comparte las carpetas. Se ha conservado.")
                                  : QStringLiteral("Pueden ser de otra base de datos que comparte las carpetas. Se han conservado.");
    MsgBox(cabecera + QStringLiteral("\r\n") + archivos.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") + pie,
           Msg::OkOnly | Msg::Information, titulo);
}
