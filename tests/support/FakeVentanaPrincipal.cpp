/*
 * Puts the fake in place as the main window that gets looked up, and keeps one remembered id per
 * grid plus the last search.
 */
#include "support/FakeVentanaPrincipal.h"

FakeVentanaPrincipal::FakeVentanaPrincipal()
{
    setBuscadorVentanaPrincipal([this] { return this; });
}

FakeVentanaPrincipal::~FakeVentanaPrincipal()
{
    // The lookup captured this, so it is emptied before the object goes.
    setBuscadorVentanaPrincipal({});
}

qint32 FakeVentanaPrincipal::IdRecordado(RejillaPrincipal rejilla) const
{
    return rejilla == RejillaPrincipal::Remesas ? idRemesaRecordada : idOrdenRecordada;
}

void FakeVentanaPrincipal::RecordarId(RejillaPrincipal rejilla, qint32 id)
{
    (rejilla == RejillaPrincipal::Remesas ? idRemesaRecordada : idOrdenRecordada) = id;
}

void FakeVentanaPrincipal::RecordarBusqueda(const QString& texto, qint16 columna)
{
    busqueda = texto;
    columnaBusqueda = columna;
    busquedaPosiciono = true;
}
