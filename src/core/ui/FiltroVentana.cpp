/*
 * Adds a hidden combo and two hidden labels to a window, has the filter load itself and copies its
 * entries and texts into them. A failed load stops nothing: the user is told and the window goes
 * on.
 */
#include "core/ui/FiltroVentana.h"

#include "core/FiltroCaracteres.h"
#include "core/Globales.h"
#include "core/ui/Controles.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QLabel>

void CargarFiltroVentana(QWidget* ventana, FiltroCaracteres& filtro)
{
    auto* cboCaracteres = new QComboBox(ventana);
    cboCaracteres->setObjectName(QStringLiteral("cboCaracteres"));
    cboCaracteres->setVisible(false);
    QLabel* lblConversion = crearEtiqueta(ventana, QStringLiteral("lblConversion"));
    lblConversion->setVisible(false);
    QLabel* lblInvalidos = crearEtiqueta(ventana, QStringLiteral("lblInvalidos"));
    lblInvalidos->setVisible(false);

    // The load comes first because the lines below copy what the filter holds after it. The flag
    // is global, so it tells of the latest window loaded.
    gblnFiltroCaracteres = filtro.blnCargarFiltroCaracteres();
    for (const FiltroCaracteres::Elemento& elemento : filtro.cboCaracteres())
        cboCaracteres->addItem(elemento.texto, elemento.dato);
    lblConversion->setText(filtro.lblConversion());
    lblInvalidos->setText(filtro.lblInvalidos());
    if (!gblnFiltroCaracteres)
        MsgBox(QStringLiteral("No se ha encontrado el fichero de filtro de caracteres, no se aplicará dicho filtro"),
               Msg::OkOnly | Msg::Information, ventana->windowTitle());
}
