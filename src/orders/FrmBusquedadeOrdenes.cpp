/*
 * Runs the order-grid search modally, on column 2 for the beneficiary or column 3 for the amount.
 * A hit records the text, the column and the row in the main window; unlike the batch search, it
 * leaves the refresh flag alone.
 */
#include "orders/FrmBusquedadeOrdenes.h"

#include "core/VentanaPrincipal.h"

#include <QPointer>

FrmBusquedadeOrdenes::FrmBusquedadeOrdenes(VentanaPrincipal* principal, SpreadGrid* sprOrdenes, QWidget* parent)
    : FrmBusquedaRejilla(QStringLiteral("FrmBusquedadeOrdenes"),
                         {{QStringLiteral("Beneficiario"), 2}, {QStringLiteral("Importe"), 3}}, 36, principal, sprOrdenes,
                         parent)
{
}

FrmBusquedadeOrdenes::~FrmBusquedadeOrdenes() = default;

void FrmBusquedadeOrdenes::GuardarResultado(VentanaPrincipal& principal, const QString& strTexto, qint32 lngFila)
{
    principal.RecordarBusqueda(strTexto, COL_ELEGIDA);
    principal.RecordarFila(RejillaPrincipal::Ordenes, lngFila);
}

void AbrirBusquedaOrdenes(VentanaPrincipal& principal, SpreadGrid* sprOrdenes)
{
    const QPointer<FrmBusquedadeOrdenes> ventana = new FrmBusquedadeOrdenes(&principal, sprOrdenes, principal.widget());
    ventana->exec();
}
