#include "support/FakeVentanaPrincipal.h"

FakeVentanaPrincipal::FakeVentanaPrincipal()
{
    setBuscadorVentanaPrincipal([this] { return this; });
}

FakeVentanaPrincipal::~FakeVentanaPrincipal()
{
    setBuscadorVentanaPrincipal({});
}

qint32 FakeVentanaPrincipal::FilaRecordada(RejillaPrincipal rejilla) const
{
    return rejilla == RejillaPrincipal::Remesas ? filaRemesas : filaOrdenes;
}

void FakeVentanaPrincipal::RecordarFila(RejillaPrincipal rejilla, qint32 fila)
{
    (rejilla == RejillaPrincipal::Remesas ? filaRemesas : filaOrdenes) = fila;
}

void FakeVentanaPrincipal::RecordarBusqueda(const QString& texto, qint16 columna)
{
    busqueda = texto;
    columnaBusqueda = columna;
    busquedaPosiciono = true;
}
