#pragma once

#include "beneficiaries/FormularioBeneficiario.h"
#include "core/ui/ControlesFwd.h"

#include <QGroupBox>
#include <QList>

struct FilaIBAN;

// The account of a beneficiary as the windows that carry one show it (the beneficiary window and
// the order editor): the account's country with its lookup and description, then the account
// laid out by the country's kind (TipoCuenta):
// - Spanish: entity (with its lookup), office, check digits and number in four boxes, and under
//   them the IBAN row ("ES" with its check digits and the account in groups of four);
// - European Union: one box for the IBAN;
// - any other country: one box for the account, free text.
// The SWIFT address, with its lookup, follows in every layout. Each control has the control name
// the rules read and write it by (FormularioBeneficiario), and the same in both windows.
class PanelCuentaBeneficiario : public QGroupBox
{
    Q_OBJECT

public:
    explicit PanelCuentaBeneficiario(QWidget* parent = nullptr);

    // Shows the boxes of that kind of account and names the first one ("Entidad", "IBAN",
    // "Cuenta"); what the boxes hold is left alone.
    void Disponer(qint16 intTipo);
    // The IBAN row: the text beside "IBAN" (empty while the account is incomplete) and the five
    // groups, read from the four boxes of a Spanish account.
    void MostrarIBAN(const QString& strIBAN);
    // The IBAN row from the account's boxes once the four parts of an account are complete (4, 4, 2
    // and 10 digits): the IBAN of those parts for a Spanish country, else that of the description
    // box; empty while they are incomplete. Raises AppError when the country's kind cannot be read.
    void CalcularIBAN();
    void LimpiarIBAN();

    // The box or label of the panel that a control name stands for; null for the controls of
    // the beneficiary.
    QLineEdit* caja(ControlBeneficiario control) const;
    QLabel* etiqueta(ControlBeneficiario control) const;
    // The boxes, in the order the windows clear them.
    QList<QLineEdit*> cajas() const;

    QLineEdit* txtCodPais() const { return m_txtCodPais; }
    QPushButton* cmdSelPais() const { return m_cmdSelPais; }
    QLabel* lblDescPais() const { return m_lblDescPais; }
    QLabel* lblEntidad() const { return m_lblEntidad; }
    QLineEdit* txtEntidad() const { return m_txtEntidad; }
    QLineEdit* txtOficina() const { return m_txtOficina; }
    QLineEdit* txtDC() const { return m_txtDC; }
    QLineEdit* txtCuenta() const { return m_txtCuenta; }
    QPushButton* cmdSelEntidad() const { return m_cmdSelEntidad; }
    QLineEdit* txtDescCuenta() const { return m_txtDescCuenta; }
    QLabel* lblIBAN() const { return m_lblIBAN; }
    QLineEdit* txtDirSwift() const { return m_txtDirSwift; }
    QPushButton* cmdDirSwift() const { return m_cmdDirSwift; }
    // Hidden: the layout in use ("NACIONAL", "UE", "NOUE" or "").
    QLabel* lblTipoCuenta() const { return m_lblTipoCuenta; }

private:
    FilaIBAN filaIBAN() const;
    QLineEdit* m_txtCodPais = nullptr;
    QPushButton* m_cmdSelPais = nullptr;
    QLabel* m_lblDescPais = nullptr;
    QLabel* m_lblEntidad = nullptr;
    QLabel* m_lblOficina = nullptr;
    QLabel* m_lblDC = nullptr;
    QLabel* m_lblNumeroCuenta = nullptr;
    QLineEdit* m_txtEntidad = nullptr;
    QLineEdit* m_txtOficina = nullptr;
    QLineEdit* m_txtDC = nullptr;
    QLineEdit* m_txtCuenta = nullptr;
    QPushButton* m_cmdSelEntidad = nullptr;
    QPushButton* m_cmdSelOficina = nullptr;
    QLineEdit* m_txtDescCuenta = nullptr;
    QWidget* m_filaIBAN = nullptr;
    QLabel* m_lblIBANEtq = nullptr;
    QLabel* m_lblIBAN = nullptr;
    QLabel* m_lblDatosIBAN[5] = {};
    QLabel* m_lblSep[5] = {};
    QLabel* m_lblDirSwift = nullptr;
    QLineEdit* m_txtDirSwift = nullptr;
    QPushButton* m_cmdDirSwift = nullptr;
    QLabel* m_lblTipoCuenta = nullptr;
};
