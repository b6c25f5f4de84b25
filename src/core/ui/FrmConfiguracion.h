#pragma once

#include "core/ui/ControlesFwd.h"

#include <QDialog>

// The configuration window: shows the folders and files of the main INI file (edited only there)
// and lets the user change the inactivity limit in minutes, kept in the registry value
// "InactivityTimer". Its close box and Esc close it; after typing in the limit box they ask first.
class FrmConfiguracion : public QDialog
{
    Q_OBJECT

public:
    explicit FrmConfiguracion(QWidget* parent = nullptr);

public Q_SLOTS:
    // Every way out but Accept passes here: asks before dropping a typed limit, unless the
    // inactivity countdown has run out.
    void reject() override;

private Q_SLOTS:
    void cmdAceptar_Click();

private:
    QLabel* valueLabel(const QString& name, const QString& text);

    QLineEdit* m_txtInactividad;
    QPushButton* m_cmdAceptar;
    bool mblnCambios = false;
};
