#pragma once

#include "core/ui/ControlesFwd.h"
#include "users/CUsuariosCtrl.h"

#include <QDialog>

// The user edit window: adds a user or changes one. The users window sets the public variables
// and the code box before showing it; the window loads itself when first shown. Accept checks and
// saves and closes (result Accepted) only once saved; Cancel, Esc and the close box save nothing.
// The password boxes always start empty: left empty when changing a user, his password stays.
class frmMantUsuarios : public QDialog
{
    Q_OBJECT

public:
    explicit frmMantUsuarios(QWidget* parent = nullptr);

    // The user to edit, 0 for a new one.
    qint32 mlngUsuario = 0;
    // Load user mlngUsuario into the boxes.
    bool mblnCargar = false;
    // A new user is being added: a code that exists is refused.
    bool mblnAlta = false;

    // The code box takes typing (a new user) or not (a user's code cannot be changed).
    void setCodigoHabilitado(bool blnHabilitado);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void cmdAceptar_Click();
    void cmdCancelar_Click();

private:
    void Form_Load();
    void CargarDatos();
    bool blnGrabarUsuario();
    FormularioUsuario formulario() const;

    QLineEdit* m_txtUsuario;
    QLineEdit* m_txtPassword;
    QLineEdit* m_txtConfirmar;
    QLineEdit* m_txtDescripcion;
    QCheckBox* m_chkActivo;
    QPushButton* m_cmdAceptar;
    QPushButton* m_cmdCancelar;
    bool m_cargado = false;
};
