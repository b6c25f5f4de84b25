/*
 * Turns user activity into glngMinutosInactivo and gblnActividad, and holds the steps that end the
 * program. An event filter on the application object writes those two globals, and the idle timer
 * of the logon window reads them. FinalizarPrograma raises a flag that code coming back from a
 * modal showing tests before it goes on. The remaining functions shut the database and hide the
 * windows on the way out.
 */
#include "logon/Inactividad.h"

#include "core/BBDDFichero.h"
#include "core/Globales.h"
#include "core/cConexion.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Watches the events of the whole program and never consumes one.
class GanchoRaton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::Wheel:
            ProcesoGanchoRaton();
            break;
        // A key only marks activity, and the count goes back to 0 at the next idle tick; a mouse
        // event resets it at once.
        case QEvent::KeyPress:
            gblnActividad = true;
            break;
        default:
            break;
        }
        return false;
    }
};

QPointer<GanchoRaton> g_gancho;
std::function<void()> g_fin;
bool g_finalizado = false;

} // namespace

void InstalarGanchoRaton(qint32 lngLimite)
{
    if (lngLimite <= 0 || g_gancho || !qApp)
        return;
    g_gancho = new GanchoRaton(qApp);
    qApp->installEventFilter(g_gancho);
}

void QuitarGanchoRaton(qint32 lngLimite)
{
    if (lngLimite <= 0 || !g_gancho)
        return;
    qApp->removeEventFilter(g_gancho);
    // Deleting the filter turns g_gancho null by itself, which lets a later InstalarGanchoRaton
    // pass its guard.
    delete g_gancho;
}

bool blnGanchoRatonInstalado()
{
    return !g_gancho.isNull();
}

void ProcesoGanchoRaton()
{
    glngMinutosInactivo = 0;
    gblnActividad = true;
}

void FinalizarPrograma()
{
    // Raised before the ending function runs, so whatever that call sets going already finds the
    // program finished.
    g_finalizado = true;
    if (g_fin)
        g_fin();
    else
        QCoreApplication::exit(0);
}

bool blnProgramaFinalizado()
{
    return g_finalizado;
}

void InstalarFinPrograma(std::function<void()> fin)
{
    g_fin = std::move(fin);
    g_finalizado = false;
}

void CerrarConexionYCompactar()
{
    gobjConexion->closeConnection();
    CompactarAlSalir();
    gobjConexion.reset();
}

void DescargarVentanas(const QList<QWidget*>& excepto)
{
    // Hiding a window shown modally ends its showing once control returns to it; a box that has
    // no Cancel button would refuse a close.
    const QList<QWidget*> ventanas = QApplication::topLevelWidgets();
    for (QWidget* ventana : ventanas) {
        if (!excepto.contains(ventana) && ventana->isVisible())
            ventana->hide();
    }
}
