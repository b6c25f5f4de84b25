/*
 * Runs the dialog that adds a field to a template line or changes the selected one, working on the
 * designer it is given. The constructor takes row, start and size from the designer; a caller
 * changing a field then passes it through Rellenar, while hidden labels carry the line's key, its
 * description and the suspended association. Accepting checks the boxes, packs them in a
 * DatosCampo and hands that to the designer's add or modify call, chosen by intModo. Both ways of
 * closing lead to Reasociar, and m_cerrado keeps a later reject from repeating it.
 */
#include "seqimport/frmCampo.h"

#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/ui/Controles.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Formularios.h"
#include "platform/Messages.h"
#include "seqimport/ControlesDisenador.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmCampo::frmCampo(DisenadorPlantilla& disenador, QWidget* parent)
    : DialogoPlantilla(disenador, parent)
{
    IniciarVentana(this, QStringLiteral("frmCampo"), QStringLiteral("Campo"));

    auto* principal = new QVBoxLayout(this);
    anadirDescripcion(principal, QStringLiteral("Debe dar un nombre descriptivo al campo."));
    principal->addWidget(crearEtiqueta(this, QStringLiteral("Label3"), nullptr, nullptr,
                                       QStringLiteral("Además debe seleccionaren la rejilla la zona donde tenemos ese campo.")));

    auto* posicion = new QGridLayout;
    m_txtLinea = crearCaja(this, QStringLiteral("txtLinea"), 3, 4, true);
    m_txtDesde = crearCaja(this, QStringLiteral("txtDesde"), 3, 4, true);
    m_txtTamano = crearCaja(this, QStringLiteral("txtTamaño"), 3, 4, true);
    posicion->addWidget(crearEtiqueta(this, QStringLiteral("Label4"), nullptr, m_txtLinea, QStringLiteral("Linea:")), 0, 0);
    posicion->addWidget(m_txtLinea, 0, 1);
    posicion->addWidget(crearEtiqueta(this, QStringLiteral("Label5"), nullptr, m_txtDesde, QStringLiteral("Desde:")), 0, 2);
    posicion->addWidget(m_txtDesde, 0, 3);
    posicion->addWidget(crearEtiqueta(this, QStringLiteral("Label6"), nullptr, m_txtTamano, QStringLiteral("Tamaño:")), 0, 4);
    posicion->addWidget(m_txtTamano, 0, 5);
    posicion->setColumnStretch(6, 1);
    principal->addLayout(posicion);
    for (QLineEdit* caja : {m_txtLinea, m_txtDesde, m_txtTamano})
        FiltroTeclas::numero(caja);
    FiltrarReservados(m_txtDescripcion, true);

    principal->addWidget(crearEtiqueta(this, QStringLiteral("Label7"), nullptr, nullptr, QStringLiteral("Elija el tipo de campo.")));
    auto* filaTipo = new QHBoxLayout;
    m_cmbTipo = new QComboBox(this);
    m_cmbTipo->setObjectName(QStringLiteral("cmbTipo"));
    FiltroTeclas::autocompletar(m_cmbTipo);
    filaTipo->addWidget(crearEtiqueta(this, QStringLiteral("Label8"), nullptr, m_cmbTipo, QStringLiteral("Tipo de campo:")));
    filaTipo->addWidget(m_cmbTipo, 1);
    principal->addLayout(filaTipo);
    principal->addWidget(crearEtiqueta(this, QStringLiteral("Label9"), nullptr, nullptr,
                                       QStringLiteral("Pulse Aceptar cuando esté de acuerdo.")));

    // These labels only store what the setters pass in. lblAsociado starts with a text that has no
    // '[', so unless setAsociado brings one that does, closing the dialog reassociates nothing.
    m_lblClaveLinea = crearEtiqueta(this, QStringLiteral("lblClaveLinea"));
    m_lblLinea = crearEtiqueta(this, QStringLiteral("lblLinea"));
    m_lblAsociado = crearEtiqueta(this, QStringLiteral("lblAsociado"), nullptr, nullptr, QStringLiteral("Campo Asociado"));
    for (QLabel* oculta : {m_lblClaveLinea, m_lblLinea, m_lblAsociado})
        oculta->setVisible(false);

    anadirBotones(principal);
    connect(m_cmdAceptar, &QPushButton::clicked, this, &frmCampo::cmdAceptar_Click);

    // The combo has to be filled before Rellenar can look up a type in it.
    RellenaCombo();
    m_txtDesde->setText(m_disenador.strDesde());
    m_txtTamano->setText(m_disenador.strTamano());
    m_txtLinea->setText(m_disenador.strLinea());
    TerminarVentana(this, 460);
}

