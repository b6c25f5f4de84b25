// The template designer as a user drives it: the sample, lines and fields, association with the
// database fields, the template files and the options beside them.

#include "DisenadorSupport.h"

#include "core/Globales.h"
#include "core/ui/QtFileChooser.h"
#include "platform/FileChooser.h"
#include "seqimport/frmCrearPlantilla.h"
#include "support/ConductorDialogoQt.h"
#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Expected title of the refusals that the designer itself raises about lines, fields and missing
// options. The questions about unsaved changes, the refusal of an invalid file name, the overwrite
// question and the association errors are expected under titles of their own, so those tests spell
// them out.
const QString kTitulo = QStringLiteral("Importación Secuencial");
const QString kGuardarAntesDeAbrir = QStringLiteral("Los datos han cambiado. ¿Desea guardar la plantilla antes de abrir otra?");

// Builds a sample whose cells tell their own row: line i is filled with the letter 'a' + i % 26,
// its first byte is the digit i % 10, and it ends in CRLF. For example muestra(3, 4) gives "0aaa",
// "1bbb" and "2ccc". ancho must be at least 1, because the first byte is overwritten.
QByteArray muestra(int lineas, int ancho)
{
    QByteArray bytes;
    for (int i = 0; i < lineas; ++i) {
        QByteArray linea(ancho, 'a' + char(i % 26));
        linea[0] = char('0' + i % 10);
        bytes += linea + "\r\n";
    }
    return bytes;
}

} // namespace

