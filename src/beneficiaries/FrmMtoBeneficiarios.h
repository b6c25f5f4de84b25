#pragma once

#include "beneficiaries/BeneficiarioRecord.h"
#include "beneficiaries/CuentaBeneficiarioRecord.h"
#include "beneficiaries/FormularioBeneficiarioControles.h"
#include "core/Busqueda.h"
#include "core/ui/ControlesFwd.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class PanelCuentaBeneficiario;

// The beneficiary maintenance window. On the left the list of every beneficiary, with its search
// and add and delete buttons, and below it the accounts of the beneficiary shown; on the right the
// beneficiary's boxes and one account laid out by the kind of its country (Spanish account in four
// parts with its IBAN, IBAN of a European Union country, free text elsewhere). Aceptar checks and
// saves what was typed; showing another row drops unsaved typing without a question; closing with
// unsaved typing asks first.
//
// The window reads and writes the store only through CBeneficiariosCtrl, which fills its boxes by
// control name (FormularioBeneficiario). Errors of the store are shown in a box titled with their
// source; nothing half-done is kept, as every save and delete is one transaction.
class FrmMtoBeneficiarios : public QDialog, public FormularioBeneficiarioControles
{
    Q_OBJECT

public:
    explicit FrmMtoBeneficiarios(QWidget* parent = nullptr);

    // The lookup dialog behind the three "..." buttons; the program's own (FrmBusquedas) unless
    // another is set.
    void setBusqueda(AbrirBusqueda busqueda);

    // Reads the beneficiary list again (CargarListaBeneficiarios); a failure is shown.
    void CargaBeneficiarios(bool blnOrdenar);
    // Fills the beneficiary boxes from the store (the beneficiary in lblCodBen/lblCifBenef).
    void RellenaBeneficiario();
    // The grid has rows and its first cell holds a value.
    bool blnHayFilas(const SpreadGrid* grid) const;
    // A beneficiary box (resp. an account box) was edited: Aceptar on, add and delete off.
    void GestionaBotonesEdicionProv();
    void GestionaBotonesEdicionCtas();
    // Code, name, street, postcode, town and e-mail are all blank.
    bool blnDatos_vacios() const;
    // Fills the account boxes from the store (the account in lblCuenta).
    void RellenaCuenta();
    // Lays the account frame out for the kind of the country in txtCodPais.
    void ConfiguraPantallaCuenta();

