/*
 * Runs the batch-grid search modally: the opener builds the window and waits, and on a hit
 * GuardarResultado records the text, the column and the row in the main window and raises the
 * refresh flag.
 */
#include "orders/FrmBusquedaRemesas.h"

#include "core/Globales.h"
#include "core/VentanaPrincipal.h"

#include <QPointer>

FrmBusquedaRemesas::FrmBusquedaRemesas(VentanaPrincipal* principal, SpreadGrid* sprRemesas, QWidget* parent)
    : FrmBusquedaRejilla(QStringLiteral("FrmBusquedaRemesas"), {{QStringLiteral("Descripción"), 2}}, 50, principal,
                         sprRemesas, parent)
{
    // Lowered on opening, so a flag left by an earlier hit cannot outlive it.
    gblnOmitirRefresco = false;
}

FrmBusquedaRemesas::~FrmBusquedaRemesas() = default;

void FrmBusquedaRemesas::GuardarResultado(VentanaPrincipal& principal, const QString& strTexto, qint32 lngFila)
{
    principal.RecordarBusqueda(strTexto, COL_ELEGIDA);
    principal.RecordarFila(RejillaPrincipal::Remesas, lngFila);
    gblnOmitirRefresco = true;
}

void AbrirBusquedaRemesas(VentanaPrincipal& principal, SpreadGrid* sprRemesas)
{
    const QPointer<FrmBusquedaRemesas> ventana = new FrmBusquedaRemesas(&principal, sprRemesas, principal.widget());
    ventana->exec();
}
