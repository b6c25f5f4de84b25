#pragma once

#include "core/ui/ControlesFwd.h"

#include <QDialog>

class VentanaPrincipal;

// Takes the observations text (at most 72 characters, each line break counting as the two
// characters it is stored as) that every selected order of the order grid gets. The window
// deletes itself when it closes.
class FrmActualizarObservacionesOrden : public QDialog
{
    Q_OBJECT

public:
    FrmActualizarObservacionesOrden(VentanaPrincipal* principal, SpreadGrid* sprOrdenes, QWidget* parent = nullptr);

    // The field to change; 3 (Observaciones) is the only one.
    qint16 intCampo = 0;

    // Gives the selected orders the text, in one transaction (a failure is shown and changes
    // nothing), then reloads the order grid. A blank text changes nothing and reloads nothing.
    void ActualizarDatos();

private:
    void txtValor_Change();

    VentanaPrincipal* m_principal;
    SpreadGrid* m_sprOrdenes;
    QPlainTextEdit* m_txtValor;
};
