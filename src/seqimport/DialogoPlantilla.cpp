/*
 * Supplies the parts common to the line and field dialogs. Their constructors call
 * anadirDescripcion and anadirBotones to fill the layout, and until then the box and button
 * pointers are null.
 */
#include "seqimport/DialogoPlantilla.h"

#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "seqimport/ControlesDisenador.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DialogoPlantilla::DialogoPlantilla(DisenadorPlantilla& disenador, QWidget* parent)
    : QDialog(parent)
    , m_disenador(disenador)
{
}

void DialogoPlantilla::keyPressEvent(QKeyEvent* event)
{
    // The window's shared keys are tried first; QDialog sees just those that were not taken.
    if (!blnTeclaVentana(event, this))
        QDialog::keyPressEvent(event);
}

void DialogoPlantilla::anadirDescripcion(QVBoxLayout* principal, const QString& strAviso)
{
    principal->addWidget(crearEtiqueta(this, QStringLiteral("Label1"), nullptr, nullptr, strAviso));
    auto* filaDescripcion = new QHBoxLayout;
    // The box is made before its label because the label's call takes it as an argument.
    m_txtDescripcion = crearCaja(this, QStringLiteral("txtDescripcion"), 255, 30);
    filaDescripcion->addWidget(
        crearEtiqueta(this, QStringLiteral("Label2"), nullptr, m_txtDescripcion, QStringLiteral("&Descripción:")));
    filaDescripcion->addWidget(m_txtDescripcion, 1);
    principal->addLayout(filaDescripcion);
}

void DialogoPlantilla::anadirBotones(QVBoxLayout* principal)
{
    AnadirAceptarCancelar(this, principal, m_cmdAceptar, m_cmdCancelar);
    // Only Cancelar is connected here; what Aceptar does is left to the derived dialog.
    connect(m_cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}
