// The order editor as the user fills it in: opening, closing with the unsaved-changes question,
// the account part laid out by the account's country, the IBAN preview, the amount and the
// balance-of-payments data, the key filters, the beneficiary chooser, the lookups, the web pages
// and the two products.

#include "VentanaOrdenes.h"

#include "support/GestosRejilla.h"

#include "core/StringTable.h"

#include <QTimer>

#include <functional>

namespace {

// Filters the given object names down to the controls now showing and keeps the order of the
// input, so the caller can compare the result with a literal list. QWidget::isVisible() is also
// false while any parent is hidden, so the window has to be open before this is called.
QStringList visibles(const VentanaOrdenes& v, const QStringList& nombres)
{
    QStringList resultado;
    for (const QString& nombre : nombres)
        if (v.control<QWidget>(nombre.toLatin1().constData())->isVisible())
            resultado << nombre;
    return resultado;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and once
// per row where a slot of the same name ending in _data supplies rows. Every test therefore starts
// with its own VentanaOrdenes and opens the window itself through abrir(), after preparing
// whatever rows or globals the opening must find.
class TstFrmMantenimientoOrdenes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and every data row. The country and currency rows go in here, before
    // a test opens the window: the last test shows that the openers refuse to work while the
    // country table is empty, and the threshold tests need the currencies.
    void init()
    {
        v = std::make_unique<VentanaOrdenes>();
        VentanaOrdenes::paises();
        VentanaOrdenes::divisas();
    }

    // Ends a test by checking its message traffic: no message may be left without an answer, and
    // no queued answer may be left unused. The second check catches a test that expected a message
    // which never came.
    void cleanup()
    {
        // Both results are copied before the reset because they live in the object being
        // destroyed. The checks come after it because QVERIFY2 and QCOMPARE return from the
        // function on failure, which would otherwise keep the window alive into the next test.
        const bool blnSinPreguntas = !v->mensajes().hasUnanswered();
        const int intPendientes = v->mensajes().pendingAnswers();
        v.reset();
        QVERIFY2(blnSinPreguntas, "a message was left without an answer");
        QCOMPARE(intPendientes, 0);
    }

    // ---- Opening and closing

    void aNewOrderOpensWithTheDefaults()
    {
        QVERIFY(v->abrir());
        v->foto(QStringLiteral("orden_nueva"));
        QCOMPARE(v->frm->windowTitle(), QStringLiteral("Documento de Pago"));
        QCOMPARE(v->lbl("lblCodOrden")->text(), QStringLiteral("0"));
        QCOMPARE(v->lbl("lblRemesa")->text(), QString::number(v->idRemesa));
        QCOMPARE(v->lbl("lblTipoCuenta")->text(), QStringLiteral("NOUE"));
        QVERIFY(v->opt("optComxOrdeBene")->isChecked());
        QVERIFY(v->opt("optNoMercancias")->isChecked());
        QCOMPARE(v->divisa()->currentText(), QString());
        // The currency list is filled although its edit text is empty, so a new order starts with
        // no currency chosen. The items are gathered into a list so that one comparison covers
        // their number, names and order.
        QStringList items;
        for (int i = 0; i < v->divisa()->count(); ++i)
            items << v->divisa()->itemText(i);
        QCOMPARE(items, (QStringList{"DOLAR USA", "LIBRA"}));
        // The accept button starts disabled. Other tests show that typing in a box enables it, so
        // this line also proves that filling in the defaults does not count as a change by the
        // user.
        QVERIFY(!v->cmd("CmdxAceptar")->isEnabled());
        QCOMPARE(v->lbl("lblEntidad")->text(), QStringLiteral("IBAN"));
        QVERIFY(v->txt("txtDescCuenta")->isVisible());
        QVERIFY(!v->lbl("lblIBAN")->isVisible());
        QCOMPARE(v->lbl("lblEmailBeneficiario")->text(), QStringLiteral("E-mail (máximo 72 caracteres)"));
        QCOMPARE(v->control<QGroupBox>("fraBeneficiario")->title(), QStringLiteral("Datos del Beneficiario"));
        QCOMPARE(v->control<QGroupBox>("fraOrden")->title(), QStringLiteral("Datos del Documento"));
        QCOMPARE(v->cmd("CmdxAceptar")->text(), QStringLiteral("&Aceptar"));
        QVERIFY(!v->seleccionVisible());
        QVERIFY(v->mensajes().shown().isEmpty());

        // Nothing was typed, so the window must close without the unsaved-changes question. No
        // answer is queued, and the list of shown messages has to stay empty.
        v->frm->close();
        QVERIFY(!v->frm->isVisible());
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    // One row per box, with the box's name also serving as the row's tag. newRow() takes a plain
    // character pointer while the column is a QString, which is why the array holds const char*
    // and the name is converted for the data.
    void boxesHaveTheirMaximumLengths_data()
    {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<int>("largo");
        const std::pair<const char*, int> filas[] = {
            {"txtCodBen", 12}, {"txtNombre", 36}, {"txtPlaza", 72}, {"txtCP", 5}, {"txtLocalidad", 31}, {"txtEmail", 72},
            {"txtCodPaisBenef", 2}, {"txtCodPais", 2}, {"txtEntidad", 4}, {"txtOficina", 4}, {"txtDC", 2}, {"txtCuenta", 10},
            {"txtDescCuenta", 34}, {"txtDirSwift", 11}, {"txtImporte", 18}, {"txtCodEstadistico", 8}, {"txtPaisIE", 2}};
        for (const auto& [caja, largo] : filas)
            QTest::newRow(caja) << QString::fromLatin1(caja) << largo;
    }
    void boxesHaveTheirMaximumLengths()
    {
        QFETCH(QString, caja);
        QFETCH(int, largo);
        QVERIFY(v->abrir());
        QCOMPARE(v->txt(caja.toLatin1().constData())->maxLength(), largo);
    }

    // A line break uses up one character of the limit. Forty letters and the break make 41, so
    // only 31 of the next forty fit into 72 and the last nine keys are refused. The second box has
    // its own limit of 70, which also cuts text set by code and not typed.
    void multiLineBoxesCountLineBreaks()
    {
        QVERIFY(v->abrir());
        QPlainTextEdit* observaciones = v->memo("txtObservaciones");
        observaciones->setFocus();
        QTest::keyClicks(observaciones, QString(40, u'a'));
        QTest::keyClick(observaciones, Qt::Key_Return);
        QTest::keyClicks(observaciones, QString(40, u'b'));
        QCOMPARE(observaciones->toPlainText().size(), 72);
        QCOMPARE(observaciones->toPlainText(), QString(40, u'a') + u'\n' + QString(31, u'b'));
        v->memo("txtConceptoIE")->setPlainText(QString(100, u'c'));
        QCOMPARE(v->memo("txtConceptoIE")->toPlainText().size(), 70);
    }

    void theWindowShrinksOnceNotAgainOnTabClicks()
    {
        // A second form that is never opened supplies the height before any shrinking. Comparing
        // with it, and not with a fixed number, lets the form's design change without touching
        // this test.
        FrmMantenimientoOrdenes diseno;
        const int intAltoDiseno = diseno.height();
        QVERIFY(v->abrir());
        const int intAlto = v->frm->height();
        // The division is between integers, so the window loses 33 pixels. The tab clicks that
        // follow must leave this height alone: taking the 33 off at each click would make the
        // window smaller every time the user changed product.
        QCOMPARE(intAlto, intAltoDiseno - 500 / 15);
        v->pestana(1);
        v->pestana(0);
        v->pestana(1);
        QCOMPARE(v->frm->height(), intAlto);
    }

    void closingWithChangesAsks()
    {
        QVERIFY(v->abrir());
        v->escribe("txtNombre", QStringLiteral("ANA"));
        // The global is set by hand so that both answers can be told apart: after No it must still
        // hold this value, and after Yes it must be empty. The typed name is what makes the order
        // count as changed.
        gstrCodigoEstadistico = QStringLiteral("12.34.56");
        // The answer is queued before the key is sent, because the question appears while the key
        // is being handled and has to find its answer ready. The same order holds wherever a test
        // expects a message.
        v->mensajes().queueAnswer(Msg::No);
        v->tecla(Qt::Key_Escape);
        QCOMPARE(v->ultimo().text, QStringLiteral("Los datos han cambiado. ¿Desea salir sin grabar?"));
        QCOMPARE(v->ultimo().title, QStringLiteral("Quelmar"));
        QCOMPARE(Msg::iconOf(v->ultimo().style), static_cast<int>(Msg::Question));
        QCOMPARE(v->ultimo().buttons(), static_cast<int>(Msg::YesNo));
        QVERIFY(v->frm->isVisible());
        QCOMPARE(v->texto("txtNombre"), QStringLiteral("ANA"));
        QCOMPARE(gstrCodigoEstadistico, QStringLiteral("12.34.56"));

        // The second round leaves by the cancel button where the first used Escape, so both ways
        // out are shown to ask the same question. Only the confirmed exit empties the two globals.
        v->mensajes().queueAnswer(Msg::Yes);
        v->pulsa("cmdxCancelar");
        QVERIFY(!v->frm->isVisible());
        QCOMPARE(gstrCodigoEstadistico, QString());
        QCOMPARE(gstrIndicadorEstado, QString());
    }

    void theInactivityCloseDownDoesNotAsk()
    {
        QVERIFY(v->abrir());
        v->escribe("txtNombre", QStringLiteral("ANA"));
        // With this value the close must skip the question although a name has been typed. No
        // answer is queued, so the test would notice a question through the list of shown
        // messages.
        glngMinutosInactivo = -1;
        v->frm->close();
        QVERIFY(!v->frm->isVisible());
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    // ---- Account layouts

    void typingTheCountryLaysTheAccountOut()
    {
        QVERIFY(v->abrir());
        v->escribe("txtCodPais", QStringLiteral("e"));
        QCOMPARE(v->texto("txtCodPais"), QStringLiteral("E"));
        QCOMPARE(v->lbl("lblTipoCuenta")->text(), QStringLiteral("NOUE"));
        QCOMPARE(v->lbl("lblEntidad")->text(), QStringLiteral("IBAN"));
        v->escribe("txtCodPais", QStringLiteral("s"));
        QCOMPARE(v->lbl("lblTipoCuenta")->text(), QStringLiteral("NACIONAL"));
        QCOMPARE(v->lbl("lblDescPaisBeneficiario")->text(), QStringLiteral("ESPAÑA"));
        QCOMPARE(v->lbl("lblEntidad")->text(), QStringLiteral("Entidad"));
        // Eleven names go in and nine come back: the national layout hides the free account box
        // txtDescCuenta, and the office's lookup button cmdSelOficina stays hidden even though the
        // office box itself shows.
        QCOMPARE(visibles(*v, {"txtEntidad", "txtOficina", "txtDC", "txtCuenta", "cmdSelEntidad", "cmdSelOficina", "txtDescCuenta",
                               "lblIBAN", "lblOficina", "lblDC", "lblNumCuenta"}),
                 (QStringList{"txtEntidad", "txtOficina", "txtDC", "txtCuenta", "cmdSelEntidad", "lblIBAN", "lblOficina", "lblDC",
                              "lblNumCuenta"}));
        QVERIFY(v->cmd("CmdxAceptar")->isEnabled());
        v->escribe("txtEntidad", QStringLiteral("1234"));
        // Deleting the S leaves an incomplete code. The national layout and the typed entity must
        // both stay, otherwise correcting one letter of the country would cost the user the whole
        // account.
        v->txt("txtCodPais")->setFocus();
        QTest::keyClick(v->txt("txtCodPais"), Qt::Key_End);
        QTest::keyClick(v->txt("txtCodPais"), Qt::Key_Backspace);
        QCOMPARE(v->texto("txtCodPais"), QStringLiteral("E"));
        QCOMPARE(v->lbl("lblTipoCuenta")->text(), QStringLiteral("NACIONAL"));
        QCOMPARE(v->texto("txtEntidad"), QStringLiteral("1234"));

        // With the code empty the layout falls back to NOUE and the account boxes are cleared. The
        // caption is now \"Cuenta\", not the \"IBAN\" that a newly opened order shows under the
        // same account type.
        QTest::keyClick(v->txt("txtCodPais"), Qt::Key_Backspace);
        QCOMPARE(v->lbl("lblTipoCuenta")->text(), QStringLiteral("NOUE"));
        QCOMPARE(v->lbl("lblEntidad")->text(), QStringLiteral("Cuenta"));
        QCOMPARE(v->texto("txtEntidad"), QString());
    }

    // Moving from a complete Spanish account to another EU country empties the four parts and the
    // SWIFT code, which belonged to the Spanish bank, and puts the new country's letters into the
    // free account box as the beginning of its IBAN.
    void aEuropeanCountryAfterASpanishAccountStartsTheIban()
    {
        QVERIFY(v->abrir());
        v->escribe("txtCodPais", QStringLiteral("ES"));
        v->escribe("txtEntidad", QStringLiteral("1234"));
        v->escribe("txtOficina", QStringLiteral("5678"));
        v->escribe("txtDC", QStringLiteral("01"));
        v->escribe("txtCuenta", QStringLiteral("0123456789"));
        v->escribe("txtDirSwift", QStringLiteral("ABCDESMM"));
        QGroupBox* marco = v->control<QGroupBox>("fraBancoBeneficiario");
        // Qt recomputes layouts through posted LayoutRequest events, so the frame's height is out
        // of date until they are delivered. A null receiver delivers them for every object. It is
        // done before each of the two measurements, or the comparison could use a height from the
        // previous layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int intAltoNacional = marco->height();
        v->sobreescribe("txtCodPais", QStringLiteral("FR"));
        for (const char* caja : {"txtEntidad", "txtOficina", "txtDC", "txtCuenta", "txtDirSwift"})
            QVERIFY2(v->texto(caja).isEmpty(), caja);
        QCOMPARE(v->texto("txtDescCuenta"), QStringLiteral("FR"));
        QCOMPARE(v->lbl("lblEntidad")->text(), QStringLiteral("IBAN"));
        QCOMPARE(v->lbl("lblTipoCuenta")->text(), QStringLiteral("UE"));
        QVERIFY(!v->lbl("lblIBAN")->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(marco->height() < intAltoNacional);
    }

    // Both rows start from a US order holding a German IBAN. Changing to DE keeps it, since it
    // begins with the new code. Changing to FR leaves the box empty and does not start it with FR,
    // unlike the change from a Spanish account in the test above.
    void aFreeAccountSurvivesOnlyWhenItBeginsWithTheCountry_data()
    {
        QTest::addColumn<QString>("pais");
        QTest::addColumn<QString>("cuenta");
        QTest::newRow("same country keeps it") << QStringLiteral("DE") << QStringLiteral("DE89370400440532013000");
        QTest::newRow("another country empties it") << QStringLiteral("FR") << QString();
    }
    void aFreeAccountSurvivesOnlyWhenItBeginsWithTheCountry()
    {
        QFETCH(QString, pais);
        QFETCH(QString, cuenta);
        QVERIFY(v->abrir());
        v->escribe("txtCodPais", QStringLiteral("US"));
        v->escribe("txtDescCuenta", QStringLiteral("DE89370400440532013000"));
        v->sobreescribe("txtCodPais", pais);
        QCOMPARE(v->texto("txtDescCuenta"), cuenta);
        QCOMPARE(v->lbl("lblTipoCuenta")->text(), QStringLiteral("UE"));
    }

    // Coming from a country outside the EU, the change to Spain only switches the layout. The free
    // account and the SWIFT code keep their text, even though the national layout no longer shows
    // the account box.
    void fromOutsideTheUnionToSpainEmptiesNothing()
    {
        QVERIFY(v->abrir());
        v->escribe("txtCodPais", QStringLiteral("US"));
        v->escribe("txtDescCuenta", QStringLiteral("123ABC"));
        v->escribe("txtDirSwift", QStringLiteral("BOFAUS3N"));
        v->reescribe("txtCodPais", QStringLiteral("ES"));
        QCOMPARE(v->lbl("lblTipoCuenta")->text(), QStringLiteral("NACIONAL"));
        QCOMPARE(v->texto("txtDescCuenta"), QStringLiteral("123ABC"));
        QCOMPARE(v->texto("txtDirSwift"), QStringLiteral("BOFAUS3N"));
    }

    // In the complete row the account 12345678010123456789, followed by ES as 1428 and by 00,
    // leaves 40 when divided by 97, and 98 - 40 gives the check digits 58. With nine digits in the
    // last part no prefix is shown, but the groups still follow the typing and the last one is
    // just 678.
    void theIbanPreviewFollowsTheFourParts_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("prefijo");
        QTest::addColumn<QStringList>("grupos");
        QTest::newRow("complete") << QStringLiteral("0123456789") << QStringLiteral("ES58")
                                  << QStringList{"1234", "5678", "0101", "2345", "6789"};
        QTest::newRow("nine digits") << QStringLiteral("012345678") << QString()
                                     << QStringList{"1234", "5678", "0101", "2345", "678"};
    }
    void theIbanPreviewFollowsTheFourParts()
    {
        QFETCH(QString, numero);
        QFETCH(QString, prefijo);
        QFETCH(QStringList, grupos);
        QVERIFY(v->abrir());
        v->escribe("txtCodPais", QStringLiteral("ES"));
        v->escribe("txtEntidad", QStringLiteral("1234"));
        v->escribe("txtOficina", QStringLiteral("5678"));
        v->escribe("txtDC", QStringLiteral("01"));
        v->escribe("txtCuenta", numero);
        QCOMPARE(v->lbl("lblIBAN")->text(), prefijo);
        QStringList vistos;
        // The third label joins two boxes: the check digits 01 and the first two digits of the
        // number give 0101. The temporary byte array behind constData() lives until the end of the
        // full expression, so the pointer is valid for the whole lookup.
        for (int i = 1; i <= 5; ++i)
            vistos << v->lbl(QStringLiteral("lblDatosIBAN%1").arg(i).toLatin1().constData())->text();
        QCOMPARE(vistos, grupos);
        v->foto(QStringLiteral("cuenta_nacional"));
    }

    // The prefix is computed when one of the four account parts changes, not when the country
    // does. The boxes are filled with setText(), so each part arrives as a single change and no
    // key filter takes part.
    void changingOnlyTheCountryRecomputesNothing()
    {
        QVERIFY(v->abrir());
        v->escribe("txtCodPais", QStringLiteral("ES"));
        v->txt("txtEntidad")->setText(QStringLiteral("1234"));
        v->txt("txtOficina")->setText(QStringLiteral("5678"));
        v->txt("txtDC")->setText(QStringLiteral("01"));
        v->txt("txtCuenta")->setText(QStringLiteral("0123456789"));
        QCOMPARE(v->lbl("lblIBAN")->text(), QStringLiteral("ES58"));
        // A code of kind 0 keeps the layout and the prefix.
        v->txt("txtCodPais")->setText(QStringLiteral("ZZ"));
        QCOMPARE(v->lbl("lblIBAN")->text(), QStringLiteral("ES58"));
        QCOMPARE(v->lbl("lblTipoCuenta")->text(), QStringLiteral("NACIONAL"));
    }

    // The refusal comes while the entity is being typed, not when the order is accepted, so the
    // answer must be queued before escribe(). After the message the box is empty, and the refused
    // number cannot remain in the order.
    void theBanksOwnEntityIsRefused()
    {
        QVERIFY(v->abrir());
        v->escribe("txtCodPais", QStringLiteral("ES"));
        v->mensajes().queueAnswer(Msg::Ok);
        v->escribe("txtEntidad", QStringLiteral("9912"));
        QCOMPARE(v->ultimo().text, QStringLiteral("No está permitido definir pagos para cuentas Halvern."));
        QCOMPARE(v->ultimo().title, QStringLiteral("Documento de Pago"));
        QCOMPARE(Msg::iconOf(v->ultimo().style), static_cast<int>(Msg::Information));
        QCOMPARE(v->texto("txtEntidad"), QString());
    }

    // ---- Amount, threshold and balance-of-payments data

    void theThresholdDecidesTheBalanceOfPaymentsData_data()
    {
        QTest::addColumn<QString>("importe");
        QTest::addColumn<bool>("requeridos");
        QTest::newRow("equal to the minimum") << QStringLiteral("100.000,00") << true;
        QTest::newRow("one cent below") << QStringLiteral("99.999,98") << false;
        QTest::newRow("above") << QStringLiteral("250000") << true;
        QTest::newRow("not a number") << QStringLiteral("abc") << false;
    }
    void theThresholdDecidesTheBalanceOfPaymentsData()
    {
        QFETCH(QString, importe);
        QFETCH(bool, requeridos);
        QVERIFY(v->abrir());
        v->divisa()->setEditText(QStringLiteral("DOLAR USA"));
        v->txt("txtImporte")->setText(importe);
        // All seven controls must switch together. When they are enabled, optNoMercancias is
        // chosen by default; when they are disabled, neither option may stay checked. The accept
        // button is enabled in both cases, because it depends on there being a change and not on
        // the threshold.
        for (const char* nombre : {"optMercancias", "optNoMercancias", "cmdCodEstad", "txtCodEstadistico", "txtConceptoIE", "cmdPais", "txtPaisIE"})
            QVERIFY2(v->control<QWidget>(nombre)->isEnabled() == requeridos, nombre);
        QCOMPARE(v->opt("optNoMercancias")->isChecked(), requeridos);
        QVERIFY(!v->opt("optMercancias")->isChecked());
        QVERIFY(v->cmd("CmdxAceptar")->isEnabled());
    }

    // Dropping under the threshold empties the boxes but must not lose what was typed: 200000
    // opens them, 10 empties them, and 300000 brings back the option, the code, the country and
    // the text. A user who mistypes the amount would otherwise have to enter the data again.
    void theDataComeBackWhenTheAmountRisesAgain()
    {
        QVERIFY(v->abrir());
        v->divisa()->setEditText(QStringLiteral("DOLAR USA"));
        v->escribe("txtImporte", QStringLiteral("200000"));
        v->opt("optMercancias")->click();
        v->escribe("txtCodEstadistico", QStringLiteral("123456"));
        v->escribe("txtPaisIE", QStringLiteral("fr"));
        v->escribe("txtConceptoIE", QStringLiteral("MAQUINAS"));
        // Leaving the box is what formats the code and completes the data. Until then the box
        // holds the plain digits 123456, and the comparisons below expect the form with points.
        v->sal();
        QCOMPARE(v->texto("txtCodEstadistico"), QStringLiteral("12.34.56"));
        QCOMPARE(gstrCodigoEstadistico, QStringLiteral("12.34.56"));
        QCOMPARE(gstrPaisMercancia, QStringLiteral("FR"));
        QCOMPARE(v->lbl("lblDescPaisIE")->text(), QStringLiteral("FRANCIA"));

        v->reescribe("txtImporte", QStringLiteral("10"));
        QCOMPARE(v->texto("txtCodEstadistico"), QString());
        QCOMPARE(v->texto("txtPaisIE"), QString());
        QCOMPARE(v->memo("txtConceptoIE")->toPlainText(), QString());
        // Both options end up unchecked, a state that clicking cannot produce within an exclusive
        // pair. It keeps a small order from carrying a choice that does not apply to it.
        QVERIFY(!v->opt("optMercancias")->isChecked() && !v->opt("optNoMercancias")->isChecked());

        v->reescribe("txtImporte", QStringLiteral("300000"));
        QVERIFY(v->opt("optMercancias")->isChecked());
        QCOMPARE(v->texto("txtCodEstadistico"), QStringLiteral("12.34.56"));
        QCOMPARE(v->texto("txtPaisIE"), QStringLiteral("FR"));
        QCOMPARE(v->memo("txtConceptoIE")->toPlainText(), QStringLiteral("MAQUINAS"));

        // A dearer currency decides again.
        v->reescribe("txtImporte", QStringLiteral("90000"));
        QVERIFY(!v->txt("txtPaisIE")->isEnabled());
        // The amount stays at 90000 and only the currency changes, so the decision has to be taken
        // again on a currency change as well. The earlier data must come back by this route too.
        v->divisa()->setEditText(QStringLiteral("LIBRA"));
        QVERIFY(v->txt("txtPaisIE")->isEnabled());
        QCOMPARE(v->texto("txtPaisIE"), QStringLiteral("FR"));
    }

    // The setting uses a point for decimals while the amount box uses a comma. At one half per
    // dollar, 100000,98 gives 50000.49 and stays below, and 100001,00 gives exactly 50000.50. If
    // the point were taken for a thousands mark, the minimum would be 5000050 and the second
    // amount would not reach it.
    void theThresholdIsReadWithAPointWhateverTheLocale()
    {
        gstrValorMinimoIndicador = QStringLiteral("50000.50");
        QVERIFY(v->abrir());
        v->divisa()->setEditText(QStringLiteral("DOLAR USA"));
        v->txt("txtImporte")->setText(QStringLiteral("100000,98"));
        QVERIFY(!v->txt("txtPaisIE")->isEnabled());
        v->txt("txtImporte")->setText(QStringLiteral("100001,00"));
        QVERIFY(v->txt("txtPaisIE")->isEnabled());
    }

    // An unreadable threshold shows up only when an amount has to be compared with it, so the
    // answer is queued after the currency has been set and just before the amount. One answer is
    // enough, and the name typed afterwards shows that the window still takes input.
    void aThresholdThatIsNoNumberIsShownAndTheWindowStaysUsable()
    {
        gstrValorMinimoIndicador = QStringLiteral("mucho");
        QVERIFY(v->abrir());
        v->divisa()->setEditText(QStringLiteral("DOLAR USA"));
        v->mensajes().queueAnswer(Msg::Ok);
        v->txt("txtImporte")->setText(QStringLiteral("5"));
        QCOMPARE(v->ultimo().title, QStringLiteral("Mantenimiento de Documentos"));
        QCOMPARE(Msg::iconOf(v->ultimo().style), static_cast<int>(Msg::Exclamation));
        v->escribe("txtNombre", QStringLiteral("ANA"));
        QCOMPARE(v->texto("txtNombre"), QStringLiteral("ANA"));
    }

    // The box has two forms: 1234,50 while it has the focus, for easy editing, and 1.234,50 once
    // it is left. Leaving it empty gives 0,00. Of eleven typed digits only ten are taken, which is
    // a limit of the key filter, since the box itself allows 18 characters.
    void theAmountIsShownPlainInsideAndGroupedOutside()
    {
        QVERIFY(v->abrir());
        v->escribe("txtImporte", QStringLiteral("1234,5"));
        v->sal();
        QCOMPARE(v->texto("txtImporte"), QStringLiteral("1.234,50"));
        v->txt("txtImporte")->setFocus(Qt::MouseFocusReason);
        QCOMPARE(v->texto("txtImporte"), QStringLiteral("1234,50"));
        v->txt("txtImporte")->clear();
        v->sal();
        QCOMPARE(v->texto("txtImporte"), QStringLiteral("0,00"));
        v->txt("txtImporte")->clear();
        v->escribe("txtImporte", QStringLiteral("12345678901"));
        QCOMPARE(v->texto("txtImporte"), QStringLiteral("1234567890"));
    }

    // The points are put in after the second and the fourth digit, so 123 becomes 12.3, and two
    // digits already get their point and show as \"12.\". Six digits and two points fill the box's
    // eight characters exactly.
    void theStatisticalCodeIsShownWithPoints_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("six digits") << QStringLiteral("123456") << QStringLiteral("12.34.56");
        QTest::newRow("a seventh refused") << QStringLiteral("1234567") << QStringLiteral("12.34.56");
        QTest::newRow("three") << QStringLiteral("123") << QStringLiteral("12.3");
        QTest::newRow("letters refused, two digits") << QStringLiteral("1a2b") << QStringLiteral("12.");
    }
    void theStatisticalCodeIsShownWithPoints()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, mostrado);
        QVERIFY(v->abrir());
        v->escribe("txtCodEstadistico", tecleado);
        v->sal();
        QCOMPARE(v->texto("txtCodEstadistico"), mostrado);
        QCOMPARE(gstrCodigoEstadistico, mostrado);
        // Entering the box again takes the points out, so the user edits digits only. The global
        // still holds the form with points that was stored when the box was left.
        v->txt("txtCodEstadistico")->setFocus(Qt::MouseFocusReason);
        QCOMPARE(v->texto("txtCodEstadistico"), QString(mostrado).remove(u'.'));
    }

