// The options dialog of a template: what it reads from and writes to the working copy, and what
// it refuses.

#include "seqimport/frmOpcImport.h"
#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// The order matters: the first four are the general boxes and the six from index 4 on are the
// special ones, which theChecksRefuseInOrder fills by position with kCajas[4 + i].
const char* const kCajas[] = {"txtGenNumDec",  "txtGenGastosBenef", "txtGenGastosComp", "txtGenGastosOrd",
                              "txtEspTrans",   "txtEspChe",         "txtEspCOTrans",    "txtEspCOChe",
                              "txtEspIndEstMerc", "txtEspIndEstNoMerc"};

} // namespace

// Qt Test runs init and cleanup around every test and every data row, so each starts from an empty
// folder and no window. A test puts tmp.opc in place if it needs one, calls abrir, fills the boxes
// and ends with aceptar, then compares the messages and the bytes on disk.
class TstFrmOpcImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>(WindowFixture::Database::None);
        m_home = std::make_unique<TempFolder>();
        // Must be set before abrir: it makes the form's working copy land in the temporary folder,
        // where tmp() looks for it.
        qputenv("QUELMAR_HOME", m_home->path().toUtf8());
    }

    void cleanup()
    {
        // Checked while the fixture still exists; then the window goes first, before the fixture
        // and the folder it was working with.
        VERIFY_NO_UNANSWERED_BOX(*m_fixture);
        m_frm.reset();
        m_fixture.reset();
        m_home.reset();
    }

    void withoutWorkingCopyTheBoxesAreEmptyAndTheSeparatorIsRequired()
    {
        abrir();
        QCOMPARE(m_frm->windowTitle(), QStringLiteral("Opciones de Plantilla"));
        QCOMPARE(separador()->currentText(), QString());
        for (const char* nombre : kCajas)
            QVERIFY2(caja(nombre)->text().isEmpty(), nombre);
        // Yes answers the question that aceptar expects as the first message, so the last message
        // is the refusal that follows it.
        aceptar(Msg::Yes);
        QCOMPARE(m_fixture->messages.last().text, QStringLiteral("Debe rellenar el campo Separador Decimal de la Remesa."));
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Opciones de Plantilla"));
        QVERIFY(m_frm->isVisible());
        QVERIFY(!QFile::exists(tmp()));
    }

    void theChecksRefuseInOrder_data()
    {
        // Column especiales is how many special boxes get filled, and an empty mensaje means the
        // options must be accepted. Each refused row breaks a single rule, so its message can only
        // come from that check.
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("decimales");
        QTest::addColumn<QString>("gastos");
        QTest::addColumn<int>("especiales");
        QTest::addColumn<QString>("mensaje");
        const QString decimales = QStringLiteral("Debe rellenar el campo Numero de Decimales de la Remesa.");
        QTest::newRow("blank separator, no decimals") << " " << "" << "1" << 0 << decimales;
        QTest::newRow("blank separator, decimals not a digit") << " " << "x" << "1" << 0 << decimales;
        // Decimals are left empty here too, but with "." as separator they are not asked for, so
        // the expenses are the first thing refused.
        QTest::newRow("an empty expense box") << "." << "" << "" << 0
                                              << QStringLiteral("Debe rellenar los valores para el campo Gastos.");
        // The special boxes go together: none or all six are accepted, five are not.
        QTest::newRow("five special boxes") << "," << "" << "1" << 5
                                            << QStringLiteral("Debe rellenar todos los valores de la seccion de Especiales.");
        // A single space counts as a filled expense box; only the empty text is refused.
        QTest::newRow("a blank expense, no special") << "." << "" << " " << 0 << QString();
        QTest::newRow("all six special") << " " << "2" << "1" << 6 << QString();
    }

    void theChecksRefuseInOrder()
    {
        QFETCH(QString, sep);
        QFETCH(QString, decimales);
        QFETCH(QString, gastos);
        QFETCH(int, especiales);
        QFETCH(QString, mensaje);
        abrir();
        // findText matches the whole text by default, so " " selects the blank separator item and
        // not an empty selection.
        separador()->setCurrentIndex(separador()->findText(sep));
        teclear(caja("txtGenNumDec"), decimales);
        teclear(caja("txtGenGastosBenef"), gastos);
        teclear(caja("txtGenGastosComp"), QStringLiteral("3"));
        teclear(caja("txtGenGastosOrd"), QStringLiteral("1"));
        // With 5, i runs from 0 to 4 and fills kCajas[4] to kCajas[8], leaving only
        // txtEspIndEstNoMerc empty.
        for (int i = 0; i < especiales; ++i)
            teclear(caja(kCajas[4 + i]), QString::number(i));
        aceptar(Msg::Yes);
        // Accepted rows end here: the window has closed and the file is written. The refused ones
        // must leave the window open and no file behind.
        if (mensaje.isEmpty()) {
            QVERIFY(!m_frm->isVisible());
            QVERIFY(QFile::exists(tmp()));
            return;
        }
        QCOMPARE(m_fixture->messages.last().text, mensaje);
        QVERIFY(m_frm->isVisible());
        QVERIFY(!QFile::exists(tmp()));
    }

    void theFileHasElevenLinesInOrderAndReadsBackInAnyOrder()
    {
        abrir();
        // The blank separator is the case that brings the decimals box and its label into view.
        separador()->setCurrentIndex(separador()->findText(QStringLiteral(" ")));
        QVERIFY(caja("txtGenNumDec")->isVisible());
        QVERIFY(m_frm->findChild<QLabel*>(QStringLiteral("lblNumDec"))->isVisible());
        teclear(caja("txtGenNumDec"), QStringLiteral("2"));
        teclear(caja("txtGenGastosBenef"), QStringLiteral("B"));
        teclear(caja("txtGenGastosComp"), QStringLiteral("C"));
        teclear(caja("txtGenGastosOrd"), QStringLiteral("O"));
        aceptar(Msg::Yes);
        // Compared byte by byte: the separator line has two spaces after the sign, one belonging
        // to " = " and one being the value itself. Empty special boxes still get their line, and
        // every line ends in CR LF.
        QCOMPARE(TempFolder::read(tmp()),
                 QByteArray("Separador Decimal =  \r\nNumero de decimales = 2\r\nGastos Beneficiario = B\r\n"
                            "Gastos Compartidos = C\r\nGastos Ordenante = O\r\nEspecial Tipo Transferencia = \r\n"
                            "Especial Tipo Cheque = \r\nEspecial Concepto Orden Transferencia = \r\n"
                            "Especial Concepto Orden Cheque = \r\nEspecial Indicador Mercancia = \r\n"
                            "Especial Indicador No Mercancia = \r\n"));
        // A new window has only the file to take its values from, so this proves the blank
        // separator survives the round trip.
        abrir();
        QCOMPARE(separador()->currentText(), QStringLiteral(" "));
        QVERIFY(caja("txtGenNumDec")->isVisible());
        QCOMPARE(caja("txtGenNumDec")->text(), QStringLiteral("2"));

        // Another order, LF ends; "." hides the decimals without clearing them, and they are written.
        m_home->write(QStringLiteral("tmp.opc"), "Gastos Ordenante = 1\nSeparador Decimal = .\nNumero de decimales = 4\n"
                                                 "Gastos Compartidos = 3\nGastos Beneficiario = 2\n");
        abrir();
        QCOMPARE(separador()->currentText(), QStringLiteral("."));
        QVERIFY(!caja("txtGenNumDec")->isVisible());
        QCOMPARE(caja("txtGenNumDec")->text(), QStringLiteral("4"));
        QCOMPARE(caja("txtGenGastosOrd")->text(), QStringLiteral("1"));
        QCOMPARE(caja("txtGenGastosBenef")->text(), QStringLiteral("2"));
        aceptar(Msg::Yes);
        QVERIFY(TempFolder::read(tmp()).contains("Numero de decimales = 4\r\n"));
    }

    void noOrCancelLeaveTheWorkingCopy()
    {
        m_home->write(QStringLiteral("tmp.opc"), "Separador Decimal = ,\r\n");
        abrir();
        teclear(caja("txtGenGastosBenef"), QStringLiteral("9"));
        // Answering No returns to the open window with the edit kept out of the file; Cancel then
        // closes it, and the typed "9" never reaches tmp.opc.
        aceptar(Msg::No);
        QVERIFY(m_frm->isVisible());
        QTest::mouseClick(m_frm->findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
        QVERIFY(!m_frm->isVisible());
        QCOMPARE(TempFolder::read(tmp()), QByteArray("Separador Decimal = ,\r\n"));
    }

    // An installation made but never started has no folder yet for the working copy: accepting
    // makes it. Where it cannot be made, the message names the folder and the file.
    void theWorkingCopyMakesItsFolderOrNamesIt()
    {
        const QString nueva = m_home->path(QStringLiteral("instalacion/nueva"));
        qputenv("QUELMAR_HOME", nueva.toUtf8());
        abrir();
        rellenarGenerales();
        aceptar(Msg::Yes);
        // One message means only the question was shown: the folder is made without telling the
        // user.
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QVERIFY(!m_frm->isVisible());
        QVERIFY(TempFolder::read(nueva + QStringLiteral("/tmp.opc")).startsWith("Separador Decimal = ,\r\n"));

        // An ordinary file takes the place of the parent folder, so no folder can be created
        // beneath it.
        m_home->write(QStringLiteral("fichero"), "no es una carpeta\r\n");
        const QString imposible = m_home->path(QStringLiteral("fichero/instalacion"));
        qputenv("QUELMAR_HOME", imposible.toUtf8());
        abrir();
        rellenarGenerales();
        aceptar(Msg::Yes);
        // The question and then the refusal; the window stays open so that the options typed are
        // not lost.
        QCOMPARE(m_fixture->messages.shown().size(), 2);
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("No se puede crear la carpeta ") + imposible + QStringLiteral(" para el fichero tmp.opc"));
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Opciones de Plantilla"));
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Information));
        QVERIFY(m_frm->isVisible());
    }

    void keysAndValuesOfALine()
    {
        // The line is split at its last "=", dropping that sign and one character on each side. In
        // "Gastos = a=bc" the last sign is at position 10, so the key is the first 9 characters,
        // "Gastos = ", and the value starts at position 12, "c". That is why a value of one space
        // survives, and a line with no sign gives an empty key.
        QCOMPARE(frmOpcImport::getCampo(QStringLiteral("Gastos Ordenante = 1")), QStringLiteral("Gastos Ordenante"));
        QCOMPARE(frmOpcImport::getValor(QStringLiteral("Gastos Ordenante = 1")), QStringLiteral("1"));
        QCOMPARE(frmOpcImport::getValor(QStringLiteral("Separador Decimal =  ")), QStringLiteral(" "));
        QCOMPARE(frmOpcImport::getValor(QStringLiteral("Separador Decimal = ")), QString());
        QCOMPARE(frmOpcImport::getValor(QStringLiteral("Gastos = a=bc")), QStringLiteral("c"));
        QCOMPARE(frmOpcImport::getCampo(QStringLiteral("Gastos = a=bc")), QStringLiteral("Gastos = "));
        QCOMPARE(frmOpcImport::getCampo(QStringLiteral("   ")), QString());
    }

