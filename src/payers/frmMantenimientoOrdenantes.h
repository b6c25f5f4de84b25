#pragma once

#include "core/Busqueda.h"
#include "core/ui/ControlesFwd.h"
#include "payers/FormularioOrdenantes.h"

#include <QDialog>

#include <functional>

class AppError;

// The maintenance of the payers (the firm's own companies, "empresas" on screen) and of their
// charge accounts at the bank, and of which of those accounts the current user may use.
//
// Left: the payers grid and the accounts grid of the payer shown, each with its filter (the
// current user's or all), their new and delete commands and the association commands. Right: the
// payer panel over the account panel, Aceptar and Cancelar. The window loads itself when it is
// built and keeps no data of its own: every read and write goes through COrdenantesCtrl, which
// reads and writes the window through FormularioOrdenantes.
//
// Modes: browsing; new payer (cmdAltaOrdenanteTag() "Alta": the boxes take a new payer and its
// first account); new account (the next Aceptar adds the typed account to the payer shown).
// Edits are marked by the user's keys only; a text the program puts into a box marks nothing.
// Closing with unsaved edits asks first, unless the inactivity close-down has run out.
class frmMantenimientoOrdenantes : public QDialog, public FormularioOrdenantes
{
    Q_OBJECT

public:
    explicit frmMantenimientoOrdenantes(QWidget* parent = nullptr);

    // The valid account types for the bank's own accounts ("NNN~" each); empty allows every type.
    // The opener sets it before the window is shown.
    QString strAuxCuentas;

    // The lookup the pickers open; tests put a scripted one in its place. An empty one gives "".
    static void setBuscador(AbrirBusqueda buscador);

    // The new-payer command.
    void cmdAltaOrdenante_Click();
    // A header click on a grid (its column in grid terms): sorts and shows the first row.
    void sprOrdenantes_HeaderClick(int Col);
    void sprCuenta_HeaderClick(int Col);
    // Show in the boxes the payer (with its accounts and the first one) or the account the user
    // is on, from the store; an invalid id shows nothing new.
    void MostrarOrdenante(const QVariant& idOrdenante);
    void MostrarCuenta(const QVariant& idCuenta);
    // The account boxes were edited.
    void GestionaBotonesEdicionCtas();

    // FormularioOrdenantes
    int Preguntar(const QString& texto, int estilo, const QString& titulo) override;
    QString caption() const override;
    QString texto(Caja caja) const override;
    void setTexto(Caja caja, const QString& texto) override;
    void setFoco(Caja caja) override;
    void setChkImportado(int valor) override;
    bool mblnHayCambioOrdenante() const override { return m_mblnHayCambioOrdenante; }
    bool mblnHayCambioCuenta() const override { return m_mblnHayCambioCuenta; }
    bool FraContratoVisible() const override;
    QString cmdAltaOrdenanteTag() const override { return m_tagAltaOrdenante; }
    int sprCuentaMaxRows() const override;
    int sprCuentaActiveRow() const override;
    QString sprCuentaTexto(int col, int row) const override;

public Q_SLOTS:
    // Closes through the close question.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void cmdAceptar_Click();
    void cmdBajaOrdenante_Click();
    void cmdAltaCuentas_Click();
    void cmdBajaCuentas_Click();
    void cmdAsociar_Click();
    void cmdAsocTodos_Click();
    void cmdDesasociar_Click();
    void cmdDesasocTodos_Click();
    void cmdSelEntidad_Click();
    void cmdSelOficina_Click();
    void txtEntidad_Change();

private:
    void construirVentana();
    void InicializaAltaOrdenante(bool blnSinFoco);
    void CargaInicial();
    void CargarOrdenantes(bool blnOrdAsoc, bool blnCueAsoc);
    void CargarCuentas(bool blnAsoc);
    void HabilitarEdicion();
    void LimpiarCampos();
    void GestionaBotones();
    // Aceptar's two paths.
    void aceptarOrdenante();
    void aceptarCuenta();
    // Aceptar's account refresh, while the account panel is shown.
    void refrescarCuentas();
    // False also after a failure of the store, shown here; m_blnFalloGrabacion then says so.
    bool GrabarOrdenante();
    bool GrabarCuenta();
    void EliminarOrdenante();
    void AsociarCuentas(bool blnTodas);
    void DesasociarCuentas(bool blnTodas);
    static QString UnirCuentaGrid(const QString& strTexto);
    void MostrarIban();
    void GestionaBotonesEdicionOrd();

