#pragma once

#include "seqimport/ClavesPlantilla.h"
#include "seqimport/DisenadorPlantilla.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The dialog of a template line: its description and the value that identifies it at a position
// of the data line, with an optional second value. It starts from the designer's selection in the
// sample (position and size) and hands the line to the designer on Aceptar.
class frmLineas : public QDialog
{
    Q_OBJECT

public:
    explicit frmLineas(DisenadorPlantilla& disenador, QWidget* parent = nullptr);
    ~frmLineas() override;

    // 1 adds a line, 2 modifies the selected one.
    int intModo = 1;

    // Fills the boxes from a line (modify mode).
    void Rellenar(const DatosLinea& datos);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void cmdAceptar_Click();

private:
    DisenadorPlantilla& m_disenador;
    QLineEdit* m_txtDescripcion = nullptr;
    QLineEdit* m_txtValor = nullptr;
    QLineEdit* m_txtDesde = nullptr;
    QLineEdit* m_txtTamano = nullptr;
    QLineEdit* m_txtValor2 = nullptr;
    QLineEdit* m_txtDesde2 = nullptr;
    QLineEdit* m_txtTamano2 = nullptr;
    QPushButton* m_cmdAceptar = nullptr;
    QPushButton* m_cmdCancelar = nullptr;
};
