// The template designer's lines and fields: reading them from the tree, adding, modifying and deleting them.
#include "seqimport/frmCrearPlantilla.h"
#include "seqimport/frmCrearPlantillaComun.h"

#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "seqimport/CatalogoCampos.h"
#include "seqimport/ControlesDisenador.h"
#include "seqimport/frmCampo.h"
#include "seqimport/frmLineas.h"

#include <algorithm>
#include <QLabel>
#include <QPointer>

using namespace disenador_plantillas;

// ---------------------------------------------------------------------------------------------
// Lines and fields

void frmCrearPlantilla::ConseguirDatosLinea(const QTreeWidgetItem* nodo)
{
    // A line has an editable value but no type, so the value label is enabled here and the type
    // label emptied at the end; ConseguirDatoscampo does the reverse. With an empty key the other
    // labels keep what they showed.
    const QString k = clave(nodo);
    if (!k.isEmpty()) {
        const DatosLinea d = ClavesPlantilla::LeerClaveLinea(k);
        m_lblDescripcion->setText(d.descripcion);
        m_lblValor->setText(d.valor);
        m_lblValor->setEnabled(true);
        m_lbldesde->setText(d.desde);
        m_lblTamanoLinea->setText(d.tamano);
        m_lblValor2->setText(d.valor2);
        m_lblDesde2->setText(d.desde2);
        m_lblTamano2->setText(d.tamano2);
    }
    m_lblTipoLinea->clear();
}

void frmCrearPlantilla::ConseguirDatoscampo(const QTreeWidgetItem* nodo)
{
    // Emptied before the key is looked at, so that nothing of a line shown earlier stays beside
    // the field's data. cmdAsociar_Click later reads the field's size and type from these labels.
    for (QLabel* lbl : {m_lblLinea, m_lbldesde, m_lblValor, m_lblTamanoLinea, m_lblDescripcion, m_lblTipoLinea,
                        m_lblValor2, m_lblDesde2, m_lblTamano2})
        lbl->clear();
    const QString k = clave(nodo);
    if (k.isEmpty())
        return;
    const DatosCampo d = ClavesPlantilla::LeerClaveCampo(k);
    m_lblDescripcion->setText(d.descripcion);
    m_lblValor->setText(QStringLiteral("0"));
    m_lblValor->setEnabled(false);
    m_lbldesde->setText(d.desde);
    m_lblTamanoLinea->setText(d.tamano);
    m_lblTipoLinea->setText(d.tipo);
}

namespace {

// Why a second line may not take a description: the template file keeps a line's fields under
// its description, and reads them all back into the first line that has it.
QString strDescripcionRepetida(const QString& strInicio, const QString& strDescripcion)
{
    return strInicio + strDescripcion + QStringLiteral(".\r\nCada línea de la plantilla necesita su propia descripción: "
                                                       "la plantilla guarda los campos de cada línea bajo ella.");
}

} // namespace

// Compares the whole text, capitals included, and only with the top-level nodes.
bool frmCrearPlantilla::blnDescripcionOcupada(const QString& strDescripcion, const QTreeWidgetItem* excepto) const
{
    for (int i = 0; i < m_trwLineas->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* linea = m_trwLineas->topLevelItem(i);
        if (linea != excepto && linea->text(0) == strDescripcion)
            return true;
    }
    return false;
}

bool frmCrearPlantilla::AnadirLineaArbol(const DatosLinea& datos)
{
    const QString k = ClavesPlantilla::ClaveLineaAlta(datos);
    // A line's key carries its value, position and size besides the description, so this test
    // alone would let in a second line with the same description and other data; hence the
    // separate test below.
    if (blnClaveOcupada(k)) {
        MsgBox(QStringLiteral("La línea no se puede añadir, porque ya existe una línea con el mismo nombre"),
               Msg::Information, titulo());
        return false;
    }
    if (blnDescripcionOcupada(datos.descripcion)) {
        MsgBox(strDescripcionRepetida(QStringLiteral("La línea no se puede añadir, porque ya existe una línea con la descripción "),
                                      datos.descripcion),
               Msg::Information, titulo());
        return false;
    }
    nuevoNodo(m_trwLineas, nullptr, k, datos.descripcion, ImagenNodo::Linea);
    return true;
}

