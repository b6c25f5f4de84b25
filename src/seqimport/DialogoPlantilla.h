#pragma once

#include "core/ui/ControlesFwd.h"
#include "seqimport/DisenadorPlantilla.h"

#include <QDialog>

// What the line and the field dialogs of the template designer share: the designer they hand
// their item to, whether they add or modify it, its description box, Aceptar and Cancelar, and
// the keys of a designer window.
class DialogoPlantilla : public QDialog
{
    Q_OBJECT

public:
    // 1 adds an item, 2 modifies the selected one.
    int intModo = 1;

protected:
    DialogoPlantilla(DisenadorPlantilla& disenador, QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;

    // The notice that asks for a description and, under it, the row "&Descripción:" with the box.
    void anadirDescripcion(QVBoxLayout* principal, const QString& strAviso);
    // Aceptar and Cancelar in the last row; Cancelar rejects the dialog.
    void anadirBotones(QVBoxLayout* principal);

    DisenadorPlantilla& m_disenador;
    QLineEdit* m_txtDescripcion = nullptr;
    QPushButton* m_cmdAceptar = nullptr;
    QPushButton* m_cmdCancelar = nullptr;
};