    // ---- Key filters

    void keyFilters_data()
    {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("paisBeneficiario");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("country letters in capitals") << "txtCodPais" << "" << "e1 s" << "ES";
        QTest::newRow("balance country in capitals") << "txtPaisIE" << "" << "f9r" << "FR";
        QTest::newRow("swift upper case, no blanks") << "txtDirSwift" << "" << "abc d" << "ABCD";
        QTest::newRow("free account letters and digits") << "txtDescCuenta" << "" << "de-89 x" << "DE89X";
        QTest::newRow("entity digits only, four") << "txtEntidad" << "" << "1a23456" << "1234";
        QTest::newRow("office digits only") << "txtOficina" << "" << "9x8" << "98";
        QTest::newRow("check digits two") << "txtDC" << "" << "123" << "12";
        QTest::newRow("number ten") << "txtCuenta" << "" << "12345678901" << "1234567890";
        QTest::newRow("Spanish postcode digits") << "txtCP" << "ES" << "28a 01" << "2801";
        QTest::newRow("foreign postcode free") << "txtCP" << "FR" << "ab 1" << "AB1";
        QTest::newRow("code upper case") << "txtCodBen" << "" << "b12x" << "B12X";
        QTest::newRow("name untouched") << "txtNombre" << "" << "Ana b" << "Ana b";
    }
    void keyFilters()
    {
        QFETCH(QString, caja);
        QFETCH(QString, paisBeneficiario);
        QFETCH(QString, tecleado);
        QFETCH(QString, resultado);
        QVERIFY(v->abrir());
        v->txt("txtCodPaisBenef")->setText(paisBeneficiario);
        // These four boxes show only in the national layout, so the account country is set to ES
        // first. The other boxes are typed into with the country left as the window opened.
        if (QStringList{"txtEntidad", "txtOficina", "txtDC", "txtCuenta"}.contains(caja))
            v->txt("txtCodPais")->setText(QStringLiteral("ES"));
        // Setting the country boxes can already have enabled the button. It is switched off here
        // so that the last check proves that the typing itself, through whichever box the row
        // names, enables it.
        v->frm->findChild<QPushButton*>(QStringLiteral("CmdxAceptar"))->setEnabled(false);
        const QByteArray nombre = caja.toLatin1();
        v->escribe(nombre.constData(), tecleado);
        QCOMPARE(v->texto(nombre.constData()), resultado);
        QVERIFY(v->cmd("CmdxAceptar")->isEnabled());
    }

