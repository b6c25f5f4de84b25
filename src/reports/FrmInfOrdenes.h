#pragma once

#include "core/ui/ControlesFwd.h"

#include <QDialog>

// "Remesas": the batches and the document states of the documents report. The window stays open
// after a report, for another one.
class FrmInfOrdenes : public QDialog
{
    Q_OBJECT

public:
    explicit FrmInfOrdenes(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void CargarRemesas();
    void ChkRemesas_Click();
    void SprRemesas_Click(int col, int row);
    void SprRemesas_HeaderClick(int col);
    void CmdAceptar_Click();
    void mostrarError(long numero, const QString& descripcion);

    SpreadGrid* m_SprRemesas;
    QCheckBox* m_ChkRemesas;
    QCheckBox* m_ChkActivos;
    QCheckBox* m_chkDesactivados;
    QCheckBox* m_chkErroneos;
};
