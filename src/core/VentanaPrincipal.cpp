/*
 * Keeps the installed main window lookup in one function-local static and calls it afresh on each
 * request.
 */
#include "core/VentanaPrincipal.h"

namespace {

BuscadorVentanaPrincipal& buscador()
{
    static BuscadorVentanaPrincipal instalado;
    return instalado;
}

} // namespace

VentanaPrincipal* VentanaPrincipalActual()
{
    return buscador() ? buscador()() : nullptr;
}

void setBuscadorVentanaPrincipal(BuscadorVentanaPrincipal nuevo)
{
    buscador() = std::move(nuevo);
}