    // Text that arrives whole, as a paste does, passes no key filter, so the entity keeps its
    // blank and letter. The maximum length still applies: ESPAÑA is cut to ES, and the national
    // layout follows from the shortened code.
    void pastedTextBypassesTheFiltersButNotTheLengths()
    {
        QVERIFY(v->abrir());
        v->txt("txtEntidad")->setText(QStringLiteral("12 A"));
        QCOMPARE(v->texto("txtEntidad"), QStringLiteral("12 A"));
        v->txt("txtCodPais")->setText(QStringLiteral("ESPAÑA"));
        QCOMPARE(v->texto("txtCodPais"), QStringLiteral("ES"));
        QCOMPARE(v->lbl("lblTipoCuenta")->text(), QStringLiteral("NACIONAL"));
        // An unknown currency gives no way to convert, so even this large amount must leave the
        // balance data disabled. The next name contains an apostrophe, which would break a lookup
        // that pasted the text between quotes, and neither name may raise a message.
        v->divisa()->setEditText(QStringLiteral("NO EXISTE"));
        v->txt("txtImporte")->setText(QStringLiteral("999999999"));
        QVERIFY(!v->txt("txtPaisIE")->isEnabled());
        v->divisa()->setEditText(QStringLiteral("O'BRIEN"));
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    // ---- The chooser

    void anEmptyListLeavesOnlyCancel()
    {
        QVERIFY(v->abrir());
        v->pulsa("cmdSelBeneficiario");
        QVERIFY(v->seleccionVisible());
        QVERIFY(!v->control<QWidget>("tabOrden")->isVisible());
        QVERIFY(!v->cmd("cmdxAceptarEleccion")->isEnabled());
        QVERIFY(!v->txt("txtBuscar")->isEnabled());
        QVERIFY(!v->cmd("CmdBuscar")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), v->cmd("cmdxCancelarEleccion"));
        v->tecla(Qt::Key_Escape);
        QVERIFY(!v->seleccionVisible());
        QVERIFY(v->frm->isVisible());
        QVERIFY(v->control<QWidget>("tabOrden")->isVisible());
    }

