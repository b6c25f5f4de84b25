#pragma once

#include "core/ImportacionSink.h"
#include "core/ui/ControlesFwd.h"

#include <QDialog>
#include <QString>

// The question an import asks when a batch it is about to create has the description of a batch
// already in the database: overwrite it ("1"), add the orders to it ("2") or create another with
// the same description ("3"). The window only collects the answer.
//
// Aceptar (also by Enter) and the user's own close box answer after the option shown. Esc, and a
// close by the program or the system (a quit, a session's end, close() from code), close it
// without an answer (""), which the callers take as no leave to touch the batch: the import
// stops. Each question uses a window of its own, so it always starts on the first option.
class FrmElecRemImport : public QDialog
{
    Q_OBJECT

public:
    explicit FrmElecRemImport(QWidget* parent = nullptr);

    QLabel* LblRemesa() const { return m_LblRemesa; }
    // Sets the caption of LblRemesa; the window grows to show it whole.
    void setTextoRemesa(const QString& strTexto);
    // The answer: "1", "2", "3"; "" until the user answers.
    const QString& strEleccion() const { return m_strEleccion; }

protected:
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void CmdAceptar_Click();

private:
    void Elegir();

    QLabel* m_LblRemesa;
    QRadioButton* m_OptAccion[3];
    QPushButton* m_CmdAceptar;
    QString m_strEleccion;
};

// Asks about the batch found over the parent, naming it as the batch grid shows it, with its
// issue date: "1", "2", "3", or "" when the question was closed without an answer (Esc, or a close
// by the program or the system).
QString strElegirRemesaExistente(QWidget* parent, const RemesaExistente& remesa);
