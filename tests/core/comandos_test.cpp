/*
 * Tests the table of commands kept by name, where a command is a function that receives the main
 * window. A fake window counts or records the calls made on it, so a change in the fake proves
 * that the command ran. The table outlives a single test, so the tests that register a command
 * also remove it.
 */
#include "core/Comandos.h"
#include "support/FakeVentanaPrincipal.h"

#include <gtest/gtest.h>

namespace {

TEST(Comandos, ARegisteredCommandRunsOnTheWindowUntilRemoved)
{
    FakeVentanaPrincipal ventana;
    // Building the fake is enough to make it the current window.
    ASSERT_EQ(VentanaPrincipalActual(), &ventana);
    RegistrarComando(QStringLiteral("mnuPrueba"), [](VentanaPrincipal& v) { v.RecargarArbol(); });
    EXPECT_TRUE(blnComandoRegistrado(QStringLiteral("mnuPrueba")));
    EXPECT_TRUE(EjecutarComandoRegistrado(QStringLiteral("mnuPrueba"), ventana));
    EXPECT_EQ(ventana.recargasArbol, 1);

    // Registering again replaces; an empty command removes.
    RegistrarComando(QStringLiteral("mnuPrueba"), [](VentanaPrincipal& v) { v.RecargarOrdenes(); });
    EXPECT_TRUE(EjecutarComandoRegistrado(QStringLiteral("mnuPrueba"), ventana));
    EXPECT_EQ(ventana.recargasArbol, 1);
    EXPECT_EQ(ventana.recargasOrdenes, 1);
    RegistrarComando(QStringLiteral("mnuPrueba"), {});
    EXPECT_FALSE(blnComandoRegistrado(QStringLiteral("mnuPrueba")));
    EXPECT_FALSE(EjecutarComandoRegistrado(QStringLiteral("mnuPrueba"), ventana));
}

TEST(Comandos, ACommandMayRemoveItselfWhileItRuns)
{
    FakeVentanaPrincipal ventana;
    int veces = 0;
    RegistrarComando(QStringLiteral("mnuUnaVez"), [&veces](VentanaPrincipal& v) {
        // The entry goes while its own function is still running, and the captured counter is used
        // after that, so whoever runs a command must keep the function alive until it returns.
        RegistrarComando(QStringLiteral("mnuUnaVez"), {});
        ++veces;
        v.PararInactividad();
    });
    EXPECT_TRUE(EjecutarComandoRegistrado(QStringLiteral("mnuUnaVez"), ventana));
    EXPECT_FALSE(EjecutarComandoRegistrado(QStringLiteral("mnuUnaVez"), ventana));
    EXPECT_EQ(veces, 1);
    EXPECT_FALSE(ventana.inactividadActiva);
}

TEST(Comandos, TheFakeWindowIsTheLoadedOneOnlyWhileItLives)
{
    {
        FakeVentanaPrincipal ventana;
        VentanaPrincipalActual()->RecordarBusqueda(QStringLiteral("PEREZ"), 2);
        EXPECT_EQ(ventana.busqueda, QStringLiteral("PEREZ"));
        EXPECT_TRUE(ventana.busquedaPosiciono);
    }
    EXPECT_EQ(VentanaPrincipalActual(), nullptr);
}

} // namespace