    // Writing a box always runs its reaction, also when it held that text already.
    void setTexto(ControlBeneficiario control, const QString& texto) override;

public Q_SLOTS:
    // Every way out (Cancelar, Esc, the close box) passes here: with unsaved typing the user is
    // asked first, unless the inactivity close-down is under way.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building
    void construir();
    QLineEdit* caja(QWidget* padre, const char* nombre, int intLongitud, int intAnchoCaracteres);
    QLabel* etiqueta(QWidget* padre, const char* nombre, const QString& texto, const char* tag = nullptr);
    QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, const char* tag = nullptr);
    QPushButton* botonPuntos(QWidget* padre, const char* nombre);
    void conectar();
    void SeguirRegistroActual(SpreadGrid* grid, void (FrmMtoBeneficiarios::*mostrar)(const QVariant&),
                              void (FrmMtoBeneficiarios::*clic)(int, int));
    void cargar();

    // Lists
    void sprBeneficiarios_Click(int intCol, int intFila);
    void sprCuentas_Click(int intCol, int intFila);
    void sprBeneficiarios_GotFocus();
    void sprCuentas_GotFocus();
    void MostrarBeneficiario(const QVariant& idBeneficiario);
    void MostrarBeneficiarioYCuenta(const QVariant& idBeneficiario, const QVariant& idCuenta);
    void MostrarCuenta(const QVariant& idCuenta);
    void MuestraBeneficiarioActivo(int intCol);
    // Fill or empty the accounts list and tell nothing: the caller shows the account after.
    void LlenaCuentas(const QString& strIdBeneficiario);
    void VaciaCuentas();

    // Search
    void CmdBuscar_Click();
    void BuscarTextoRecortado();
    void Buscar(const QString& strTexto);

    // Clearing and layouts
    void LimpiaPantalla();
    void CambiaTipoCuenta(const QString& strTipo);
    void MuestraIBAN();
    void ReaccionCambio(QLineEdit* caja);

    // Buttons
    void GestionaBotonesAltaBaja(bool blnHabilitar);
    void cmdAlta_Click();
    void cmdAltaCuenta_Click();
    void cmdBaja_Click();
    void cmdBajaCuenta_Click();
    bool blnEliminaBeneficiario();
    bool blnEliminaCuenta();
    void cmdSelPais_Click();
    void cmdSelPaisBenef_Click();
    void cmdSelEntidad_Click();
    void cmdDirSwift_Click();

    // Keys
    bool TeclaVentana(QKeyEvent* event);
    bool TeclaCaja(QLineEdit* caja, QKeyEvent* event);
    int KeyPressCaja(QLineEdit* caja, int intTecla);
    void KeyDownCaja(QLineEdit* caja, int intTecla);

    // Checks and save
    bool blnRellenaColBeneficiario(BeneficiarioRecord& colBeneficiario);
    bool blnRellenaColCuenta(CuentaBeneficiarioRecord& colCuenta);
    bool blnValidaBeneficiario();
    bool blnValidaCuenta();
    bool blnValidaSwift();
    bool Rechaza(QLineEdit* foco, const QString& strMensaje, bool blnCursorAlFinal = false);
    int DecisionCuenta(const QString& strCuenta);
    qint32 cuentaDelBeneficiario(const QString& strCuenta) const;
    void GrabaCambios();
    // Shows the saved beneficiary with the account given (else its first one).
    void FinGrabacion(const QVariant& idCuenta);

    // Runs a handler that has no error handling of its own: an error of the store is shown.
    template <typename Accion>
    void Protegido(Accion&& accion);
    int lngCountPaises() const;

    AbrirBusqueda m_busqueda;

    // Left half
    QWidget* SSPanel1 = nullptr;
    SpreadGrid* sprBeneficiarios = nullptr;
    QLineEdit* txtBuscar = nullptr;
    QPushButton* CmdBuscar = nullptr;
    QPushButton* cmdAlta = nullptr;
    QPushButton* cmdBaja = nullptr;
    SpreadGrid* sprCuentas = nullptr;
    QPushButton* cmdAltaCuenta = nullptr;
    QPushButton* cmdBajaCuenta = nullptr;

    // The beneficiary (its boxes and the hidden labels of the choice are the form's:
    // FormularioBeneficiarioControles)
    QGroupBox* fraBeneficiario = nullptr;
    QPushButton* cmdSelPaisBenef = nullptr;
    QLabel* lblDescPaisBenef = nullptr;

    // The account: the panel and, for the handlers, its controls
    PanelCuentaBeneficiario* fraCuenta = nullptr;
    QLineEdit* txtCodPais = nullptr;
    QPushButton* cmdSelPais = nullptr;
    QLabel* lblDescPais = nullptr;
    QLabel* lblEntidad = nullptr;
    QLineEdit* txtEntidad = nullptr;
    QLineEdit* txtOficina = nullptr;
    QLineEdit* txtDC = nullptr;
    QLineEdit* txtCuenta = nullptr;
    QPushButton* cmdSelEntidad = nullptr;
    QLineEdit* txtDescCuenta = nullptr;
    QLabel* lblIBAN = nullptr;
    QLineEdit* txtDirSwift = nullptr;
    QPushButton* cmdDirSwift = nullptr;
    QLabel* lblTipoCuenta = nullptr;

    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    // The boxes of each frame, in the order the window clears them.
    QList<QLineEdit*> m_cajasBeneficiario;
    QList<QLineEdit*> m_cajasCuenta;

    bool mblnCargando = false;
    bool mblnAltaBeneficiario = false;
    bool mblnAltaCuenta = false;
    bool mblnAltaBeneficiarioAbierta = false;
    bool mblnAltaCuentaAbierta = false;
    bool mblnEditarCuenta = false;
    bool mblnCambioBeneficiario = false;
    bool mblnCambioCuenta = false;

    // Handlers of the window running (nested); focus moved meanwhile is not the user's.
    int m_intEnManejador = 0;
};

// The beneficiaries entry of the main window: opens the window modally over parent when at
// least one country is stored; otherwise tells the user to import the countries first.
void AbrirMantenimientoBeneficiarios(QWidget* parent);
