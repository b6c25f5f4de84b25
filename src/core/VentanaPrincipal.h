#pragma once

#include <QString>

#include <functional>

class QWidget;

// The three counts of the current batch under the main window's grids.
struct TotalesRemesa
{
    qint32 NumOrdenes = 0;  // every order of the batch
    qint32 Activos = 0;     // orders in state 1
    qint32 Desactivos = 0;  // every other order

    bool operator==(const TotalesRemesa&) const = default;
};

// The state a row of the main window's batch grid carries (SpreadRow::estado): whether the batch
// has send-history entries. The row's picture follows it; the command states are decided by it.
enum class EstadoRemesa { SinHistorico = 0, ConHistorico = 1 };

// The two grids of the main window.
enum class RejillaPrincipal { Remesas, Ordenes };

// What the batch, order, export and import code asks of the main window. The main window
// implements it; the code below it reaches the loaded one through VentanaPrincipalActual(), and
// tests give it a fake.
class VentanaPrincipal
{
public:
    virtual ~VentanaPrincipal() = default;

    // The window that the openers make the parent of theirs.
    virtual QWidget* widget() = 0;

    // Builds the tree of batches again; its root stays expanded or collapsed as it was.
    virtual void RecargarArbol() = 0;
    // The IdRemesa of the current batch; 0 when there is none (the root is selected).
    virtual qint32 IdRemesaSeleccionada() const = 0;
    // Selects the tree node of that batch and shows its orders; an id the tree does not hold
    // changes nothing.
    virtual void SeleccionarRemesa(qint32 idRemesa) = 0;

    // Reloads the batch grid (batch mode) or the order grid of the current batch (order mode),
    // with the counts and the command states that follow from them.
    virtual void RecargarRemesas() = 0;
    virtual void RecargarOrdenes() = 0;
    // The record (its id) a grid remembers, the one it is on; 0 none. A reload makes it current
    // again wherever the rows put it. Remembering a record the grid does not hold changes nothing.
    virtual qint32 IdRecordado(RejillaPrincipal rejilla) const = 0;
    virtual void RecordarId(RejillaPrincipal rejilla, qint32 id) = 0;

    // The three counts shown under the grids.
    virtual TotalesRemesa Totales() const = 0;
    virtual void MostrarTotales(const TotalesRemesa& totales) = 0;

    // The last grid search (text and column) that find-next repeats. Recording one also tells
    // the window that a search positioned a grid.
    virtual QString UltimaBusqueda() const = 0;
    virtual qint16 ColumnaBusqueda() const = 0;
    virtual void RecordarBusqueda(const QString& texto, qint16 columna) = 0;

    // The idle watch, switched off while a long operation runs and on again afterwards (only
    // when an idle limit is configured; the idle count starts again from 0).
    virtual void PararInactividad() = 0;
    virtual void ReanudarInactividad() = 0;

    // The batch dialog created a batch: its description as typed and its IdRemesa, so that the
    // window can go on to a new order in it.
    virtual void RemesaCreada(const QString& strDescripcion, qint32 idRemesa) = 0;
};

// The loaded main window, or null when there is none. The main window installs the lookup.
VentanaPrincipal* VentanaPrincipalActual();
using BuscadorVentanaPrincipal = std::function<VentanaPrincipal*()>;
void setBuscadorVentanaPrincipal(BuscadorVentanaPrincipal buscador);
