#pragma once

#include "core/ui/ControlesFwd.h"
#include "orders/FormularioRemesa.h"

#include <QDialog>

class VentanaPrincipal;

// The batch dialog: creates a batch (PIdRemesa 0) or gives an existing one a new description.
// A save reloads the main window's tree; a new batch is handed back to the main window with its
// description as typed and its IdRemesa. Closing with typed, unsaved text asks first, except
// while the idle close-down closes every window. The window deletes itself when it closes.
class FrmMantenimientoRemesas : public QDialog, public FormularioRemesa
{
    Q_OBJECT

public:
    explicit FrmMantenimientoRemesas(VentanaPrincipal* principal, QWidget* parent = nullptr);

    qint32 PIdRemesa = 0;

    // Prepares the window for PIdRemesa; false (after the message) when the batch does not exist
    // or could not be read: the window is then not to be shown.
    bool Cargar();

    QString lblIdRemesa() const override;
    void setLblIdRemesa(const QString& caption) override;
    QString TxtDescRemesa() const override;
    void setTxtDescRemesa(const QString& text) override;

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdXAceptar_Click();
    bool blnValidarDatos();
    // The closing rule: true when the window may close.
    bool blnPuedeCerrar();

    VentanaPrincipal* m_principal;
    QLabel* m_lblIdRemesa;
    QLineEdit* m_TxtDescRemesa;
    bool mblnModificado = false;
    bool m_cerrando = false;
};

// Opens the batch dialog modally over the main window for a new batch (0) or a batch to rename.
void AbrirMantenimientoRemesas(VentanaPrincipal& principal, qint32 PIdRemesa);
