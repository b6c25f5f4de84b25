#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

class QComboBox;
class QLineEdit;
class SpreadGrid;
class VentanaPrincipal;

// The search window over one of the main window's grids ("Buscador"): a field chosen from a fixed
// list and a text; the first matching row from row 1 is selected in the grid and handed back to
// the main window, which then closes this window. A miss leaves the window open. The window
// deletes itself when it closes.
class FrmBusquedaRejilla : public QDialog
{
    Q_OBJECT

public:
    ~FrmBusquedaRejilla() override;

    // The grid column to search for the chosen field; 0 when the field's text is none of the list.
    qint16 COL_ELEGIDA = 0;

protected:
    // campos: the field texts with their grid columns, in list order.
    FrmBusquedaRejilla(const QString& nombre, const QList<QPair<QString, qint16>>& campos, int intMaxTexto,
                       VentanaPrincipal* principal, SpreadGrid* rejilla, QWidget* parent);

    // What the window writes into the main window after a hit on that row.
    virtual void GuardarResultado(VentanaPrincipal& principal, const QString& strTexto, qint32 lngFila) = 0;

private:
    void CboCampos_Change();
    void CmdBuscar_Click();

    QList<QPair<QString, qint16>> m_campos;
    VentanaPrincipal* m_principal;
    SpreadGrid* m_rejilla;
    QComboBox* m_CboCampos;
    QLineEdit* m_txtBuscar;
};
