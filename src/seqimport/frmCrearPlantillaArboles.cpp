// The template designer's catalogue, node clicks and the association of template fields with database fields.
#include "seqimport/frmCrearPlantilla.h"
#include "seqimport/frmCrearPlantillaComun.h"

#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/cConexion.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "seqimport/CatalogoCampos.h"
#include "seqimport/ControlesDisenador.h"

#include <algorithm>

using namespace disenador_plantillas;

namespace {

// Reads a whole number out of a label's text, ignoring blanks around it. Empty or non-numeric text
// gives 0, so a field with no size shown falls on the "36 or less" side of the comparisons below.
int numero(const QString& strTexto)
{
    bool ok = false;
    const int n = strTexto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The catalogue

void frmCrearPlantilla::RellenatrwCampos()
{
    m_trwCampos->clear();
    std::vector<NodoCatalogo> lista;
    try {
        if (!gdbBaseDatos)
            throw AppError(ErrorNumber::ObjectNotSet, QStringLiteral("frmCrearPlantilla.RellenatrwCampos"),
                           QStringLiteral("No hay ninguna base de datos abierta."));
        m_tablas = platform::tableDefs(*gdbBaseDatos);
        CCatalogoCampos::RellenatrwCampos(m_tablas, lista);
    } catch (const AppError& error) {
        // The error is shown and goes no further: the loop below still adds whatever reached
        // lista, which is nothing when no database is open.
        MsgBox(error.description(), Msg::Information, titulo());
    }
    m_catalogo.clear();
    QTreeWidgetItem* tabla = nullptr;
    for (const NodoCatalogo& nodo : lista) {
        // Only whether clavePadre is empty is tested, not its value: a field goes under the last
        // table added, so each table has to come before its fields in lista. A field ahead of the
        // first table is skipped.
        if (nodo.clavePadre.isEmpty())
            tabla = nuevoNodo(m_trwCampos, nullptr, nodo.clave, nodo.texto, nodo.imagen);
        else if (tabla)
            nuevoNodo(m_trwCampos, tabla, nodo.clave, nodo.texto, nodo.imagen);
        else
            continue;
        m_catalogo.append(nodo.clavePadre.isEmpty() ? tabla : tabla->child(tabla->childCount() - 1));
    }
}

// The size label is more than display: ActivaBoton, cmdAsociar_Click and cmdDesasociar_Click read
// it back, so this has to run before them when another catalogue field is selected. If the lookup
// finds nothing, both labels keep their previous text.
void frmCrearPlantilla::MostrarTamanoTipo(const QTreeWidgetItem* nodo)
{
    const std::optional<TamanoTipo> tt = CCatalogoCampos::TamanoYTipo(m_tablas, clave(nodo), nodo->text(0));
    if (!tt)
        return;
    m_lblTamano->setText(tt->tamano);
    m_lblTipo->setText(tt->tipo);
}

// ---------------------------------------------------------------------------------------------
// Node clicks and the association buttons

void frmCrearPlantilla::trwLineas_NodeClick(QTreeWidgetItem* nodo)
{
    if (!nodo)
        return;
    mintNivelLineas = intGet_Nivel_Nodo(nodo);
    if (mintNivelLineas != 1) {
        Botones(false, false);
        BotonesEdicion(true);
        ConseguirDatosLinea(nodo);
        return;
    }
    ConseguirDatoscampo(nodo);
    if (imagen(nodo) == ImagenNodo::Asociado) {
        // Selects the associated catalogue field and shows its size, which ActivaBoton needs. The
        // empty description leaves that node's text and image as they are.
        MarcarCampoAsociado(ConseguircampoAsociado(clave(nodo)), QString());
        if (m_trwCampos->currentItem())
            ActivaBoton(nodo, m_trwCampos->currentItem());
    }
    if (mintNivelCampos == 1) {
        if (m_trwCampos->currentItem())
            ActivaBoton(nodo, m_trwCampos->currentItem());
    } else {
        Botones(false, false);
        BotonesEdicion(true);
    }
}

void frmCrearPlantilla::trwLineas_Collapse(QTreeWidgetItem* nodo)
{
    // A selected field would be hidden by folding its line, so the line takes over the selection.
    // Its level is then 0 and both association buttons go off; with nothing selected the level is
    // -1 and they stay as they are.
    QTreeWidgetItem* actual = m_trwLineas->currentItem();
    if (actual && actual->parent() == nodo)
        m_trwLineas->setCurrentItem(nodo);
    if (intGet_Nivel_Nodo(m_trwLineas->currentItem()) == 0)
        Botones(false, false);
}

void frmCrearPlantilla::trwCampos_Collapse(QTreeWidgetItem* nodo)
{
    QTreeWidgetItem* actual = m_trwCampos->currentItem();
    if (actual && actual->parent() == nodo)
        m_trwCampos->setCurrentItem(nodo);
    if (intGet_Nivel_Nodo(m_trwCampos->currentItem()) == 0)
        Botones(false, false);
}

void frmCrearPlantilla::trwCampos_NodeClick(QTreeWidgetItem* nodo)
{
    if (!nodo)
        return;
    mintNivelCampos = intGet_Nivel_Nodo(nodo);
    if (mintNivelCampos != 1) {
        Botones(false, false);
        m_lblTamano->clear();
        m_lblTipo->clear();
        return;
    }
    MostrarTamanoTipo(nodo);
    if (imagen(nodo) == ImagenNodo::Asociado || imagen(nodo) == ImagenNodo::Largo) {
        const QString texto = nodo->text(0);
        // Takes the first associated description. With "A : B : C" the first cut gives "B : C" and
        // the second "B ", whose last blank SeleccionarCampoPlantilla trims.
        QString primera = texto.mid(texto.indexOf(u':') + 2);
        const int otro = primera.indexOf(u':');
        if (otro >= 0)
            primera = primera.left(otro);
        SeleccionarCampoPlantilla(primera);
        if (m_trwLineas->currentItem())
            ActivaBoton(m_trwLineas->currentItem(), nodo);
    }
    if (mintNivelLineas == 1) {
        if (m_trwLineas->currentItem())
            ActivaBoton(m_trwLineas->currentItem(), nodo);
    } else {
        Botones(false, false);
    }
}

void frmCrearPlantilla::ActivaBoton(QTreeWidgetItem* nodLineas, QTreeWidgetItem* nodCampos)
{
    if (!nodLineas || !nodCampos)
        return;
    const QString texto = nodCampos->text(0);
    const int dosPuntos = texto.indexOf(u':');
    const QString asociados = dosPuntos < 0 ? QString() : texto.mid(dosPuntos + 2);
    const QString campo = nodLineas->text(0).trimmed();
    const int s = numero(m_lblTamano->text());
    if (imagen(nodLineas) == ImagenNodo::Asociado && imagen(nodCampos) == ImagenNodo::Asociado) {
        if (s <= 36) {
            Botones(false, asociados.trimmed().contains(campo));
        } else {
            // Above 36 the catalogue field can carry two descriptions, so "B : C" is split at its
            // colon and the template field has to equal one of the halves.
            const int p = asociados.indexOf(u':');
            const QString antes = (p < 0 ? asociados : asociados.left(p)).trimmed();
            const QString despues = p < 0 ? QString() : asociados.mid(p + 1).trimmed();
            if (antes == campo || despues == campo)
                Botones(false, true);
        }
    } else if (imagen(nodLineas) == ImagenNodo::Asociado) {
        Botones(false, imagen(nodCampos) == ImagenNodo::Largo);
    } else {
        // A free template field is offered for association here without a look at sizes or types;
        // cmdAsociar_Click compares those.
        Botones(true, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Association

QString frmCrearPlantilla::ConseguircampoAsociado(const QString& strClave) const
{
    return ClavesPlantilla::ConseguircampoAsociado(strClave);
}

// Tells whether the catalogue node is the one named in the template field's key. For the
// association "[AB-CD].EF", punto is 7 and tabla is "AB-CD"; the catalogue key has to contain
// "-CD" and its part after '*' has to equal "EF", so "X-CD*EF" fits. What precedes the hyphen is
// not compared. An association without a dot or a hyphen gives false.
bool frmCrearPlantilla::blnCampoDeAsociacion(const QTreeWidgetItem* campo, const QTreeWidgetItem* catalogo) const
{
    const QString asociado = ConseguircampoAsociado(clave(campo));
    const int punto = asociado.indexOf(u'.');
    if (punto < 2)
        return false;
    const QString tabla = asociado.mid(1, punto - 2);
    const int guion = tabla.indexOf(u'-');
    if (guion < 0)
        return false;
    const QString k = clave(catalogo);
    const int asterisco = k.indexOf(u'*');
    return k.contains(tabla.mid(guion)) && (asterisco < 0 ? k : k.mid(asterisco + 1)) == asociado.mid(punto + 1);
}

void frmCrearPlantilla::cmdAsociar_Click()
{
    QTreeWidgetItem* f = m_trwLineas->currentItem();
    QTreeWidgetItem* c = m_trwCampos->currentItem();
    // AsociarCampoSeleccionado gets here without a click, so the selection is tested again and not
    // left to the state of the buttons.
    if (intGet_Nivel_Nodo(f) != 1 || intGet_Nivel_Nodo(c) != 1 || imagen(f) == ImagenNodo::Asociado || !f->parent()
        || !c->parent())
        return;
    bool numericoS = false;
    bool numericoT = false;
    const int s = m_lblTamano->text().trimmed().toInt(&numericoS);
    const int t = m_lblTamanoLinea->text().trimmed().toInt(&numericoT);
    if (!numericoS || !numericoT)
        return;
    const QString titulo = LoadResString(11074);
    // The template field has to fit in the database field, and a catalogue text with "Clave
    // Ordenante" allows one more: for a size of 10, 11 passes only with that text and 12 is
    // refused.
    if (!(t <= s || (t <= s + 1 && c->text(0).contains(QLatin1String("Clave Ordenante"))))) {
        MsgBox(LoadResString(11072) + QStringLiteral("\r\n") + LoadResString(11075), Msg::Information, titulo);
        return;
    }
    const QString tipo = m_lblTipo->text();
    // Only the first five characters count, and only the catalogue type is put in capitals, so
    // m_lblTipoLinea has to hold its type in capitals already.
    if (tipo.isEmpty() || tipo.left(5).toUpper() != m_lblTipoLinea->text().left(5)) {
        MsgBox(LoadResString(11072) + QStringLiteral("\r\n") + LoadResString(11073), Msg::Information, titulo);
        return;
    }
    // An association is recorded in m_tiposLinea (by line and table text), in both images, in the
    // template field's key and in the catalogue text. These have to change together, and
    // cmdDesasociar_Click undoes each of them.
    m_tiposLinea.Asociar(f->parent()->text(0), c->parent()->text(0));
    setImagen(f, ImagenNodo::Asociado);
    // Above 36 the image alternates: the first association gives Largo, the second Asociado. Up to
    // 36 it is Asociado from the first.
    setImagen(c, imagen(c) != ImagenNodo::Largo && s > 36 ? ImagenNodo::Largo : ImagenNodo::Asociado);
    setClave(f, clave(f) + u',' + ClavesPlantilla::ConsigueCampo(clave(c)));
    c->setText(0, c->text(0) + QStringLiteral(" : ") + f->text(0));
    Botones(false, true);
    mblnPlantillaModificada = true;
}

void frmCrearPlantilla::cmdDesasociar_Click()
{
    QTreeWidgetItem* f = m_trwLineas->currentItem();
    QTreeWidgetItem* c = m_trwCampos->currentItem();
    if (intGet_Nivel_Nodo(f) != 1 || intGet_Nivel_Nodo(c) != 1 || imagen(f) != ImagenNodo::Asociado || !f->parent()
        || !c->parent() || !blnCampoDeAsociacion(f, c))
        return;
    const QString texto = c->text(0);
    const int n = ClavesPlantilla::ContarDosPuntos(texto);
    if (n < 1)
        return;
    m_tiposLinea.Desasociar(f->parent()->text(0), c->parent()->text(0));
    setImagen(f, ImagenNodo::Campo);
    setClave(f, ClavesPlantilla::QuitaCampo(clave(f)));
    if (n == 1) {
        setImagen(c, ImagenNodo::Campo);
        c->setText(0, texto.left(texto.indexOf(u':') - 1));
    } else {
        // Steps the alternation of cmdAsociar_Click back, with n still counting the association
        // being removed: for n = 2 one remains and the image is Largo, for n = 3 two remain and it
        // is Asociado.
        setImagen(c, numero(m_lblTamano->text()) > 36 ? (n % 2 == 0 ? ImagenNodo::Largo : ImagenNodo::Asociado)
                                                      : ImagenNodo::Asociado);
        const QString descripcion = f->text(0);
        // The search starts at the first colon so that a catalogue name equal to the description
        // is not taken for it. Removing "B" from "A : B : C": p is 4, the first two characters "A
        // " stay, and the trimmed rest ": C" makes "A : C".
        const int p = texto.indexOf(descripcion, texto.indexOf(u':'));
        if (p >= 2)
            c->setText(0, texto.left(p - 2) + texto.mid(p + descripcion.size()).trimmed());
    }
    Botones(true, false);
    mblnPlantillaModificada = true;
}

// Selects the catalogue field that an association names, matching keys as blnCampoDeAsociacion
// does. A non-empty description is also added to the node's text and its image updated, but
// m_tiposLinea and the template field's key are not touched. An association that cannot be split,
// or has no match, leaves the selection alone.
void frmCrearPlantilla::MarcarCampoAsociado(const QString& strAsociado, const QString& strDescripcion)
{
    const int punto = strAsociado.indexOf(u'.');
    if (punto < 2)
        return;
    const QString tabla = strAsociado.mid(1, punto - 2);
    const int guion = tabla.indexOf(u'-');
    if (guion < 0)
        return;
    const QString coincide = tabla.mid(guion);
    const QString campo = strAsociado.mid(punto + 1);
    // There is no early exit: each matching node is handled, and the last one stays selected.
    for (QTreeWidgetItem* nodo : m_catalogo) {
        const QString k = clave(nodo);
        const int asterisco = k.indexOf(u'*');
        if (!k.contains(coincide) || (asterisco < 0 ? k : k.mid(asterisco + 1)) != campo)
            continue;
        m_trwCampos->setCurrentItem(nodo);
        MostrarTamanoTipo(nodo);
        if (!strDescripcion.isEmpty()) {
            nodo->setText(0, nodo->text(0) + QStringLiteral(" : ") + strDescripcion);
            setImagen(nodo, imagen(nodo) != ImagenNodo::Largo && numero(m_lblTamano->text()) > 36 ? ImagenNodo::Largo
                                                                                               : ImagenNodo::Asociado);
        }
    }
}

void frmCrearPlantilla::SeleccionarCampoPlantilla(const QString& strDescripcion)
{
    QString buscado = strDescripcion;
    const int dosPuntos = buscado.indexOf(u':');
    if (numero(m_lblTamano->text()) > 36 && dosPuntos >= 0)
        buscado = buscado.left(dosPuntos - 1);
    buscado = buscado.trimmed();
    for (QTreeWidgetItem* nodo : nodos(m_trwLineas)) {
        if (imagen(nodo) == ImagenNodo::Asociado && nodo->text(0).trimmed() == buscado) {
            m_trwLineas->setCurrentItem(nodo);
            ConseguirDatoscampo(nodo);
            return;
        }
    }
}

void frmCrearPlantilla::LimpiarPlantilla()
{
    // Rebuilding the catalogue is what removes the association marks, since they live in the texts
    // and images of its nodes.
    RellenatrwCampos();
    m_trwLineas->clear();
    LimpiaDatosLinea();
    Botones(false, false);
}
