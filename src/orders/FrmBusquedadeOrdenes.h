#pragma once

#include "orders/FrmBusquedaRejilla.h"

// Searches the order grid of the current batch by beneficiary or by amount.
class FrmBusquedadeOrdenes : public FrmBusquedaRejilla
{
    Q_OBJECT

public:
    FrmBusquedadeOrdenes(VentanaPrincipal* principal, SpreadGrid* sprOrdenes, QWidget* parent = nullptr);
    ~FrmBusquedadeOrdenes() override;

protected:
    void GuardarResultado(VentanaPrincipal& principal, const QString& strTexto, qint32 lngFila) override;
};

// Opens the order search modally over the main window, on its order grid.
void AbrirBusquedaOrdenes(VentanaPrincipal& principal, SpreadGrid* sprOrdenes);