// Works on the selected node. Each check comes before the first change, so a refusal leaves the
// tree and m_tiposLinea as they were.
bool frmCrearPlantilla::ModificarLineaArbol(const DatosLinea& datos)
{
    QTreeWidgetItem* linea = m_trwLineas->currentItem();
    if (!linea)
        return false;
    const QString k = ClavesPlantilla::ClaveLineaModificacion(datos);
    // The line and its fields take new keys: none may be another node's.
    QList<const QTreeWidgetItem*> propios{linea};
    // The fields' present keys are about to be replaced along with the line's, so they do not
    // count as taken.
    for (int i = 0; i < linea->childCount(); ++i)
        propios.append(linea->child(i));
    bool ocupada = blnClaveOcupada(k, propios);
    for (int i = 0; i < linea->childCount() && !ocupada; ++i) {
        const QTreeWidgetItem* campo = linea->child(i);
        if (clave(campo).trimmed().isEmpty())
            continue;
        // Builds the key the same way as RefrescaDatosCampo does afterwards. The two have to stay
        // alike, or this check would test keys other than those that get set.
        DatosCampo d = ClavesPlantilla::LeerClaveCampo(clave(campo));
        d.descripcionLinea = datos.descripcion;
        d.linea = m_lblLinea->text();
        ocupada = blnClaveOcupada(ClavesPlantilla::ClaveCampo(d), propios);
    }
    if (ocupada) {
        MsgBox(QStringLiteral("La línea no se puede añadir, porque ya existe una línea con el mismo nombre"),
               Msg::Information, titulo());
        return false;
    }
    // Only a new description is checked: a template from before the check may have two lines of
    // one description, and each must stay editable.
    if (linea->text(0) != datos.descripcion && blnDescripcionOcupada(datos.descripcion, linea)) {
        MsgBox(strDescripcionRepetida(
                   QStringLiteral("La línea no se puede modificar, porque ya existe otra línea con la descripción "),
                   datos.descripcion),
               Msg::Information, titulo());
        return false;
    }
    // Has to precede setText, which overwrites the old description under which m_tiposLinea knows
    // the line.
    if (linea->text(0) != datos.descripcion)
        m_tiposLinea.Renombrar(linea->text(0), datos.descripcion);
    setClave(linea, k);
    linea->setText(0, datos.descripcion);
    // The fields are found through their line's key, so the new key has to be in place by now.
    RefrescaDatosCampo(k, datos.descripcion);
    return true;
}

bool frmCrearPlantilla::AnadirCampoArbol(const QString& strClaveLinea, const DatosCampo& datos)
{
    const QString k = ClavesPlantilla::ClaveCampo(datos);
    if (blnClaveOcupada(k)) {
        MsgBox(QStringLiteral("El Campo no se puede añadir, porque ya existe un campo con el mismo nombre"),
               Msg::Information, titulo());
        return false;
    }
    QTreeWidgetItem* linea = nodoPorClave(m_trwLineas, strClaveLinea);
    // A key that belongs to no line gives false without a message.
    if (!linea || intGet_Nivel_Nodo(linea) != 0)
        return false;
    nuevoNodo(m_trwLineas, linea, k, datos.descripcion, ImagenNodo::Campo);
    linea->setExpanded(true);
    return true;
}

bool frmCrearPlantilla::ModificarCampoArbol(const DatosCampo& datos, QTreeWidgetItem* nodo)
{
    QTreeWidgetItem* campo = nodo ? nodo : m_trwLineas->currentItem();
    if (!campo)
        return false;
    const QString k = ClavesPlantilla::ClaveCampo(datos);
    // The field itself is exempt, so saving it with its key unchanged is accepted.
    if (blnClaveOcupada(k, {campo})) {
        MsgBox(QStringLiteral("El Campo no se puede añadir, porque ya existe un campo con el mismo nombre"),
               Msg::Information, titulo());
        return false;
    }
    setClave(campo, k);
    campo->setText(0, datos.descripcion);
    return true;
}

