#pragma once

#include "core/ui/ControlesFwd.h"

#include <QDialog>

// The options of the template being designed: how amounts are written in the data file and which
// of its codes stand for the program's expense, product, concept and goods-indicator codes. It
// reads and writes only the working copy "tmp.opc" of the installation folder, which the designer
// copies beside a template when it saves it.
class frmOpcImport : public QDialog
{
    Q_OBJECT

public:
    explicit frmOpcImport(QWidget* parent = nullptr);

    // The key and the value of one line of an options file ("Gastos Ordenante = 1").
    static QString getCampo(const QString& strLineaOpciones);
    static QString getValor(const QString& strLineaOpciones);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void cmdAceptar_Click();
    void cmbGenSeparador_Change();

private:
    void RellenaComboSeparador();
    void CargarOpciones();
    // Checks the boxes and writes the file: false, after its message, when a check fails or the
    // file cannot be written.
    bool GrabarOpciones(const QString& strRuta);

    QComboBox* m_cmbGenSeparador = nullptr;
    QLabel* m_lblNumDec = nullptr;
    QLineEdit* m_txtGenNumDec = nullptr;
    QLineEdit* m_txtGenGastosBenef = nullptr;
    QLineEdit* m_txtGenGastosComp = nullptr;
    QLineEdit* m_txtGenGastosOrd = nullptr;
    QLineEdit* m_txtEspTrans = nullptr;
    QLineEdit* m_txtEspChe = nullptr;
    QLineEdit* m_txtEspCOTrans = nullptr;
    QLineEdit* m_txtEspCOChe = nullptr;
    QLineEdit* m_txtEspIndEstMerc = nullptr;
    QLineEdit* m_txtEspIndEstNoMerc = nullptr;
    QPushButton* m_cmdAceptar = nullptr;
    QPushButton* m_cmdCancelar = nullptr;
};
