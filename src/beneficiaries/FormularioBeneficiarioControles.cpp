/*
 * Answers the control names used by the beneficiary rules with the widgets of a window. Reading,
 * writing and enabling resolve a name through cajaDe and, when that gives null, through
 * etiquetaDe; both look among the widgets held here and pass other names to the account panel.
 * setVentanaBeneficiario must run before any other method, because the window and panel pointers
 * are used as they stand.
 */
#include "beneficiaries/FormularioBeneficiarioControles.h"

#include "beneficiaries/PanelCuentaBeneficiario.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void FormularioBeneficiarioControles::setVentanaBeneficiario(QWidget* ventana, PanelCuentaBeneficiario* panelCuenta)
{
    m_ventana = ventana;
    m_panelCuenta = panelCuenta;
}

QLineEdit* FormularioBeneficiarioControles::cajaDe(ControlBeneficiario control) const
{
    switch (control) {
    case ControlBeneficiario::txtCodBen: return txtCodBen;
    case ControlBeneficiario::txtNombre: return txtNombre;
    case ControlBeneficiario::txtPlaza: return txtPlaza;
    case ControlBeneficiario::txtCP: return txtCP;
    case ControlBeneficiario::txtLocalidad: return txtLocalidad;
    case ControlBeneficiario::txtEmail: return txtEmail;
    case ControlBeneficiario::txtCodPaisBenef: return txtCodPaisBenef;
    // A label's name also lands here: lblCodBen is no box, so the panel's null answer is what
    // sends strTexto on to etiquetaDe.
    default: return m_panelCuenta->caja(control);
    }
}

QLabel* FormularioBeneficiarioControles::etiquetaDe(ControlBeneficiario control) const
{
    switch (control) {
    case ControlBeneficiario::lblCodBen: return lblCodBen;
    case ControlBeneficiario::lblCifBenef: return lblCifBenef;
    case ControlBeneficiario::lblCuenta: return lblCuenta;
    default: return m_panelCuenta->etiqueta(control);
    }
}

QString FormularioBeneficiarioControles::strNombre() const
{
    return m_ventana->objectName();
}

bool FormularioBeneficiarioControles::blnVisible() const
{
    return m_ventana->isVisible();
}

QString FormularioBeneficiarioControles::strTexto(ControlBeneficiario control) const
{
    if (QLineEdit* txt = cajaDe(control))
        return txt->text();
    if (QLabel* lbl = etiquetaDe(control))
        return lbl->text();
    // A name that is neither box nor label, such as cmdSelPais, reads as an empty string.
    return {};
}

void FormularioBeneficiarioControles::setTexto(ControlBeneficiario control, const QString& texto)
{
    if (QLineEdit* txt = cajaDe(control))
        txt->setText(texto);
    else if (QLabel* lbl = etiquetaDe(control))
        lbl->setText(texto);
}

void FormularioBeneficiarioControles::setHabilitado(ControlBeneficiario control, bool habilitado)
{
    // The country button is tested first because neither lookup below can return a button.
    if (control == ControlBeneficiario::cmdSelPais)
        m_panelCuenta->cmdSelPais()->setEnabled(habilitado);
    else if (QLineEdit* txt = cajaDe(control))
        txt->setEnabled(habilitado);
    else if (QLabel* lbl = etiquetaDe(control))
        lbl->setEnabled(habilitado);
}
