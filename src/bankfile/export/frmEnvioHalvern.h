#pragma once

#include "core/ui/ControlesFwd.h"

#include <QDialog>
#include <QString>

// "Envío de fichero a Halvern": after a send file was generated, whether it is to be sent to the
// bank now or later. There is no way out without an answer: closing the dialog or Esc accepts
// the option selected at that moment.
class frmEnvioHalvern : public QDialog
{
    Q_OBJECT

public:
    explicit frmEnvioHalvern(QWidget* parent = nullptr);

    // "1" send now, "0" later: the option selected when the dialog ended.
    QString strEleccion() const;

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QRadioButton* m_OptAhora;
};

// Asks modally over the parent; gives "1" (send now) or "0" (later).
QString PreguntarEnvioHalvern(QWidget* parent);

// Remembers the charge account of the last generation (registry value "Ordenante"). A registry
// that cannot be written keeps the old value; nothing is reported.
void GuardarOrdenanteRegistro(const QString& strIdCuenta);

// Opens the bank's sending page for the send file: the configured address ("URLEnvio"),
// "&ruta=" and the path percent-encoded, passed to the browser exactly. Messages, titled
// strTitulo where the page cannot be opened: "Falta información, revise el fichero INI." for an
// empty address or one that is no web address; "No se ha podido mostrar la página." (titled
// "Sin conexión") without a connection. When the connection cannot be tested at all, the page is
// opened all the same.
void AbrirPaginaEnvio(const QString& strRutaExport, const QString& strTitulo);
