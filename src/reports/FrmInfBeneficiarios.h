#pragma once

#include "core/ui/ControlesFwd.h"

#include <QDialog>

// "Beneficiarios": the order of the beneficiaries report. The window stays open after a report.
class FrmInfBeneficiarios : public QDialog
{
    Q_OBJECT

public:
    explicit FrmInfBeneficiarios(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CmdAceptar_Click();

    QRadioButton* m_OptPorClave;
};
