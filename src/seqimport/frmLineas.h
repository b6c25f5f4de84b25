#pragma once

#include "core/ui/ControlesFwd.h"
#include "seqimport/ClavesPlantilla.h"
#include "seqimport/DialogoPlantilla.h"

// The dialog of a template line: its description and the value that identifies it at a position
// of the data line, with an optional second value. It starts from the designer's selection in the
// sample (position and size) and hands the line to the designer on Aceptar; a line the designer
// refuses leaves the dialog open as it was.
class frmLineas : public DialogoPlantilla
{
    Q_OBJECT

public:
    explicit frmLineas(DisenadorPlantilla& disenador, QWidget* parent = nullptr);

    // Fills the boxes from a line (modify mode).
    void Rellenar(const DatosLinea& datos);

private Q_SLOTS:
    void cmdAceptar_Click();

private:
    QLineEdit* m_txtValor = nullptr;
    QLineEdit* m_txtDesde = nullptr;
    QLineEdit* m_txtTamano = nullptr;
    QLineEdit* m_txtValor2 = nullptr;
    QLineEdit* m_txtDesde2 = nullptr;
    QLineEdit* m_txtTamano2 = nullptr;
};
