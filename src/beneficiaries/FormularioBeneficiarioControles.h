#pragma once

#include "beneficiaries/FormularioBeneficiario.h"
#include "core/ui/ControlesFwd.h"

class PanelCuentaBeneficiario;

// FormularioBeneficiario over a window's widgets, for the windows that carry a beneficiary and
// one of its accounts (the beneficiary window and the order editor). Like a form class, it holds
// the beneficiary's boxes and the hidden labels of the window's choice under their control names;
// the window that inherits it builds them, hands over its account panel, and the control names the
// rules use are read and written on those widgets. A window that reacts to writes differently
// overrides setTexto.
class FormularioBeneficiarioControles : public FormularioBeneficiario
{
public:
    // FormularioBeneficiario
    QString strNombre() const override;
    bool blnVisible() const override;
    QString strTexto(ControlBeneficiario control) const override;
    // Sets the box's text (its change handling runs only when the text changes) or the label's
    // caption.
    void setTexto(ControlBeneficiario control, const QString& texto) override;
    void setHabilitado(ControlBeneficiario control, bool habilitado) override;

protected:
    // Called by the window once it has built its widgets, before the rules first reach it: the
    // window itself (its objectName and visibility answer strNombre and blnVisible) and the
    // account panel, which holds the account's boxes and the country lookup button.
    void setVentanaBeneficiario(QWidget* ventana, PanelCuentaBeneficiario* panelCuenta);

    // The box or label a control name stands for; null when it names no box (resp. label).
    QLineEdit* cajaDe(ControlBeneficiario control) const;
    QLabel* etiquetaDe(ControlBeneficiario control) const;

    // The beneficiary's boxes and the hidden labels of the window's choice, built by the window.
    QLabel* lblCodBen = nullptr;
    QLabel* lblCifBenef = nullptr;
    QLabel* lblCuenta = nullptr;
    QLineEdit* txtCodBen = nullptr;
    QLineEdit* txtNombre = nullptr;
    QLineEdit* txtPlaza = nullptr;
    QLineEdit* txtCP = nullptr;
    QLineEdit* txtLocalidad = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtCodPaisBenef = nullptr;

private:
    QWidget* m_ventana = nullptr;
    PanelCuentaBeneficiario* m_panelCuenta = nullptr;
};
