#pragma once

#include "beneficiaries/FormularioBeneficiarioControles.h"
#include "core/Busqueda.h"
#include "core/ui/ControlesFwd.h"
#include "orders/FormularioOrden.h"

#include <QDialog>
#include <QList>
#include <QString>

class PanelCuentaBeneficiario;

// The order editor "Documento de Pago": one payment order of a batch, new or stored. On the order
// page the payee on the left (for a transfer with its account, laid out by the account country's
// kind), the order's amount, currency, expenses and balance-of-payments data on the right, the
// observations below; the tab strip chooses transfer or cheque. The chooser page takes the order
// page's place while the user picks a beneficiary and one of its accounts from the lists.
//
// Filling a box from code runs its change handling as typing does; while the window loads an
// order (mblnCargando) that handling does not count as an edit. Acceptance checks the whole
// window and saves through COrdenesCtrl; a new order then leaves the window open and cleared for
// the next one, a stored one closes it. Closing with unsaved edits asks first.
class FrmMantenimientoOrdenes : public QDialog, public FormularioBeneficiarioControles, public FormularioOrden
{
    Q_OBJECT

public:
    explicit FrmMantenimientoOrdenes(QWidget* parent = nullptr);

    // Set by the opener before Cargar.
    qint32 IdRemesa = 0;
    qint32 IdOrden = 0;          // 0: a new order
    qint16 mintTipoPantalla = 1; // product asked for: 1 transfer, 2 cheque
    // Product whose layout is shown (1 transfer, 2 cheque, 0 none yet).
    qint16 mintPantalla = 0;
    // A key was typed into txtCodBen: it is looked up when the box loses the focus.
    bool mblnMostrarSelBeneficiario = false;

    // The lookup dialog behind the lookup buttons; the program's own unless another is set.
    void setBusqueda(AbrirBusqueda busqueda);

    // The window's load: the product layout, the currency list and, for a stored order, its data.
    void Cargar();

    // Reads the chooser's list again, sorted by key (CargarListaBeneficiarios); a failure is shown.
    void CargaBeneficiarios();
    void RellenaBeneficiario();
    void RellenaCuenta();
    // Loads the order whose id is in lblCodOrden; a failure is shown and the window stays usable.
    void CargaDatos();
    // Lays the account boxes out for the kind of the country in txtCodPais.
    void ConfiguraPantallaCuenta();

    // FormularioBeneficiario, over the payee's boxes and account
    using FormularioBeneficiarioControles::setTexto;
    using FormularioBeneficiarioControles::strTexto;

    // FormularioOrden
    qint16 intPantalla() const override;
    QString strTexto(ControlOrden control) const override;
    void setTexto(ControlOrden control, const QString& texto) override;
    bool blnMarcada(ControlOrden control) const override;
    void setMarcada(ControlOrden control, bool blnMarcada) override;
    QStringList strClavesPestanas() const override;
    void QuitarPestana(const QString& strClave) override;
    void CambiarPestana(const QString& strClave, const QString& strTexto, const QString& strNuevaClave) override;

public Q_SLOTS:
    // Every way out (Cancelar, Esc, the close box) passes here: unsaved edits ask first, unless
    // the inactivity close-down is under way.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Building
    void construir();
    void construirBeneficiario();
    void construirOrden();
    void construirSeleccion();
    void conectar();

    // Layouts by product and account kind
    void ConfiguraPantalla(qint16 intPantalla);
    void TabStrip1_Click();
    void CambiaTipoCuenta(const QString& strTipoCuenta);
    void CalculaIBAN();
    void OrdenTabulacion(const QList<QWidget*>& controles);
    void PonerEnTabulacion(QWidget* control, bool blnDentro);

    // Close, keys, clearing, currencies
    bool blnPuedeCerrar();
    bool TeclaVentana(QKeyEvent* event);
    void LimpiaPantalla(bool blnTodo);
    void CargaDivisas(QComboBox* cboDivisas);

    // Chooser
    void cmdSelBeneficiario_Click();
    void sprBeneficiarios_Click(int intCol, int intFila);
    // The beneficiary and the account the user is on become the choice.
    void MostrarBeneficiarioElegido(const QVariant& idBeneficiario);
    void sprCuentas_Click(const QVariant& idCuenta);
    void sprBeneficiarios_DblClick(int intFila);
    void cmdxAceptarEleccion_Click();
    void cmdxCancelarEleccion_Click();
    void CmdBuscar_Click();
    void BuscarBeneficiario(const QString& strTexto);
    void txtCodBen_LostFocus();
    void MostrarSeleccion(bool blnMostrar);
    QString strCuentaEnPantalla() const;

    // Lookups and web pages
    void cmdSelPaisBenef_Click();
    void cmdPais_Click();
    void cmdSelPais_Click();
    void cmdSelEntidad_Click();
    void cmdSelOficina_Click();
    void AbrirPagina(const QString& strURL);

