// From the designer to the database: a template drawn over a sample of the user's file, with
// its options, saved beside it, and the sequential import window running that same file through
// it. Every step is taken as the user takes it: cells selected in the sample, the line and field
// dialogs, the association buttons, the options dialog, the save and the import window. Also the
// import window over templates and files as users bring them from elsewhere: what it stores and
// what it tells when a record is dropped, nothing is stored, or the file is not what the
// template expects.

#include "DisenadorSupport.h"
#include "../seqimport/SecuencialSupport.h"

#include "bankfile/import/FrmElecRemImport.h"
#include "core/Clock.h"
#include "core/Globales.h"
#include "core/ImportacionSink.h"
#include "platform/Database.h"
#include "seqimport/frmCrearPlantilla.h"
#include "seqimport/frmImportar.h"
#include "support/CuandoSeMuestre.h"
#include "support/FakeVentanaPrincipal.h"
#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The user's file: a batch line (R), a payer line (C) and three orders of two lines each, an
// order line (D) and its beneficiary's line (B). Amounts carry two implied decimals; expenses
// are B, S and O; the product type TRF and the concept T mean transfer.
//          1         2         3         4         5         6         7         8         9         10        11
// 1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678
const char* const kMuestra[] = {
    "RPAGOS MARZO         TRF",
    "CB1234567421000418450200051332001EMPRESA SA          CALLE SOL 1         MADRID",
    "D0000000123456840ST FACTURA 1",
    "B12345678Z   PROVEEDOR UNO       CALLE MAYOR 1       28001MADRID         ESPAÑA         ES9121000418450200051332    ES",
    "D0000000050000840BT FACTURA 2",
    "B87654321X   MUÑOZ HERMANOS      HAUPTSTRASSE 5      10115BERLIN         ALEMANIA       DE89370400440532013000      DE",
    "D0000000009999840OT",
    "B11111111H   TALLERES SUR        AVENIDA SUR 3       41001SEVILLA        ESPAÑA         ES3521000418420300012345    ES",
};

