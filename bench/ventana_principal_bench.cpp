// Timing program for the main window, on the offscreen platform: start-up to the shown window
// with 5,000 batches, a click on a batch of 100,000 orders until the grid is painted (warm, and
// cold: the database opened anew just before it), and the refresh that an activation runs. Prints
// milliseconds (best of five; the cold click also its median).

#include "BaseDePrueba.h"

#include "core/Globales.h"
#include "core/ui/SpreadGrid.h"
#include "mainwindow/frmQMR.h"
#include "orders/RejillasRemesas.h"
#include "platform/ScriptedMessages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Fills a new database, brings up the real main window and times four user actions on it, printing
// each beside its target. tiempos runs an untimed preparation and a timed action five times, and
// mejor keeps the fastest. The measurements in main depend on their order: the start-up runs leave
// a window open, and the later ones click in that same window.
constexpr int kRemesas = 5000;
constexpr int kOrdenesGrande = 100000;

void Llenar()
{
    platform::Database& db = *gdbBaseDatos;
    platform::Transaction tx(db);
    db.execute("INSERT INTO Usuarios (IdUsuario, CodUsuario, Nombre, Permisos, Activo) VALUES (1, 'u', 'Usuario', '0000', -1)");
    LlenarDivisasYBeneficiarios(db);
    for (int r = 1; r <= kRemesas; ++r)
        db.execute("INSERT INTO Remesas (IdRemesa, Descripcion, FEmision) VALUES (?, ?, '2024-01-15')",
                   {r, QStringLiteral("Remesa %1").arg(r, 4, 10, QLatin1Char('0'))});
    for (int o = 0; o < kOrdenesGrande; ++o)
        db.execute("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, Importe, IdDivisa, IdTipoProducto, Estado) VALUES (1, ?, ?, '840', '1', ?)",
                   {1 + o % 1000, 10.0 + (o % 1000) / 4.0, 1 + o % 3});
    // Gives the other 4,999 batches a few orders each: four apiece, and a fifth for batches 2 to
    // 5.
    for (int o = 0; o < 20000; ++o)
        db.execute("INSERT INTO Ordenes (IdRemesa, Importe, Estado) VALUES (?, 10, 1)", {2 + o % (kRemesas - 1)});
    tx.commit();
}

// Five runs, sorted.
std::vector<double> tiempos(const std::function<void()>& preparar, const std::function<void()>& medir)
{
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        // An empty function means there is nothing to prepare. The clock starts only afterwards,
        // so the preparation never counts.
        if (preparar)
            preparar();
        QElapsedTimer reloj;
        reloj.start();
        medir();
        ms.push_back(reloj.nsecsElapsed() / 1e6);
    }
    // Once sorted, the first entry is the best time and entry 2 the median of the five.
    std::sort(ms.begin(), ms.end());
    return ms;
}

double mejor(const std::function<void()>& preparar, const std::function<void()>& medir)
{
    return tiempos(preparar, medir).front();
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the QApplication is built, which reads it. A platform already chosen in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    ScriptedMessages mensajes;
    Messages::install(&mensajes);
    BaseDePrueba base;
    Llenar();
    gintIdioma = 1;
    gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
    gstrSeparadorFecha = QStringLiteral("/");
    glngInactivityTimer = 0;

    // Unloads the previous run's window and delivers its deferred deletion by hand, since no event
    // loop is running to do so. The window of the fifth run stays open for the measurements below.
    const double arranque = mejor([] { frmQMR::Descargar(); QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); },
                                  [] {
                                      frmQMR::Mostrar();
                                      QCoreApplication::processEvents();
                                  });
    // Taken only now, because each start-up run unloads the window before it; an earlier pointer
    // would not outlast them.
    frmQMR* ventana = frmQMR::instancia();
    QTreeWidgetItem* grande = NodoDeClave(ventana->tvwDatos(), QStringLiteral("R1"));
    QTreeWidgetItem* raiz = NodoDeClave(ventana->tvwDatos(), QStringLiteral("R"));
    // Going back to the root first makes every timed click a real change from the batch list to
    // the orders.
    const double clic = mejor([&] { ventana->tvwDatos_NodeClick(raiz); QCoreApplication::processEvents(); },
                              [&] {
                                  ventana->tvwDatos_NodeClick(grande);
                                  // repaint draws at once instead of queueing a paint event, so
                                  // the drawing falls inside the measured time.
                                  ventana->sprGrid(1)->repaint();
                              });
    // Cold: the database opened anew just before the click, so the engine's cache holds nothing.
    const std::vector<double> frio = tiempos(
        [&] {
            ventana->tvwDatos_NodeClick(raiz);
            QCoreApplication::processEvents();
            // Drops the old connection before the new one is opened; a plain assignment would open
            // the second while the first was still there.
            gdbBaseDatos.reset();
            gdbBaseDatos = platform::Database::open(base.ruta(), BaseDePrueba::clave());
        },
        [&] {
            ventana->tvwDatos_NodeClick(grande);
            ventana->sprGrid(1)->repaint();
        });
    const double activacion = mejor([&] { ventana->tvwDatos_NodeClick(raiz); },
                                    [&] {
                                        ventana->Form_Activate();
                                        ventana->sprGrid(0)->repaint();
                                    });
    // The targets are only printed: a slow run still ends with exit code 0.
    std::printf("start-up with %d batches: %.1f ms (target 500)\n", kRemesas, arranque);
    std::printf("click on a batch of %d orders: %.1f ms (target 300)\n", kOrdenesGrande, clic);
    std::printf("first click on a batch of %d orders, database opened anew before it: min %.1f ms, median %.1f ms (target 300)\n",
                kOrdenesGrande, frio.front(), frio[2]);
    std::printf("activation refresh of the batch list: %.1f ms (target 100)\n", activacion);
    // The window goes while the application, the messages and the database it uses are still
    // alive.
    frmQMR::Descargar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // mensajes is a local object, so it is uninstalled before it goes out of scope.
    Messages::install(nullptr);
    return 0;
}