bool frmCrearPlantilla::ModificarCampoSeleccionado(const DatosCampo& datos)
{
    return ModificarCampoArbol(datos);
}

QString frmCrearPlantilla::strAsociadoCampoSeleccionado() const
{
    const QTreeWidgetItem* campo = m_trwLineas->currentItem();
    return campo ? ConseguircampoAsociado(clave(campo)) : QString();
}

void frmCrearPlantilla::MostrarCampoSeleccionado()
{
    ConseguirDatoscampo(m_trwLineas->currentItem());
}

void frmCrearPlantilla::AsociarCampoSeleccionado()
{
    // Uses the nodes selected in both trees and goes through the size and type checks again, so
    // after an edit it can refuse with a message and leave the field free.
    cmdAsociar_Click();
}

// The line must already hold strClaveLinea, since its fields are recognised by their parent's key.
// Each field's key is taken apart, given the new line description and the text of m_lblLinea, and
// rebuilt; fields with a blank key are passed over.
void frmCrearPlantilla::RefrescaDatosCampo(const QString& strClaveLinea, const QString& strDescLinea)
{
    for (QTreeWidgetItem* nodo : nodos(m_trwLineas)) {
        if (intGet_Nivel_Nodo(nodo) != 1 || !nodo->parent() || clave(nodo->parent()) != strClaveLinea
            || clave(nodo).trimmed().isEmpty())
            continue;
        DatosCampo d = ClavesPlantilla::LeerClaveCampo(clave(nodo));
        d.descripcionLinea = strDescLinea;
        d.linea = m_lblLinea->text();
        setClave(nodo, ClavesPlantilla::ClaveCampo(d));
        nodo->setText(0, d.descripcion);
    }
}

void frmCrearPlantilla::EnviaDatoslinea(frmLineas& frm)
{
    const QString k = clave(m_trwLineas->currentItem());
    if (k.trimmed().isEmpty())
        return;
    frm.Rellenar(ClavesPlantilla::LeerClaveLinea(k));
}

void frmCrearPlantilla::EnviaDatosCampo(frmCampo& frm)
{
    QTreeWidgetItem* campo = m_trwLineas->currentItem();
    if (!campo || !campo->parent())
        return;
    // Set before the field's key is tested, so the dialog knows its line even when the field has
    // no key.
    frm.setClaveLinea(clave(campo->parent()));
    const QString k = clave(campo);
    if (k.trimmed().isEmpty())
        return;
    // Read before cmdDesasociar_Click rewrites the field's key: d still holds the association,
    // which the dialog and the catalogue search below need.
    const DatosCampo d = ClavesPlantilla::LeerClaveCampo(k);
    frm.Rellenar(d);
    if (d.asociado.contains(u'[') && !d.asociado.trimmed().isEmpty()) {
        frm.setAsociado(d.asociado);
        // The field is free of its association while the dialog is open; the catalogue field of
        // the association is the one selected, so that closing the dialog associates them again.
        MarcarCampoAsociado(d.asociado, QString());
        cmdDesasociar_Click();
    }
}

void frmCrearPlantilla::cmdNuevaLinea_Click()
{
    // The designer is the dialog's parent and exec() runs its own event loop; the QPointer turns
    // null if the dialog is destroyed meanwhile, and deleting null does nothing.
    QPointer<frmLineas> frm = new frmLineas(*this, this);
    frm->intModo = 1;
    frm->exec();
    delete frm.data();
    mblnPlantillaModificada = true;
    Form_Activate();
}

void frmCrearPlantilla::cmdAltaCampo_Click()
{
    QTreeWidgetItem* nodo = m_trwLineas->currentItem();
    if (m_trwLineas->topLevelItemCount() == 0 || !nodo)
        return;
    // With a field selected the new one goes into the same line, as its sibling; with a line
    // selected, into that line.
    QTreeWidgetItem* linea = intGet_Nivel_Nodo(nodo) == 1 && nodo->parent() ? nodo->parent() : nodo;
    QPointer<frmCampo> frm = new frmCampo(*this, this);
    frm->setClaveLinea(clave(linea));
    frm->setLinea(linea->text(0));
    frm->intModo = 1;
    frm->exec();
    delete frm.data();
    mblnPlantillaModificada = true;
    Form_Activate();
}

