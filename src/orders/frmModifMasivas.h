#pragma once

#include <QDialog>

class SpreadGrid;
class VentanaPrincipal;

// The bulk-change menu ("Modificaciones masivas"): its one entry opens the observations window
// for the orders selected in the main window's order grid; the menu closes when that window
// does. The window deletes itself when it closes.
class frmModifMasivas : public QDialog
{
    Q_OBJECT

public:
    frmModifMasivas(VentanaPrincipal* principal, SpreadGrid* sprOrdenes, QWidget* parent = nullptr);

private:
    void cmdObservaciones_Click();

    VentanaPrincipal* m_principal;
    SpreadGrid* m_sprOrdenes;
};

// Opens the bulk-change menu modally over the main window, for its order grid.
void AbrirModifMasivas(VentanaPrincipal& principal, SpreadGrid* sprOrdenes);
