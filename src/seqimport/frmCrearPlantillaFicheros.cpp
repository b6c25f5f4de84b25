// The template designer's files: opening and saving a template with its options.
#include "seqimport/frmCrearPlantilla.h"
#include "seqimport/frmCrearPlantillaComun.h"

#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "platform/AppError.h"
#include "platform/FileChooser.h"
#include "platform/Messages.h"
#include "seqimport/CatalogoCampos.h"
#include "seqimport/ControlesDisenador.h"
#include "seqimport/FicheroDisenador.h"
#include "seqimport/PlantillaSecuencial.h"
#include "seqimport/frmOpcImport.h"

#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

using namespace disenador_plantillas;

namespace {

// Reads the whole file into memory; the handle closes when origen goes out of scope, so no caller
// holds the source open while it writes.
QByteArray leerArchivo(const QString& strRuta, const QString& strFuente)
{
    QFile origen(strRuta);
    AbrirParaLeer(origen, strFuente, ErrorNumber::FileNotFound);
    return origen.readAll();
}

// Copies a file into place through a temporary file in the target's folder.
void copiarArchivo(const QString& strOrigen, const QString& strDestino, const QString& strFuente)
{
    // The inner call runs first: the source has been read and closed before the writer is given
    // the target, and an error while reading leaves the target untouched.
    EscribirArchivoEntero(strDestino, leerArchivo(strOrigen, strFuente), strFuente);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Templates and options

void frmCrearPlantilla::cmdOpcionesPlantilla_Click()
{
    // The QPointer turns null if the dialog is destroyed while exec runs, and the delete below
    // then does nothing instead of freeing it twice.
    QPointer<frmOpcImport> frm = new frmOpcImport(this);
    frm->exec();
    delete frm.data();
    // The result of exec is not looked at, so closing the options dialog in any way counts as a
    // change and makes cmdAbrirPlantilla_Click ask before it opens another template.
    mblnPlantillaModificada = true;
    Form_Activate();
}

// Replaces the template in the designer: settles pending changes, asks for a file, empties the
// tree and the line types, loads the lines and fields, and last brings the template's options to
// the working path that the save reads.
void frmCrearPlantilla::cmdAbrirPlantilla_Click()
{
    // Pending changes are saved, discarded or kept, as the user says; a save that does not
    // complete keeps them, and the template open.
    if (mblnPlantillaModificada) {
        const int respuesta = MsgBox(QStringLiteral("Los datos han cambiado. ¿Desea guardar la plantilla antes de abrir otra?"),
                                     Msg::YesNoCancel | Msg::Question, LoadResString(11202));
        if (respuesta == Msg::Cancel)
            return;
        if (respuesta == Msg::Yes) {
            cmdGuardarPlantilla_Click();
            // The save returns nothing, so the flag tells its outcome. It is cleared only in the
            // save's last steps; a missing options file, a cancelled chooser, a refused overwrite
            // or an error leaves it true, and the open stops here.
            if (mblnPlantillaModificada)
                return;
        }
    }
    QString ruta = FileChooser::current().openFileName(
        {QString(), QStringLiteral("SEC (*.sec)"), QStringLiteral("*.sec"), QString()});
    // A cancelled chooser gives an empty path. The pattern then stands in for it, and the test
    // below takes that value to mean that there is nothing to load.
    if (ruta.isEmpty())
        ruta = QStringLiteral("*.sec");
    m_lblPlantilla->setText(QStringLiteral("Plantilla : ") + ruta);
    if (ruta != QLatin1String("*.sec")) {
        try {
            // Both are emptied before loading because CargarPlantilla adds nodes to the tree and
            // fills the type rows from 0. It looks for duplicate keys only among those it reads
            // itself, so it would not notice nodes left from the previous template.
            LimpiarPlantilla();
            m_tiposLinea.Reiniciar();
            CargarPlantilla(ruta);
            const QString opciones = strRutaOpciones(ruta);
            if (QFileInfo::exists(opciones)) {
                const QString fuente = QStringLiteral("frmCrearPlantilla.cmdAbrirPlantilla");
                // The folder must exist before the copy, which goes through a temporary file in
                // that same folder.
                CrearCarpetaDeArchivo(strRutaOpcionesTrabajo(), fuente);
                copiarArchivo(opciones, strRutaOpcionesTrabajo(), fuente);
            }
        } catch (const AppError& error) {
            MostrarErrorSecuencial(error);
            return;
        }
    }
    BotonesEdicion(false);
    Botones(false, false);
}

// Saves the template with its options. The messages about unassociated fields and lines of no kind
// only inform, and the save goes on after them; what ends it early is a missing options file, a
// cancelled chooser, a refused overwrite or an AppError.
void frmCrearPlantilla::cmdGuardarPlantilla_Click()
{
    const QString titulo = ::titulo();
    // CrearFichero writes the working options beside the template, so without them there is
    // nothing complete to save.
    if (!QFileInfo::exists(strRutaOpcionesTrabajo())) {
        MsgBox(LoadResString(11088), Msg::Information, titulo);
        return;
    }
    const QString strTiposProducto = strTiposProductoExigidos();
    // Looks at field nodes, those at level 1 under a table, that do not yet carry the associated
    // image. The table name is compared in capitals but the field name exactly, asterisk included:
    // "* NOMBRE" under "Beneficiarios" gives a message, "NOMBRE" does not.
    for (QTreeWidgetItem* nodo : nodos(m_trwCampos)) {
        if (intGet_Nivel_Nodo(nodo) != 1 || !nodo->parent() || imagen(nodo) == ImagenNodo::Asociado)
            continue;
        const QString tabla = nodo->parent()->text(0).toUpper();
        if (tabla == QLatin1String("BENEFICIARIOS") && nodo->text(0) == QLatin1String("* NOMBRE"))
            MsgBox(LoadResString(11089), Msg::Information, titulo);
        else if (tabla == QLatin1String("ORDENES") && nodo->text(0) == QLatin1String("* IMPORTE"))
            MsgBox(QStringLiteral("Es necesario asociar el campo Importe de Talones."), Msg::Information, titulo);
        else if (tabla == QLatin1String("REMESAS") && nodo->text(0) == QLatin1String("Tipo Producto")
                 && !strTiposProducto.isEmpty())
            MsgBox(QStringLiteral("Es necesario asociar el campo Tipo de Remesa.\r\nLas opciones de la plantilla solo "
                                  "admiten los tipos de producto ")
                       + strTiposProducto
                       + QStringLiteral(": si ningún campo de la plantilla se asocia a Tipo Producto de Remesas, la "
                                        "importación no guardará ninguna remesa ni ningún documento."),
                   Msg::Information, titulo);
    }
    // A template from elsewhere, or one whose line was renamed, may keep lines of no kind with
    // fields: the import takes them by its rule for such lines (LineasNulas), told here.
    const QStringList nulas = strLineasNulasConCampos();
    if (!nulas.isEmpty()) {
        const bool blnUna = nulas.size() == 1;
        // One line is named alone. With several, the last is joined by "y" and the others by
        // commas: A, B and C read "Las líneas A, B y C".
        const QString aviso =
            (blnUna ? QStringLiteral("La línea ") + nulas.first()
                          + QStringLiteral(" no es de remesa, de ordenante ni de documento (Nula), pero tiene campos asociados.")
                    : QStringLiteral("Las líneas ") + nulas.mid(0, nulas.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ")
                          + nulas.last()
                          + QStringLiteral(" no son de remesa, de ordenante ni de documento (Nula), pero tienen campos asociados."))
            + QStringLiteral("\r\nAl importar, una línea así que dé la descripción de la remesa o la clave del ordenante se lee como "
                             "la línea de remesa o de ordenante que era. Las demás no cierran ningún registro: sus valores van a la "
                             "remesa, al ordenante y al documento abiertos, o al documento siguiente si aún no ha llegado su línea "
                             "(si antes empieza otra remesa, forman una orden errónea en la suya). La importación se detiene si uno "
                             "de sus valores cambia el de un campo, o si otra línea cambia el que dio, salvo en Observaciones, "
                             "Cóncepto pago ext. y Email, que juntan sus trozos; y si da un valor a una remesa o a un ordenante ya "
                             "guardados. Un valor en blanco, o igual al del campo, no cambia nada. Para dar a una línea su tipo, "
                             "deshaga sus asociaciones y vuelva a hacerlas.");
        MsgBox(aviso, Msg::Information, titulo);
    }
    // The template's writer asks before it replaces a template, with the program's question.
    QString ruta = FileChooser::current().saveFileName(
        {QString(), QStringLiteral("SEC (*.sec)"), QStringLiteral("*.sec"), QString(), false});
    if (ruta.isEmpty()) {
        MsgBox(LoadResString(11080) + QStringLiteral("\r\n") + LoadResString(11081), Msg::Information);
        return;
    }
    // The extension is completed before CrearFichero, so that its test for an existing file sees
    // the final name: "pagos" becomes "pagos.sec", while "PAGOS.SEC" stays as it is.
    if (!ruta.endsWith(QLatin1String(".sec"), Qt::CaseInsensitive))
        ruta += QStringLiteral(".sec");
    try {
        // False means the user refused to replace the file. The changes are still pending, so the
        // flag stays set.
        if (!CrearFichero(ruta))
            return;
    } catch (const AppError& error) {
        MostrarErrorSecuencial(error);
        return;
    }
    mblnPlantillaModificada = false;
    m_lblPlantilla->setText(QStringLiteral("Plantilla : ") + ruta);
}

// Gives the descriptions, in tree order, of the lines whose type is Nula and that have at least
// one associated field.
QStringList frmCrearPlantilla::strLineasNulasConCampos() const
{
    QStringList lineas;
    for (int i = 0; i < m_trwLineas->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* linea = m_trwLineas->topLevelItem(i);
        if (m_tiposLinea.ParaFichero(linea->text(0)).tipo != TipoLinea::Nula)
            continue;
        for (int j = 0; j < linea->childCount(); ++j) {
            // The association is read from the field's key, not from its image. One is enough: the
            // break keeps a line with several from being listed more than once.
            if (!ConseguircampoAsociado(clave(linea->child(j))).isEmpty()) {
                lineas.append(linea->text(0));
                break;
            }
        }
    }
    return lineas;
}

// Gives the two product types for the save's message, or an empty text when no message is due:
// when the options cannot be read, or when they admit a remittance with a blank type.
QString frmCrearPlantilla::strTiposProductoExigidos() const
{
    OpcionesSecuencial opciones;
    try {
        opciones = LeerFicheroOpciones(strRutaOpcionesTrabajo());
    } catch (const AppError&) {
        // Options that cannot be read fail the save itself, with their own message.
        return {};
    }
    // Without the field no product type is read.
    if (blnTipoProductoAdmitido(opciones, QString()))
        return {};
    // With " 1 " and "2" in the options the text is "1 (transferencia) y 2 (cheque)".
    return opciones[OpTipoTransferencia].trimmed() + QStringLiteral(" (transferencia) y ") + opciones[OpTipoCheque].trimmed()
           + QStringLiteral(" (cheque)");
}

// Turns the tree into the template's text: under [LINEAS] one row for each top-level line, then
// under [CAMPOS] the fields in sections named after their line. CargarPlantilla reads this layout,
// so a change to a mark or separator has to be made in both.
QStringList frmCrearPlantilla::RellenarFichero() const
{
    QStringList lineas{QStringLiteral("[LINEAS]")};
    QList<QTreeWidgetItem*> lineasArbol;
    const QList<QTreeWidgetItem*> todos = nodos(m_trwLineas);
    for (QTreeWidgetItem* nodo : todos) {
        if (intGet_Nivel_Nodo(nodo) != 0)
            continue;
        lineasArbol.append(nodo);
        const FilaTipoLinea fila = m_tiposLinea.ParaFichero(nodo->text(0));
        // The type and the counters follow the key, each closed by its own mark: type T with
        // counters 1, 2 and 3 adds "/T<1>2(3\".
        lineas.append(clave(nodo) + u'/' + fila.tipo + u'<' + fila.contador1 + u'>' + fila.contador2 + u'('
                      + fila.contador3 + u'\\');
    }
    lineas.append(QStringLiteral("[CAMPOS]"));
    QString anterior;
    bool primera = true;
    for (QTreeWidgetItem* linea : lineasArbol) {
        const QString k = clave(linea);
        const QString descripcion = k.left(k.indexOf(u'='));
        // Neighbouring lines with the same description share one heading: A, A, B gives [A] and
        // [B], with the fields of both A lines under [A]. An empty description gets its heading
        // each time.
        if (primera || descripcion != anterior || descripcion.isEmpty())
            lineas.append(u'[' + descripcion + u']');
        primera = false;
        anterior = descripcion;
        for (QTreeWidgetItem* campo : todos) {
            if (campo->parent() == linea && intGet_Nivel_Nodo(campo) == 1) {
                // The section prefix is dropped because the heading already gives it and
                // CargarPlantilla puts it back: "Cab|/Importe=5" is written as "Importe=5".
                const QString kc = clave(campo);
                lineas.append(kc.mid(kc.indexOf(u'/') + 1));
            }
        }
    }
    return lineas;
}

// Returns false only when the user refuses to replace an existing template. Failures leave as
// AppError, so true means that the writing ended without one.
bool frmCrearPlantilla::CrearFichero(const QString& strNbFichero)
{
    const bool existe = QFileInfo::exists(strNbFichero);
    if (existe
        && MsgBox(LoadResString(11082) + strNbFichero + u' ' + LoadResString(11083) + QStringLiteral("\r\n")
                      + LoadResString(11084),
                  Msg::YesNo | Msg::Question, LoadResString(11085))
            != Msg::Yes)
        return false;
    const QString fuente = QStringLiteral("frmCrearPlantilla.CrearFichero");
    // The old template is copied aside before anything is replaced; if the copy throws, the
    // template has not been touched.
    if (existe)
        copiarArchivo(strNbFichero, strRutaCopia(strNbFichero), fuente);
    // A template is read with its options: both are put in place together, the options first.
    EscribirArchivosJuntos({{strRutaOpciones(strNbFichero), leerArchivo(strRutaOpcionesTrabajo(), fuente)},
                            {strNbFichero, BytesLineasPlantilla(RellenarFichero())}},
                           fuente);
    return true;
}

// Reads the template in two passes that share the index n: lines and their types up to [CAMPOS],
// then the fields by section. A malformed or repeated entry throws midway, with the nodes before
// it already in the tree.
void frmCrearPlantilla::CargarPlantilla(const QString& strRuta)
{
    const QString fuente = QStringLiteral("frmCrearPlantilla.CargarPlantilla");
    const QStringList lineas = LeerLineasPlantilla(strRuta, fuente);
    // The keys already in the tree, and the lines in their order, for the sections.
    QSet<QString> claves;
    QList<QTreeWidgetItem*> lineasLeidas;
    int i = 0;
    int n = 0;
    for (; n < lineas.size(); ++n) {
        QString linea = lineas.at(n);
        if (linea == QLatin1String("[CAMPOS]"))
            break;
        if (linea == QLatin1String("[LINEAS]") || linea.isEmpty())
            continue;
        FilaTipoLinea fila;
        fila.descripcion = linea.left(linea.indexOf(u'='));
        const QString k = ClavesPlantilla::GetTipoLinea(linea);
        const int menor = k.indexOf(u'<');
        const int mayor = k.indexOf(u'>', menor + 1);
        const int parentesis = k.indexOf(u'(', mayor + 1);
        // Checked before any piece is cut out, so no cut starts from a missing mark. For "T<1>2(3"
        // the marks are at 1, 3 and 5, which gives type "T" and counters "1", "2" and "3".
        if (menor < 0 || mayor < 0 || parentesis < 0 || !linea.contains(u'='))
            throw AppError(5, fuente, QStringLiteral("Argumento o llamada a procedimiento no válida"));
        fila.tipo = k.left(menor);
        fila.contador1 = k.mid(menor + 1, mayor - menor - 1);
        fila.contador2 = k.mid(mayor + 1, parentesis - mayor - 1);
        fila.contador3 = k.mid(parentesis + 1);
        // The key is the whole text of the line, so two lines may share a description as long as
        // the rest differs.
        if (claves.contains(linea))
            throw AppError(35602, fuente, QStringLiteral("La clave no es única en la colección"));
        claves.insert(linea);
        // i advances only for accepted lines, unlike n, so blank lines and the heading leave no
        // gaps in the type rows.
        m_tiposLinea.Establecer(i++, fila);
        lineasLeidas.append(nuevoNodo(m_trwLineas, nullptr, linea, fila.descripcion, ImagenNodo::Linea));
    }
    QString seccion;
    QTreeWidgetItem* padre = nullptr;
    // Steps over the [CAMPOS] mark. If the file has none, n is already past the end and no field
    // is read.
    for (++n; n < lineas.size(); ++n) {
        const QString& linea = lineas.at(n);
        if (linea.isEmpty() || linea == QLatin1String("[CAMPOS]"))
            continue;
        if (linea.startsWith(u'[') && linea.endsWith(u']')) {
            seccion = linea.mid(1, linea.size() - 2);
            // Cleared first, so that a section matching no line leaves its fields without a
            // parent, and CargarCampoArbol passes over them. When descriptions repeat, the first
            // line takes the section.
            padre = nullptr;
            for (QTreeWidgetItem* nodo : lineasLeidas) {
                if (nodo->text(0) == seccion) {
                    padre = nodo;
                    break;
                }
            }
            continue;
        }
        CargarCampoArbol(seccion + QStringLiteral("|/") + linea, padre, claves);
    }
    for (int l = 0; l < m_trwLineas->topLevelItemCount(); ++l)
        m_trwLineas->topLevelItem(l)->setExpanded(true);
}

// Adds one field under its line. An entry without a parent line or without "=" is passed over in
// silence, but a repeated key throws. The section is part of the key, so the same field text may
// appear in two sections.
void frmCrearPlantilla::CargarCampoArbol(const QString& strClave, QTreeWidgetItem* linea, QSet<QString>& claves)
{
    if (!linea || !strClave.contains(u'='))
        return;
    if (claves.contains(strClave))
        throw AppError(35602, QStringLiteral("frmCrearPlantilla.CargarCampoArbol"),
                       QStringLiteral("La clave no es única en la colección"));
    claves.insert(strClave);
    const int barra = strClave.indexOf(u'/');
    // The description lies between the slash and the equals sign: in "Cab|/Importe=5" they are at
    // 4 and 12, so 7 characters from 5 give "Importe".
    const QString descripcion = strClave.mid(barra + 1, strClave.indexOf(u'=') - barra - 1);
    const QString asociado = ConseguircampoAsociado(strClave);
    int intImagen = ImagenNodo::Campo;
    if (!asociado.isEmpty()) {
        MarcarCampoAsociado(asociado, descripcion.isEmpty() ? QStringLiteral(" ") : descripcion);
        intImagen = ImagenNodo::Asociado;
    }
    nuevoNodo(m_trwLineas, linea, strClave, descripcion, intImagen);
}