    // Field entry
    void MarcaModificado();
    void CambioTexto(QLineEdit* caja);
    void CambioImporte();
    void txtImporte_GotFocus();
    void txtImporte_LostFocus();
    void txtCodEstadistico_GotFocus();
    void txtCodEstadistico_LostFocus();
    bool TeclaCaja(QWidget* caja, QKeyEvent* event);
    int KeyPressCaja(QWidget* caja, int intTecla);
    void Desmarcar(QRadioButton* opcion);

    // Acceptance
    void CmdxAceptar_Click();

    // Runs a handler: a run-time error is shown titled "Mantenimiento de Documentos".
    template <typename Accion>
    void Protegido(Accion&& accion);
    QWidget* controlDe(ControlOrden control) const;

    AbrirBusqueda m_busqueda;
    bool mblnModificado = false;
    bool mblnCargando = false;
    bool mblnPrimeraVez = true;
    bool m_blnCerrando = false;
    int m_intAltoDiseno = 0;

    // Order page
    QFrame* tabOrden = nullptr;
    QTabBar* TabStrip1 = nullptr;
    QLabel* Label3 = nullptr;
    QGroupBox* fraBeneficiario = nullptr;
    QGroupBox* fraOrden = nullptr;
    QFrame* fraObservaciones = nullptr;
    QPlainTextEdit* txtObservaciones = nullptr;
    QLabel* lblObservaciones = nullptr;
    QPushButton* CmdxAceptar = nullptr;
    QPushButton* cmdxCancelar = nullptr;

    // Payee (its boxes and the hidden labels of the choice are the form's:
    // FormularioBeneficiarioControles)
    QLabel* lblCodBeneficiacio = nullptr;
    QPushButton* cmdSelBeneficiario = nullptr;
    QLabel* lblEmailBeneficiario = nullptr;
    QWidget* filaPaisBenef = nullptr;
    QLabel* lblPaisEnvioBenef = nullptr;
    QPushButton* cmdSelPaisBenef = nullptr;
    QLabel* lblDescPaisBenef = nullptr;

    // The payee's account
    PanelCuentaBeneficiario* fraBancoBeneficiario = nullptr;
    QLineEdit* txtCodPais = nullptr;
    QPushButton* cmdSelPais = nullptr;
    QLabel* lblDescPaisBeneficiario = nullptr;
    QLabel* lblTipoCuenta = nullptr;
    QLabel* lblEntidad = nullptr;
    QLineEdit* txtEntidad = nullptr;
    QPushButton* cmdSelEntidad = nullptr;
    QLineEdit* txtOficina = nullptr;
    QPushButton* cmdSelOficina = nullptr;
    QLineEdit* txtDC = nullptr;
    QLineEdit* txtCuenta = nullptr;
    QLineEdit* txtDescCuenta = nullptr;
    QLabel* lblIBAN = nullptr;
    QLineEdit* txtDirSwift = nullptr;
    QPushButton* cmdDirSwift = nullptr;

    // Order data
    QWidget* m_espacioImporte = nullptr;
    QLineEdit* txtImporte = nullptr;
    QComboBox* cboDivPago = nullptr;
    QGroupBox* fraGastosOrden = nullptr;
    QRadioButton* optOrdenante = nullptr;
    QRadioButton* optBeneficiario = nullptr;
    QRadioButton* optComxOrdeBene = nullptr;
    QGroupBox* fraIndicadorEstadoOrden = nullptr;
    QRadioButton* optMercancias = nullptr;
    QRadioButton* optNoMercancias = nullptr;
    QLineEdit* txtCodEstadistico = nullptr;
    QPushButton* cmdCodEstad = nullptr;
    QLineEdit* txtPaisIE = nullptr;
    QPushButton* cmdPais = nullptr;
    QLabel* lblDescPaisIE = nullptr;
    QPlainTextEdit* txtConceptoIE = nullptr;
    QLabel* lblRemesa = nullptr;
    QLabel* lblCodOrden = nullptr;

    // Chooser page
    QFrame* tabListaBeneficiario = nullptr;
    QTabBar* TabStrip3 = nullptr;
    SpreadGrid* sprBeneficiarios = nullptr;
    QFrame* Frame9 = nullptr;
    SpreadGrid* sprCuentas = nullptr;
    QLineEdit* txtBuscar = nullptr;
    QPushButton* CmdBuscar = nullptr;
    QLabel* lblCifBeneficiario = nullptr;
    QLabel* lblCuentaSelEtq = nullptr;
    QLabel* lblNumeroCuentaSel = nullptr;
    QPushButton* cmdxAceptarEleccion = nullptr;
    QPushButton* cmdxCancelarEleccion = nullptr;
};

// The refusal shown when an order is to be opened while no country is stored: the main window's
// order commands and the openers below show the same text.
QString strSinPaisesDocumentos();

// The order editor's openers for the main window. Both refuse, with the message that the
// countries must be imported first, when no country is stored; the editor is modal over parent.
// A new order of the batch (a transfer, as the new-item command asks).
void AbrirNuevaOrden(QWidget* parent, qint32 lngIdRemesa);
// A stored order of the batch, in the layout of its product.
void AbrirModificarOrden(QWidget* parent, qint32 lngIdRemesa, qint32 lngIdOrden);