private:
    QString tmp() const { return m_home->path(QStringLiteral("tmp.opc")); }
    // Looks in the current window, so abrir must come first, and a pointer kept from before
    // another abrir is dangling.
    QComboBox* separador() const { return m_frm->findChild<QComboBox*>(QStringLiteral("cmbGenSeparador")); }
    QLineEdit* caja(const char* nombre) const { return m_frm->findChild<QLineEdit*>(QString::fromLatin1(nombre)); }

    void abrir()
    {
        // The new window is built before the assignment destroys the previous one, so for a moment
        // both exist.
        m_frm = std::make_unique<frmOpcImport>();
        m_frm->show();
    }

    // The separator "," and the three expense codes: what accepting needs.
    void rellenarGenerales()
    {
        // With "," the decimals may stay empty, so this is enough to be accepted.
        separador()->setCurrentIndex(separador()->findText(QStringLiteral(",")));
        teclear(caja("txtGenGastosBenef"), QStringLiteral("2"));
        teclear(caja("txtGenGastosComp"), QStringLiteral("3"));
        teclear(caja("txtGenGastosOrd"), QStringLiteral("1"));
    }

    void aceptar(int respuesta)
    {
        // Forgets earlier messages, so that first() is this question and the size counts this
        // attempt alone.
        m_fixture->messages.clear();
        // Queued before the click, because the question is asked and answered while the click is
        // being handled.
        m_fixture->messages.queueAnswer(respuesta);
        QTest::mouseClick(m_frm->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        // A failed comparison returns from this helper only; the calling test is marked as failed
        // but goes on.
        QCOMPARE(m_fixture->messages.shown().first().text,
                 QStringLiteral("¿Desea establecer estas opciones para la plantilla actual?"));
        QCOMPARE(m_fixture->messages.shown().first().title, QStringLiteral("Opciones de Plantilla"));
    }

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<TempFolder> m_home;
    std::unique_ptr<frmOpcImport> m_frm;
};

// Provides main and runs the slots. The class declares Q_OBJECT in a .cpp, so its moc output has
// to be included below for the program to link.
QTEST_MAIN(TstFrmOpcImport)
#include "tst_frmopcimport.moc"
