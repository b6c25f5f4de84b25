#pragma once

#include "core/ui/ControlesFwd.h"
#include "seqimport/ClavesPlantilla.h"
#include "seqimport/DialogoPlantilla.h"

// The dialog of a template field: description, row of the sample, position, size and data type.
// It starts from the designer's selection in the sample. A field being modified is free of its
// association while the dialog is open; closing the dialog (Aceptar, Cancelar or the close box)
// associates it again when its new size and type allow it.
class frmCampo : public DialogoPlantilla
{
    Q_OBJECT

public:
    explicit frmCampo(DisenadorPlantilla& disenador, QWidget* parent = nullptr);

    void RellenaCombo();
    // The line that receives or holds the field: its key and its description.
    void setClaveLinea(const QString& strClave);
    void setLinea(const QString& strLinea);
    // The association suspended while the dialog is open.
    void setAsociado(const QString& strAsociado);
    // Fills the boxes from a field (modify mode).
    void Rellenar(const DatosCampo& datos);

public Q_SLOTS:
    void reject() override;

private Q_SLOTS:
    void cmdAceptar_Click();

private:
    void Reasociar();

    QLabel* m_lblClaveLinea = nullptr;
    QLabel* m_lblLinea = nullptr;
    QLabel* m_lblAsociado = nullptr;
    QLineEdit* m_txtLinea = nullptr;
    QLineEdit* m_txtDesde = nullptr;
    QLineEdit* m_txtTamano = nullptr;
    QComboBox* m_cmbTipo = nullptr;
    bool m_cerrado = false;
};