// Each test gets its own scripted message and file dialogs, its own temporary folder and its own
// window. Answers to boxes and file dialogs are queued before the click that raises them, and
// actions inside a dialog are handed to enDialogo before the click that opens it. The results are
// then read from the tree items: Qt::UserRole holds the key of a node, and Qt::UserRole + 1 its
// image number, which is 2 for a free field and 3 for an associated one.
class TstFrmCrearPlantilla : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The order matters: the scripted dialogs are in place before the window exists, and the
    // environment variable already points at the temporary folder when the window is constructed.
    // Options and templates written by a test therefore stay inside m_home.
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_home = std::make_unique<TempFolder>();
        qputenv("QUELMAR_HOME", m_home->path().toUtf8());
        m_frm = std::make_unique<frmCrearPlantilla>();
        m_frm->show();
    }

    // The check comes first because it needs the live fixture. The window is then destroyed before
    // the fixture that serves its dialogs, and the folder goes last, once nothing that could use
    // its files remains.
    void cleanup()
    {
        VERIFY_NO_UNANSWERED_BOX(*m_fixture);
        m_frm.reset();
        m_fixture.reset();
        m_home.reset();
    }

    void aFreshWindowOffersOnlyTheSampleAndClose()
    {
        for (const char* nombre : {"cmdNuevaLinea", "cmdAbrirPlantilla", "cmdGuardarPlantilla", "cmdOpcionesPlantilla",
                                   "cmdBorrar", "cmdModificar", "cmdAltaCampo", "cmdAsociar", "cmdDesasociar"})
            QVERIFY2(!boton(nombre)->isEnabled(), nombre);
        QVERIFY(boton("cmdAbrirFichero")->isEnabled());
        QVERIFY(boton("cmdCerrar")->isEnabled());
        // Before a sample is opened the grid already has its empty size of 99 by 150. Opening a
        // sample cuts the rows to 49, so the row count also tells whether a sample was really
        // loaded.
        QCOMPARE(rejilla()->model()->rowCount(), 99);
        QCOMPARE(rejilla()->model()->columnCount(), 150);
        QCOMPARE(texto("lblLinea"), QStringLiteral("1"));
        QCOMPARE(texto("lbldesde"), QStringLiteral("1"));
        QCOMPARE(texto("lblTamanoLinea"), QStringLiteral("1"));
        QCOMPARE(m_frm->windowTitle(), QStringLiteral("Definir Plantilla de Importación Secuencial"));
        QCOMPARE(boton("cmdAbrirFichero")->text(), QStringLiteral("&Abrir fichero usuario"));
        QCOMPARE(boton("cmdCerrar")->text(), QStringLiteral("&Cerrar"));
        QCOMPARE(texto("Label_lblLinea"), QStringLiteral("Línea:"));
        // Header sections count from 0 and their captions from 1, so section 11 reads "12". The
        // positions in the labels and in the template keys use the same counting from 1.
        QCOMPARE(rejilla()->model()->headerData(11, Qt::Horizontal).toString(), QStringLiteral("12"));
        QVERIFY(m_fixture->messages.shown().isEmpty());
    }

    void aSampleShowsFortyNineLinesOfAHundredAndFiftyCharacters()
    {
        // An empty answer stands for a cancelled file dialog. The window must stay as it was:
        // template commands disabled and the grid still at its 99 empty rows.
        m_fixture->files.queueAnswer(QString());
        clic("cmdAbrirFichero");
        QVERIFY(!boton("cmdNuevaLinea")->isEnabled());
        QCOMPARE(rejilla()->model()->rowCount(), 99);

        // The sample is larger than the grid both ways, 60 lines against 49 rows and 200
        // characters against 150 columns, so the checks below hit both limits at once.
        abrirMuestra(muestra(60, 200));
        // This pointer is used again after the second sample is opened, so the test relies on the
        // window refilling the same model and not giving the view a new one.
        QAbstractItemModel* modelo = rejilla()->model();
        QCOMPARE(modelo->rowCount(), 49);
        QCOMPARE(modelo->index(48, 149).data().toString(), QString(QChar(u'a' + 48 % 26)));
        QCOMPARE(modelo->index(0, 0).data().toString(), QStringLiteral("0"));
        QVERIFY(texto("lblPath").startsWith(QStringLiteral("Archivo : ")));
        for (const char* nombre : {"cmdNuevaLinea", "cmdAbrirPlantilla", "cmdGuardarPlantilla", "cmdOpcionesPlantilla"})
            QVERIFY2(boton(nombre)->isEnabled(), nombre);

        // A large file with other line ends: only what the grid shows is read.
        QByteArray grande = "AB\nCD\rEF\r\n";
        grande += QByteArray(4 * 1024 * 1024, 'x');
        abrirMuestra(grande);
        QCOMPARE(modelo->index(1, 0).data().toString(), QStringLiteral("C"));
        QCOMPARE(modelo->index(2, 1).data().toString(), QStringLiteral("F"));
        // The long line fills its row up to the last column and is cut there. Row 4 below stays
        // empty, which shows that the rest is not wrapped onto the next row.
        QCOMPARE(modelo->index(3, 149).data().toString(), QStringLiteral("x"));
        QCOMPARE(modelo->index(4, 0).data().toString(), QString());
    }

    void aClickAndABlockInTheGridGiveLinePositionAndSize()
    {
        abrirMuestra(muestra(5, 40));
        clicCelda(12, 3);
        QCOMPARE(texto("lblLinea"), QStringLiteral("3"));
        QCOMPARE(texto("lbldesde"), QStringLiteral("12"));
        QCOMPARE(texto("lblTamanoLinea"), QStringLiteral("1"));
        // With Shift the first cell stays as the anchor and the block reaches column 20. Its size
        // counts both ends: 20 - 12 + 1 = 9.
        clicCelda(20, 3, Qt::ShiftModifier);
        QCOMPARE(texto("lbldesde"), QStringLiteral("12"));
        QCOMPARE(texto("lblTamanoLinea"), QStringLiteral("9"));
        QCOMPARE(texto("lblLinea"), QStringLiteral("3"));
        const QString antes = rejilla()->model()->index(2, 11).data().toString();
        // The grid must ignore typing. The cell holds the 'c' of the third sample line, so an edit
        // that got through would show as a different text.
        QTest::keyClicks(rejilla(), QStringLiteral("zz"));
        QCOMPARE(rejilla()->model()->index(2, 11).data().toString(), antes);
    }

    void linesAreKeyedAndADuplicateIsRefused()
    {
        abrirMuestra(muestra(5, 40));
        // The key of a line is its description, then "=", then the value that identifies it, the
        // position where that value starts and its size: value 02 at position 1 over 2 characters
        // gives "Detalle=02,1,2".
        nuevaLinea(QStringLiteral("Detalle"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("2"));
        QCOMPARE(linea(0)->data(0, Qt::UserRole).toString(), QStringLiteral("Detalle=02,1,2"));
        // The second condition has a value and a position but no size, and it is left out of the
        // key. With its three parts present it would be added as in "@Z,5,1#".
        nuevaLinea(QStringLiteral("Otra"), QStringLiteral("03"), QStringLiteral("1"), QStringLiteral("2"),
                   QStringLiteral("X"), QStringLiteral("10"), QString());
        QCOMPARE(linea(1)->data(0, Qt::UserRole).toString(), QStringLiteral("Otra=03,1,2"));
        // Description, value, position and size all match the first line, so the keys are equal
        // and the refusal speaks of the same name. Equal descriptions with different values get
        // another message, tested further down.
        nuevaLinea(QStringLiteral("Detalle"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("2"));
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("La línea no se puede añadir, porque ya existe una línea con el mismo nombre"));
        QCOMPARE(m_fixture->messages.last().title, kTitulo);
        QCOMPARE(m_frm->trwLineas()->topLevelItemCount(), 2);
        // Separators of the keys never reach them.
        nuevaLinea(QStringLiteral("[Ca=b,e/c"), QStringLiteral("0|1"), QStringLiteral("1"), QStringLiteral("2"));
        // The characters that divide a key are dropped while the rest of the text is kept:
        // "[Ca=b,e/c" becomes "Cabec" and "0|1" becomes "01". If they got in, the key could not be
        // split back into its parts.
        QCOMPARE(linea(2)->data(0, Qt::UserRole).toString(), QStringLiteral("Cabec=01,1,2"));
    }

    void fieldsAreKeyedWithTheirRowAndStayOnTheLineRow()
    {
        abrirMuestra(muestra(5, 40));
        nuevaLinea(QStringLiteral("Detalle"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("2"));
        // The click fixes the sample row that the new field will carry. It has to come before the
        // field is added, because the row becomes part of the key.
        clicCelda(20, 3);
        clicNodo(m_frm->trwLineas(), linea(0));
        nuevoCampo(QStringLiteral("Importe"), QStringLiteral("20"), QStringLiteral("12"), 1);
        QCOMPARE(linea(0)->childCount(), 1);
        // A field key reads line description, "|", sample row, "/", field name, "=", then
        // position, size and type. The 3 is the row clicked above, and type index 1 appears as
        // NUMERICO.
        QCOMPARE(linea(0)->child(0)->data(0, Qt::UserRole).toString(), QStringLiteral("Detalle|3/Importe=20,12,NUMERICO"));
        nuevoCampo(QStringLiteral("Importe"), QStringLiteral("20"), QStringLiteral("12"), 1);
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("El Campo no se puede añadir, porque ya existe un campo con el mismo nombre"));
        QCOMPARE(linea(0)->childCount(), 1);

        bool abierto = false;
        // The action is registered first and runs while cmdAltaCampo has its dialog open. The row
        // is changed from 3 to 4, which contradicts the row of Importe, so Aceptar must leave the
        // dialog open; Cancelar then closes it so that the click can return. The variable captured
        // by reference is read after that.
        enDialogo([&](QDialog& d) {
            caja(d, "txtLinea")->setText(QStringLiteral("4"));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
            abierto = d.isVisible();
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
        });
        clic("cmdAltaCampo");
        QVERIFY(abierto);
        QCOMPARE(m_fixture->messages.last().text, QStringLiteral("Todos los campos de una tabla han de estar en la misma línea"));
        QCOMPARE(m_fixture->messages.last().title, kTitulo);
    }

    void anAssociationMarksBothTreesAndIsUndoneExactly()
    {
        dosCampos();
        QTreeWidgetItem* importe = linea(0)->child(0);
        // The key before the association is kept because undoing must give back exactly this text,
        // not just a similar one.
        const QString clave = importe->data(0, Qt::UserRole).toString();
        asociar(importe, nodoCatalogo("Ordenes", "* IMPORTE"));
        QVERIFY(importe->data(0, Qt::UserRole).toString().endsWith(QStringLiteral("-Ordenes].Importe")));
        QCOMPARE(importe->data(0, Qt::UserRole + 1).toInt(), 3);
        // An associated catalogue node shows the template field after its own name. Looking it up
        // by the longer text therefore checks the caption as well as the image.
        QCOMPARE(nodoCatalogo("Ordenes", "* IMPORTE : Importe")->data(0, Qt::UserRole + 1).toInt(), 3);
        QVERIFY(!boton("cmdAsociar")->isEnabled());
        QVERIFY(boton("cmdDesasociar")->isEnabled());
        // The first association gives the line its kind: a field of Ordenes makes Detalle a
        // "Linea". Once that sole association is undone the entry stays in the table but its kind
        // goes back to "Nula".
        QCOMPARE(m_frm->mstrTiposLinea().ParaFichero(QStringLiteral("Detalle")).tipo, QStringLiteral("Linea"));

        clic("cmdDesasociar");
        QCOMPARE(importe->data(0, Qt::UserRole).toString(), clave);
        QCOMPARE(importe->data(0, Qt::UserRole + 1).toInt(), 2);
        QVERIFY(nodoCatalogo("Ordenes", "* IMPORTE"));
        QCOMPARE(m_frm->mstrTiposLinea().ParaFichero(QStringLiteral("Detalle")).tipo, QStringLiteral("Nula"));
    }

    // An empty mensaje marks a row whose association must succeed; otherwise it is the reason
    // expected in the box. The tipo column is an index in the type list of the dialog: 0 for
    // ALFANUMERICO and 1 for NUMERICO.
    void associateChecksSizeAndType_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("tamano");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mensaje");
        const QString tamanoMayor = QStringLiteral("El campo de la plantilla no puede ser mayor que el de la Base de datos");
        const QString tipos = QStringLiteral("Los tipos de dato son distintos");
        // This row and the next fix the tolerance of the payer key: a template field of 10
        // characters is taken and one of 11 is refused. The Swift row shows that this kind of
        // allowance does not reach other short fields.
        QTest::newRow("payer key takes one more") << "Ordenantes" << "Clave Ordenante" << "10" << 0 << QString();
        QTest::newRow("payer key not two more") << "Ordenantes" << "Clave Ordenante" << "11" << 0 << tamanoMayor;
        QTest::newRow("equal sizes") << "Beneficiarios" << "Descripción Pais" << "36" << 0 << QString();
        QTest::newRow("other short field") << "Cuentas_Beneficiario" << "Swift" << "12" << 0 << tamanoMayor;
        QTest::newRow("text with text sub-field") << "Cuentas_Beneficiario" << "BBAN_Beneficiario" << "30" << 0 << QString();
        // The size is not what decides here: a text field offered to a numeric sub-field is
        // refused for its type, and the expected reason names the type and not the size.
        QTest::newRow("text with number sub-field") << "Cuentas_Beneficiario" << "Entidad_Beneficiario" << "4" << 0 << tipos;
        QTest::newRow("number with amount") << "Ordenes" << "* IMPORTE" << "13" << 1 << QString();
    }

    void associateChecksSizeAndType()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, campo);
        QFETCH(QString, tamano);
        QFETCH(int, tipo);
        QFETCH(QString, mensaje);
        abrirMuestra(muestra(5, 40));
        nuevaLinea(QStringLiteral("Detalle"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("2"));
        clicNodo(m_frm->trwLineas(), linea(0));
        nuevoCampo(QStringLiteral("Dato"), QStringLiteral("3"), tamano, tipo);
        QTreeWidgetItem* dato = linea(0)->child(0);
        const QString clave = dato->data(0, Qt::UserRole).toString();
        // Counted just before the association, so that a successful one can be shown to add no box
        // at all.
        const int mensajes = int(m_fixture->messages.shown().size());
        asociar(dato, nodoCatalogo(tabla, campo));
        if (mensaje.isEmpty()) {
            QCOMPARE(dato->data(0, Qt::UserRole + 1).toInt(), 3);
            QCOMPARE(int(m_fixture->messages.shown().size()), mensajes);
            return;
        }
        // The reason comes after a fixed first line, so the two rules, size and type, share one
        // box and differ just in its second line.
        QCOMPARE(m_fixture->messages.last().text, QStringLiteral("No se pueden asociar los campos.\r\n") + mensaje);
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Asociacion de datos"));
        // A refusal must leave no trace: same key, same free image, and no entry for the line in
        // the table of kinds, where Buscar answers -1. The command stays enabled, so another
        // catalogue field can be tried.
        QCOMPARE(dato->data(0, Qt::UserRole).toString(), clave);
        QCOMPARE(dato->data(0, Qt::UserRole + 1).toInt(), 2);
        QVERIFY(boton("cmdAsociar")->isEnabled());
        QCOMPARE(m_frm->mstrTiposLinea().Buscar(QStringLiteral("Detalle")), -1);
    }

    // Plaza has room for two template fields. The image follows its state: 5 while one field is
    // associated and a second still fits, 3 when it is full, and 2 when it is free again.
    void aLongCatalogueFieldHoldsTwoAssociations()
    {
        dosCampos();
        nuevoCampo(QStringLiteral("Calle"), QStringLiteral("21"), QStringLiteral("5"), 0);
        // Child 0 is Importe, so children 1 and 2 are Nombre with 17 characters and Calle with 5,
        // in the order in which they were added.
        QTreeWidgetItem* a = linea(0)->child(1);
        QTreeWidgetItem* b = linea(0)->child(2);
        asociar(a, nodoCatalogo("Beneficiarios", "Plaza"));
        QTreeWidgetItem* plaza = nodoCatalogo("Beneficiarios", "Plaza : Nombre");
        QVERIFY(plaza);
        QCOMPARE(plaza->data(0, Qt::UserRole + 1).toInt(), 5);
        // The same tree item is used for the second association. Its caption changes but the item
        // is not replaced, so the pointer stays good for the rest of the test.
        asociar(b, plaza);
        QCOMPARE(plaza->text(0), QStringLiteral("Plaza : Nombre : Calle"));
        QCOMPARE(plaza->data(0, Qt::UserRole + 1).toInt(), 3);
        // Undoing the second leaves the first, with one trailing blank.
        clicNodo(m_frm->trwLineas(), b);
        QVERIFY(boton("cmdDesasociar")->isEnabled());
        clic("cmdDesasociar");
        QCOMPARE(plaza->text(0), QStringLiteral("Plaza : Nombre "));
        QCOMPARE(plaza->data(0, Qt::UserRole + 1).toInt(), 5);
        clicNodo(m_frm->trwLineas(), a);
        QVERIFY(boton("cmdDesasociar")->isEnabled());
        clic("cmdDesasociar");
        // With the last association gone the caption is the bare name again, without the trailing
        // blank that undoing the second one left.
        QCOMPARE(plaza->text(0), QStringLiteral("Plaza"));
        QCOMPARE(plaza->data(0, Qt::UserRole + 1).toInt(), 2);
    }

    void aTableNodeClickEmptiesTheBoxesAndDisablesAssociation()
    {
        dosCampos();
        clicNodo(m_frm->trwLineas(), linea(0)->child(0));
        clicNodo(m_frm->trwCampos(), nodoCatalogo("Ordenes", "* IMPORTE"));
        QVERIFY(boton("cmdAsociar")->isEnabled());
        // The labels describe the catalogue field, which was clicked last: its size is 13, while
        // the template field Importe has 12.
        QCOMPARE(texto("lblTamano"), QStringLiteral("13"));
        QCOMPARE(texto("lblTipo"), QStringLiteral("NUMERICO"));
        // The parent of a catalogue field is its table, which has no size or type to show and
        // cannot be associated. Both commands go off although a template field is still selected
        // in the other tree.
        clicNodo(m_frm->trwCampos(), nodoCatalogo("Ordenes", "* IMPORTE")->parent());
        QCOMPARE(texto("lblTamano"), QString());
        QCOMPARE(texto("lblTipo"), QString());
        QVERIFY(!boton("cmdAsociar")->isEnabled());
        QVERIFY(!boton("cmdDesasociar")->isEnabled());
    }

    void modifyingAnAssociatedProductTypeKeepsItsAssociation()
    {
        abrirMuestra(muestra(3, 40));
        nuevaLinea(QStringLiteral("Remesa"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("2"));
        clicNodo(m_frm->trwLineas(), linea(0));
        nuevoCampo(QStringLiteral("Producto"), QStringLiteral("3"), QStringLiteral("3"), 0);
        QTreeWidgetItem* producto = linea(0)->child(0);
        // The tree shows the caption "Tipo Producto", while the key stores the column name
        // "Tipo_Producto". That is why the checks below look for two different spellings.
        asociar(producto, nodoCatalogo("Remesas", "Tipo Producto"));
        QCOMPARE(producto->data(0, Qt::UserRole + 1).toInt(), 3);
        // Closed with Cancel, then with Aceptar and nothing changed: the three characters still fit.
        for (const char* cierre : {"cmdCancelar", "cmdAceptar"}) {
            // The field is selected again in each round, because cmdModificar works on the current
            // node and the previous round has been through a dialog.
            clicNodo(m_frm->trwLineas(), producto);
            enDialogo([cierre](QDialog& d) {
                QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(cierre)), Qt::LeftButton);
            });
            clic("cmdModificar");
            // The count is over the whole test, not just this round: neither the association nor
            // either way of closing the dialog may raise a box.
            QCOMPARE(m_fixture->messages.shown().size(), 0);
            QCOMPARE(producto->data(0, Qt::UserRole + 1).toInt(), 3);
            QVERIFY(producto->data(0, Qt::UserRole).toString().endsWith(QStringLiteral("-Remesas].Tipo_Producto")));
            QVERIFY(nodoCatalogo("Remesas", "Tipo Producto : Producto"));
        }
    }

    void modifyingAnAssociatedAmountAndCancellingKeepsItsAssociation()
    {
        dosCampos();
        QTreeWidgetItem* importe = linea(0)->child(0);
        asociar(importe, nodoCatalogo("Ordenes", "* IMPORTE"));
        clicNodo(m_frm->trwLineas(), importe);
        // Cancelling must leave both sides of the association in place, the image of the template
        // field and the caption of the catalogue field.
        enDialogo([](QDialog& d) {
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
        });
        clic("cmdModificar");
        QCOMPARE(importe->data(0, Qt::UserRole + 1).toInt(), 3);
        QVERIFY(nodoCatalogo("Ordenes", "* IMPORTE : Importe"));

        // Made text, the amount refuses it: the field stays without association.
        clicNodo(m_frm->trwLineas(), importe);
        enDialogo([](QDialog& d) {
            // Index 0 is ALFANUMERICO. Accepting the dialog checks the association again with the
            // new type, and the numeric amount refuses it. The change of type is kept and the
            // association is lost: the key then ends at the type, with no table after it.
            d.findChild<QComboBox*>(QStringLiteral("cmbTipo"))->setCurrentIndex(0);
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        clic("cmdModificar");
        QCOMPARE(m_fixture->messages.last().text, QStringLiteral("No se pueden asociar los campos.\r\nLos tipos de dato son distintos"));
        QCOMPARE(importe->data(0, Qt::UserRole + 1).toInt(), 2);
        QVERIFY(importe->data(0, Qt::UserRole).toString().endsWith(QStringLiteral(",ALFANUMERICO")));
        QVERIFY(nodoCatalogo("Ordenes", "* IMPORTE"));
    }

    void deletingALineUndoesItsAssociationsAndTheLastDisablesTheCommands()
    {
        dosCampos();
        clicNodo(m_frm->trwLineas(), linea(0));
        nuevoCampo(QStringLiteral("Tercero"), QStringLiteral("30"), QStringLiteral("2"), 0);
        // One of the three fields is associated, so deleting the line has something to release in
        // the catalogue tree as well as the nodes to remove.
        asociar(linea(0)->child(0), nodoCatalogo("Ordenes", "* IMPORTE"));
        clicNodo(m_frm->trwLineas(), linea(0));
        // The deletion asks first, so the answer has to be waiting before the click. After it the
        // tree is empty, and with no node left the commands that work on one must go off.
        m_fixture->messages.queueAnswer(Msg::Yes);
        clic("cmdBorrar");
        QCOMPARE(m_fixture->messages.last().text, QStringLiteral("¿Desea borrar esta línea?"));
        QCOMPARE(m_fixture->messages.last().title, kTitulo);
        QCOMPARE(m_frm->trwLineas()->topLevelItemCount(), 0);
        QVERIFY(nodoCatalogo("Ordenes", "* IMPORTE"));
        for (const char* nombre : {"cmdModificar", "cmdBorrar", "cmdAltaCampo", "cmdAsociar", "cmdDesasociar"})
            QVERIFY2(!boton(nombre)->isEnabled(), nombre);
    }

    void modifyingALineReKeysItsFieldsAndRefusesAnotherNodesKey()
    {
        dosCampos();
        nuevaLinea(QStringLiteral("Otra"), QStringLiteral("03"), QStringLiteral("1"), QStringLiteral("2"));
        QTreeWidgetItem* importe = linea(0)->child(0);
        asociar(importe, nodoCatalogo("Ordenes", "* IMPORTE"));
        // Selecting row 2 of the grid before the change shows that modifying the line gives its
        // fields the current row: the key goes from "Detalle|" to "Orden|2/", and the rest of it,
        // association included, is kept.
        clicCelda(5, 2);
        clicNodo(m_frm->trwLineas(), linea(0));
        enDialogo([](QDialog& d) {
            caja(d, "txtDescripcion")->setText(QStringLiteral("Orden"));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        clic("cmdModificar");
        QCOMPARE(linea(0)->data(0, Qt::UserRole).toString(), QStringLiteral("Orden=02,1,2"));
        QVERIFY(importe->data(0, Qt::UserRole).toString().startsWith(QStringLiteral("Orden|2/Importe=20,12,NUMERICO,[")));
        // The kind of a line is looked up by its description, so the entry has to follow the new
        // name. Otherwise the renamed line would lose the kind its association gave it.
        QCOMPARE(m_frm->mstrTiposLinea().ParaFichero(QStringLiteral("Orden")).tipo, QStringLiteral("Linea"));

        // The second line is given the description and value of the first, which would make both
        // keys "Orden=02,1,2". The change is refused and the second line keeps its old key.
        clicNodo(m_frm->trwLineas(), linea(1));
        enDialogo([](QDialog& d) {
            caja(d, "txtDescripcion")->setText(QStringLiteral("Orden"));
            caja(d, "txtValor")->setText(QStringLiteral("02"));
            disenador::aceptarOCancelar(d);
        });
        clic("cmdModificar");
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("La línea no se puede añadir, porque ya existe una línea con el mismo nombre"));
        QCOMPARE(linea(1)->data(0, Qt::UserRole).toString(), QStringLiteral("Otra=03,1,2"));
    }

    void closingAfterAnEditAsksAndAfterASaveDoesNot()
    {
        abrirMuestra(muestra(3, 10));
        // Opening the dialog for a new line is enough to mark the template as modified, even when
        // it is cancelled. The test uses this as the shortest way to a pending change.
        enDialogo([](QDialog& d) {
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
        });
        clic("cmdNuevaLinea");
        QVERIFY(m_frm->blnPlantillaModificada());
        // The question is whether to leave without saving, so No keeps the window open.
        m_fixture->messages.queueAnswer(Msg::No);
        clic("cmdCerrar");
        QCOMPARE(m_fixture->messages.last().text, QStringLiteral("Los datos han cambiado. ¿Desea salir sin grabar?"));
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Quelmar"));
        QVERIFY(m_frm->isVisible());

        // The options file has to exist first, because a save without options is refused and the
        // template would stay marked as modified.
        opcionesDeTrabajo();
        guardarComo(m_home->path(QStringLiteral("vacia.sec")), Msg::Ok);
        QVERIFY(!m_frm->blnPlantillaModificada());
        // guardarComo empties the list of boxes before it saves, so the count is taken after it.
        // Closing a saved template must not add to it.
        const int mensajes = int(m_fixture->messages.shown().size());
        clic("cmdCerrar");
        QVERIFY(!m_frm->isVisible());
        QCOMPARE(int(m_fixture->messages.shown().size()), mensajes);
    }

    void saveRefusalsAndWarnings()
    {
        abrirMuestra(muestra(3, 10));
        // Without options the save is refused before a file is asked for, so the number of file
        // dialogs must not change.
        const auto dialogos = m_fixture->files.requests().size();
        clic("cmdGuardarPlantilla");
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("No puede guardar la plantilla si no se han definido sus opciones."));
        QCOMPARE(m_fixture->messages.last().title, kTitulo);
        QCOMPARE(m_fixture->files.requests().size(), dialogos);

        opcionesDeTrabajo();
        m_fixture->messages.clear();
        // The empty answer cancels the save dialog. The two warnings about required fields come
        // first, and the refusal for want of a file comes third.
        m_fixture->files.queueAnswer(QString());
        clic("cmdGuardarPlantilla");
        const auto& vistos = m_fixture->messages.shown();
        QCOMPARE(vistos.size(), 3);
        QCOMPARE(vistos.at(0).text, QStringLiteral("Es necesario asociar el campo Clave Beneficiario."));
        QCOMPARE(vistos.at(1).text, QStringLiteral("Es necesario asociar el campo Importe de Talones."));
        QCOMPARE(vistos.at(2).text, QStringLiteral("No puede guardar la plantilla.\r\nNo ha definido un archivo válido."));
        QCOMPARE(vistos.at(2).title, QStringLiteral("Quelmar"));
    }

    // Enter on the proposed "*.sec" returns the pattern joined to the dialog's folder: the save
    // is refused as a cancelled one and no file is written.
    void aPatternForANameSavesNothing_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("pattern in the folder") << QStringLiteral("*.sec");
        QTest::newRow("question mark") << QStringLiteral("plan?.sec");
        QTest::newRow("pattern without extension") << QStringLiteral("*");
    }

    void aPatternForANameSavesNothing()
    {
        QFETCH(QString, nombre);
        abrirMuestra(muestra(3, 10));
        opcionesDeTrabajo();
        nuevaLinea(QStringLiteral("Detalle"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("2"));
        // The folder already holds the sample and the working options, so the list before the save
        // is compared with the list after it instead of expecting an empty folder.
        const QStringList antes = QDir(m_home->path()).entryList(QDir::Files);
        // No file has the pattern as its name, so guardarComo queues no answer to an overwrite
        // question. The save has to stop before it gets that far.
        guardarComo(m_home->path(nombre), Msg::Ok);
        QCOMPARE(m_fixture->messages.last().text, QStringLiteral("No puede guardar la plantilla.\r\nNo ha definido un archivo válido."));
        QCOMPARE(QDir(m_home->path()).entryList(QDir::Files), antes);
        QCOMPARE(texto("lblPlantilla"), QStringLiteral("Plantilla :"));
        QVERIFY(m_frm->blnPlantillaModificada());
    }

    // The same answer to the open dialogs is a cancel: nothing is read and nothing is reported.
    void aPatternForANameOpensNothing()
    {
        abrirMuestra(muestra(3, 10));
        const QString archivo = texto("lblPath");
        m_fixture->files.queueAnswer(m_home->path(QStringLiteral("*.*")));
        clic("cmdAbrirFichero");
        QCOMPARE(texto("lblPath"), archivo);

        nuevaLinea(QStringLiteral("Detalle"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("2"));
        m_fixture->messages.clear();
        // No drops the pending changes and leads on to the open dialog, where the pattern counts
        // as a cancel. The line must still be there afterwards: changes are given up when another
        // template is really read, not when the question is answered.
        m_fixture->messages.queueAnswer(Msg::No);
        m_fixture->files.queueAnswer(m_home->path(QStringLiteral("*.sec")));
        clic("cmdAbrirPlantilla");
        QCOMPARE(texto("lblPlantilla"), QStringLiteral("Plantilla : *.sec"));
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_frm->trwLineas()->topLevelItemCount(), 1);
    }

    void overwritingAsksFirstAndKeepsThePreviousTemplate()
    {
        abrirMuestra(muestra(3, 10));
        opcionesDeTrabajo();
        // The extension is in capitals on purpose. It must be recognised as the template
        // extension, so that the old file itself is replaced and the companions are named plan.opc
        // and plan.bak.
        const QString ruta = m_home->path(QStringLiteral("plan.SEC"));
        m_home->write(QStringLiteral("plan.SEC"), "antigua\r\n");
        m_home->write(QStringLiteral("plan.opc"), "opciones antiguas\r\n");
        nuevaLinea(QStringLiteral("Detalle"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("2"));

        // After No, three things must be untouched: the old template, its old options and the
        // absence of a backup.
        guardarComo(ruta, Msg::No);
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("El archivo ") + ruta + QStringLiteral("  ya existe.\r\n¿Desea sobreescribirlo?"));
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Creación de fichero"));
        QCOMPARE(TempFolder::read(ruta), QByteArray("antigua\r\n"));
        QCOMPARE(TempFolder::read(m_home->path(QStringLiteral("plan.opc"))), QByteArray("opciones antiguas\r\n"));
        QVERIFY(!QFile::exists(m_home->path(QStringLiteral("plan.bak"))));
        QVERIFY(m_frm->blnPlantillaModificada());

        guardarComo(ruta, Msg::Yes);
        QCOMPARE(TempFolder::read(m_home->path(QStringLiteral("plan.bak"))), QByteArray("antigua\r\n"));
        // A line without associated fields is written with the kind Nula and its counters at 0.
        // The double backslash in the literal is a single one in the file, and it ends the entry.
        QVERIFY(TempFolder::read(ruta).startsWith("[LINEAS]\r\nDetalle=02,1,2/Nula<0>0(0\\\r\n"));
        // The working options in tmp.opc become the options of the template under its own name,
        // replacing the old ones.
        QCOMPARE(TempFolder::read(m_home->path(QStringLiteral("plan.opc"))), TempFolder::read(m_home->path(QStringLiteral("tmp.opc"))));
        QVERIFY(!m_frm->blnPlantillaModificada());

        // A name without the template extension gets it.
        guardarComo(m_home->path(QStringLiteral("otra")), Msg::Ok);
        QVERIFY(QFile::exists(m_home->path(QStringLiteral("otra.sec"))));
        QVERIFY(QFile::exists(m_home->path(QStringLiteral("otra.opc"))));
    }

    // Over an existing template, Qt's own file dialog does not ask: the program's question is the
    // one the user answers, once.
    void savingOverATemplateAsksOnceWithTheProgramsQuestion()
    {
        abrirMuestra(muestra(3, 10));
        opcionesDeTrabajo();
        nuevaLinea(QStringLiteral("Detalle"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("2"));
        const QString ruta = m_home->write(QStringLiteral("plan.sec"), "antigua\r\n");

        // The scripted file dialogs are set aside for the real Qt ones, since the question tested
        // here could come from the dialog of Qt itself. Messages are still answered by the
        // fixture.
        QtFileChooser dialogosQt;
        FileChooser& guion = FileChooser::current();
        FileChooser::install(&dialogosQt);
        // The guard restores the scripted chooser even when a check leaves the test early. It is
        // declared after dialogosQt and so runs before that object is destroyed, which keeps a
        // pointer to a dead chooser from staying installed.
        auto restaurar = qScopeGuard([&guion] { FileChooser::install(&guion); });
        ConductorDialogoQt conductor(ruta);
        m_fixture->messages.clear();
        m_fixture->messages.queueAnswer(Msg::Ok); // * NOMBRE
        m_fixture->messages.queueAnswer(Msg::Ok); // * IMPORTE
        m_fixture->messages.queueAnswer(Msg::Yes);
        clic("cmdGuardarPlantilla");

        // An empty list shows that the Qt dialog raised no question while it was being driven. The
        // three boxes counted next are the two warnings and the overwrite question.
        QCOMPARE(conductor.preguntas(), QStringList());
        QCOMPARE(m_fixture->messages.shown().size(), 3);
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("El archivo ") + ruta + QStringLiteral("  ya existe.\r\n¿Desea sobreescribirlo?"));
        QVERIFY(TempFolder::read(ruta).startsWith("[LINEAS]\r\nDetalle=02,1,2/"));
        QCOMPARE(TempFolder::read(m_home->path(QStringLiteral("plan.bak"))), QByteArray("antigua\r\n"));
    }

    // The template and its options are saved together: when the options cannot be written, the
    // template is left as it was (or not made) and the save is not taken as done.
    void aTemplateWhoseOptionsCannotBeWrittenIsPutBack()
    {
        abrirMuestra(muestra(3, 10));
        opcionesDeTrabajo();
        nuevaLinea(QStringLiteral("Detalle"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("2"));
        // A folder named plan.opc stands where the options file should go. The template can be
        // written but its options cannot, which is the failure halfway that the test needs.
        const QString ruta = m_home->path(QStringLiteral("plan.sec"));
        m_home->write(QStringLiteral("plan.sec"), "antigua\r\n");
        QVERIFY(QDir().mkpath(m_home->path(QStringLiteral("plan.opc")))); // no file can be written there
        QVERIFY(QDir().mkpath(m_home->path(QStringLiteral("nueva.opc"))));

        guardarComo(ruta, Msg::Yes);
        QCOMPARE(TempFolder::read(ruta), QByteArray("antigua\r\n"));
        QVERIFY(m_frm->blnPlantillaModificada());
        // The reason is the system's, in Spanish.
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("Se produjo el siguiente error: Error 70 Descripción: No se puede escribir el fichero ")
                     + m_home->path(QStringLiteral("plan.opc")) + QStringLiteral(": Es una carpeta."));
        // The same failure for a template that did not exist before: there is no earlier content
        // to put back, so the new file has to be gone.
        guardarComo(m_home->path(QStringLiteral("nueva.sec")), Msg::Ok);
        QVERIFY(!QFile::exists(m_home->path(QStringLiteral("nueva.sec"))));
        QVERIFY(m_frm->blnPlantillaModificada());
    }

    void aTemplateIsWrittenByteForByteAndReadBackTheSame()
    {
        abrirMuestra(muestra(3, 40));
        opcionesDeTrabajo();
        nuevaLinea(QStringLiteral("Cabecera"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("2"));
        // This line has a complete second condition, written to the file as "@Z,5,1#", and no
        // fields, so its section in the file is empty.
        nuevaLinea(QStringLiteral("Vacia"), QStringLiteral("03"), QStringLiteral("1"), QStringLiteral("2"),
                   QStringLiteral("Z"), QStringLiteral("5"), QStringLiteral("1"));
        nuevaLinea(QStringLiteral("Detalle"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("2"));
        clicNodo(m_frm->trwLineas(), linea(0));
        nuevoCampo(QStringLiteral("Clave"), QStringLiteral("3"), QStringLiteral("9"), 0);
        clicNodo(m_frm->trwLineas(), linea(2));
        nuevoCampo(QStringLiteral("Importe"), QStringLiteral("20"), QStringLiteral("12"), 1);
        nuevoCampo(QStringLiteral("Nombre"), QStringLiteral("3"), QStringLiteral("17"), 0);
        nuevoCampo(QStringLiteral("Libre"), QStringLiteral("33"), QStringLiteral("2"), 0);
        asociar(linea(0)->child(0), nodoCatalogo("Ordenantes", "Clave Ordenante"));
        asociar(linea(2)->child(0), nodoCatalogo("Ordenes", "* IMPORTE"));
        asociar(linea(2)->child(1), nodoCatalogo("Beneficiarios", "* NOMBRE"));

        // The association names its table with the text stored in the catalogue node, such as
        // "3-Ordenes". It is read from the tree so that the expected bytes do not depend on the
        // number the table has there.
        const QString ordenantes = tablaAsociada("Ordenantes");
        const QString ordenes = tablaAsociada("Ordenes");
        const QString beneficiarios = tablaAsociada("Beneficiarios");
        // After the slash comes the kind of the line and its two counters. The payer field gives
        // Cabecera<1>0, and the fields of Ordenes and Beneficiarios give Linea<0>2. Libre is not
        // associated and does not count. The sample row of the field keys is not written to the
        // file.
        const QByteArray esperado = "[LINEAS]\r\n"
                                    "Cabecera=01,1,2/Cabecera<1>0(0\\\r\n"
                                    "Vacia=03,1,2@Z,5,1#/Nula<0>0(0\\\r\n"
                                    "Detalle=02,1,2/Linea<0>2(0\\\r\n"
                                    "[CAMPOS]\r\n"
                                    "[Cabecera]\r\n"
                                    "Clave=3,9,ALFANUMERICO,["
            + ordenantes.toLatin1() + "].IdOrdenante\r\n"
                                      "[Vacia]\r\n"
                                      "[Detalle]\r\n"
                                      "Importe=20,12,NUMERICO,["
            + ordenes.toLatin1() + "].Importe\r\n"
                                   "Nombre=3,17,ALFANUMERICO,["
            + beneficiarios.toLatin1() + "].Nombre\r\n"
                                         "Libre=33,2,ALFANUMERICO\r\n";
        const QString ruta = m_home->path(QStringLiteral("tres.sec"));
        guardarComo(ruta, Msg::Ok);
        QCOMPARE(TempFolder::read(ruta), esperado);

        // Read back into a fresh window, and saved again, it is the same file.
        m_frm = std::make_unique<frmCrearPlantilla>();
        m_frm->show();
        // The template command is disabled until a sample is open, so a fresh window needs one
        // before the template can be read.
        abrirMuestra(muestra(3, 40));
        m_fixture->files.queueAnswer(ruta);
        clic("cmdAbrirPlantilla");
        QCOMPARE(m_frm->trwLineas()->topLevelItemCount(), 3);
        QCOMPARE(linea(2)->childCount(), 3);
        // Importe comes back associated and Libre comes back free, which shows that the images are
        // worked out again from the keys in the file.
        QCOMPARE(linea(2)->child(0)->data(0, Qt::UserRole + 1).toInt(), 3);
        QCOMPARE(linea(2)->child(2)->data(0, Qt::UserRole + 1).toInt(), 2);
        QVERIFY(nodoCatalogo("Ordenes", "* IMPORTE : Importe"));
        // contador1 is the number between the angle brackets, here the 1 of "Cabecera<1>0";
        // contador2 is the number after them.
        QCOMPARE(m_frm->mstrTiposLinea().ParaFichero(QStringLiteral("Cabecera")).contador1, QStringLiteral("1"));
        QCOMPARE(texto("lblPlantilla"), QStringLiteral("Plantilla : ") + ruta);
        const QString copia = m_home->path(QStringLiteral("copia.sec"));
        guardarComo(copia, Msg::Ok);
        QCOMPARE(TempFolder::read(copia), esperado);
    }

    void aBrokenTemplateKeepsWhatWasReadAndAPendingChangeIsAskedAbout()
    {
        abrirMuestra(muestra(3, 40));
        // The second line lacks the slash and the kind after its key, so reading stops there. The
        // first line, already read, stays in the tree. The file also uses plain LF line ends.
        const QString ruta = m_home->write(QStringLiteral("rota.sec"),
                                           "[LINEAS]\nUna=01,1,2/Nula<0>0(0\\\nRota=02,1,2\n[CAMPOS]\n[Una]\nA=1,2,NUMERICO,sinpunto\n");
        m_fixture->files.queueAnswer(ruta);
        clic("cmdAbrirPlantilla");
        QVERIFY(m_fixture->messages.last().text.startsWith(QStringLiteral("Se produjo el siguiente error: Error 5 Descripción: ")));
        QCOMPARE(m_fixture->messages.last().title, kTitulo);
        QCOMPARE(m_frm->trwLineas()->topLevelItemCount(), 1);

        nuevaLinea(QStringLiteral("Nueva"), QStringLiteral("09"), QStringLiteral("1"), QStringLiteral("2"));
        // Cancel keeps the template open with both lines, the one read from the broken file and
        // the one just added.
        m_fixture->messages.queueAnswer(Msg::Cancel);
        clic("cmdAbrirPlantilla");
        QCOMPARE(m_fixture->messages.last().text, kGuardarAntesDeAbrir);
        QCOMPARE(m_frm->trwLineas()->topLevelItemCount(), 2);
    }

    // Pending changes before another template is opened: saved first, dropped, or kept with the
    // template left open, as the user answers.
    void openingATemplateWithPendingChangesAsksToSaveDiscardOrStay()
    {
        abrirMuestra(muestra(3, 40));
        opcionesDeTrabajo();
        const QString otra = m_home->write(QStringLiteral("otra.sec"), "[LINEAS]\r\nOtra=09,1,2/Nula<0>0(0\\\r\n[CAMPOS]\r\n[Otra]\r\n");
        nuevaLinea(QStringLiteral("Nueva"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("2"));
        // Counting the file dialogs from here tells how far each answer goes: Cancel opens none,
        // and Yes with a cancelled save opens one.
        const auto dialogos = m_fixture->files.requests().size();

        // Cancel: nothing else is asked, and the template stays as it is.
        m_fixture->messages.clear();
        m_fixture->messages.queueAnswer(Msg::Cancel);
        clic("cmdAbrirPlantilla");
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.last().text, kGuardarAntesDeAbrir);
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Quelmar"));
        QCOMPARE(m_fixture->messages.last().buttons(), int(Msg::YesNoCancel));
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Question));
        QCOMPARE(m_fixture->files.requests().size(), dialogos);
        QCOMPARE(linea(0)->text(0), QStringLiteral("Nueva"));
        QVERIFY(m_frm->blnPlantillaModificada());

        // Yes, and the save dialog cancelled: the save is refused and the template stays.
        m_fixture->messages.clear();
        m_fixture->messages.queueAnswer(Msg::Yes);
        m_fixture->messages.queueAnswer(Msg::Ok); // * NOMBRE
        m_fixture->messages.queueAnswer(Msg::Ok); // * IMPORTE
        m_fixture->files.queueAnswer(QString());
        clic("cmdAbrirPlantilla");
        QCOMPARE(m_fixture->messages.last().text, QStringLiteral("No puede guardar la plantilla.\r\nNo ha definido un archivo válido."));
        // One more dialog, the one for saving. After the refused save the open dialog must not
        // appear, or the pending changes could still be lost.
        QCOMPARE(m_fixture->files.requests().size(), dialogos + 1);
        QCOMPARE(linea(0)->text(0), QStringLiteral("Nueva"));
        QVERIFY(m_frm->blnPlantillaModificada());

        // Yes, saved: then the other template opens.
        const QString nueva = m_home->path(QStringLiteral("nueva.sec"));
        m_fixture->messages.clear();
        m_fixture->messages.queueAnswer(Msg::Yes);
        m_fixture->messages.queueAnswer(Msg::Ok);
        m_fixture->messages.queueAnswer(Msg::Ok);
        // The answers are used in the order of the dialogs: the first path goes to the save and
        // the second to the template to open.
        m_fixture->files.queueAnswer(nueva);
        m_fixture->files.queueAnswer(otra);
        clic("cmdAbrirPlantilla");
        QVERIFY(TempFolder::read(nueva).startsWith("[LINEAS]\r\nNueva=01,1,2/Nula<0>0(0\\\r\n"));
        QCOMPARE(m_frm->trwLineas()->topLevelItemCount(), 1);
        QCOMPARE(linea(0)->text(0), QStringLiteral("Otra"));
        QVERIFY(!m_frm->blnPlantillaModificada());

        // No: the changes are dropped and the template chosen opens.
        nuevaLinea(QStringLiteral("Mas"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("2"));
        // The template just opened counts as unmodified, and the line added after it makes the
        // question come up again. With No the question is the sole box, since nothing is saved and
        // no required field is checked.
        m_fixture->messages.clear();
        m_fixture->messages.queueAnswer(Msg::No);
        m_fixture->files.queueAnswer(nueva);
        clic("cmdAbrirPlantilla");
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_frm->trwLineas()->topLevelItemCount(), 1);
        QCOMPARE(linea(0)->text(0), QStringLiteral("Nueva"));
        QVERIFY(!TempFolder::read(nueva).contains("Mas"));
    }

    // Two lines with one description would share one section of the file, and read back as one
    // line with the fields of both: a second line may not take a description in use.
    void aSecondLineWithADescriptionInUseIsRefusedAndToldWhy()
    {
        abrirMuestra(muestra(5, 40));
        nuevaLinea(QStringLiteral("Detalle"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("2"));
        // The value differs, so the keys "Detalle=01,1,2" and "Detalle=02,1,2" are different. The
        // refusal rests on the description alone, and its text explains why.
        nuevaLinea(QStringLiteral("Detalle"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("2"));
        QCOMPARE(m_frm->trwLineas()->topLevelItemCount(), 1);
        const QString porque = QStringLiteral(".\r\nCada línea de la plantilla necesita su propia descripción: la plantilla "
                                              "guarda los campos de cada línea bajo ella.");
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("La línea no se puede añadir, porque ya existe una línea con la descripción Detalle") + porque);
        QCOMPARE(m_fixture->messages.last().title, kTitulo);
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Information));

        nuevaLinea(QStringLiteral("Otra"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("2"));
        clicNodo(m_frm->trwLineas(), linea(1));
        nuevoCampo(QStringLiteral("Importe"), QStringLiteral("20"), QStringLiteral("12"), 1);
        const QString campo = linea(1)->child(0)->data(0, Qt::UserRole).toString();
        // The boxes are counted from here, so that the refusal below adds exactly one and the
        // accepted change after it adds none.
        const auto mensajes = m_fixture->messages.shown().size();
        clicNodo(m_frm->trwLineas(), linea(1));
        enDialogo([](QDialog& d) {
            caja(d, "txtDescripcion")->setText(QStringLiteral("Detalle"));
            disenador::aceptarOCancelar(d);
        });
        clic("cmdModificar");
        QCOMPARE(m_fixture->messages.shown().size(), mensajes + 1);
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("La línea no se puede modificar, porque ya existe otra línea con la descripción Detalle") + porque);
        QCOMPARE(linea(1)->text(0), QStringLiteral("Otra"));
        // The key of the line and that of its field are compared whole, because a refusal that
        // came after part of the change was made would leave them out of step.
        QCOMPARE(linea(1)->data(0, Qt::UserRole).toString(), QStringLiteral("Otra=02,1,2"));
        QCOMPARE(linea(1)->child(0)->data(0, Qt::UserRole).toString(), campo);

        // A line keeps its own description when its key changes.
        clicNodo(m_frm->trwLineas(), linea(1));
        enDialogo([](QDialog& d) {
            caja(d, "txtValor")->setText(QStringLiteral("03"));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        clic("cmdModificar");
        QCOMPARE(m_fixture->messages.shown().size(), mensajes + 1);
        QCOMPARE(linea(1)->data(0, Qt::UserRole).toString(), QStringLiteral("Otra=03,1,2"));

        // Saved, each line has its own section, and the fields come back under their line.
        opcionesDeTrabajo();
        const QString ruta = m_home->path(QStringLiteral("dos.sec"));
        guardarComo(ruta, Msg::Ok);
        // The section of Detalle is empty and Importe stands under Otra. With a shared description
        // both lines would have written under the same heading.
        QVERIFY(TempFolder::read(ruta).endsWith("[CAMPOS]\r\n[Detalle]\r\n[Otra]\r\nImporte=20,12,NUMERICO\r\n"));
    }

    // A new line refused for its description keeps its dialog open with everything typed: the
    // user puts the description right and accepts.
    void aNewLineRefusedForItsDescriptionKeepsWhatWasTyped()
    {
        abrirMuestra(muestra(5, 40));
        nuevaLinea(QStringLiteral("Detalle"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("2"));
        QStringList vistos;
        bool abierta = false;
        // The dialog is used twice in one opening: first with a description in use, to see what
        // the refusal leaves in the boxes, and then with that description changed, to see the line
        // accepted with everything else as typed.
        enDialogo([&](QDialog& d) {
            teclear(caja(d, "txtDescripcion"), QStringLiteral("Detalle"));
            teclear(caja(d, "txtValor"), QStringLiteral("02"));
            caja(d, "txtDesde")->setText(QStringLiteral("1"));
            caja(d, "txtTamaño")->setText(QStringLiteral("2"));
            teclear(caja(d, "txtValor2"), QStringLiteral("Z"));
            caja(d, "txtDesde2")->setText(QStringLiteral("5"));
            caja(d, "txtTamaño2")->setText(QStringLiteral("1"));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
            abierta = d.isVisible();
            for (const char* nombre : {"txtDescripcion", "txtValor", "txtDesde", "txtTamaño", "txtValor2", "txtDesde2", "txtTamaño2"})
                vistos << caja(d, nombre)->text();
            caja(d, "txtDescripcion")->setText(QStringLiteral("Resto"));
            disenador::aceptarOCancelar(d);
        });
        clic("cmdNuevaLinea");
        QVERIFY(abierta);
        // The extra parentheses are needed because the commas inside the braces would otherwise be
        // taken as separators of the macro arguments.
        QCOMPARE(vistos, (QStringList{QStringLiteral("Detalle"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("2"),
                                      QStringLiteral("Z"), QStringLiteral("5"), QStringLiteral("1")}));
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QVERIFY(m_fixture->messages.last().text.startsWith(
            QStringLiteral("La línea no se puede añadir, porque ya existe una línea con la descripción Detalle")));
        QCOMPARE(m_frm->trwLineas()->topLevelItemCount(), 2);
        // Just the description was typed again, so the second condition in the key proves that the
        // other boxes kept their content through the refusal.
        QCOMPARE(linea(1)->data(0, Qt::UserRole).toString(), QStringLiteral("Resto=02,1,2@Z,5,1#"));
    }

    // Whatever the designer refuses a line for (its name, its description), the user clicked
    // Aceptar and goes on typing: the letters go to Descripción, after what was typed there, and
    // the line is taken with them.
    void aRefusedLineLeavesTheCursorInItsDescription_data()
    {
        QTest::addColumn<bool>("modificar");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("rechazo");
        const QString nombre = QStringLiteral("La línea no se puede añadir, porque ya existe una línea con el mismo nombre");
        const QString descripcion = QStringLiteral("línea con la descripción Detalle.");
        QTest::newRow("a new line with the name of another") << false << QStringLiteral("01") << nombre;
        QTest::newRow("a new line with the description of another") << false << QStringLiteral("09") << descripcion;
        QTest::newRow("a line given the name of another") << true << QStringLiteral("01") << nombre;
        QTest::newRow("a line given the description of another") << true << QStringLiteral("09") << descripcion;
    }

    void aRefusedLineLeavesTheCursorInItsDescription()
    {
        QFETCH(bool, modificar);
        QFETCH(QString, valor);
        QFETCH(QString, rechazo);
        abrirMuestra(muestra(5, 40));
        nuevaLinea(QStringLiteral("Detalle"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("2"));
        nuevaLinea(QStringLiteral("Otra"), QStringLiteral("03"), QStringLiteral("1"), QStringLiteral("2"));
        if (modificar)
            clicNodo(m_frm->trwLineas(), linea(1));
        m_fixture->messages.clear();
        QString foco;
        QString escrito;
        enDialogo([&](QDialog& d) {
            // The keyboard focus is meaningful just in an active window, so the test waits for the
            // dialog to become active before it types and asks which box has the focus.
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            QLineEdit* descripcion = caja(d, "txtDescripcion");
            // When a line is modified the box already holds "Otra". Selecting it makes the typed
            // text replace it, so both cases start from "Detalle".
            descripcion->selectAll();
            teclear(descripcion, QStringLiteral("Detalle"));
            caja(d, "txtValor")->setText(valor);
            caja(d, "txtDesde")->setText(QStringLiteral("1"));
            caja(d, "txtTamaño")->setText(QStringLiteral("2"));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
            QWidget* conFoco = QApplication::focusWidget();
            foco = conFoco ? conFoco->objectName() : QString();
            // The key goes to whatever holds the focus after the refusal, as it would for a user.
            // "Detalle2" then shows two things: the focus is in the description, and the cursor
            // stands at its end with nothing selected that the 2 would replace.
            teclear(conFoco ? conFoco : &d, QStringLiteral("2"));
            escrito = descripcion->text();
            disenador::aceptarOCancelar(d);
        });
        clic(modificar ? "cmdModificar" : "cmdNuevaLinea");
        QCOMPARE(foco, QStringLiteral("txtDescripcion"));
        QCOMPARE(escrito, QStringLiteral("Detalle2"));
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QVERIFY2(m_fixture->messages.last().text.contains(rechazo), qPrintable(m_fixture->messages.last().text));
        // Modifying keeps the two lines and adding makes a third, so the accepted line is at index
        // 1 or 2.
        QCOMPARE(m_frm->trwLineas()->topLevelItemCount(), modificar ? 2 : 3);
        QCOMPARE(linea(modificar ? 1 : 2)->data(0, Qt::UserRole).toString(), QStringLiteral("Detalle2=%1,1,2").arg(valor));
    }

    // A template from before lines needed their own descriptions may have two lines of one
    // description: each can still be modified while it keeps its description, and given another.
    void aLineSharingItsDescriptionCanBeModified()
    {
        abrirMuestra(muestra(5, 40));
        // Both lines share the one section that their description can have, and its field is read
        // into the first of them, as the check on linea(0) below shows.
        abrirPlantilla("[LINEAS]\r\nDetalle=01,1,2/Linea<0>1(0\\\r\nDetalle=02,1,2/Linea<0>1(0\\\r\n"
                       "[CAMPOS]\r\n[Detalle]\r\nImporte=20,12,NUMERICO,[3-Ordenes].Importe\r\n");
        QCOMPARE(m_frm->trwLineas()->topLevelItemCount(), 2);
        m_fixture->messages.clear();

        // The values are captured by copy for the dialog action. The three calls keep the shared
        // description with a new value on each line in turn, and then give the second line a
        // description of its own.
        const auto modificar = [this](int fila, const QString& descripcion, const QString& valor) {
            clicNodo(m_frm->trwLineas(), linea(fila));
            enDialogo([=](QDialog& d) {
                caja(d, "txtDescripcion")->setText(descripcion);
                caja(d, "txtValor")->setText(valor);
                disenador::aceptarOCancelar(d);
            });
            clic("cmdModificar");
        };
        modificar(1, QStringLiteral("Detalle"), QStringLiteral("03"));
        QCOMPARE(linea(1)->data(0, Qt::UserRole).toString(), QStringLiteral("Detalle=03,1,2"));
        modificar(0, QStringLiteral("Detalle"), QStringLiteral("04"));
        QCOMPARE(linea(0)->data(0, Qt::UserRole).toString(), QStringLiteral("Detalle=04,1,2"));
        // A field read from a file has no sample row in its key. Modifying its line writes the
        // current row, which is 1 here because no cell of the grid was clicked.
        QCOMPARE(linea(0)->child(0)->data(0, Qt::UserRole).toString(),
                 QStringLiteral("Detalle|1/Importe=20,12,NUMERICO,[3-Ordenes].Importe"));
        modificar(1, QStringLiteral("Resto"), QStringLiteral("03"));
        QCOMPARE(linea(1)->text(0), QStringLiteral("Resto"));
        QCOMPARE(m_fixture->messages.shown().size(), 0);
    }

    void aStoredAssociationFindsItsFieldWhereverItsTableStandsNow()
    {
        abrirMuestra(muestra(3, 40));
        // The second association lacks the point between table and field. It is there to show that
        // such a text is kept without marking a catalogue field and without stopping the read.
        abrirPlantilla("[LINEAS]\r\nDetalle=02,1,2/Linea<0>2(0\\\r\n[CAMPOS]\r\n[Detalle]\r\n"
                       "Importe=20,12,NUMERICO,[3-Ordenes].Importe\r\nOtro=1,2,NUMERICO,[3-Ordenes]Importe\r\n");
        QTreeWidgetItem* importe = linea(0)->child(0);
        QVERIFY(nodoCatalogo(QStringLiteral("Ordenes"), QStringLiteral("* IMPORTE : Importe")));
        // Nothing stands between "|" and "/", because the file does not store the sample row.
        QCOMPARE(importe->data(0, Qt::UserRole).toString(), QStringLiteral("Detalle|/Importe=20,12,NUMERICO,[3-Ordenes].Importe"));
        // An association without its point marks nothing; the field keeps its key and image.
        QCOMPARE(linea(0)->child(1)->data(0, Qt::UserRole + 1).toInt(), 3);

        // The catalogue field leads to its template field; both selected, it can be undone.
        clicNodo(m_frm->trwCampos(), nodoCatalogo(QStringLiteral("Ordenes"), QStringLiteral("* IMPORTE : Importe")));
        QCOMPARE(m_frm->trwLineas()->currentItem(), importe);
        clicNodo(m_frm->trwLineas(), importe);
        QVERIFY(boton("cmdDesasociar")->isEnabled());
        clic("cmdDesasociar");
        QCOMPARE(importe->data(0, Qt::UserRole).toString(), QStringLiteral("Detalle|/Importe=20,12,NUMERICO"));
        QVERIFY(nodoCatalogo(QStringLiteral("Ordenes"), QStringLiteral("* IMPORTE")));
        // The file gave the line a second counter of 2, and undoing one association takes it down
        // to 1.
        QCOMPARE(m_frm->mstrTiposLinea().ParaFichero(QStringLiteral("Detalle")).contador2, QStringLiteral("1"));
    }

    // A template from elsewhere whose line of no kind has associated fields is warned of at
    // save, with the rule by which the import takes its values and stops on them, and saved as it
    // is.
    void savingALineOfNoKindWithAssociatedFieldsWarnsAndSaves()
    {
        abrirMuestra(muestra(3, 40));
        opcionesDeTrabajo();
        // Three lines for three cases: Pago has associated fields and a kind, Nota has an
        // associated field but the kind Nula, and Libre is Nula without associations. The warning
        // must name Nota alone.
        const QString contenido = QStringLiteral("[LINEAS]\r\nPago=02,1,2/Linea<0>2(0\\\r\nNota=03,1,2/Nula<0>0(0\\\r\n"
                                                 "Libre=04,1,2/Nula<0>0(0\\\r\n[CAMPOS]\r\n[Pago]\r\n"
                                                 "Importe=20,12,NUMERICO,[3-Ordenes].Importe\r\n"
                                                 "Nombre=3,17,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n"
                                                 "[Nota]\r\nTexto=3,20,ALFANUMERICO,[3-Ordenes].Observaciones\r\n"
                                                 "[Libre]\r\nOtro=3,20,ALFANUMERICO\r\n");
        abrirPlantilla(contenido.toLatin1());
        QCOMPARE(m_frm->trwLineas()->topLevelItemCount(), 3);

        m_fixture->messages.clear();
        // One answer is enough. The amount and the beneficiary name are both associated by Pago,
        // so the warnings about required fields do not come up.
        m_fixture->messages.queueAnswer(Msg::Ok);
        const QString nueva = m_home->path(QStringLiteral("nueva.sec"));
        m_fixture->files.queueAnswer(nueva);
        clic("cmdGuardarPlantilla");
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("La línea Nota no es de remesa, de ordenante ni de documento (Nula), pero tiene campos "
                                "asociados.\r\nAl importar, una línea así que dé la descripción de la remesa o la clave del "
                                "ordenante se lee como la línea de remesa o de ordenante que era. Las demás no cierran ningún "
                                "registro: sus valores van a la remesa, al ordenante y al documento abiertos, o al documento "
                                "siguiente si aún no ha llegado su línea (si antes empieza otra remesa, forman una orden errónea "
                                "en la suya). La importación se detiene si uno de sus valores cambia el de un campo, o si otra "
                                "línea cambia el que dio, salvo en Observaciones, Cóncepto pago ext. y Email, que juntan sus "
                                "trozos; y si da un valor a una remesa o a un ordenante ya guardados. Un valor en blanco, o igual "
                                "al del campo, no cambia nada. Para dar a una línea su tipo, deshaga sus asociaciones y vuelva a "
                                "hacerlas."));
        QCOMPARE(m_fixture->messages.last().title, kTitulo);
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Information));
        // The file is written with the same bytes that were read. The warning does not correct the
        // kind of the line, and the stored table numbers stay as they were.
        QCOMPARE(TempFolder::read(nueva), contenido.toLatin1());
        QVERIFY(!m_frm->blnPlantillaModificada());
    }

private:
    QPushButton* boton(const char* nombre) const { return disenador::boton(*m_frm, nombre); }
    // The label has to exist, since the result of the search is used directly. The name is read as
    // Latin-1, which suits the plain ASCII names of the labels asked for here.
    QString texto(const char* nombre) const { return m_frm->findChild<QLabel*>(QString::fromLatin1(nombre))->text(); }
    QTableView* rejilla() const { return disenador::rejilla(*m_frm); }
    static QLineEdit* caja(QDialog& d, const char* nombre) { return disenador::caja(d, nombre); }
    QTreeWidgetItem* linea(int i) const { return m_frm->trwLineas()->topLevelItem(i); }

    void clic(const char* nombre) { disenador::clic(*m_frm, nombre); }

    // Opens a template written with those bytes, as the user opens one.
    void abrirPlantilla(const QByteArray& bytes)
    {
        // The file dialog takes the path that write returns, so the answer has to be queued before
        // the click. A sample must be open already, and there should be no pending changes, or the
        // question about saving would come first.
        m_fixture->files.queueAnswer(m_home->write(QStringLiteral("vieja.sec"), bytes));
        clic("cmdAbrirPlantilla");
    }

    void abrirMuestra(const QByteArray& bytes)
    {
        // Opening a sample is the first step of nearly every test here, because it also enables
        // the commands for lines, templates and options. A second call writes over the same file.
        m_fixture->files.queueAnswer(m_home->write(QStringLiteral("muestra.txt"), bytes));
        clic("cmdAbrirFichero");
    }

    // Column first, then row, both from 1. This is the opposite order to the index calls of the
    // model, which take the row first and count from 0.
    void clicCelda(int columna, int fila, Qt::KeyboardModifiers modificadores = {})
    {
        disenador::clicCelda(*m_frm, columna, fila, modificadores);
    }

    static void clicNodo(QTreeWidget* arbol, QTreeWidgetItem* nodo) { disenador::clicNodo(arbol, nodo); }

    // The lookup goes by the caption shown now, and that changes with the association: "* IMPORTE"
    // is found while it is free, and "* IMPORTE : Importe" once it is taken. Callers also use the
    // result as a test of that state.
    QTreeWidgetItem* nodoCatalogo(const QString& tabla, const QString& textoNodo) const
    {
        return disenador::nodoCatalogo(*m_frm, tabla, textoNodo);
    }

    QString tablaAsociada(const QString& tabla) const
    {
        // The text kept in the table node is the part of an association between the brackets. An
        // unknown table gives an empty string, which would show up as a mismatch in the expected
        // file.
        QTreeWidget* arbol = m_frm->trwCampos();
        for (int i = 0; i < arbol->topLevelItemCount(); ++i)
            if (arbol->topLevelItem(i)->text(0) == tabla)
                return arbol->topLevelItem(i)->data(0, Qt::UserRole).toString();
        return {};
    }

    // Call it before the click that opens the dialog, since the tests read the results of the
    // action as soon as that click returns. Locals captured by reference must therefore live until
    // then.
    void enDialogo(std::function<void(QDialog&)> accion) { disenador::enDialogo(this, std::move(accion)); }

    // The description and the values are typed key by key, so the filtering of separators takes
    // part; the numbers are set directly. The second condition is empty by default. A refused line
    // is cancelled at the end, so the caller reads the refusal from the boxes and the tree keeps
    // its lines.
    void nuevaLinea(const QString& descripcion, const QString& valor, const QString& desde, const QString& tamano,
                    const QString& valor2 = {}, const QString& desde2 = {}, const QString& tamano2 = {})
    {
        enDialogo([=](QDialog& d) {
            teclear(caja(d, "txtDescripcion"), descripcion);
            teclear(caja(d, "txtValor"), valor);
            caja(d, "txtDesde")->setText(desde);
            caja(d, "txtTamaño")->setText(tamano);
            teclear(caja(d, "txtValor2"), valor2);
            caja(d, "txtDesde2")->setText(desde2);
            caja(d, "txtTamaño2")->setText(tamano2);
            disenador::aceptarOCancelar(d);
        });
        clic("cmdNuevaLinea");
    }

    // The field is added to the line selected in the tree, or to the line of the selected field.
    // tipo is an index in the type list: 0 for ALFANUMERICO, 1 for NUMERICO.
    void nuevoCampo(const QString& descripcion, const QString& desde, const QString& tamano, int tipo)
    {
        enDialogo([=](QDialog& d) {
            teclear(caja(d, "txtDescripcion"), descripcion);
            caja(d, "txtDesde")->setText(desde);
            caja(d, "txtTamaño")->setText(tamano);
            d.findChild<QComboBox*>(QStringLiteral("cmbTipo"))->setCurrentIndex(tipo);
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        clic("cmdAltaCampo");
    }

    // A line Detalle with the fields Importe (20, 12, NUMERICO) and Nombre (3, 17, ALFANUMERICO).
    void dosCampos()
    {
        abrirMuestra(muestra(3, 40));
        nuevaLinea(QStringLiteral("Detalle"), QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("2"));
        // The line has to be selected before its first field is added. The second needs no new
        // click and goes to the same line, so Importe is child 0 and Nombre child 1.
        clicNodo(m_frm->trwLineas(), linea(0));
        nuevoCampo(QStringLiteral("Importe"), QStringLiteral("20"), QStringLiteral("12"), 1);
        nuevoCampo(QStringLiteral("Nombre"), QStringLiteral("3"), QStringLiteral("17"), 0);
    }

    void asociar(QTreeWidgetItem* campo, QTreeWidgetItem* catalogo)
    {
        // A failed check here ends this helper and marks the test as failed, but the caller goes
        // on with its next line.
        QVERIFY(campo);
        QVERIFY(catalogo);
        // The catalogue first: a click on an associated catalogue field selects its template field.
        clicNodo(m_frm->trwCampos(), catalogo);
        clicNodo(m_frm->trwLineas(), campo);
        QVERIFY(boton("cmdAsociar")->isEnabled());
        clic("cmdAsociar");
    }

    // Writes the working options that a save requires. The save copies them beside the template
    // with the extension opc, so a test that does not call this gets the refusal for missing
    // options.
    void opcionesDeTrabajo()
    {
        m_home->write(QStringLiteral("tmp.opc"), "Separador Decimal = ,\r\n");
    }

    // Saves under ruta and answers the boxes that the state of the window calls for. respuesta is
    // used just when ruta already exists; for a new file no overwrite question is expected and the
    // value passed does not matter.
    void guardarComo(const QString& ruta, int respuesta)
    {
        m_fixture->messages.clear();
        // The warnings of a template without its required fields come before the question.
        if (nodoCatalogo(QStringLiteral("Beneficiarios"), QStringLiteral("* NOMBRE")))
            m_fixture->messages.queueAnswer(Msg::Ok);
        // A required field still found under its bare caption has no association, so its warning
        // will appear. The answers are queued in the order of the boxes: name, amount and then the
        // overwrite question.
        if (nodoCatalogo(QStringLiteral("Ordenes"), QStringLiteral("* IMPORTE")))
            m_fixture->messages.queueAnswer(Msg::Ok);
        if (QFile::exists(ruta))
            m_fixture->messages.queueAnswer(respuesta);
        m_fixture->files.queueAnswer(ruta);
        clic("cmdGuardarPlantilla");
        // No answer may be left over. One that was not used would mean that an expected warning or
        // question did not appear, and it would answer a later box by mistake.
        QCOMPARE(m_fixture->messages.pendingAnswers(), 0);
    }

    // Members are destroyed in reverse order of declaration. If cleanup has not released them, the
    // window still goes before the folder and the fixture.
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<TempFolder> m_home;
    std::unique_ptr<frmCrearPlantilla> m_frm;
};

// Supplies a main with the QApplication that real widgets need and runs the private slots as
// tests, with init and cleanup around each data row. The moc file is included below because the
// class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TstFrmCrearPlantilla)
#include "tst_frmcrearplantilla.moc"