void frmCampo::RellenaCombo()
{
    m_cmbTipo->clear();
    m_cmbTipo->addItems(ClavesPlantilla::TiposDato());
    m_cmbTipo->setCurrentIndex(0);
}

void frmCampo::setClaveLinea(const QString& strClave)
{
    m_lblClaveLinea->setText(strClave);
}

void frmCampo::setLinea(const QString& strLinea)
{
    m_lblLinea->setText(strLinea);
}

void frmCampo::setAsociado(const QString& strAsociado)
{
    m_lblAsociado->setText(strAsociado);
}

// Call it after construction, as it overwrites the start and size taken from the designer.
// datos.linea is not read: the line box keeps the designer's line, which cmdAceptar_Click compares
// it with. A type missing from the list gives -1 and leaves the current entry selected.
void frmCampo::Rellenar(const DatosCampo& datos)
{
    m_lblLinea->setText(datos.descripcionLinea);
    m_txtDescripcion->setText(datos.descripcion);
    m_txtDesde->setText(datos.desde);
    m_txtTamano->setText(datos.tamano);
    const int i = m_cmbTipo->findText(datos.tipo);
    if (i >= 0)
        m_cmbTipo->setCurrentIndex(i);
}

void frmCampo::Reasociar()
{
    if (m_lblAsociado->text().contains(u'['))
        m_disenador.AsociarCampoSeleccionado();
}

// Both checks return before the designer is changed, so the dialog stays open with what was typed.
// The line is compared as text: "07" does not match "7".
void frmCampo::cmdAceptar_Click()
{
    if (m_txtLinea->text() != m_disenador.strLinea()) {
        MsgBox(QStringLiteral("Todos los campos de una tabla han de estar en la misma línea"), Msg::Information,
               LoadResString(11000));
        return;
    }
    if (!blnPosicionesValidas({m_txtDesde, m_txtTamano}))
        return;
    // Filled by position, so this order must follow the members of DatosCampo.
    DatosCampo datos{m_lblLinea->text(), m_txtLinea->text(),  m_txtDescripcion->text(), m_txtDesde->text(),
                     m_txtTamano->text(), m_cmbTipo->currentText(), QString()};
    bool hecho = false;
    if (intModo == 1) {
        hecho = m_disenador.AnadirCampoArbol(m_lblClaveLinea->text(), datos);
    } else {
        // An association that could not be suspended (one the catalogue does not know) stays.
        datos.asociado = m_disenador.strAsociadoCampoSeleccionado();
        hecho = m_disenador.ModificarCampoSeleccionado(datos);
    }
    // A refused change shows the selected field again instead of the typed values; in add mode the
    // typed values are shown whatever the result.
    if (hecho || intModo == 1)
        m_disenador.MostrarDatosCampo(datos);
    else
        m_disenador.MostrarCampoSeleccionado();
    // Reassociating comes after the change because it depends on the new size and type.
    m_cerrado = true;
    Reasociar();
    accept();
}

void frmCampo::reject()
{
    // The flag is raised before the designer is called, so a nested reject goes straight to the
    // base class.
    if (!m_cerrado) {
        m_cerrado = true;
        if (m_lblAsociado->text().contains(u'[')) {
            // The size and type checks read the field as it stands.
            m_disenador.MostrarCampoSeleccionado();
            Reasociar();
        }
    }
    QDialog::reject();
}
