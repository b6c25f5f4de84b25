/*
 * Dialog where the user describes one template line and the values that identify it. The
 * constructor builds two rows of key boxes with one shared helper and puts the designer's selected
 * position and size into the first row; Rellenar can then replace the contents with those of an
 * existing line. On Aceptar the boxes are gathered into one DatosLinea, which the designer adds or
 * modifies depending on intModo. The dialog closes after the designer has taken the line and its
 * data have been shown there.
 */
#include "seqimport/frmLineas.h"

#include "core/Globales.h"
#include "core/ui/Controles.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Formularios.h"
#include "seqimport/ControlesDisenador.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

frmLineas::frmLineas(DisenadorPlantilla& disenador, QWidget* parent)
    : DialogoPlantilla(disenador, parent)
{
    IniciarVentana(this, QStringLiteral("frmLineas"), QStringLiteral("Nueva línea"));

    const auto etiqueta = [](QWidget* padre, const char* nombre, const QString& texto, QWidget* buddy = nullptr) {
        return crearEtiqueta(padre, QString::fromLatin1(nombre), nullptr, buddy, texto);
    };
    auto* principal = new QVBoxLayout(this);
    anadirDescripcion(principal, QStringLiteral("Debe dar un nombre descriptivo a la línea."));
    QLabel* aviso2 = etiqueta(
        this, "Label3",
        QStringLiteral("Además debe seleccionar en la rejilla la zona que nos identifica el valor de esta línea."));
    aviso2->setWordWrap(true);
    principal->addWidget(aviso2);

    // Builds one row of key boxes and hands the three pointers back through its reference
    // parameters, so the members it fills are null until it has run. The suffix keeps the object
    // names of the two rows apart: "txtValor" in the first, "txtValor2" in the second.
    const auto filaClave = [&](QWidget* padre, QGridLayout* rejilla, QLineEdit*& valor, QLineEdit*& desde,
                               QLineEdit*& tamano, const QString& sufijo) {
        valor = crearCaja(padre, QStringLiteral("txtValor") + sufijo, 255, 12);
        desde = crearCaja(padre, QStringLiteral("txtDesde") + sufijo, 3, 4, true);
        tamano = crearCaja(padre, QStringLiteral("txtTamaño") + sufijo, 3, 4, true);
        rejilla->addWidget(crearEtiqueta(padre, QStringLiteral("lblValor") + sufijo, nullptr, valor, QStringLiteral("Valor:")), 0, 0);
        rejilla->addWidget(valor, 0, 1);
        rejilla->addWidget(crearEtiqueta(padre, QStringLiteral("lblDesde") + sufijo, nullptr, desde, QStringLiteral("Desde:")), 0, 2);
        rejilla->addWidget(desde, 0, 3);
        rejilla->addWidget(crearEtiqueta(padre, QStringLiteral("lblTamaño") + sufijo, nullptr, tamano, QStringLiteral("Tamaño:")), 0, 4);
        rejilla->addWidget(tamano, 0, 5);
        rejilla->setColumnStretch(1, 1);
        FiltroTeclas::numero(desde);
        FiltroTeclas::numero(tamano);
        FiltrarReservados(valor, false);
    };
    auto* clave = new QGridLayout;
    filaClave(this, clave, m_txtValor, m_txtDesde, m_txtTamano, QString());
    principal->addLayout(clave);
    QGroupBox* segunda = crearMarco(this, QStringLiteral("fraSegundaClave"));
    segunda->setTitle(QStringLiteral("Segunda Clave (opcional)"));
    auto* clave2 = new QGridLayout(segunda);
    filaClave(segunda, clave2, m_txtValor2, m_txtDesde2, m_txtTamano2, QStringLiteral("2"));
    principal->addWidget(segunda);
    principal->addWidget(etiqueta(this, "Label4", QStringLiteral("Pulse Aceptar cuando esté de acuerdo.")));
    FiltrarReservados(m_txtDescripcion, false);

    anadirBotones(principal);
    connect(m_cmdAceptar, &QPushButton::clicked, this, &frmLineas::cmdAceptar_Click);

    // The first key starts at the selection in the sample; the second starts empty because it is
    // optional.
    m_txtDesde->setText(m_disenador.strDesde());
    m_txtTamano->setText(m_disenador.strTamano());
    TerminarVentana(this, 520);
}

// Overwrites the position and size the constructor took from the selection, so it has to be called
// after construction.
void frmLineas::Rellenar(const DatosLinea& datos)
{
    m_txtDescripcion->setText(datos.descripcion);
    m_txtValor->setText(datos.valor);
    m_txtDesde->setText(datos.desde);
    m_txtTamano->setText(datos.tamano);
    m_txtValor2->setText(datos.valor2);
    m_txtDesde2->setText(datos.desde2);
    m_txtTamano2->setText(datos.tamano2);
}

void frmLineas::cmdAceptar_Click()
{
    // Nothing reaches the designer until the first key's position and size pass this check.
    if (!blnPosicionesValidas({m_txtDesde, m_txtTamano}))
        return;
    // The values are matched by position: description, then value, start and size of the first
    // key, then the same three of the second. Swapping two of them would still compile, since they
    // are texts alike.
    const DatosLinea datos{m_txtDescripcion->text(), m_txtValor->text(), m_txtDesde->text(), m_txtTamano->text(),
                           m_txtValor2->text(),      m_txtDesde2->text(), m_txtTamano2->text()};
    // A line refused (told why) keeps the dialog open with what was typed, to be put right; the
    // refusals are of its name or description, so the cursor waits in the description, and the
    // next letter typed is not lost on Aceptar.
    if (!(intModo == 1 ? m_disenador.AnadirLineaArbol(datos) : m_disenador.ModificarLineaArbol(datos))) {
        m_txtDescripcion->setFocus();
        return;
    }
    // Reached after the designer has accepted the line, so a refused one is not shown as current
    // data; the first key is what is passed on.
    m_disenador.MostrarDatos(datos.descripcion, datos.valor, datos.desde, datos.tamano);
    accept();
}
