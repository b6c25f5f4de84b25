#pragma once

#include "orders/FrmBusquedaRejilla.h"

// Searches the batch grid by description; a hit also makes the main window skip its next
// refresh, so that the found row stays selected.
class FrmBusquedaRemesas : public FrmBusquedaRejilla
{
    Q_OBJECT

public:
    FrmBusquedaRemesas(VentanaPrincipal* principal, SpreadGrid* sprRemesas, QWidget* parent = nullptr);
    ~FrmBusquedaRemesas() override;

protected:
    void GuardarResultado(VentanaPrincipal& principal, const QString& strTexto, qint32 lngFila) override;
};

// Opens the batch search modally over the main window, on its batch grid.
void AbrirBusquedaRemesas(VentanaPrincipal& principal, SpreadGrid* sprRemesas);
