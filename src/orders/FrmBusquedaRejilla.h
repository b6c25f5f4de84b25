#pragma once

#include "core/VentanaPrincipal.h"
#include "core/ui/ControlesFwd.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

// What sets one grid's search apart from the other's.
struct BusquedaRejilla
{
    QString nombre;                        // the window's control name
    QList<QPair<QString, qint16>> campos;  // the field texts with their grid columns, in list order
    int intMaxTexto = 0;                   // the longest text the search box takes
    RejillaPrincipal rejilla = RejillaPrincipal::Remesas;  // whose record the main window remembers
};

// The batch grid searched by description; a hit keeps the found batch selected over the refresh.
const BusquedaRejilla& busquedaRemesas();
// The order grid of the current batch searched by beneficiary or by amount.
const BusquedaRejilla& busquedaOrdenes();

// The search window over one of the main window's grids ("Buscador"): a field chosen from a fixed
// list and a text; the first matching row from row 1 becomes the grid's current row, highlighted
// alone, and its record is handed back to the main window; then this window closes. A miss leaves the window open. The window
// deletes itself when it closes.
class FrmBusquedaRejilla : public QDialog
{
    Q_OBJECT

public:
    FrmBusquedaRejilla(const BusquedaRejilla& busqueda, VentanaPrincipal* principal, SpreadGrid* rejilla,
                       QWidget* parent = nullptr);

    // The grid column to search for the chosen field; 0 when the field's text is none of the list.
    qint16 COL_ELEGIDA = 0;

private:
    void CboCampos_Change();
    void CmdBuscar_Click();

    // A hit in the batch grid makes the main window skip its next refresh (gblnOmitirRefresco).
    bool blnEnRemesas() const { return m_busqueda.rejilla == RejillaPrincipal::Remesas; }

    const BusquedaRejilla m_busqueda;
    VentanaPrincipal* m_principal;
    SpreadGrid* m_rejilla;
    QComboBox* m_CboCampos;
    QLineEdit* m_txtBuscar;
};

// Open the searches modally over the main window, on its batch grid and on its order grid. True
// when a row was found: it is current and highlighted, and the main window remembers its record.
bool AbrirBusquedaRemesas(VentanaPrincipal& principal, SpreadGrid* sprRemesas);
bool AbrirBusquedaOrdenes(VentanaPrincipal& principal, SpreadGrid* sprOrdenes);