void frmCrearPlantilla::cmdModificar_Click()
{
    QTreeWidgetItem* nodo = m_trwLineas->currentItem();
    if (m_trwLineas->topLevelItemCount() == 0 || !nodo)
        return;
    mintNivelLineas = intGet_Nivel_Nodo(nodo);
    if (mintNivelLineas == 1 && nodo->parent()) {
        QPointer<frmCampo> frm = new frmCampo(*this, this);
        frm->setClaveLinea(clave(nodo->parent()));
        frm->setLinea(nodo->parent()->text(0));
        // Besides filling the dialog, this undoes the field's association in both trees;
        // AsociarCampoSeleccionado is the call that ties the selected pair together again.
        EnviaDatosCampo(*frm);
        // The mode is 2 for editing an existing node and 1 in the commands that add one.
        frm->intModo = 2;
        frm->exec();
        delete frm.data();
    } else {
        QPointer<frmLineas> frm = new frmLineas(*this, this);
        EnviaDatoslinea(*frm);
        frm->intModo = 2;
        frm->exec();
        delete frm.data();
    }
    mblnPlantillaModificada = true;
    Form_Activate();
}

void frmCrearPlantilla::cmdBorrar_Click()
{
    QTreeWidgetItem* nodo = m_trwLineas->currentItem();
    if (m_trwLineas->topLevelItemCount() == 0 || !nodo)
        return;
    // The local name hides the shared function from here on, so the call needs the "::"; without
    // it the variable would be named in its own initializer.
    const QString titulo = ::titulo();
    if (intGet_Nivel_Nodo(nodo) == 1) {
        if (imagen(nodo) == ImagenNodo::Asociado) {
            if (MsgBox(QStringLiteral("Este campo está asociado a un campo de la tabla\r\n¿Desea eliminarlo de todas formas?"),
                       Msg::YesNo | Msg::Question, titulo)
                == Msg::Yes) {
                // The order matters: this selects the catalogue field, the next call releases the
                // pair using the field's key and parent, and only then may the node go. Deleting
                // it first would leave its description in the catalogue text and its association
                // in m_tiposLinea.
                MarcarCampoAsociado(ConseguircampoAsociado(clave(nodo)), QString());
                cmdDesasociar_Click();
                delete nodo;
            }
        } else if (MsgBox(QStringLiteral("¿Desea borrar este campo?"), Msg::YesNo | Msg::Question, titulo) == Msg::Yes) {
            delete nodo;
        }
    } else if (MsgBox(QStringLiteral("¿Desea borrar esta línea?"), Msg::YesNo | Msg::Question, titulo) == Msg::Yes) {
        // cmdDesasociar_Click works on the selected pair, so each associated field is made current
        // and its click handler selects the catalogue field before the release. Free fields need
        // no such step.
        for (QTreeWidgetItem* campo : nodos(m_trwLineas)) {
            if (campo->parent() == nodo && imagen(campo) == ImagenNodo::Asociado) {
                m_trwLineas->setCurrentItem(campo);
                trwLineas_NodeClick(campo);
                cmdDesasociar_Click();
            }
        }
        // Deleting the item takes it out of the tree together with its fields.
        delete nodo;
        if (m_trwLineas->topLevelItemCount() > 0) {
            // The tree may have made another node current by itself; the first line is chosen only
            // if it did not. The click handler then loads the labels and buttons for whichever
            // node is current.
            if (!m_trwLineas->currentItem())
                m_trwLineas->setCurrentItem(m_trwLineas->topLevelItem(0));
            trwLineas_NodeClick(m_trwLineas->currentItem());
        } else {
            // With no line left there is nothing to edit or associate, so both groups of buttons
            // go off.
            BotonesEdicion(false);
            Botones(false, false);
        }
    }
    mblnPlantillaModificada = true;
}