QByteArray fichero(QStringList lineas)
{
    return ansi(lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QStringList muestra()
{
    QStringList lineas;
    for (const char* linea : kMuestra)
        lineas.append(QString::fromUtf8(linea));
    return lineas;
}

// A field drawn over the sample: its row, position and size there, its name and type, and the
// catalogue field (table and node text) it feeds.
struct Campo
{
    int fila;
    int desde;
    int tamano;
    const char* descripcion;
    const char* tipo;
    const char* tabla;
    const char* catalogo;
};

const Campo kCampos[] = {
    {1, 2, 20, "Nombre remesa", "ALFANUMERICO", "Remesas", "Descripción"},
    {1, 22, 3, "Producto", "ALFANUMERICO", "Remesas", "Tipo Producto"},
    {2, 2, 9, "NIF", "ALFANUMERICO", "Ordenantes", "Clave Ordenante"},
    {2, 11, 4, "Entidad", "NUMERICO", "Cuentas_Ordenantes", "Entidad_Ordenante"},
    {2, 15, 4, "Oficina", "NUMERICO", "Cuentas_Ordenantes", "Oficina_Ordenante"},
    {2, 19, 2, "DC", "NUMERICO", "Cuentas_Ordenantes", "DC_Ordenante"},
    {2, 21, 10, "Cuenta", "NUMERICO", "Cuentas_Ordenantes", "Cuenta_Ordenante"},
    {2, 31, 3, "Sufijo", "ALFANUMERICO", "Ordenantes", "Sufijo"},
    {2, 34, 20, "Empresa", "ALFANUMERICO", "Ordenantes", "Nombre"},
    {2, 54, 20, "Domicilio", "ALFANUMERICO", "Ordenantes", "Plaza"},
    {2, 74, 15, "Población", "ALFANUMERICO", "Ordenantes", "Localidad"},
    {3, 2, 13, "Importe", "NUMERICO", "Ordenes", "* IMPORTE"},
    {3, 15, 3, "Moneda", "ALFANUMERICO", "Ordenes", "Divisa"},
    {3, 18, 1, "Gastos", "ALFANUMERICO", "Ordenes", "Gastos"},
    {3, 19, 1, "Concepto", "ALFANUMERICO", "Ordenes", "Concepto_Orden"},
    {3, 21, 20, "Texto", "ALFANUMERICO", "Ordenes", "Observaciones"},
    {4, 2, 12, "Clave", "ALFANUMERICO", "Beneficiarios", "Clave Beneficiario"},
    {4, 14, 20, "Proveedor", "ALFANUMERICO", "Beneficiarios", "* NOMBRE"},
    {4, 34, 20, "Calle", "ALFANUMERICO", "Beneficiarios", "Plaza"},
    {4, 54, 5, "CP", "ALFANUMERICO", "Beneficiarios", "Código Postal"},
    {4, 59, 15, "Ciudad", "ALFANUMERICO", "Beneficiarios", "Localidad"},
    {4, 74, 15, "Pais", "ALFANUMERICO", "Beneficiarios", "Descripción Pais"},
    {4, 89, 4, "IBAN", "ALFANUMERICO", "Cuentas_Beneficiario", "Iban_Beneficiario"},
    {4, 93, 24, "BBAN", "ALFANUMERICO", "Cuentas_Beneficiario", "BBAN_Beneficiario"},
    {4, 117, 2, "ISO", "ALFANUMERICO", "Cuentas_Beneficiario", "Iso Pais"},
};

// The usual options with both product-type codes, TRF and CHQ, or without any special code.
QByteArray opcionesHabituales(bool codigos)
{
    return QByteArray("Separador Decimal = ,\r\nNumero de decimales = 2\r\nGastos Beneficiario = B\r\n"
                      "Gastos Compartidos = S\r\nGastos Ordenante = O\r\n")
           + (codigos ? QByteArray("Especial Tipo Transferencia = TRF\r\nEspecial Tipo Cheque = CHQ\r\n"
                                   "Especial Concepto Orden Transferencia = T\r\nEspecial Concepto Orden Cheque = C\r\n"
                                   "Especial Indicador Mercancia = M\r\nEspecial Indicador No Mercancia = N\r\n")
                      : QByteArray("Especial Tipo Transferencia = \r\nEspecial Tipo Cheque = \r\n"
                                   "Especial Concepto Orden Transferencia = \r\nEspecial Concepto Orden Cheque = \r\n"
                                   "Especial Indicador Mercancia = \r\nEspecial Indicador No Mercancia = \r\n"));
}

const QString kNadaImportado = QStringLiteral("El fichero contiene demasiados datos erróneos o un formato incorrecto.");

} // namespace

class TstDisenoAImportacion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_home = std::make_unique<TempFolder>();
        qputenv("QUELMAR_HOME", m_home->path().toUtf8());
        Clock::set(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        RellenarCatalogosSecuencial(m_fixture->database()->db());
        gstrValorMinimoIndicador = QStringLiteral("12500");
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        gstrFicheroCuentasValidas = m_home->write(QStringLiteral("cuentas.ini"), "[Cuentas]\r\nX=100\r\n");
        // Ñ (165 in the DOS code page the filter lists) is written as N.
        gstrFicheroFiltro = m_home->write(QStringLiteral("filtro.txt"), "[FILTRO CARACTERES]\r\n165=N\r\n");
        m_datos = m_home->write(QStringLiteral("pagos.txt"), fichero(muestra()));
    }

    void cleanup()
    {
        VERIFY_NO_UNANSWERED_BOX(*m_fixture);
        m_importar.reset();
        m_ventana.reset();
        m_frm.reset();
        m_fixture.reset();
        m_home.reset();
        Clock::reset();
    }

    void aTemplateDrawnOverTheSampleImportsIt()
    {
        const QString plantilla = disenar();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(TempFolder::read(plantilla).left(TempFolder::read(plantilla).indexOf("[CAMPOS]")),
                 ansi(QStringLiteral("[LINEAS]\r\n"
                                     "Remesa=R,1,1/Remesas<0>0(2\\\r\n"
                                     "Ordenante=C,1,1/Cabecera<9>0(0\\\r\n"
                                     "Pago único=D,1,1/Linea<0>5(0\\\r\n"
                                     "Beneficiario=B,1,1/Linea<0>9(0\\\r\n")));
        QCOMPARE(TempFolder::read(m_home->path(QStringLiteral("pagos.opc"))),
                 TempFolder::read(m_home->path(QStringLiteral("tmp.opc"))));

        importar(plantilla, m_datos, QStringLiteral("MARZO"));

        // No incidence: only the batch that was made, the file and the end of the reading.
        const QString err = m_home->path(QStringLiteral("pagos.err"));
        QCOMPARE(TempFolder::read(err), QByteArray("Leyendo el fichero...\r\n\r\nSe ha creado la remesa PAGOS MARZO\r\n"));
        QCOMPARE(incidencias(), QStringLiteral("Leyendo el fichero...\n\nSe ha creado la remesa PAGOS MARZO\n"
                                               "Consulte el fichero de log: ")
                                    + err + QStringLiteral("\nLectura de datos completada.\n"));
        QCOMPARE(contadores(), QStringLiteral("1 0 1 0 3 0 3 0"));

        QCOMPARE(filas("SELECT Descripcion, substr(FEmision, 1, 10) FROM Remesas"), QStringLiteral("PAGOS MARZO|2026-03-15"));
        QCOMPARE(filas("SELECT o.IdOrdenante, o.Nombre, o.Plaza, o.Localidad, o.Sufijo, o.TipoPersona, c.Cuenta "
                       "FROM Ordenantes o JOIN Cuentas_Ordenantes c ON c.IdOrdenante = o.IdOrdenante"),
                 QStringLiteral("B12345674|EMPRESA SA|CALLE SOL 1|MADRID|001|C|21000418450200051332"));
        QCOMPARE(filas("SELECT b.CifBeneficiario, b.Nombre, b.Plaza, b.CodPostal, b.Localidad, b.Pais, "
                       "printf('%.2f', o.Importe), o.IdDivisa, o.Gastos, o.IdTipoProducto, o.Estado, o.Observaciones, c.Cuenta "
                       "FROM Ordenes o JOIN Remesas r ON r.IdRemesa = o.IdRemesa "
                       "JOIN Beneficiarios b ON b.IdBeneficiario = o.IdBeneficiario "
                       "JOIN Cuentas_Beneficiario c ON c.IdCuenta = o.IdCuenta AND c.IdBeneficiario = b.IdBeneficiario "
                       "WHERE r.Descripcion = 'PAGOS MARZO' ORDER BY o.IdOrden"),
                 QStringLiteral("12345678Z|PROVEEDOR UNO|CALLE MAYOR 1|28001|MADRID|ES|1234.56|840|3|1|1|FACTURA 1|ES9121000418450200051332\n"
                                "87654321X|MUNOZ HERMANOS|HAUPTSTRASSE 5|10115|BERLIN|DE|500.00|840|2|1|1|FACTURA 2|DE89370400440532013000\n"
                                "11111111H|TALLERES SUR|AVENIDA SUR 3|41001|SEVILLA|ES|99.99|840|1|1|1||ES3521000418420300012345"));
    }

    void aBadAmountIsToldAndTheOtherOrdersAreKept()
    {
        const QString plantilla = disenar();
        if (QTest::currentTestFailed())
            return;
        QStringList lineas = muestra();
        lineas[0].replace(QStringLiteral("MARZO"), QStringLiteral("ABRIL"));
        lineas[4] = QStringLiteral("D00000000500X0840BT FACTURA 2");
        const QString datos = m_home->write(QStringLiteral("abril.txt"), fichero(lineas));

        importar(plantilla, datos, QStringLiteral("ABRIL"));

        QCOMPARE(TempFolder::read(m_home->path(QStringLiteral("abril.err"))),
                 ansi(QStringLiteral("Leyendo el fichero...\r\n\r\nSe ha creado la remesa PAGOS ABRIL\r\n"
                                     "Error en el documento nº 2 - El importe debe ser numerico y distinto de 0 \r\n")));
        QCOMPARE(contadores(), QStringLiteral("1 0 1 0 3 0 3 1"));
        QCOMPARE(filas("SELECT b.Nombre, printf('%.2f', o.Importe), o.Estado FROM Ordenes o "
                       "JOIN Beneficiarios b ON b.IdBeneficiario = o.IdBeneficiario ORDER BY o.IdOrden"),
                 QStringLiteral("PROVEEDOR UNO|1234.56|1\nMUNOZ HERMANOS|0.00|3\nTALLERES SUR|99.99|1"));
    }

    void withoutABatchLineTheOrdersGoToTheBatchNamedInTheWindow()
    {
        const QString plantilla = disenar(false);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(TempFolder::read(plantilla).startsWith("[LINEAS]\r\nOrdenante=C,1,1/Cabecera<9>0(0\\\r\n"));

        importar(plantilla, m_datos, QStringLiteral("MARZO"));

        // The sample's batch line, which this template does not have, is told.
        QCOMPARE(TempFolder::read(m_home->path(QStringLiteral("pagos.err"))),
                 ansi(QStringLiteral("Leyendo el fichero...\r\n\r\nSe ha creado la remesa MARZO\r\nAviso: la línea 1 del "
                                     "fichero no coincide con ninguna línea de la plantilla y no se ha leído\r\n")));
        QCOMPARE(contadores(), QStringLiteral("1 0 1 0 3 0 3 0"));
        QCOMPARE(filas("SELECT r.Descripcion, substr(r.FEmision, 1, 10), COUNT(*), printf('%.2f', SUM(o.Importe)) "
                       "FROM Remesas r JOIN Ordenes o ON o.IdRemesa = r.IdRemesa GROUP BY r.IdRemesa"),
                 QStringLiteral("MARZO|2026-03-15|3|1834.55"));
    }

    // The likeliest way to lose every order: options with product codes and a batch line whose
    // product type is associated with nothing. The save says so; the import tells every record
    // it drops, and stores none of them.
    void aBatchLineWithoutItsProductTypeIsWarnedAtSaveAndEveryDropIsTold()
    {
        const QString aviso =
            QStringLiteral("Es necesario asociar el campo Tipo de Remesa.\r\nLas opciones de la plantilla solo admiten los "
                           "tipos de producto TRF (transferencia) y CHQ (cheque): si ningún campo de la plantilla se asocia "
                           "a Tipo Producto de Remesas, la importación no guardará ninguna remesa ni ningún documento.");
        const QString plantilla = disenar(true, "Producto", {aviso});
        if (QTest::currentTestFailed())
            return;

        importar(plantilla, m_datos, QStringLiteral("MARZO"));

        const QString motivo = QStringLiteral(" - No se ha leído ningún tipo de producto y las opciones de la plantilla esperan "
                                              "uno (transferencia: \"TRF\", cheque: \"CHQ\"): ");
        const QString documentos = QStringLiteral("Error en el documento nº 1") + motivo + QStringLiteral("el documento no se ha importado\r\n")
                                   + QStringLiteral("Error en el documento nº 2") + motivo + QStringLiteral("el documento no se ha importado\r\n")
                                   + QStringLiteral("Error en el documento nº 3") + motivo + QStringLiteral("el documento no se ha importado\r\n");
        QCOMPARE(TempFolder::read(m_home->path(QStringLiteral("pagos.err"))),
                 ansi(QStringLiteral("Leyendo el fichero...\r\n\r\nError en la remesa PAGOS MARZO") + motivo
                      + QStringLiteral("la remesa no se ha importado\r\n") + documentos));
        QVERIFY(incidencias().contains(QString(documentos).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
        // The payer has no product type: it is the one record kept.
        QCOMPARE(contadores(), QStringLiteral("0 0 1 0 0 0 0 0"));
        QCOMPARE(guardados(), QStringLiteral("0|0|0|1"));
    }

    // A template of one order line, with no batch line: the product type is never read, so with
    // the usual codes every order is dropped, each told, and the run ends with its closing box.
    void ordersWithoutAProductTypeAreToldAndTheEmptyRunEndsWithItsBox()
    {
        const QString plantilla = plantillaEscrita(QStringLiteral("linea"),
                                                   "[LINEAS]\r\nPago=D,41,1/Linea<0>2(0\\\r\n[CAMPOS]\r\n[Pago]\r\n"
                                                   "Nombre=1,30,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n"
                                                   "Importe=31,10,NUMERICO,[3-Ordenes].Importe\r\n",
                                                   true);
        const QString datos = m_home->write(QStringLiteral("linea.txt"), "PROVEEDOR UNO                 0000012345D\r\n"
                                                                         "TALLERES SUR                  0000009999D\r\n");

        importar(plantilla, datos, QStringLiteral("MARZO"), {kNadaImportado});

        const QString motivo = QStringLiteral(" - No se ha leído ningún tipo de producto y las opciones de la plantilla esperan "
                                              "uno (transferencia: \"TRF\", cheque: \"CHQ\"): el documento no se ha importado");
        QCOMPARE(TempFolder::read(m_home->path(QStringLiteral("linea.err"))),
                 ansi(QStringLiteral("Leyendo el fichero...\r\n\r\nError en el documento nº 1") + motivo
                      + QStringLiteral("\r\nError en el documento nº 2") + motivo + QStringLiteral("\r\n")));
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Importación Secuencial"));
        QCOMPARE(contadores(), QStringLiteral("0 0 0 0 0 0 0 0"));
        QCOMPARE(guardados(), QStringLiteral("0|0|0|0"));
    }

    // A file that gives no record ends with the closing box, with the product codes or without:
    // the record flushed at its end holds nothing, and is no record dropped.
    void aFileWithoutRecordsEndsWithItsBox_data()
    {
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<bool>("codigos");
        QTest::newRow("empty file, no codes") << QByteArray() << false;
        QTest::newRow("empty file, codes") << QByteArray() << true;
        QTest::newRow("unrecognised lines, no codes") << QByteArray("X1\r\nY2\r\n") << false;
        QTest::newRow("unrecognised lines, codes") << QByteArray("X1\r\nY2\r\n") << true;
    }

    void aFileWithoutRecordsEndsWithItsBox()
    {
        QFETCH(QByteArray, datos);
        QFETCH(bool, codigos);
        const QString plantilla = plantillaEscrita(QStringLiteral("rd"),
                                                   "[LINEAS]\r\nR=R,1,1/Remesas<0>0(1\\\r\nD=D,1,1/Linea<0>1(0\\\r\n[CAMPOS]\r\n"
                                                   "[R]\r\nProducto=2,3,ALFANUMERICO,[7-Remesas].Tipo_Producto\r\n"
                                                   "[D]\r\nImporte=2,10,NUMERICO,[3-Ordenes].Importe\r\n",
                                                   codigos);
        importar(plantilla, m_home->write(QStringLiteral("vacio.txt"), datos), QStringLiteral("MARZO"), {kNadaImportado});
        QVERIFY(!incidencias().contains(QStringLiteral("no se ha importado")));
        QCOMPARE(contadores(), QStringLiteral("0 0 0 0 0 0 0 0"));
        QCOMPARE(guardados(), QStringLiteral("0|0|0|0"));
    }

    // The sequential import asks about an existing batch with the bank-file import's question,
    // which names the batch found as the grid shows it, with its date.
    void anExistingBatchIsAskedAboutByTheBatchFound()
    {
        setElectorRemesa(strElegirRemesaExistente);
        const auto restaurar = qScopeGuard([] { setElectorRemesa({}); });
        const QString plantilla = plantillaRemesaPago();
        const QString datos = m_home->write(QStringLiteral("rd.txt"), "RL'ABRIL\r\nD0000000123456PROVEEDOR UNO\r\n");
        importar(plantilla, datos, QStringLiteral("MARZO"));
        QCOMPARE(guardados(), QStringLiteral("1|1|1|0"));

        // The same batch typed with its apostrophe doubled finds it.
        m_home->write(QStringLiteral("rd.txt"), "RL''ABRIL\r\nD0000000123456PROVEEDOR UNO\r\n");
        QString pregunta;
        cuandoSeMuestre<FrmElecRemImport>(this, [&pregunta](FrmElecRemImport* dialogo) {
            pregunta = dialogo->LblRemesa()->text();
            // The user's own close box answers with the option shown: the orders are added.
            QTest::mouseClick(dialogo->findChild<QRadioButton*>(QStringLiteral("OptAccion_1")), Qt::LeftButton);
            cerrar(dialogo, Cierre::Cruz);
        });
        importar(plantilla, datos, QStringLiteral("MARZO"));
        QCOMPARE(pregunta, QStringLiteral("La remesa L'ABRIL, del 15/03/2026, ya existe."));
        QCOMPARE(guardados(), QStringLiteral("1|2|1|0"));
    }

    // Esc on the question about an existing batch is no answer, nor is a close by the program or
    // the system (close() from code, a quit of the application): the sequential import stops
    // before that batch and stores nothing more, and says so in one box, in its own words with the
    // warning icon, and in the incidences.
    void aQuestionClosedWithoutAnAnswerStopsTheRunBeforeItsBatch_data()
    {
        filasCierresSinRespuesta();
    }

    void aQuestionClosedWithoutAnAnswerStopsTheRunBeforeItsBatch()
    {
        QFETCH(Cierre, cierre);
        setElectorRemesa(strElegirRemesaExistente);
        const auto restaurar = qScopeGuard([] { setElectorRemesa({}); });
        const QString plantilla = plantillaRemesaPago();
        const QString datos = m_home->write(QStringLiteral("rd.txt"), "RABRIL\r\nD0000000123456PROVEEDOR UNO\r\n");
        importar(plantilla, datos, QStringLiteral("MARZO"));
        QCOMPARE(guardados(), QStringLiteral("1|1|1|0"));

        m_home->write(QStringLiteral("rd.txt"), "RABRIL\r\nD0000000654321PROVEEDOR DOS\r\n");
        cuandoSeMuestre<FrmElecRemImport>(this, [cierre](FrmElecRemImport* dialogo) { cerrar(dialogo, cierre); });
        const QString motivo = QStringLiteral("La pregunta sobre la remesa ABRIL, que ya existe, se ha cerrado sin respuesta: la "
                                              "remesa se ha dejado como estaba.");
        enElBuclePrincipal([&] {
            importar(plantilla, datos, QStringLiteral("MARZO"), {motivo + QStringLiteral("\r\n") + strImportacionDetenida()});
        });
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Exclamation));
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Importación Secuencial"));
        QCOMPARE(guardados(), QStringLiteral("1|1|1|0"));
        QVERIFY(incidencias().contains(motivo + QStringLiteral("\n") + strImportacionDetenida()));
        QVERIFY(!incidencias().contains(QStringLiteral("Lectura de datos completada.")));
    }

    // A template without a batch line: every order goes to the batch named in the window, which
    // the first order saves. That batch exists, and Esc on its question is no answer, as on a batch
    // line's: the run stops at the first question, in one box and without a box per order, and
    // stores nothing.
    void escOnTheQuestionOfTheWindowsBatchStopsTheRunAtTheFirstQuestion()
    {
        setElectorRemesa(strElegirRemesaExistente);
        const auto restaurar = qScopeGuard([] { setElectorRemesa({}); });
        const QString plantilla = plantillaRemesaPago(false);
        const QString datos =
            m_home->write(QStringLiteral("d.txt"), "D0000000123456PROVEEDOR UNO\r\nD0000000065432PROVEEDOR DOS\r\n");
        importar(plantilla, datos, QStringLiteral("MARZO"));
        QCOMPARE(guardados(), QStringLiteral("1|2|2|0"));

        QObject alcance;
        int preguntas = 0;
        cadaVezQueSeMuestre<FrmElecRemImport>(&alcance, [&preguntas](FrmElecRemImport* dialogo) {
            ++preguntas;
            QTest::keyClick(dialogo, Qt::Key_Escape);
        });
        const QString motivo = QStringLiteral("La pregunta sobre la remesa MARZO, que ya existe, se ha cerrado sin respuesta: la "
                                              "remesa se ha dejado como estaba.");
        importar(plantilla, datos, QStringLiteral("MARZO"), {motivo + QStringLiteral("\r\n") + strImportacionDetenida()});
        QCOMPARE(preguntas, 1);
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Exclamation));
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Importación Secuencial"));
        QCOMPARE(guardados(), QStringLiteral("1|2|2|0"));
        QVERIFY(incidencias().contains(motivo + QStringLiteral("\n") + strImportacionDetenida()));
        QCOMPARE(contadores(), QStringLiteral("0 0 0 0 0 0 0 0"));
    }

    // "Sobreescribir" is answered while another program rewrites the data file where it is, its
    // size and modification time kept to the nanosecond: the run stops in one box that says the
    // file changed, and the batch keeps its order. A new batch read before it keeps its order
    // too, committed with their group, and the box counts it.
    void anAnswerGivenWhileTheDataFileChangedDoesNotOverwriteTheBatch_data()
    {
        QTest::addColumn<QByteArray>("existente"); // the file of the run that stores the batch asked about
        QTest::addColumn<QByteArray>("bytes");     // the file of the run that asks
        QTest::addColumn<QString>("antes");        // what was stored before the change
        QTest::addColumn<QString>("tablas");       // guardados() after the stop
        QTest::addColumn<QString>("beneficiarios");
        const QByteArray abril = "RABRIL\r\nD0000000123456PROVEEDOR UNO\r\n";
        QTest::newRow("the batch asked about first")
            << abril << abril << QStringLiteral("no se había guardado ningún documento") << QStringLiteral("1|1|1|0")
            << QStringLiteral("PROVEEDOR UNO");
        // The second batch of a run takes the number 1.
        QTest::newRow("a new batch and its order before it")
            << QByteArray("RABRIL1\r\nD0000000123456PROVEEDOR UNO\r\n") << "RMARZO\r\nD0000000011111PROVEEDOR TRES\r\n" + abril
            << QStringLiteral("se había guardado 1 documento") << QStringLiteral("2|2|2|0")
            << QStringLiteral("PROVEEDOR UNO\nPROVEEDOR TRES");
    }

    void anAnswerGivenWhileTheDataFileChangedDoesNotOverwriteTheBatch()
    {
        QFETCH(QByteArray, existente);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, antes);
        QFETCH(QString, tablas);
        QFETCH(QString, beneficiarios);
        setElectorRemesa(strElegirRemesaExistente);
        const auto restaurar = qScopeGuard([] { setElectorRemesa({}); });
        const QString plantilla = plantillaRemesaPago();
        const QString datos = m_home->write(QStringLiteral("rd.txt"), existente);
        importar(plantilla, datos, QStringLiteral("MARZO"));
        QCOMPARE(guardados(), QStringLiteral("1|1|1|0"));

        m_home->write(QStringLiteral("rd.txt"), bytes);
        cuandoSeMuestre<FrmElecRemImport>(this, [&datos, &bytes](FrmElecRemImport* dialogo) {
            reescribirFechado(datos, QByteArray(bytes).replace("UNO", "DOS"), 0);
            QTest::mouseClick(dialogo->findChild<QRadioButton*>(QStringLiteral("OptAccion_0")), Qt::LeftButton);
            QTest::mouseClick(dialogo->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
        });
        importar(plantilla, datos, QStringLiteral("MARZO"),
                 {QStringLiteral("El fichero de datos ") + datos + QStringLiteral(" ha cambiado mientras se importaba: ") + antes
                  + QStringLiteral(" antes del cambio, y no se ha guardado nada leído después.\r\n") + strImportacionDetenida()});
        QCOMPARE(guardados(), tablas);
        QCOMPARE(filas("SELECT b.Nombre FROM Ordenes o JOIN Beneficiarios b ON b.IdBeneficiario = o.IdBeneficiario "
                       "ORDER BY o.IdOrden"),
                 beneficiarios);
        QVERIFY(!incidencias().contains(QStringLiteral("Se ha sobreescrito")));
    }

    // A line of kind "Nula" (a template made by hand, or by an older designer) closes no record:
    // its fields go to the document open when it is read. A note after its order line is stored
    // with that order, as it always was.
    void aLineOfNoKindAfterItsOrderGivesItsFieldsToThatOrder()
    {
        const QString datos = m_home->write(QStringLiteral("nota.txt"), "RPAGOS MARZO\r\nD0000000123456PROVEEDOR UNO\r\n"
                                                                        "NFACTURA 1\r\nD0000000050000MUNOZ HERMANOS\r\n"
                                                                        "NFACTURA 2\r\n");
        importar(plantillaNota(), datos, QStringLiteral("MARZO"));
        QCOMPARE(filas("SELECT b.Nombre, printf('%.2f', o.Importe), o.Observaciones FROM Ordenes o "
                       "JOIN Beneficiarios b ON b.IdBeneficiario = o.IdBeneficiario ORDER BY o.IdOrden"),
                 QStringLiteral("PROVEEDOR UNO|123456.00|FACTURA 1\nMUNOZ HERMANOS|50000.00|FACTURA 2"));
        QVERIFY(incidencias().endsWith(QStringLiteral("Lectura de datos completada.\n")));
    }

    // The note of the last order of a batch comes before the next batch line: that line closes
    // the order in its own batch. A file may also give each note before its order line: the note
    // goes to that order, the next one. Each order is stored in the batch it was read with, with
    // its note, as the same file without notes stores them. A note whose order line does not come
    // before its batch closes stays in that batch, as an erroneous order of its own.
    void aNoteBeforeTheNextBatchLeavesItsOrderInItsOwnBatch_data()
    {
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<QString>("ordenes");
        QTest::addColumn<QString>("contadores");
        QTest::newRow("with notes") << QByteArray("RENERO\r\nD0000000000100PROVEEDOR UNO\r\nNFACTURA 1\r\n"
                                                  "RFEBRERO\r\nD0000000000200MUNOZ HERMANOS\r\nNFACTURA 2\r\n")
                                    << QStringLiteral("ENERO|PROVEEDOR UNO|100.00|FACTURA 1\nFEBRERO1|MUNOZ HERMANOS|200.00|FACTURA 2")
                                    << QStringLiteral("2 0 0 0 2 0 2 2");
        QTest::newRow("without notes") << QByteArray("RENERO\r\nD0000000000100PROVEEDOR UNO\r\n"
                                                     "RFEBRERO\r\nD0000000000200MUNOZ HERMANOS\r\n")
                                       << QStringLiteral("ENERO|PROVEEDOR UNO|100.00|\nFEBRERO1|MUNOZ HERMANOS|200.00|")
                                       << QStringLiteral("2 0 0 0 2 0 2 2");
        QTest::newRow("notes first") << QByteArray("RENERO\r\nNFACTURA 1\r\nD0000000000100PROVEEDOR UNO\r\n"
                                                   "RFEBRERO\r\nNFACTURA 2\r\nD0000000000200MUNOZ HERMANOS\r\n")
                                     << QStringLiteral("ENERO|PROVEEDOR UNO|100.00|FACTURA 1\nFEBRERO1|MUNOZ HERMANOS|200.00|FACTURA 2")
                                     << QStringLiteral("2 0 0 0 2 0 2 2");
        QTest::newRow("a note before the first of two orders")
            << QByteArray("RENERO\r\nNFACTURA 1\r\nD0000000000150PROVEEDOR UNO\r\nD0000000000200MUNOZ HERMANOS\r\n")
            << QStringLiteral("ENERO|PROVEEDOR UNO|150.00|FACTURA 1\nENERO|MUNOZ HERMANOS|200.00|")
            << QStringLiteral("1 0 0 0 2 0 2 2");
        QTest::newRow("a note no order follows")
            << QByteArray("RENERO\r\nD0000000000100PROVEEDOR UNO\r\nRFEBRERO\r\nNFACTURA 2\r\n")
            << QStringLiteral("ENERO|PROVEEDOR UNO|100.00|\nFEBRERO1||0.00|FACTURA 2")
            << QStringLiteral("2 0 0 0 1 1 2 2");
        QTest::newRow("a note the next batch line closes")
            << QByteArray("RENERO\r\nNFACTURA 1\r\nRFEBRERO\r\nD0000000000200MUNOZ HERMANOS\r\n")
            << QStringLiteral("ENERO||0.00|FACTURA 1\nFEBRERO1|MUNOZ HERMANOS|200.00|")
            << QStringLiteral("2 0 0 0 1 1 2 2");
    }

    void aNoteBeforeTheNextBatchLeavesItsOrderInItsOwnBatch()
    {
        QFETCH(QByteArray, datos);
        QFETCH(QString, ordenes);
        QFETCH(QString, contadores);
        importar(plantillaNota(), m_home->write(QStringLiteral("lotes.txt"), datos), QStringLiteral("MARZO"));
        QCOMPARE(filas("SELECT r.Descripcion, IFNULL(b.Nombre, ''), printf('%.2f', o.Importe), IFNULL(o.Observaciones, '') "
                       "FROM Ordenes o JOIN Remesas r ON r.IdRemesa = o.IdRemesa "
                       "LEFT JOIN Beneficiarios b ON b.IdBeneficiario = o.IdBeneficiario ORDER BY o.IdOrden"),
                 ordenes);
        QCOMPARE(this->contadores(), contadores);
        QVERIFY(incidencias().endsWith(QStringLiteral("Lectura de datos completada.\n")));
    }

    // A value that would change what a line of no kind gave a field, or that such a line gives a
    // batch already saved, stops the run before it is stored; so does a line of no kind that
    // gives every field of its orders, which would run them into one. It is no fault of the
    // program: one box tells it in its own words, with the warning icon, as a data file that
    // changed is told; the incidences say it too, and the run is not told complete.
    void aValueOfAnotherDocumentStopsTheRunInOneBox_data()
    {
        QTest::addColumn<bool>("notas");
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("almacenados");
        QTest::newRow("every order on a line of no kind")
            << false << QByteArray("RPAGOS MARZO\r\nD0000000012345PROVEEDOR UNO\r\nD0000000050000MUNOZ HERMANOS\r\n")
            << QStringLiteral("No se puede importar la línea 3 del fichero: la línea Pago de la plantilla (Nula) da valores a un "
                              "documento que ya tiene los de la línea 2 del fichero, y la plantilla no tiene ninguna línea de "
                              "documento que los separe: unos u otros serían de otro documento. Para separarlos, dé su tipo a la "
                              "línea Pago de la plantilla deshaciendo sus asociaciones y volviendo a hacerlas en el diseñador de "
                              "plantillas.")
            << QStringLiteral("0|0|0|0");
        QTest::newRow("a note naming another beneficiary before its order")
            << true << QByteArray("RPAGOS MARZO\r\nQPROVEEDOR OTRO\r\nD0000000123456PROVEEDOR UNO\r\n")
            << QStringLiteral("No se puede importar la línea 3 del fichero: su campo Proveedor ([5-Beneficiarios].Nombre), de la "
                              "línea Pago de la plantilla, da al documento el valor \"PROVEEDOR UNO\", distinto del que ya le dio el "
                              "campo Nombre ([5-Beneficiarios].Nombre) de la línea 2 del fichero (línea Quien de la plantilla, "
                              "Nula). Un campo al que da valor una línea Nula no cambia de valor: deje uno de los dos en blanco, o "
                              "dé su tipo a la línea Quien de la plantilla deshaciendo sus asociaciones y volviendo a hacerlas en "
                              "el diseñador de plantillas.")
            << QStringLiteral("0|0|0|0");
        QTest::newRow("an issue date after its batch was saved")
            << true << QByteArray("RPAGOS MARZO\r\nD0000000123456PROVEEDOR UNO\r\nF150326\r\nD0000000050000MUNOZ HERMANOS\r\n")
            << QStringLiteral("No se puede importar la línea 3 del fichero: su campo Emision ([7-Remesas].FEmision), de la línea "
                              "Fecha de la plantilla (Nula), da un valor a la remesa, pero la remesa ya se guardó al leer la línea "
                              "2 del fichero (línea Pago de la plantilla): el valor llevaría las órdenes que siguen a otra remesa. "
                              "Ponga el valor en una línea anterior a la línea 2, o dé su tipo a la línea Fecha de la plantilla "
                              "deshaciendo sus asociaciones y volviendo a hacerlas en el diseñador de plantillas.")
            // The batch was saved by the order line; the order it opened is dropped with the stop.
            << QStringLiteral("1|0|0|0");
    }

    void aValueOfAnotherDocumentStopsTheRunInOneBox()
    {
        QFETCH(bool, notas);
        QFETCH(QByteArray, datos);
        QFETCH(QString, texto);
        QFETCH(QString, almacenados);
        const QString plantilla = notas ? plantillaNota()
                                        : plantillaEscrita(QStringLiteral("nula"),
                                                           "[LINEAS]\r\nRemesa=R,1,1/Remesas<0>0(1\\\r\nPago=D,1,1/Nula<0>0(0\\\r\n"
                                                           "[CAMPOS]\r\n[Remesa]\r\nNombre=2,20,ALFANUMERICO,[7-Remesas].Descripcion\r\n"
                                                           "[Pago]\r\nImporte=2,13,NUMERICO,[3-Ordenes].Importe\r\n"
                                                           "Proveedor=15,20,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n",
                                                           false);
        const QString detenida = QStringLiteral("La importación se ha detenido: no se ha guardado ningún documento más.");
        importar(plantilla, m_home->write(QStringLiteral("nula.txt"), datos), QStringLiteral("MARZO"),
                 {texto + QStringLiteral("\r\n") + detenida});
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Importación Secuencial"));
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Exclamation));
        QVERIFY2(incidencias().contains(texto + QStringLiteral("\n") + detenida), qPrintable(incidencias()));
        QVERIFY(!incidencias().contains(QStringLiteral("Lectura de datos completada.")));
        QCOMPARE(guardados(), almacenados);
    }

    // The user's file saved in UTF-8 by another program: every accented letter takes two bytes.
    // The window asks before anything is stored; read as UTF-8, every field lands where the
    // template puts it; refused, nothing is stored and the run does not say it completed.
    void aUtf8FileIsAskedAboutBeforeAnythingIsStored_data()
    {
        QTest::addColumn<int>("respuesta");
        QTest::newRow("read as UTF-8") << int(Msg::Yes);
        QTest::newRow("refused") << int(Msg::No);
    }

    void aUtf8FileIsAskedAboutBeforeAnythingIsStored()
    {
        QFETCH(int, respuesta);
        const QString plantilla = disenar();
        if (QTest::currentTestFailed())
            return;
        const QString datos = m_home->write(QStringLiteral("utf8.txt"), muestra().join(QStringLiteral("\r\n")).toUtf8() + "\r\n");

        m_fixture->messages.clear();
        m_fixture->messages.queueAnswer(respuesta);
        importar(plantilla, datos, QStringLiteral("MARZO"), {}, false);

        QCOMPARE(m_fixture->messages.shown().size(), 1);
        const auto& pregunta = m_fixture->messages.last();
        QCOMPARE(pregunta.text, QStringLiteral("El fichero ") + datos
                                    + QStringLiteral(" está escrito en UTF-8: cada letra acentuada ocupa en él más de un "
                                                     "carácter, y los campos que la siguen no estarían en las posiciones de la "
                                                     "plantilla.\r\n¿Desea leerlo como UTF-8? Si responde No, no se importará nada."));
        QCOMPARE(pregunta.title, QStringLiteral("Importación Secuencial"));
        QCOMPARE(pregunta.buttons(), int(Msg::YesNo));
        QCOMPARE(pregunta.icon(), int(Msg::Question));
        if (respuesta == Msg::No) {
            QVERIFY(incidencias().contains(QStringLiteral("El fichero está escrito en UTF-8 y no se ha importado.")));
            QVERIFY(!incidencias().contains(QStringLiteral("Lectura de datos completada.")));
            QCOMPARE(guardados(), QStringLiteral("0|0|0|0"));
            return;
        }
        QVERIFY(incidencias().contains(QStringLiteral("El fichero está escrito en UTF-8 y se ha leído como tal.")));
        QVERIFY(incidencias().contains(QStringLiteral("Lectura de datos completada.")));
        QCOMPARE(contadores(), QStringLiteral("1 0 1 0 3 0 3 0"));
        QCOMPARE(filas("SELECT b.Nombre, b.CodPostal, b.Localidad, b.Pais, c.Cuenta FROM Ordenes o "
                       "JOIN Beneficiarios b ON b.IdBeneficiario = o.IdBeneficiario "
                       "JOIN Cuentas_Beneficiario c ON c.IdCuenta = o.IdCuenta AND c.IdBeneficiario = b.IdBeneficiario "
                       "ORDER BY o.IdOrden"),
                 QStringLiteral("PROVEEDOR UNO|28001|MADRID|ES|ES9121000418450200051332\n"
                                "MUNOZ HERMANOS|10115|BERLIN|DE|DE89370400440532013000\n"
                                "TALLERES SUR|41001|SEVILLA|ES|ES3521000418420300012345"));
    }

