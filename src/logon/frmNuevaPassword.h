#pragma once

#include "core/ui/ControlesFwd.h"

#include <QDialog>

// Asks a user who has no password, or still the administrator's default word, for a new one,
// typed twice, right after his logon. Accept stores it and closes the window; Cancel closes it
// with nothing stored, and the logon then ends.
class frmNuevaPassword : public QDialog
{
    Q_OBJECT

public:
    explicit frmNuevaPassword(qint32 idUsuario, QWidget* parent = nullptr);

private Q_SLOTS:
    void cmdAceptar_Click();

private:
    qint32 m_idUsuario;
    QLineEdit* m_txtPassword;
    QLineEdit* m_txtConfirmar;
    QPushButton* m_cmdAceptar;
};
