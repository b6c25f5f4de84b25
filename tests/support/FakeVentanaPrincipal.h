/*
 * Stands in for the main window with nothing drawn: reloads only add to a counter, and the other
 * calls store or return plain fields. Those fields are public, so a test sets the starting state,
 * runs the code that looks up the main window, and reads the result from them. The counters and
 * busquedaPosiciono are not reset here, so a test reusing one object must do it.
 */
#pragma once

#include "core/VentanaPrincipal.h"

#include <QStringList>

// A main window for tests of the code that works on it: it remembers what it was told and
// counts the reloads, and installs itself as the loaded main window for its lifetime.
class FakeVentanaPrincipal : public VentanaPrincipal
{
public:
    FakeVentanaPrincipal();
    ~FakeVentanaPrincipal() override;

    QWidget* widget() override { return ventana; }
    void RecargarArbol() override { ++recargasArbol; }
    qint32 IdRemesaSeleccionada() const override { return idRemesa; }
    void SeleccionarRemesa(qint32 id) override { idRemesa = id; }
    void RecargarRemesas() override { ++recargasRemesas; }
    void RecargarOrdenes() override { ++recargasOrdenes; }
    qint32 IdRecordado(RejillaPrincipal rejilla) const override;
    void RecordarId(RejillaPrincipal rejilla, qint32 id) override;
    TotalesRemesa Totales() const override { return totales; }
    void MostrarTotales(const TotalesRemesa& nuevos) override { totales = nuevos; }
    QString UltimaBusqueda() const override { return busqueda; }
    qint16 ColumnaBusqueda() const override { return columnaBusqueda; }
    void RecordarBusqueda(const QString& texto, qint16 columna) override;
    void PararInactividad() override { inactividadActiva = false; }
    void ReanudarInactividad() override { inactividadActiva = true; }
    void RemesaCreada(const QString& descripcion, qint32 id) override
    {
        descripcionNuevaRemesa = descripcion;
        idNuevaRemesa = id;
    }

    // Null unless a test supplies one, and widget() then returns null.
    QWidget* ventana = nullptr;
    int recargasArbol = 0;
    int recargasRemesas = 0;
    int recargasOrdenes = 0;
    qint32 idRemesa = 0;
    qint32 idRemesaRecordada = 0;
    qint32 idOrdenRecordada = 0;
    TotalesRemesa totales;
    QString busqueda;
    qint16 columnaBusqueda = 0;
    // Turned on by RecordarBusqueda, which tells a recorded empty search from none at all.
    bool busquedaPosiciono = false;
    bool inactividadActiva = true;
    QString descripcionNuevaRemesa;
    qint32 idNuevaRemesa = 0;
};
