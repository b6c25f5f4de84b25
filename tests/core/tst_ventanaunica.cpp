// The program-wide instance of a window loaded once: loading, unloading, forgetting.

#include "core/VentanaUnica.h"

#include <QDialog>
#include <QtTest>

namespace {

class Unica : public QDialog
{
public:
    // Counts the runs of the load callback on this window, so a second load that ran it again
    // would show as 2.
    int cargas = 0;
};

// deleteLater() only posts an event, and no event loop runs between the steps of a test, so the
// pending deletions are delivered here by hand. The null receiver means those of all objects.
void liberar()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TstVentanaUnica : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function. The instance is program-wide, so a window left
    // loaded would be handed to the next test instead of a new one.
    void cleanup()
    {
        VentanaUnica<Unica>::descargar();
        liberar();
    }

    void loadingTwiceGivesTheLoadedWindow()
    {
        int creadas = 0;
        auto crear = [&creadas] {
            ++creadas;
            return new Unica;
        };
        auto alCargar = [](Unica& ventana) {
            // The window must already be registered when its callback runs. On a mismatch QCOMPARE
            // returns from this lambda only, before the count, so the check of cargas below fails
            // too.
            QCOMPARE(VentanaUnica<Unica>::cargada(), &ventana);
            ++ventana.cargas;
        };
        Unica* primera = VentanaUnica<Unica>::cargar(crear, alCargar);
        QCOMPARE(VentanaUnica<Unica>::cargar(crear, alCargar), primera);
        QCOMPARE(creadas, 1);
        QCOMPARE(primera->cargas, 1);
        QVERIFY(VentanaUnica<Unica>::esCargada(primera));
    }

    void unloadingForgetsBeforeClosingAndDeletesLater()
    {
        // QPointer turns null when the window is destroyed, which tells "forgotten" apart from
        // "deleted" below.
        QPointer<Unica> ventana = VentanaUnica<Unica>::cargar([] { return new Unica; });
        ventana->show();
        bool olvidadaAlCerrar = false;
        VentanaUnica<Unica>::descargar([&olvidadaAlCerrar](Unica& cerrada) {
            olvidadaAlCerrar = !VentanaUnica<Unica>::cargada();
            cerrada.hide();
        });
        QVERIFY(olvidadaAlCerrar);
        QVERIFY(ventana);
        QVERIFY(!ventana->isVisible());
        liberar();
        QVERIFY(ventana.isNull());
        // Nothing loaded: unloading again is harmless, and the next load makes a new window.
        VentanaUnica<Unica>::descargar();
        QVERIFY(VentanaUnica<Unica>::cargar([] { return new Unica; }));
    }

    void forgettingLeavesAnotherLoadedWindowAlone()
    {
        Unica otra;
        Unica* cargada = VentanaUnica<Unica>::cargar([] { return new Unica; });
        VentanaUnica<Unica>::olvidar(&otra);
        QCOMPARE(VentanaUnica<Unica>::cargada(), cargada);
        VentanaUnica<Unica>::olvidar(cargada);
        QVERIFY(!VentanaUnica<Unica>::cargada());
        // Forgetting does not delete, so the window still belongs to the test.
        delete cargada;
    }

    void aWindowDeletedElsewhereIsNoLongerLoaded()
    {
        Unica* ventana = VentanaUnica<Unica>::cargar([] { return new Unica; });
        delete ventana;
        QVERIFY(!VentanaUnica<Unica>::cargada());
        Unica registrada;
        VentanaUnica<Unica>::registrar(&registrada);
        QCOMPARE(VentanaUnica<Unica>::cargada(), &registrada);
        // A local window has to be forgotten while it still exists, before cleanup() unloads
        // whatever remains.
        VentanaUnica<Unica>::olvidar(&registrada);
    }
};

QTEST_MAIN(TstVentanaUnica)
#include "tst_ventanaunica.moc"