    // Typing the name moves the focus out of the key box, which triggers the lookup. A key without
    // a match must leave every box as typed, so that a new beneficiary can be entered by hand, and
    // the id label stays at 0.
    void aTypedKeyNobodyHasChangesNoBox()
    {
        VentanaOrdenes::beneficiario(QStringLiteral("A1"), QStringLiteral("ANA"));
        QVERIFY(v->abrir());
        v->escribe("txtCodBen", QStringLiteral("zz9"));
        v->escribe("txtNombre", QStringLiteral("NUEVO"));
        QCOMPARE(v->lbl("lblCodBen")->text(), QStringLiteral("0"));
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("ZZ9"));
        QCOMPARE(v->texto("txtNombre"), QStringLiteral("NUEVO"));
        QVERIFY(!v->seleccionVisible());
    }

    // A single account leaves nothing to choose, so the chooser stays closed and the account is
    // filled in at once. The stored IBAN is split by position: after ES58 come 1234, 5678, 01 and
    // 0123456789, each for its own box.
    void aKeyWithOneAccountFillsBeneficiaryAndAccount()
    {
        const qint32 id = VentanaOrdenes::beneficiario(QStringLiteral("A1"), QStringLiteral("ANA"), QStringLiteral("MAYOR 1"), QStringLiteral("ES"));
        const qint32 idCuenta = VentanaOrdenes::cuenta(id, QStringLiteral("ES5812345678010123456789"), QStringLiteral("ES"), QStringLiteral("ABCDESMMXXX"));
        QVERIFY(v->abrir());
        v->escribe("txtCodBen", QStringLiteral("a1"));
        v->sal("txtNombre");
        QVERIFY(!v->seleccionVisible());
        QCOMPARE(v->texto("txtNombre"), QStringLiteral("ANA"));
        QCOMPARE(v->texto("txtPlaza"), QStringLiteral("MAYOR 1"));
        QCOMPARE(v->lbl("lblCuenta")->text(), QString::number(idCuenta));
        QCOMPARE(v->texto("txtCodPais"), QStringLiteral("ES"));
        QCOMPARE(v->texto("txtEntidad"), QStringLiteral("1234"));
        QCOMPARE(v->texto("txtCuenta"), QStringLiteral("0123456789"));
        QCOMPARE(v->texto("txtDC"), QStringLiteral("01"));
        QCOMPARE(v->lbl("lblIBAN")->text(), QStringLiteral("ES58"));
        QCOMPARE(v->texto("txtDirSwift"), QStringLiteral("ABCDESMMXXX"));
        // Leaving again without typing looks nothing up.
        v->txt("txtNombre")->setText(QStringLiteral("OTRA"));
        v->txt("txtCodBen")->setFocus(Qt::MouseFocusReason);
        v->sal("txtPlaza");
        QCOMPARE(v->texto("txtNombre"), QStringLiteral("OTRA"));
    }

    // The beneficiary's street found by its key shows from its start, however long.
    void aLongStreetFoundByTheKeyShowsFromItsStart()
    {
        const QString plaza = QStringLiteral("TRIQ IL-MERCHANTS, VALLETTA, MALTA, EDIFICIO DEI CAVALIERI DI SAN");
        const qint32 id = VentanaOrdenes::beneficiario(QStringLiteral("A1"), QStringLiteral("COMPAGNIA MALTESE DI ASSICURAZIONI"),
                                                       plaza, QStringLiteral("ES"));
        VentanaOrdenes::cuenta(id, QStringLiteral("ES5812345678010123456789"), QStringLiteral("ES"));
        QVERIFY(v->abrir());
        v->escribe("txtCodBen", QStringLiteral("a1"));
        v->sal("txtNombre");
        QCOMPARE(v->texto("txtPlaza"), plaza);
        // QLineEdit::setText() leaves the cursor at the end, and a text wider than the box would
        // then show only its tail. The cursor has to be moved back to 0 for the street to be read
        // from its beginning.
        QCOMPARE(v->txt("txtPlaza")->cursorPosition(), 0);
    }

    // Two accounts need a decision, so the chooser opens on the beneficiary found. C3 is inserted
    // first but A1 is expected in row 1, because the list opens sorted by key. The name is already
    // in its box before anything is accepted; the account waits for the choice.
    void aKeyWithTwoAccountsOpensTheChooserOnItsRow()
    {
        VentanaOrdenes::beneficiario(QStringLiteral("C3"), QStringLiteral("CARLOS"));
        const qint32 id = VentanaOrdenes::beneficiario(QStringLiteral("A1"), QStringLiteral("ANA"));
        VentanaOrdenes::cuenta(id, QStringLiteral("ES5812345678010123456789"), QStringLiteral("ES"));
        const qint32 idFR = VentanaOrdenes::cuenta(id, QStringLiteral("FR1420041010050500013M02606"), QStringLiteral("FR"));
        QVERIFY(v->abrir());
        v->escribe("txtCodBen", QStringLiteral("A1"));
        v->sal("txtNombre");
        QVERIFY(v->seleccionVisible());
        v->foto(QStringLiteral("seleccion"));
        QCOMPARE(v->beneficiarios()->activeRow(), 1);
        QCOMPARE(v->lbl("lblCifBeneficiario")->text(), QStringLiteral("A1"));
        QCOMPARE(v->cuentas()->maxRows(), 2);
        QCOMPARE(v->texto("txtNombre"), QStringLiteral("ANA"));
        QCOMPARE(v->beneficiarios()->headerText(1), QStringLiteral("Clave Beneficiario - ASC"));

        // Grid positions are given as column first, then row, so this clicks the second account.
        // Its 27 characters are shown in groups of four with a middle dot between them and the
        // last three, 606, on their own, while the order's box receives the number without dots.
        v->clicCelda(v->cuentas(), 1, 2);
        QCOMPARE(v->lbl("lblCuenta")->text(), QString::number(idFR));
        QCOMPARE(v->lbl("lblNumeroCuentaSel")->text(), QStringLiteral("FR14·2004·1010·0505·0001·3M02·606"));
        v->pulsa("cmdxAceptarEleccion");
        QVERIFY(!v->seleccionVisible());
        QCOMPARE(v->texto("txtCodPais"), QStringLiteral("FR"));
        QCOMPARE(v->texto("txtDescCuenta"), QStringLiteral("FR1420041010050500013M02606"));
        QCOMPARE(v->lbl("lblTipoCuenta")->text(), QStringLiteral("UE"));
    }

    // The beneficiary has two accounts, which would open the chooser for a transfer. With product
    // 2 the boxes are filled directly, and the account country stays empty. The stored \"fr\" is
    // shown as it is, yet it still finds its description, so that lookup ignores case.
    void theChequeLayoutNeverReadsAccounts()
    {
        const qint32 id = VentanaOrdenes::beneficiario(QStringLiteral("A1"), QStringLiteral("ANA"), QStringLiteral("MAYOR"), QStringLiteral("fr"));
        VentanaOrdenes::cuenta(id, QStringLiteral("ES5812345678010123456789"), QStringLiteral("ES"));
        VentanaOrdenes::cuenta(id, QStringLiteral("FR1420041010050500013M02606"), QStringLiteral("FR"));
        QVERIFY(v->abrir(0, 2));
        v->escribe("txtCodBen", QStringLiteral("A1"));
        v->sal("txtNombre");
        QVERIFY(!v->seleccionVisible());
        QCOMPARE(v->texto("txtNombre"), QStringLiteral("ANA"));
        QCOMPARE(v->texto("txtCodPaisBenef"), QStringLiteral("fr"));
        QCOMPARE(v->lbl("lblDescPaisBenef")->text(), QStringLiteral("FRANCIA"));
        QCOMPARE(v->texto("txtCodPais"), QString());
        v->pulsa("cmdSelBeneficiario");
        QCOMPARE(v->cuentas()->maxRows(), 0);
        QVERIFY(!v->control<QWidget>("Frame9")->isVisible());
        QCOMPARE(v->control<QTabBar>("TabStrip3")->tabText(0), QStringLiteral("Beneficiarios"));
    }

    // The keys are inserted out of order to show that the list sorts them. A click on the sorted
    // column's header reverses it to D4, C3, B2, A1, which is why the search for a1 lands on row 4
    // and the next one has to wrap round to reach row 1.
    void sortingAndSearchingTheList()
    {
        for (const char* codigo : {"D4", "B2", "A1", "C3"})
            VentanaOrdenes::beneficiario(QString::fromLatin1(codigo), QStringLiteral("NOMBRE ") + QString::fromLatin1(codigo));
        QVERIFY(v->abrir());
        v->pulsa("cmdSelBeneficiario");
        SpreadGrid* lista = v->beneficiarios();
        QCOMPARE(lista->text(1, 1), QStringLiteral("A1"));
        v->clicCabecera(lista, 1);
        QCOMPARE(lista->text(1, 1), QStringLiteral("D4"));
        QCOMPARE(lista->headerText(1), QStringLiteral("Clave Beneficiario - DESC"));

        v->mensajes().queueAnswer(Msg::Ok);
        v->pulsa("CmdBuscar");
        QCOMPARE(v->ultimo().text, QStringLiteral("Indique texto a buscar."));
        QCOMPARE(v->ultimo().title, QStringLiteral("Documento de Pago"));

        // The button searches the text as typed: with a blank after it nothing matches.
        v->escribe("txtBuscar", QStringLiteral("a1 "));
        v->mensajes().queueAnswer(Msg::Ok);
        v->pulsa("CmdBuscar");
        // The list of shown messages grows through the whole test, so 2 means the request for a
        // text and the failed search. The same number at the end shows that neither of the two
        // successful searches raised another one.
        QCOMPARE(v->mensajes().shown().size(), 2);
        // F3 trims it and finds the last row; the next search wraps to row 1.
        v->txt("txtBuscar")->setFocus();
        QTest::keyClick(v->txt("txtBuscar"), Qt::Key_F3);
        QCOMPARE(lista->activeRow(), 4);
        QCOMPARE(v->lbl("lblCifBeneficiario")->text(), QStringLiteral("A1"));
        v->reescribe("txtBuscar", QStringLiteral("nombre"));
        v->pulsa("CmdBuscar");
        QCOMPARE(lista->activeRow(), 1);
        QCOMPARE(v->mensajes().shown().size(), 2);
    }

    // Wherever the user clicked, a search that finds a row starts the next one at column 1 of the
    // row below, so that repeated searches walk through every match, whichever way they are asked.
    void searchesWalkEveryMatchFromAClickInTheLastColumn_data() { filasManerasDeBuscar(); }
    // The rows sort as A1, B2, LOP3, and the click is in column 3 of the last one. LOP is in the
    // name of B2 but in the key of LOP3, so the first search wraps to B2, the second finds LOP3
    // and the third wraps again. A search that stayed in column 3 would step over the key in
    // column 1.
    void searchesWalkEveryMatchFromAClickInTheLastColumn()
    {
        QFETCH(ManeraDeBuscar, manera);
        VentanaOrdenes::beneficiario(QStringLiteral("A1"), QStringLiteral("ZZ"));
        VentanaOrdenes::beneficiario(QStringLiteral("B2"), QStringLiteral("LOPEZ"));
        VentanaOrdenes::beneficiario(QStringLiteral("LOP3"), QStringLiteral("YY"));
        QVERIFY(v->abrir());
        v->pulsa("cmdSelBeneficiario");
        SpreadGrid* lista = v->beneficiarios();
        v->clicCelda(lista, 3, 3);
        QCOMPARE(v->lbl("lblCifBeneficiario")->text(), QStringLiteral("LOP3"));
        v->escribe("txtBuscar", QStringLiteral("LOP"));
        QStringList vistos;
        for (int vez = 0; vez < 3; ++vez) {
            buscarDeManera(manera, v->cmd("CmdBuscar"), v->txt("txtBuscar"), v->txt("txtBuscar"));
            vistos << v->lbl("lblCifBeneficiario")->text();
        }
        QCOMPARE(vistos, (QStringList{"B2", "LOP3", "B2"}));
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    // Return in the search box must leave the chooser open, since a user pressing it there is
    // still looking. The same key in the list accepts the highlighted row and fills the order's
    // boxes.
    void enterAcceptsExceptInTheSearchBox()
    {
        VentanaOrdenes::beneficiario(QStringLiteral("A1"), QStringLiteral("ANA"));
        QVERIFY(v->abrir());
        v->pulsa("cmdSelBeneficiario");
        v->escribe("txtBuscar", QStringLiteral("ana"));
        QTest::keyClick(v->txt("txtBuscar"), Qt::Key_Return);
        QVERIFY(v->seleccionVisible());
        v->beneficiarios()->setFocus();
        QTest::keyClick(v->beneficiarios(), Qt::Key_Return);
        QVERIFY(!v->seleccionVisible());
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("A1"));
        QCOMPARE(v->texto("txtNombre"), QStringLiteral("ANA"));
        QVERIFY(v->cmd("CmdxAceptar")->isEnabled());
    }

    // Opening the chooser already writes the highlighted beneficiary's id into lblCodBen.
    // Cancelling therefore has to clear that label, or the order would refer to a beneficiary
    // nobody accepted, while the name typed before must stay.
    void cancellingEmptiesOnlyTheChosenId()
    {
        VentanaOrdenes::beneficiario(QStringLiteral("A1"), QStringLiteral("ANA"));
        QVERIFY(v->abrir());
        v->txt("txtNombre")->setText(QStringLiteral("PEPE"));
        v->pulsa("cmdSelBeneficiario");
        QVERIFY(!v->lbl("lblCodBen")->text().isEmpty());
        v->pulsa("cmdxCancelarEleccion");
        QCOMPARE(v->lbl("lblCodBen")->text(), QString());
        QCOMPARE(v->texto("txtNombre"), QStringLiteral("PEPE"));
        QVERIFY(!v->seleccionVisible());
    }

    void aBeneficiaryDeletedWhileTheChooserIsOpenFillsNothing()
    {
        const qint32 id = VentanaOrdenes::beneficiario(QStringLiteral("A1"), QStringLiteral("ANA"));
        QVERIFY(v->abrir());
        v->pulsa("cmdSelBeneficiario");
        // The row is removed after the list has been loaded, so the chooser still shows a
        // beneficiary that no longer exists. Accepting must notice this and leave the boxes empty,
        // not fill them from the old list.
        VentanaOrdenes::sql("DELETE FROM Beneficiarios WHERE IdBeneficiario = ?", {id});
        v->pulsa("cmdxAceptarEleccion");
        QCOMPARE(v->texto("txtCodBen"), QString());
        QCOMPARE(v->texto("txtNombre"), QString());
    }

    // Whatever moves the user through the chooser's lists, the beneficiary and the account
    // highlighted are the current ones, the ones the chooser names and the ones accepted. Each
    // gesture starts from the second row.
    void everyGestureLeavesTheHighlightedChoiceTheOneAccepted_data()
    {
        filasDeGestos({{"sprBeneficiarios", true}, {"sprCuentas"}});
    }

    // Makes one gesture on one of the two grids and then checks that the highlighted row, the
    // current record, the labels and the accepted order all name the same beneficiary and account.
    // Only A1 has accounts, three of them, so the account checks have something to compare only
    // while A1 is chosen.
    void everyGestureLeavesTheHighlightedChoiceTheOneAccepted()
    {
        QFETCH(QString, rejilla);
        QFETCH(Gesto, gesto);
        const qint32 a1 = VentanaOrdenes::beneficiario(QStringLiteral("A1"), QStringLiteral("ANA"));
        const qint32 b2 = VentanaOrdenes::beneficiario(QStringLiteral("B2"), QStringLiteral("BERTA"));
        const qint32 c3 = VentanaOrdenes::beneficiario(QStringLiteral("C3"), QStringLiteral("CARLOS"));
        const qint32 d4 = VentanaOrdenes::beneficiario(QStringLiteral("D4"), QStringLiteral("DANIEL"));
        const qint32 es = VentanaOrdenes::cuenta(a1, QStringLiteral("ES5812345678010123456789"), QStringLiteral("ES"));
        const qint32 fr = VentanaOrdenes::cuenta(a1, QStringLiteral("FR1420041010050500013M02606"), QStringLiteral("FR"));
        const qint32 de = VentanaOrdenes::cuenta(a1, QStringLiteral("DE89370400440532013000"), QStringLiteral("DE"));
        QVERIFY(v->abrir());
        v->pulsa("cmdSelBeneficiario");
        const bool cuentas = rejilla == QLatin1String("sprCuentas");
        SpreadGrid* grid = cuentas ? v->cuentas() : v->beneficiarios();
        v->clicCelda(grid, 1, 2);
        // A false result means that the gesture cannot be made on the grid alone and is carried
        // out here with the window's own controls: a reload by cancelling and opening the chooser
        // again, a search through its text box and button.
        if (!gestoDeRejilla(grid, gesto, 1, cuentas ? 1 : 2)) {
            if (gesto == Gesto::Recarga) {
                v->pulsa("cmdxCancelarEleccion");
                v->pulsa("cmdSelBeneficiario");
            } else {
                v->escribe("txtBuscar", gesto == Gesto::BuscarHalla ? QStringLiteral("daniel") : QStringLiteral("nadie"));
                v->pulsa("CmdBuscar");
            }
        }

        // A header click only sorts (the accounts' none); a reload opens on the first row.
        qint32 beneficiario = a1;
        qint32 cuenta = es;
        // Three gestures move down from row 2. Among the beneficiaries Abajo and CtrlAbajo give C3
        // and only CtrlFin goes on to D4. The accounts have three rows, so all three gestures end
        // on the German one and need no distinction.
        const bool movida = gesto == Gesto::Abajo || gesto == Gesto::CtrlAbajo || gesto == Gesto::CtrlFin;
        if (!cuentas) {
            if (movida)
                beneficiario = gesto == Gesto::CtrlFin ? d4 : c3;
            else if (gesto == Gesto::BuscarHalla)
                beneficiario = d4;
            else if (gesto == Gesto::BuscarNoHalla || gesto == Gesto::Cabecera || gesto == Gesto::CtrlClic)
                beneficiario = b2;
        } else if (movida) {
            cuenta = de;
        } else if (gesto == Gesto::Cabecera || gesto == Gesto::CtrlClic) {
            cuenta = fr;
        }
        VERIFY_RESALTADO_ES_ACTUAL(v->beneficiarios());
        QCOMPARE(v->beneficiarios()->currentRecord().toInt(), beneficiario);
        QCOMPARE(v->lbl("lblCodBen")->text(), QString::number(beneficiario));
        QCOMPARE(v->lbl("lblCifBeneficiario")->text(), v->beneficiarios()->text(1, v->beneficiarios()->activeRow()));
        // For any other beneficiary the account grid must be empty and so must its label.
        // Otherwise an account of A1 could stay on display beside somebody else's name.
        if (beneficiario == a1) {
            VERIFY_RESALTADO_ES_ACTUAL(v->cuentas());
            QCOMPARE(v->cuentas()->currentRecord().toInt(), cuenta);
            QCOMPARE(v->lbl("lblCuenta")->text(), QString::number(cuenta));
            QCOMPARE(v->lbl("lblNumeroCuentaSel")->text(), v->cuentas()->text(1, v->cuentas()->activeRow()));
        } else {
            QCOMPARE(v->cuentas()->maxRows(), 0);
            QCOMPARE(v->lbl("lblNumeroCuentaSel")->text(), QString());
        }

        v->pulsa("cmdxAceptarEleccion");
        // The expected key and country are read from the database by id, not from the grid, so a
        // grid that highlights one record and hands over another would be caught. The country is
        // enough to identify the account, since the three differ in it.
        QCOMPARE(v->texto("txtCodBen"), VentanaOrdenes::valor("SELECT CifBeneficiario FROM Beneficiarios WHERE IdBeneficiario = ?",
                                                             {beneficiario}).toString());
        if (beneficiario == a1)
            QCOMPARE(v->texto("txtCodPais"), VentanaOrdenes::valor("SELECT Pais FROM Cuentas_Beneficiario WHERE IdCuenta = ?",
                                                                   {cuenta}).toString());
    }

    // A cheque carries no account: its chooser shows none, neither the account of the beneficiary
    // chosen for the transfer before nor one for a beneficiary without accounts.
    void theChequeChooserShowsNoAccountOfAnEarlierChoice()
    {
        const qint32 a1 = VentanaOrdenes::beneficiario(QStringLiteral("A1"), QStringLiteral("ANA"), QStringLiteral("MAYOR"), QStringLiteral("ES"));
        VentanaOrdenes::beneficiario(QStringLiteral("B2"), QStringLiteral("BERTA"), QStringLiteral("MAYOR"), QStringLiteral("ES"));
        VentanaOrdenes::cuenta(a1, QStringLiteral("ES5812345678010123456789"), QStringLiteral("ES"));
        QVERIFY(v->abrir());
        v->pulsa("cmdSelBeneficiario");
        QCOMPARE(v->lbl("lblNumeroCuentaSel")->text(), QStringLiteral("ES58·1234·5678·0101·2345·6789"));
        v->pulsa("cmdxAceptarEleccion");
        QCOMPARE(v->texto("txtEntidad"), QStringLiteral("1234"));

        v->pestana(1);
        v->pulsa("cmdSelBeneficiario");
        QCOMPARE(v->lbl("lblCifBeneficiario")->text(), QStringLiteral("A1"));
        QCOMPARE(v->lbl("lblNumeroCuentaSel")->text(), QString());
        QVERIFY(!v->cuentas()->currentRecord().isValid());
        v->clicCelda(v->beneficiarios(), 1, 2);
        QCOMPARE(v->lbl("lblCifBeneficiario")->text(), QStringLiteral("B2"));
        QCOMPARE(v->lbl("lblNumeroCuentaSel")->text(), QString());
        QVERIFY(!v->cuentas()->currentRecord().isValid());
        v->foto(QStringLiteral("seleccion-cheque"));
        v->pulsa("cmdxAceptarEleccion");
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("B2"));
    }

    // ---- Lookups and web pages

    void lookupsFillTheirBoxes()
    {
        QVERIFY(v->abrir());
        v->respuestaBusqueda = QStringLiteral("DE");
        v->pulsa("cmdSelPais");
        QCOMPARE(v->texto("txtCodPais"), QStringLiteral("DE"));
        QCOMPARE(v->texto("txtDescCuenta"), QStringLiteral("DE"));
        QCOMPARE(v->lbl("lblTipoCuenta")->text(), QStringLiteral("UE"));
        v->respuestaBusqueda = QStringLiteral("FR");
        v->pulsa("cmdPais");
        QCOMPARE(v->texto("txtPaisIE"), QStringLiteral("FR"));
        QCOMPARE(gstrPaisMercancia, QStringLiteral("FR"));
        // Closed without a choice: no box changes.
        v->respuestaBusqueda.clear();
        v->pulsa("cmdSelPais");
        v->pulsa("cmdPais");
        QCOMPARE(v->texto("txtCodPais"), QStringLiteral("DE"));
        QCOMPARE(v->texto("txtPaisIE"), QStringLiteral("FR"));
        // Every lookup leaves one entry, including the two closed without a choice. This shows
        // that those buttons really did open the lookup and that the boxes did not stay unchanged
        // merely because nothing happened.
        QCOMPARE(v->busquedas, (QList<qint16>{1, 1, 1, 1}));
    }

    // An empty address and one that is not a web address get the same message about the INI file,
    // although the connection is up. The last row has blanks around the address, which must be
    // trimmed before it is opened.
    void webButtons_data()
    {
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<bool>("conectado");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("abiertas");
        const QString falta = QStringLiteral("Falta información, revise el fichero INI.");
        QTest::newRow("empty address") << QString() << true << falta << "Documento de Pago" << QStringList();
        QTest::newRow("not a web address") << QStringLiteral("file:///bin/sh") << true << falta << "Documento de Pago" << QStringList();
        QTest::newRow("offline") << QStringLiteral("https://banco.example/swift") << false
                                 << QStringLiteral("No se ha podido mostrar la página.") << "Sin conexión" << QStringList();
        QTest::newRow("opens") << QStringLiteral(" https://banco.example/swift ") << true << QString() << QString()
                               << QStringList{"https://banco.example/swift"};
    }
    void webButtons()
    {
        QFETCH(QString, direccion);
        QFETCH(bool, conectado);
        QFETCH(QString, mensaje);
        QFETCH(QString, titulo);
        QFETCH(QStringList, abiertas);
        gstrURLDirSwift = direccion;
        v->conectado = conectado;
        QVERIFY(v->abrir());
        // The answer is queued only for rows that expect a message, because cleanup() fails when
        // one is left over. The list of opened pages is compared in every row, which proves that
        // the refused addresses opened nothing.
        if (!mensaje.isEmpty())
            v->mensajes().queueAnswer(Msg::Ok);
        v->pulsa("cmdDirSwift");
        if (!mensaje.isEmpty()) {
            QCOMPARE(v->ultimo().text, mensaje);
            QCOMPARE(v->ultimo().title, titulo);
        }
        QCOMPARE(v->desktop.opened, abiertas);
    }

    void whenTheConnectionCannotBeCheckedTheGeneralPageOpens()
    {
        // The check itself fails here, which is different from reporting that there is no
        // connection. The button then opens the general address in gstrURL and shows no error. The
        // lambda states its return type because a body that only throws would be deduced as void
        // and would not fit a check returning bool.
        setComprobadorConexion([]() -> bool { throw AppError(438, QString(), QStringLiteral("no")); });
        QVERIFY(v->abrir());
        v->pulsa("cmdCodEstad");
        QCOMPARE(v->desktop.opened, QStringList{gstrURL});
    }

    // ---- Products

    void switchingProductsKeepsEveryBox()
    {
        QVERIFY(v->abrir());
        v->escribe("txtCodBen", QStringLiteral("B1"));
        v->escribe("txtNombre", QStringLiteral("ANA"));
        v->escribe("txtCodPais", QStringLiteral("US"));
        v->escribe("txtDescCuenta", QStringLiteral("12345"));
        v->escribe("txtObservaciones", QStringLiteral("NOTA"));
        v->pestana(1);
        QCOMPARE(v->frm->mintPantalla, qint16(2));
        QVERIFY(!v->control<QWidget>("fraBancoBeneficiario")->isVisible());
        QVERIFY(v->txt("txtCodPaisBenef")->isVisible());
        QCOMPARE(v->lbl("lblObservaciones")->text(), QStringLiteral("Concepto (para el Beneficiario)"));
        v->foto(QStringLiteral("cheque"));
        v->pestana(0);
        QCOMPARE(v->frm->mintPantalla, qint16(1));
        QCOMPARE(v->lbl("lblObservaciones")->text(), QStringLiteral("Observaciones"));
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("B1"));
        QCOMPARE(v->texto("txtNombre"), QStringLiteral("ANA"));
        QCOMPARE(v->texto("txtCodPais"), QStringLiteral("US"));
        QCOMPARE(v->texto("txtDescCuenta"), QStringLiteral("12345"));
        QCOMPARE(v->memo("txtObservaciones")->toPlainText(), QStringLiteral("NOTA"));
        QCOMPARE(v->control<QTabBar>("TabStrip3")->tabText(0), QStringLiteral("Beneficiarios y Cuentas"));
    }

    // Four consecutive positions are enough to tell the products apart: a transfer goes on to the
    // account's country and entity, while a cheque goes to the beneficiary's country and then
    // straight to the amount and its currency.
    void tabOrderFollowsTheProduct_data()
    {
        QTest::addColumn<int>("producto");
        QTest::addColumn<QStringList>("indices6a9");
        QTest::newRow("transfer") << 1 << QStringList{"txtCodPais", "cmdSelPais", "txtEntidad", "cmdSelEntidad"};
        QTest::newRow("cheque") << 2 << QStringList{"txtCodPaisBenef", "cmdSelPaisBenef", "txtImporte", "cboDivPago"};
    }
    void tabOrderFollowsTheProduct()
    {
        QFETCH(int, producto);
        QFETCH(QStringList, indices6a9);
        QVERIFY(v->abrir(0, static_cast<qint16>(producto)));
        QStringList vistos;
        // The outer loop runs over the indices, so the names come out in tab order whatever order
        // findChildren() returns. Two controls sharing an index would add a fifth name and fail
        // the comparison, and a gap would leave only three.
        for (int indice = 6; indice <= 9; ++indice)
            for (QWidget* control : v->frm->findChildren<QWidget*>())
                if (control->property("TabIndex").isValid() && control->property("TabIndex").toInt() == indice)
                    vistos << control->objectName();
        QCOMPARE(vistos, indices6a9);
        // Tab from the e-mail goes to index 6.
        v->txt("txtEmail")->setFocus();
        // The TabIndex values are only properties on the controls. Pressing the real key shows
        // that the focus chain has been built to agree with them.
        QTest::keyClick(v->txt("txtEmail"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), indices6a9.first());
    }

    // With product 0 neither layout is applied, so the height equals that of an unopened form and
    // mintPantalla stays 0. The shrinking by 33 pixels is only postponed: it happens when the
    // first click on a tab picks a product.
    void anOpenerProductOtherThanOneOrTwoKeepsTheDesignLayout()
    {
        FrmMantenimientoOrdenes diseno;
        QVERIFY(v->abrir(0, 0));
        QCOMPARE(v->frm->height(), diseno.height());
        QCOMPARE(v->frm->mintPantalla, qint16(0));
        v->pestana(1);
        QCOMPARE(v->frm->mintPantalla, qint16(2));
        QCOMPARE(v->frm->height(), diseno.height() - 500 / 15);
    }

    // Opening an existing order has to be refused just like opening a new one, so a real order is
    // inserted to give the second call a valid id. That id is read straight after the insert,
    // before another statement can change what the last id is.
    void theOpenersRefuseWithoutCountriesInTheMainWindowsWords()
    {
        VentanaOrdenes::sql("DELETE FROM Paises");
        VentanaOrdenes::sql("INSERT INTO Ordenes (IdRemesa, Importe, Estado, IdTipoProducto) VALUES (?, 1, 1, '1')",
                            {v->idRemesa});
        const qint32 idOrden = VentanaOrdenes::ultimoId();
        // Each lambda has a type of its own, so std::function is what lets both openers stand in
        // one array and go through the same checks.
        const std::function<void()> aperturas[] = {
            [this] { AbrirNuevaOrden(v->principal.widget(), v->idRemesa); },
            [this, idOrden] { AbrirModificarOrden(v->principal.widget(), v->idRemesa, idOrden); },
        };
        for (const auto& abrir : aperturas) {
            // Messages add up over the two calls, so each one is measured against the count just
            // before it. Exactly one more must appear. The casts keep both sides of QCOMPARE of
            // type int, as it does not accept mixed types readily.
            const int antes = int(v->mensajes().shown().size());
            abrir();
            QCOMPARE(int(v->mensajes().shown().size()), antes + 1);
            QCOMPARE(v->ultimo().text, QStringLiteral("No existe ningún país definido en la Base de Datos,\r\nno se pueden "
                                                      "generar Documentos.\rImporte el fichero de países."));
            QCOMPARE(v->ultimo().icon(), int(Msg::Information));
            // The refusal must come before any window is built. A modal window still open here
            // would mean that the order editor was shown in spite of the message.
            QVERIFY(!QApplication::activeModalWidget());
        }
    }

private:
    // Set by init() and released by cleanup(), so it is valid throughout a test but must not be
    // used in a _data slot, which Qt Test calls before init().
    std::unique_ptr<VentanaOrdenes> v;
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstFrmMantenimientoOrdenes)
#include "tst_frmmantenimientoordenes.moc"