private:
    // --- The designer ----------------------------------------------------------------------------

    // Draws the template over the sample, sets its options and saves it as "pagos.sec" beside
    // the sample; its path. Without the batch line, the options have no special codes. A field
    // left out is not drawn; the save shows the warnings given, and no other box.
    QString disenar(bool conRemesa = true, const char* sinCampo = nullptr, const QStringList& avisos = {})
    {
        m_frm = std::make_unique<frmCrearPlantilla>();
        m_frm->show();
        m_fixture->files.queueAnswer(m_datos);
        clic("cmdAbrirFichero");
        [&] { QCOMPARE(celda(4, 74), QStringLiteral("E")); }();

        m_lineas.clear();
        const char* const lineas[][2] = {{"Remesa", "R"}, {"Ordenante", "C"}, {"Pago único", "D"}, {"Beneficiario", "B"}};
        for (int fila = conRemesa ? 1 : 2; fila <= 4; ++fila)
            nuevaLinea(fila, QString::fromUtf8(lineas[fila - 1][0]), QString::fromLatin1(lineas[fila - 1][1]));
        for (const Campo& c : kCampos) {
            if (m_lineas.contains(c.fila) && !(sinCampo && qstrcmp(c.descripcion, sinCampo) == 0))
                dibujarCampo(c);
            if (QTest::currentTestFailed())
                return {};
        }
        [&] {
            QCOMPARE(nodoCatalogo(QStringLiteral("Ordenes"), QStringLiteral("* IMPORTE : Importe"))->data(0, Qt::UserRole + 1).toInt(), 3);
            // Observaciones holds 72 characters: one association leaves room for another.
            QCOMPARE(nodoCatalogo(QStringLiteral("Ordenes"), QStringLiteral("Observaciones : Texto"))->data(0, Qt::UserRole + 1).toInt(), 5);
        }();
        // Every field opened again and closed with Cancel keeps its association.
        for (QTreeWidgetItem* linea : std::as_const(m_lineas)) {
            for (int i = 0; i < linea->childCount(); ++i) {
                QTreeWidgetItem* campo = linea->child(i);
                const QString clave = campo->data(0, Qt::UserRole).toString();
                clicNodo(m_frm->trwLineas(), campo);
                enDialogo([](QDialog& d) {
                    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
                });
                clic("cmdModificar");
                [&] {
                    QCOMPARE(m_fixture->messages.shown().size(), 0);
                    QCOMPARE(campo->data(0, Qt::UserRole).toString(), clave);
                }();
            }
        }

        opciones(conRemesa);
        const QString ruta = m_home->path(QStringLiteral("pagos.sec"));
        m_fixture->messages.clear();
        for (qsizetype i = 0; i < avisos.size(); ++i)
            m_fixture->messages.queueAnswer(Msg::Ok);
        m_fixture->files.queueAnswer(ruta);
        clic("cmdGuardarPlantilla");
        [&] {
            QStringList vistos;
            for (const auto& mensaje : m_fixture->messages.shown())
                vistos.append(mensaje.text);
            QCOMPARE(vistos, avisos);
            QVERIFY(!m_frm->blnPlantillaModificada());
        }();
        m_frm.reset();
        return ruta;
    }

    // The options as the user sets them: a blank separator with two decimals, the expense codes
    // B, S and O, and the special codes (all six or none).
    void opciones(bool especiales)
    {
        m_fixture->messages.clear();
        m_fixture->messages.queueAnswer(Msg::Yes);
        enDialogo([especiales](QDialog& d) {
            auto* separador = d.findChild<QComboBox*>(QStringLiteral("cmbGenSeparador"));
            separador->setCurrentIndex(separador->findText(QStringLiteral(" ")));
            const std::pair<const char*, const char*> valores[] = {
                {"txtGenNumDec", "2"}, {"txtGenGastosBenef", "B"}, {"txtGenGastosComp", "S"}, {"txtGenGastosOrd", "O"},
                {"txtEspTrans", "TRF"}, {"txtEspChe", "CHQ"}, {"txtEspCOTrans", "T"}, {"txtEspCOChe", "C"},
                {"txtEspIndEstMerc", "M"}, {"txtEspIndEstNoMerc", "N"}};
            for (const auto& [nombre, valor] : valores)
                if (especiales || !QByteArray(nombre).startsWith("txtEsp"))
                    teclear(d.findChild<QLineEdit*>(QString::fromLatin1(nombre)), QString::fromLatin1(valor));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        clic("cmdOpcionesPlantilla");
        QCOMPARE(m_fixture->messages.last().text, QStringLiteral("¿Desea establecer estas opciones para la plantilla actual?"));
        const QByteArray generales = "Separador Decimal =  \r\nNumero de decimales = 2\r\nGastos Beneficiario = B\r\n"
                                     "Gastos Compartidos = S\r\nGastos Ordenante = O\r\n";
        QCOMPARE(TempFolder::read(m_home->path(QStringLiteral("tmp.opc"))),
                 generales
                     + (especiales ? QByteArray("Especial Tipo Transferencia = TRF\r\nEspecial Tipo Cheque = CHQ\r\n"
                                                "Especial Concepto Orden Transferencia = T\r\nEspecial Concepto Orden Cheque = C\r\n"
                                                "Especial Indicador Mercancia = M\r\nEspecial Indicador No Mercancia = N\r\n")
                                   : QByteArray("Especial Tipo Transferencia = \r\nEspecial Tipo Cheque = \r\n"
                                                "Especial Concepto Orden Transferencia = \r\nEspecial Concepto Orden Cheque = \r\n"
                                                "Especial Indicador Mercancia = \r\nEspecial Indicador No Mercancia = \r\n")));
    }

    // A line keyed by the character in the first column of its sample row.
    void nuevaLinea(int fila, const QString& descripcion, const QString& valor)
    {
        clicCelda(1, fila);
        enDialogo([=](QDialog& d) {
            QCOMPARE(caja(d, "txtDesde")->text(), QStringLiteral("1"));
            QCOMPARE(caja(d, "txtTamaño")->text(), QStringLiteral("1"));
            teclear(caja(d, "txtDescripcion"), descripcion);
            teclear(caja(d, "txtValor"), valor);
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        const int antes = m_frm->trwLineas()->topLevelItemCount();
        clic("cmdNuevaLinea");
        QCOMPARE(m_frm->trwLineas()->topLevelItemCount(), antes + 1);
        m_lineas.insert(fila, m_frm->trwLineas()->topLevelItem(antes));
    }

    // The line node, then the field's characters in the sample, then the field dialog, which
    // starts from that selection; then the association with its catalogue field.
    void dibujarCampo(const Campo& c)
    {
        QTreeWidgetItem* linea = m_lineas.value(c.fila);
        clicNodo(m_frm->trwLineas(), linea);
        clicCelda(c.desde, c.fila);
        if (c.tamano > 1)
            clicCelda(c.desde + c.tamano - 1, c.fila, Qt::ShiftModifier);
        const QString descripcion = QString::fromUtf8(c.descripcion);
        const QString tipo = QString::fromLatin1(c.tipo);
        QString desde;
        QString tamano;
        enDialogo([&](QDialog& d) {
            desde = caja(d, "txtDesde")->text();
            tamano = caja(d, "txtTamaño")->text();
            teclear(caja(d, "txtDescripcion"), descripcion);
            auto* tipos = d.findChild<QComboBox*>(QStringLiteral("cmbTipo"));
            tipos->setCurrentIndex(tipos->findText(tipo));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        clic("cmdAltaCampo");
        QCOMPARE(desde, QString::number(c.desde));
        QCOMPARE(tamano, QString::number(c.tamano));
        QTreeWidgetItem* campo = linea->child(linea->childCount() - 1);
        QVERIFY(campo);
        QCOMPARE(campo->text(0), descripcion);

        QTreeWidgetItem* catalogo = nodoCatalogo(QString::fromLatin1(c.tabla), QString::fromUtf8(c.catalogo));
        QVERIFY2(catalogo, c.catalogo);
        clicNodo(m_frm->trwCampos(), catalogo);
        clicNodo(m_frm->trwLineas(), campo);
        QVERIFY2(boton("cmdAsociar")->isEnabled(), c.descripcion);
        clic("cmdAsociar");
        QVERIFY2(m_fixture->messages.shown().isEmpty(), qPrintable(m_fixture->messages.shown().isEmpty()
                                                                        ? QString()
                                                                        : m_fixture->messages.last().text));
        QCOMPARE(campo->data(0, Qt::UserRole + 1).toInt(), 3);
    }

    QPushButton* boton(const char* nombre) const { return disenador::boton(*m_frm, nombre); }
    void clic(const char* nombre) { disenador::clic(*m_frm, nombre); }
    static QLineEdit* caja(QDialog& d, const char* nombre) { return disenador::caja(d, nombre); }
    QString celda(int fila, int columna) const
    {
        return disenador::rejilla(*m_frm)->model()->index(fila - 1, columna - 1).data().toString();
    }
    void clicCelda(int columna, int fila, Qt::KeyboardModifiers modificadores = {})
    {
        disenador::clicCelda(*m_frm, columna, fila, modificadores);
    }
    static void clicNodo(QTreeWidget* arbol, QTreeWidgetItem* nodo) { disenador::clicNodo(arbol, nodo); }
    QTreeWidgetItem* nodoCatalogo(const QString& tabla, const QString& textoNodo) const
    {
        return disenador::nodoCatalogo(*m_frm, tabla, textoNodo);
    }
    void enDialogo(std::function<void(QDialog&)> accion) { disenador::enDialogo(this, std::move(accion)); }

    // --- The import window -------------------------------------------------------------------------

    // Runs the import window over the file; the boxes it shows are the ones given (answered OK),
    // unless the test answers and checks them itself.
    void importar(const QString& plantilla, const QString& datos, const QString& remesa, const QStringList& avisos = {},
                  bool comprobarAvisos = true)
    {
        m_ventana = std::make_unique<FakeVentanaPrincipal>();
        m_importar = std::make_unique<frmImportar>(m_ventana.get());
        m_importar->show();
        teclear(m_importar->findChild<QLineEdit*>(QStringLiteral("TxtFichero")), datos);
        teclear(m_importar->findChild<QLineEdit*>(QStringLiteral("txtPlantilla")), plantilla);
        teclear(m_importar->findChild<QLineEdit*>(QStringLiteral("txtRemesa")), remesa);
        if (comprobarAvisos) {
            m_fixture->messages.clear();
            for (qsizetype i = 0; i < avisos.size(); ++i)
                m_fixture->messages.queueAnswer(Msg::Ok);
        }
        QTest::mouseClick(m_importar->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        if (!comprobarAvisos)
            return;
        QStringList vistos;
        for (const auto& mensaje : m_fixture->messages.shown())
            vistos.append(mensaje.text);
        QCOMPARE(vistos, avisos);
    }

    QString incidencias() const
    {
        return m_importar->findChild<QPlainTextEdit*>(QStringLiteral("txtIncidencias"))->toPlainText();
    }

    // Batches, batch errors, payers, payer errors, beneficiaries, beneficiary errors, orders and
    // erroneous orders, as the window shows them.
    QString contadores() const
    {
        QStringList valores;
        for (const char* nombre : {"lblRemesasImp", "lblRemesasError", "LblOrdenanteImp", "LblOrdenanteError", "LblClientesImp",
                                   "LblClientesErroneos", "LblOrdenesImp", "LblOrdenesErroneas"})
            valores.append(m_importar->findChild<QLabel*>(QString::fromLatin1(nombre))->text());
        return valores.join(u' ');
    }

    // A template written by hand with its options (the usual ones, with or without product
    // codes) beside it; its path.
    QString plantillaEscrita(const QString& nombre, const QByteArray& lineas, bool codigos)
    {
        m_home->write(nombre + QStringLiteral(".opc"), opcionesHabituales(codigos));
        return m_home->write(nombre + QStringLiteral(".sec"), lineas);
    }

    // A batch line (R), an order line (D: amount and beneficiary) and notes of no kind (N:
    // remarks; Q: the beneficiary's name; F: the batch's issue date), with the options without
    // product codes; its path.
    QString plantillaNota()
    {
        return plantillaEscrita(QStringLiteral("nota"),
                                "[LINEAS]\r\nRemesa=R,1,1/Remesas<0>0(1\\\r\nPago=D,1,1/Linea<0>2(0\\\r\n"
                                "Nota=N,1,1/Nula<0>0(0\\\r\nQuien=Q,1,1/Nula<0>0(0\\\r\nFecha=F,1,1/Nula<0>0(0\\\r\n"
                                "[CAMPOS]\r\n[Remesa]\r\nNombre=2,20,ALFANUMERICO,[7-Remesas].Descripcion\r\n"
                                "[Pago]\r\nImporte=2,13,NUMERICO,[3-Ordenes].Importe\r\n"
                                "Proveedor=15,20,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n"
                                "[Nota]\r\nTexto=2,20,ALFANUMERICO,[3-Ordenes].Observaciones\r\n"
                                "[Quien]\r\nNombre=2,20,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n"
                                "[Fecha]\r\nEmision=2,6,FECHA_DDMMAA,[7-Remesas].FEmision\r\n",
                                false);
    }

    // How many batches, orders, beneficiaries and payers are stored: "0|0|0|0".
    // A batch line (its name from position 2), unless told otherwise, and an order line (amount
    // and beneficiary's name).
    QString plantillaRemesaPago(bool blnLineaRemesa = true)
    {
        const QByteArray remesa = "Remesa=R,1,1/Remesas<0>0(1\\\r\n";
        const QByteArray camposRemesa = "[Remesa]\r\nNombre=2,20,ALFANUMERICO,[7-Remesas].Descripcion\r\n";
        return plantillaEscrita(blnLineaRemesa ? QStringLiteral("rd") : QStringLiteral("d"),
                                "[LINEAS]\r\n" + (blnLineaRemesa ? remesa : QByteArray()) + "Pago=D,1,1/Linea<0>2(0\\\r\n"
                                    + "[CAMPOS]\r\n" + (blnLineaRemesa ? camposRemesa : QByteArray())
                                    + "[Pago]\r\nImporte=2,13,NUMERICO,[3-Ordenes].Importe\r\n"
                                      "Proveedor=15,20,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n",
                                false);
    }

    QString guardados() const
    {
        return filas("SELECT (SELECT COUNT(*) FROM Remesas), (SELECT COUNT(*) FROM Ordenes), "
                     "(SELECT COUNT(*) FROM Beneficiarios), (SELECT COUNT(*) FROM Ordenantes)");
    }

    // The rows of a query, fields joined by "|", rows by line ends.
    QString filas(const char* sql) const
    {
        QStringList lineas;
        for (platform::Recordset rs = m_fixture->database()->db().query(sql); !rs.eof(); rs.moveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.fieldCount(); ++i)
                campos.append(rs.field(i).toString());
            lineas.append(campos.join(u'|'));
        }
        return lineas.join(u'\n');
    }

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<TempFolder> m_home;
    std::unique_ptr<frmCrearPlantilla> m_frm;
    std::unique_ptr<FakeVentanaPrincipal> m_ventana;
    std::unique_ptr<frmImportar> m_importar;
    QString m_datos;
    // The template line drawn over each row of the sample.
    QHash<int, QTreeWidgetItem*> m_lineas;
};

QTEST_MAIN(TstDisenoAImportacion)
#include "tst_disenoaimportacion.moc"