    // The payer, then its account given when it has it (else its first one).
    void MostrarOrdenanteYCuenta(const QVariant& idOrdenante, const QVariant& idCuenta);
    // Lists the payer's accounts (none for an empty key) and tells nothing: the caller makes its
    // choice after.
    void RellenarCuentas(const QString& strIdOrdenante, bool blnAsoc);
    // Key handling of the fourteen boxes: true consumes the key.
    bool teclaEnCaja(QLineEdit* caja, QKeyEvent* event);
    bool esCajaOrdenante(const QLineEdit* caja) const;
    QLineEdit* caja(Caja caja) const;
    bool enAltaOrdenante() const { return m_tagAltaOrdenante == QLatin1String("Alta"); }
    bool enAltaCuentas() const { return m_tagAltaCuentas == QLatin1String("Alta"); }
    void bloquear(std::initializer_list<QLineEdit*> cajas, bool blnBloquear);
    // The key of the payer the user is on; "" when none.
    QString claveOrdenanteActual() const;
    QString elegirCodigo(TipoBusqueda tipo);

    // The messages of the loaders, of the payer save and of the first load.
    void errorCarga(const AppError& error);
    void errorGrabacion(const AppError& error);

    QLabel* m_lblUsuario;
    QGroupBox* m_FraOrdenantes;
    QRadioButton* m_OptOrdAsoc;
    QRadioButton* m_OptOrdTodos;
    QPushButton* m_cmdAltaOrdenante;
    QPushButton* m_cmdBajaOrdenante;
    SpreadGrid* m_sprOrdenantes;
    QGroupBox* m_Frame1;
    QRadioButton* m_OptCUeAsoc;
    QRadioButton* m_OptCueTodos;
    QPushButton* m_cmdAltaCuentas;
    QPushButton* m_cmdBajaCuentas;
    SpreadGrid* m_sprCuenta;
    QPushButton* m_cmdAsociar;
    QPushButton* m_cmdDesasociar;
    QPushButton* m_cmdAsocTodos;
    QPushButton* m_cmdDesasocTodos;

    QFrame* m_fraOrdenante;
    QWidget* m_fradatosOrd;
    QLineEdit* m_txtIdOrdenante;
    QLineEdit* m_TxtSufijo;
    QLineEdit* m_txtNombre;
    QLineEdit* m_txtPlaza;
    QLineEdit* m_txtNumero;
    QLineEdit* m_txtLocalidad;
    QLineEdit* m_txtRepresentante;
    QLineEdit* m_txtDomicilio;
    QFrame* m_fraImportado;
    QCheckBox* m_ChkImportado;
    QGroupBox* m_FraContrato;
    QLineEdit* m_txtEntidad;
    QLineEdit* m_txtOficina;
    QLineEdit* m_txtDC;
    QLineEdit* m_txtCuenta;
    QLineEdit* m_txtalias;
    QLineEdit* m_txtDescCta;
    QPushButton* m_cmdSelEntidad;
    QPushButton* m_cmdSelOficina;
    QLabel* m_lblIBAN;
    QLabel* m_lblDatosIBAN[5];
    QPushButton* m_cmdAceptar;
    QPushButton* m_cmdCancelar;

    bool m_mblnHayCambioCuenta = false;
    bool m_mblnHayCambioOrdenante = false;
    bool m_mblnHayCambios = false;
    QString m_tagAltaOrdenante;
    QString m_tagAltaCuentas;
    bool m_blnFalloGrabacion = false;
    // A payer is being shown: its accounts belong to it, whatever the boxes hold meanwhile.
    bool m_blnMostrandoOrdenante = false;
};

// Opens the payer maintenance window modally, as the main window's menu entry and toolbar button
// do: with the valid account types of COrdenantesCtrl::Rellenar_strcuentas, and only when that
// list is not empty (it has told the user why). A failure reading the types file reaches the
// caller as an AppError.
void AbrirMantenimientoOrdenantes(QWidget* parent);

// Opens it modally with the list given; empty (as the export window opens it) allows every
// account type.
void MostrarMantenimientoOrdenantes(QWidget* parent, const QString& strAuxCuentas = {});
