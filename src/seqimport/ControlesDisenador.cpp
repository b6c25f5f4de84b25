/*
 * Holds the building steps and input checks that the template designer's windows share. A window
 * is set up with IniciarVentana, filled with its controls and closed off with TerminarVentana,
 * which has to come last because it measures the finished layout.
 */
#include "seqimport/ControlesDisenador.h"

#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/ui/SinEspacio.h"
#include "seqimport/ClavesPlantilla.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QLineEdit>

#include <algorithm>

void FiltrarReservados(QLineEdit* caja, bool blnDescripcionCampo)
{
    // textEdited fires for the user's changes but not for setText, so the correction below doesn't
    // call this handler again.
    QObject::connect(caja, &QLineEdit::textEdited, caja, [caja, blnDescripcionCampo](const QString& texto) {
        const QString limpio = ClavesPlantilla::strSinReservados(texto, blnDescripcionCampo);
        if (limpio == texto)
            return;
        // The position is worked out before setText, which moves the cursor to the end. Typing "="
        // in "ABC" after "B" puts the cursor at 3; one character is dropped, so it returns to 2.
        const int cursor = caja->cursorPosition() - static_cast<int>(texto.size() - limpio.size());
        caja->setText(limpio);
        caja->setCursorPosition(std::max(0, cursor));
    });
}

bool blnPosicionesValidas(std::initializer_list<QLineEdit*> cajas)
{
    for (QLineEdit* caja : cajas) {
        bool ok = false;
        const int n = caja->text().trimmed().toInt(&ok);
        // Boxes are tested in the order given, so that order decides which one gets the focus.
        if (!ok || n == 0) {
            caja->setFocus();
            return false;
        }
    }
    return true;
}


void AnadirAceptarCancelar(QDialog* ventana, QBoxLayout* layout, QPushButton*& aceptar, QPushButton*& cancelar)
{
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    // The buttons are handed back through the caller's pointers, for the dialog to connect.
    aceptar = crearBotonTexto(ventana, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"));
    cancelar = crearBotonTexto(ventana, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"));
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    layout->addLayout(botones);
    aceptarConIntro(ventana, aceptar);
}

void IniciarVentana(QDialog* ventana, const QString& strNombre, const QString& strTitulo)
{
    ventana->setObjectName(strNombre);
    ventana->setWindowTitle(strTitulo);
    ventana->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void TerminarVentana(QDialog* ventana, int intAnchoMinimo)
{
    SinEspacio::instalar(ventana);
    // expandedTo raises only the width, as the minimum height is 0. Centring follows because it
    // depends on the final size.
    ventana->setFixedSize(ventana->sizeHint().expandedTo(QSize(intAnchoMinimo, 0)));
    CentrarFormulario(ventana);
}
