// Accepting the order editor: its checks in their order, the save of beneficiary, account and
// order as one change, the window cleared for the next new order or closed after a stored one,
// and a stored order loaded back into the window.

#include "VentanaOrdenes.h"

#include "core/Validadores.h"
#include "orders/COrdenesCtrl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <unistd.h>

namespace {

using C = ControlOrden;
using Preparacion = std::function<void(VentanaOrdenes&)>;

// The control with the focus, by name; the box inside an editable combo answers for the combo.
QString nombreFoco()
{
    QWidget* foco = QApplication::focusWidget();
    // No widget has the focus, for example when the window is not active. The empty name then
    // makes the comparison fail instead of crashing.
    if (!foco)
        return {};
    // Qt gives the line edit inside a combo no name or one of its own starting with "qt_", so the
    // parent is the control that the tests know.
    if (foco->objectName().isEmpty() || foco->objectName().startsWith(QLatin1String("qt_")))
        foco = foco->parentWidget();
    return foco ? foco->objectName() : QString();
}

qlonglong cuantos(std::string_view query, const QVariantList& params = {})
{
    // A null result converts to 0, so a missing value and a count of zero look the same here.
    return VentanaOrdenes::valor(query, params).toLongLong();
}

// A transfer that passes every check: a new payee with a Spanish account, an amount whose
// countervalue stays below the threshold.
void transferenciaValida(VentanaOrdenes& v)
{
    // The account number is split into entity 1234, office 5678, check digits 01 and account
    // 0123456789, which agree with each other. The postcode, the beneficiary's country and the
    // SWIFT address stay empty, because a Spanish transfer does not need them. Rows that change
    // one field rely on the others being valid.
    FrmMantenimientoOrdenes& f = *v.frm;
    f.setTexto(C::txtCodBen, QStringLiteral("B123"));
    f.setTexto(C::txtNombre, QStringLiteral("BERTA"));
    f.setTexto(C::txtPlaza, QStringLiteral("MAYOR 1"));
    f.setTexto(C::txtLocalidad, QStringLiteral("MADRID"));
    f.setTexto(C::txtCodPais, QStringLiteral("ES"));
    f.setTexto(C::txtEntidad, QStringLiteral("1234"));
    f.setTexto(C::txtOficina, QStringLiteral("5678"));
    f.setTexto(C::txtDC, QStringLiteral("01"));
    f.setTexto(C::txtCuenta, QStringLiteral("0123456789"));
    f.setTexto(C::cboDivPago, QStringLiteral("DOLAR USA"));
    f.setTexto(C::txtImporte, QStringLiteral("1234,5"));
}

void chequeValido(VentanaOrdenes& v)
{
    // A cheque has no account, so the address must be complete instead: street, five-digit
    // postcode, town and the beneficiary's country, which is a different box from the country of
    // the account.
    FrmMantenimientoOrdenes& f = *v.frm;
    f.setTexto(C::txtCodBen, QStringLiteral("C1"));
    f.setTexto(C::txtNombre, QStringLiteral("CARLOS"));
    f.setTexto(C::txtPlaza, QStringLiteral("MAYOR 1"));
    f.setTexto(C::txtCP, QStringLiteral("28001"));
    f.setTexto(C::txtLocalidad, QStringLiteral("MADRID"));
    f.setTexto(C::txtCodPaisBenef, QStringLiteral("ES"));
    f.setTexto(C::cboDivPago, QStringLiteral("DOLAR USA"));
    f.setTexto(C::txtImporte, QStringLiteral("100"));
}

// Balance-of-payments data complete, above the threshold.
void datosIE(VentanaOrdenes& v)
{
    // Call it after one of the two helpers above, since it replaces their amount. Run before them,
    // it would leave an amount under the threshold and the balance data would not be checked.
    FrmMantenimientoOrdenes& f = *v.frm;
    f.setTexto(C::txtImporte, QStringLiteral("200000"));
    f.setMarcada(C::optNoMercancias, true);
    f.setTexto(C::txtCodEstadistico, QStringLiteral("12.34.56"));
    f.setTexto(C::txtPaisIE, QStringLiteral("FR"));
    f.setTexto(C::txtConceptoIE, QStringLiteral("MAQUINARIA"));
}

// A beneficiary B123 holding an active cheque order.
void titularDeCheques(VentanaOrdenes& v)
{
    // The transfer helper uses the same code B123, so accepting it concerns this beneficiary,
    // whose cheque makes the address compulsory even for a transfer.
    const qint32 id = VentanaOrdenes::beneficiario(QStringLiteral("B123"), QStringLiteral("BERTA"));
    VentanaOrdenes::sql("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdTipoProducto, Estado, Importe) VALUES (?, ?, '2', 1, 5)",
                        {v.idRemesa, id});
}

// Returns the change instead of making it, because the window does not exist yet when the data
// rows are built. The pointer is captured and not the text, so pass string literals only.
Preparacion texto(C control, const char* valor)
{
    return [control, valor](VentanaOrdenes& v) { v.frm->setTexto(control, QString::fromUtf8(valor)); };
}

// The order matters: b runs second and can overwrite what a has set, as the rows do when they
// spoil one field of complete balance data.
Preparacion y(Preparacion a, Preparacion b)
{
    return [a, b](VentanaOrdenes& v) {
        a(v);
        b(v);
    };
}

} // namespace

// Lets QTest carry the function in a data column and hand it back through QFETCH. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Preparacion)

class TstAceptacionOrden : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test and every data row starts with its own window object, with the countries and
    // currencies that the checks look up.
    void init()
    {
        v = std::make_unique<VentanaOrdenes>();
        VentanaOrdenes::paises();
        VentanaOrdenes::divisas();
    }

    void cleanup()
    {
        // Both answers are read before the window object goes, because they come from it, and
        // checked only afterwards. A failing QVERIFY2 returns at once and would otherwise skip the
        // reset and leave the object for the next test. An answer queued but not used fails the
        // test too, so a missing box cannot pass unnoticed.
        const bool blnSinPreguntas = !v->mensajes().hasUnanswered();
        const int intPendientes = v->mensajes().pendingAnswers();
        v.reset();
        QVERIFY2(blnSinPreguntas, "a message was left without an answer");
        QCOMPARE(intPendientes, 0);
    }

    // ---- The checks

    void eachCheckStopsAcceptance_data()
    {
        // Product 1 is a transfer and 2 a cheque. The number picks both the window's mode and the
        // valid data that the row then spoils.
        QTest::addColumn<int>("producto");
        QTest::addColumn<Preparacion>("preparar");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("foco");
        // This ending is added for a beneficiary who holds cheques, to explain why a transfer
        // suddenly needs an address.
        const QString cheques = QStringLiteral("\rporque tiene pagos del tipo Cheque asignados.");
        const QString cp = QStringLiteral("El Código Postal del Beneficiario debe ser numérico y tener una longitud de 5 caracteres.");
        const QString cuenta = QStringLiteral("La Cuenta especificada no es correcta.");
        const QString swift = QStringLiteral("La Dirección Swift no es correcta.");
        const QString pais = QStringLiteral("El País del Beneficiario especificado no es válido.");
        const QString email = QStringLiteral("La dirección de Correo Electrónico no es correcta.");
        const QString sinFoco = QStringLiteral("txtObservaciones");
        auto fila = [](const char* nombre, int producto, Preparacion preparar, const QString& mensaje, const char* foco) {
            QTest::newRow(nombre) << producto << preparar << mensaje << QString::fromLatin1(foco);
        };
        auto sinDivisas = [](VentanaOrdenes&) { VentanaOrdenes::sql("DELETE FROM Divisas"); };
        // Spaces alone count as a missing value, here and in the other compulsory boxes.
        fila("01 code", 1, texto(C::txtCodBen, "  "), QStringLiteral("Falta especificar el Código del Beneficiario."), "txtCodBen");
        fila("02 name", 1, texto(C::txtNombre, " "), QStringLiteral("Falta especificar el Nombre del Beneficiario."), "txtNombre");
        fila("03 street of a cheque holder", 1, y(titularDeCheques, texto(C::txtPlaza, " ")),
             QStringLiteral("El campo Domicilio del Beneficiario no puede estar en blanco") + cheques, "txtPlaza");
        // The country in small letters is still taken as Spain, and the transfer helper leaves the
        // postcode empty, so nothing else has to be spoiled.
        fila("04 postcode of a Spanish holder", 1, y(titularDeCheques, texto(C::txtCodPaisBenef, "es")),
             QStringLiteral("El campo Código Postal del Beneficiario no puede estar en blanco") + cheques, "txtCP");
        // With its leading space the text has five characters but only four digits, so counting
        // characters alone would let it through.
        fila("05 short postcode of a holder", 1,
             y(titularDeCheques, y(texto(C::txtCodPaisBenef, "ES"), texto(C::txtCP, " 1234"))), cp, "txtCP");
        fila("06 town of a holder", 1, y(titularDeCheques, texto(C::txtLocalidad, "")),
             QStringLiteral("El campo Localidad del Beneficiario no puede estar en blanco") + cheques, "txtLocalidad");
        fila("07 e-mail", 1, texto(C::txtEmail, "ana@"), email, "txtEmail");
        fila("08 cheque street", 2, texto(C::txtPlaza, ""), QStringLiteral("Falta especificar el Domicilio del Beneficiario."), "txtPlaza");
        // An empty Spanish postcode on a cheque gives the message about the format, whereas a
        // cheque holder's transfer gets the one about a blank field.
        fila("09 cheque empty Spanish postcode", 2, texto(C::txtCP, ""), cp, "txtCP");
        fila("10 cheque town", 2, texto(C::txtLocalidad, " "), QStringLiteral("Falta especificar la Localidad del Beneficiario."),
             "txtLocalidad");
        fila("11 cheque e-mail", 2, texto(C::txtEmail, "a b@c.es"), email, "txtEmail");
        // The postcode is emptied too, and the missing country is what gets reported: without
        // Spain as country an empty postcode is no fault.
        fila("12 cheque country", 2, y(texto(C::txtCodPaisBenef, ""), texto(C::txtCP, "")),
             QStringLiteral("Falta especificar el País del Beneficiario."), "txtCodPaisBenef");
        // A country that is too short and one that does not exist share a single message.
        fila("13 cheque one-letter country", 2, texto(C::txtCodPaisBenef, "E"), pais, "txtCodPaisBenef");
        fila("14 cheque unknown country", 2, texto(C::txtCodPaisBenef, "ZZ"), pais, "txtCodPaisBenef");
        fila("15 account country", 1, texto(C::txtCodPais, ""), QStringLiteral("Falta especificar el País de la Cuenta."), "txtCodPais");
        // The country of the account has its own texts, different from those for the beneficiary's
        // country.
        fila("16 unknown account country", 1, texto(C::txtCodPais, "ZZ"), QStringLiteral("El código de País no es válido."), "txtCodPais");
        // Whichever of the four Spanish parts is wrong, the focus goes to the first of them,
        // txtEntidad.
        fila("17 missing number", 1, texto(C::txtCuenta, ""), cuenta, "txtEntidad");
        fila("18 wrong check digits", 1, texto(C::txtDC, "99"), cuenta, "txtEntidad");
        // Outside Spain the whole number sits in txtDescCuenta, which therefore receives the
        // focus.
        fila("19 empty IBAN", 1, y(texto(C::txtCodPais, "FR"), texto(C::txtDescCuenta, "")), cuenta, "txtDescCuenta");
        // The right check digits for this number are 14; with 15 only the IBAN arithmetic can tell
        // that something is wrong.
        fila("20 IBAN check digits", 1, y(texto(C::txtCodPais, "FR"), texto(C::txtDescCuenta, "FR1520041010050500013M02606")),
             QStringLiteral("La Cuenta no es correcta."), "txtDescCuenta");
        // The account is in a country that does not use IBAN, but an empty number is refused there
        // with the same text.
        fila("21 empty foreign account", 1, y(texto(C::txtCodPais, "US"), texto(C::txtDescCuenta, "")), cuenta, "txtDescCuenta");
        // Seven characters, where a SWIFT address has 8 or 11.
        fila("22 short SWIFT", 1, texto(C::txtDirSwift, "ABCDES1"), swift, "txtDirSwift");
        // The fifth and sixth letters of a SWIFT address name the country: FR here, against an
        // account in ES.
        fila("23 SWIFT of another country", 1, texto(C::txtDirSwift, "ABCDFR2X"), swift, "txtDirSwift");
        // The number itself is accepted, so the check reaches the SWIFT address. It is compulsory
        // abroad and optional for a Spanish account, as the plain valid transfer shows.
        fila("24 foreign account without SWIFT", 1, y(texto(C::txtCodPais, "US"), texto(C::txtDescCuenta, "123")),
             QStringLiteral("Falta especificar la Dirección Swift."), "txtDirSwift");
        fila("25 no amount", 1, texto(C::txtImporte, ""), QStringLiteral("Falta especificar el importe del pago."), "txtImporte");
        // The amount is negative as well, which proves that the currency is checked first. The
        // focus stays where the test had put it, since no box could cure an empty table.
        fila("26 no currencies", 1, y(texto(C::txtImporte, "-5"), sinDivisas),
             QStringLiteral("La tabla de divisas está vacía. Por favor, importe los datos de las divisas."), "txtObservaciones");
        // Again both the currency and the amount are wrong, and the currency is reported.
        fila("27 no currency", 1, y(texto(C::txtImporte, "-5"), texto(C::cboDivPago, " ")),
             QStringLiteral("Falta especificar la divisa del pago."), "cboDivPago");
        // Now the currency is valid and the sign is finally reached.
        fila("28 negative amount", 2, texto(C::txtImporte, "-5"), QStringLiteral("El importe del pago no puede ser negativo."), "txtImporte");
        // The indicator is cleared after datosIE has set it. This refusal leaves the focus alone,
        // so the box chosen beforehand still has it.
        fila("29 no indicator", 1, y(datosIE, [](VentanaOrdenes& w) { w.frm->setMarcada(C::optNoMercancias, false); }),
             QStringLiteral("Falta especificar el tipo de Pago Exterior."), "txtObservaciones");
        fila("30 no statistical code", 2, y(datosIE, texto(C::txtCodEstadistico, " ")),
             QStringLiteral("Falta especificar el Código Estadístico."), "txtCodEstadistico");
        // Without its points the code has five digits, one fewer than the six of the valid one.
        fila("31 five-digit code", 1, y(datosIE, texto(C::txtCodEstadistico, "12.34.5")),
             QStringLiteral("El Código Estadístico no es correcto."), "txtCodEstadistico");
        fila("32 no balance country", 1, y(datosIE, texto(C::txtPaisIE, "")),
             QStringLiteral("Falta especificar el País del Pago Exterior."), "txtPaisIE");
        // Mixing products 1 and 2 in these rows shows that the balance data is checked for
        // transfers and cheques alike.
        fila("33 unknown balance country", 2, y(datosIE, texto(C::txtPaisIE, "ZZ")),
             QStringLiteral("El código de País Pago Exterior no es válido."), "txtPaisIE");
        fila("34 no concept", 1, y(datosIE, texto(C::txtConceptoIE, "  ")),
             QStringLiteral("Falta especificar el Concepto del Pago Exterior."), "txtConceptoIE");
        Q_UNUSED(sinFoco);
    }
    void eachCheckStopsAcceptance()
    {
        QFETCH(int, producto);
        QFETCH(Preparacion, preparar);
        QFETCH(QString, mensaje);
        QFETCH(QString, foco);
        QVERIFY(v->abrir(0, static_cast<qint16>(producto)));
        producto == 1 ? transferenciaValida(*v) : chequeValido(*v);
        preparar(*v);
        // Counted after the preparation, because some rows insert a beneficiary and an order of
        // their own. An earlier count would blame those on the acceptance.
        const qlonglong beneficiarios = cuantos("SELECT COUNT(*) FROM Beneficiarios");
        const qlonglong ordenes = cuantos("SELECT COUNT(*) FROM Ordenes");
        // The focus is put on a box that no check points to, so a check that moves it and one that
        // does not can be told apart.
        v->memo("txtObservaciones")->setFocus();
        // The answer has to be waiting before the click, since the box appears while the click is
        // being handled.
        v->mensajes().queueAnswer(Msg::Ok);
        v->pulsa("CmdxAceptar");
        QCOMPARE(v->mensajes().shown().size(), 1);
        QCOMPARE(v->ultimo().text, mensaje);
        QCOMPARE(v->ultimo().title, QStringLiteral("Documento de Pago"));
        QCOMPARE(Msg::iconOf(v->ultimo().style), static_cast<int>(Msg::Information));
        QCOMPARE(nombreFoco(), foco);
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Ordenes"), ordenes);
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Beneficiarios"), beneficiarios);
        // No reload of the order list and a window still open: the main window must not notice a
        // refused acceptance.
        QCOMPARE(v->principal.recargasOrdenes, 0);
        QVERIFY(v->frm->isVisible());
    }

    void onlyTheFirstFailingCheckIsReported()
    {
        QVERIFY(v->abrir());
        transferenciaValida(*v);
        // Name and amount are both missing. Only one answer is queued, so a second box would go
        // unanswered and cleanup would fail as well.
        v->frm->setTexto(C::txtNombre, QString());
        v->frm->setTexto(C::txtImporte, QString());
        v->mensajes().queueAnswer(Msg::Ok);
        v->pulsa("CmdxAceptar");
        QCOMPARE(v->mensajes().shown().size(), 1);
        QCOMPARE(v->ultimo().text, QStringLiteral("Falta especificar el Nombre del Beneficiario."));
    }

    void shortSpanishPartsAreRefusedEvenWithMatchingCheckDigits()
    {
        QVERIFY(v->abrir());
        transferenciaValida(*v);
        v->frm->setTexto(C::txtEntidad, QStringLiteral("12"));
        // The check digits are worked out again for the shortened entity, 12 followed by 5678, so
        // they agree with the number. Only a check on the length of each part can refuse it.
        v->frm->setTexto(C::txtDC, strCalculaDC(QStringLiteral("125678"), QStringLiteral("0123456789")));
        v->mensajes().queueAnswer(Msg::Ok);
        v->pulsa("CmdxAceptar");
        QCOMPARE(v->ultimo().text, QStringLiteral("La Cuenta especificada no es correcta."));
        QCOMPARE(nombreFoco(), QStringLiteral("txtEntidad"));
    }

    void theStatisticalCodeIsShownWithoutPointsAfterItsRefusal()
    {
        QVERIFY(v->abrir());
        transferenciaValida(*v);
        datosIE(*v);
        v->escribe("txtCodEstadistico", QString());
        v->txt("txtCodEstadistico")->setText(QStringLiteral("12345"));
        // Leaving the box is what puts the points in, turning 12345 into 12.34.5.
        v->sal();
        QCOMPARE(v->texto("txtCodEstadistico"), QStringLiteral("12.34.5"));
        v->mensajes().queueAnswer(Msg::Ok);
        v->pulsa("CmdxAceptar");
        QCOMPARE(v->ultimo().text, QStringLiteral("El Código Estadístico no es correcto."));
        // The refusal takes the points out again, so the user corrects plain digits in the box
        // that has the focus.
        QCOMPARE(v->texto("txtCodEstadistico"), QStringLiteral("12345"));
        QCOMPARE(nombreFoco(), QStringLiteral("txtCodEstadistico"));
    }

    void oneCentBelowTheThresholdIgnoresTheBalanceData()
    {
        QVERIFY(v->abrir());
        transferenciaValida(*v);
        datosIE(*v);
        // The point separates thousands and the comma decimals. This amount is as close to the
        // threshold as it can be while staying under it.
        v->frm->setTexto(C::txtImporte, QStringLiteral("99.999,98"));
        // Code 1 and country ZZ would both be refused above the threshold. Acceptance without a
        // box shows that they are not looked at below it.
        v->frm->setTexto(C::txtCodEstadistico, QStringLiteral("1"));
        v->frm->setTexto(C::txtPaisIE, QStringLiteral("ZZ"));
        v->pulsa("CmdxAceptar");
        QVERIFY(v->mensajes().shown().isEmpty());
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Ordenes"), 1);
        // The indicator stays null although one was selected in the window, so the balance data is
        // left out of the row and not merely unchecked.
        QCOMPARE(VentanaOrdenes::valor("SELECT IndicadorEstado FROM Ordenes"), QVariant());
    }

    void theSameBeneficiaryWithoutChequesNeedsNoAddress()
    {
        // The counterpart of the rows about cheque holders: the same beneficiary without a cheque
        // order may lack street and town.
        VentanaOrdenes::beneficiario(QStringLiteral("B123"), QStringLiteral("BERTA"));
        QVERIFY(v->abrir());
        transferenciaValida(*v);
        v->frm->setTexto(C::txtPlaza, QString());
        v->frm->setTexto(C::txtLocalidad, QString());
        v->pulsa("CmdxAceptar");
        QVERIFY(v->mensajes().shown().isEmpty());
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Ordenes"), 1);
    }

    void swiftAddresses_data()
    {
        QTest::addColumn<QString>("swift");
        QTest::addColumn<bool>("aviso");
        // Small letters do not matter, and the fifth and sixth agree with the account's country.
        QTest::newRow("small letters with its country") << QStringLiteral("abcdes2x") << false;
        // A 1 as eighth character marks an address that is not connected to the network. It is
        // worth a warning but does not stop the payment.
        QTest::newRow("inactive, saved after the warning") << QStringLiteral("ABCDES21") << true;
    }
    void swiftAddresses()
    {
        QFETCH(QString, swift);
        QFETCH(bool, aviso);
        QVERIFY(v->abrir());
        transferenciaValida(*v);
        v->frm->setTexto(C::txtDirSwift, swift);
        // Queued only for the row that warns, because cleanup rejects an answer that nobody asked
        // for.
        if (aviso)
            v->mensajes().queueAnswer(Msg::Ok);
        v->pulsa("CmdxAceptar");
        if (aviso) {
            QCOMPARE(v->ultimo().text, QStringLiteral("La Dirección Swift introducida no está activa."));
            QCOMPARE(v->ultimo().title, QStringLiteral("Quelmar"));
            QCOMPARE(Msg::iconOf(v->ultimo().style), static_cast<int>(Msg::Exclamation));
        } else {
            QVERIFY(v->mensajes().shown().isEmpty());
        }
        // Both addresses end in a stored order; the warning has only one way out, and that is to
        // go on.
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Ordenes"), 1);
    }

    // ---- Saving

    void aNewTransferIsSavedAndTheWindowClearedForTheNext()
    {
        // A low minimum: this order carries balance-of-payments data.
        gstrValorMinimoIndicador = QStringLiteral("500");
        QVERIFY(v->abrir());
        // Here the fields are typed in one after another, as a user would, instead of being set on
        // the form as in the check tests.
        v->escribe("txtCodBen", QStringLiteral("B123"));
        v->escribe("txtNombre", QStringLiteral("BERTA"));
        v->escribe("txtCodPais", QStringLiteral("ES"));
        v->escribe("txtEntidad", QStringLiteral("1234"));
        v->escribe("txtOficina", QStringLiteral("5678"));
        v->escribe("txtDC", QStringLiteral("01"));
        v->escribe("txtCuenta", QStringLiteral("0123456789"));
        v->divisa()->setEditText(QStringLiteral("DOLAR USA"));
        v->escribe("txtImporte", QStringLiteral("1234,5"));
        v->escribe("txtCodEstadistico", QStringLiteral("123456"));
        v->escribe("txtPaisIE", QStringLiteral("FR"));
        v->escribe("txtConceptoIE", QStringLiteral("SERVICIOS"));
        // Leaves the last box before the click, so that its contents are complete.
        v->sal();
        v->pulsa("CmdxAceptar");
        QVERIFY(v->mensajes().shown().isEmpty());

        const qint32 idBeneficiario = VentanaOrdenes::valor("SELECT IdBeneficiario FROM Beneficiarios WHERE CifBeneficiario = 'B123'").toInt();
        QVERIFY(idBeneficiario > 0);
        const qint32 idCuenta = VentanaOrdenes::valor("SELECT IdCuenta FROM Cuentas_Beneficiario WHERE IdBeneficiario = ?", {idBeneficiario}).toInt();
        // The stored number is the IBAN built from the four parts: ES, check digits 58, then 1234,
        // 5678, 01 and 0123456789. The 58 is 98 minus 40, the remainder by 97 of the digits with
        // the country moved to the end.
        QCOMPARE(VentanaOrdenes::valor("SELECT Cuenta FROM Cuentas_Beneficiario WHERE IdCuenta = ?", {idCuenta}).toString(),
                 QStringLiteral("ES5812345678010123456789"));
        QCOMPARE(VentanaOrdenes::valor("SELECT Pais FROM Cuentas_Beneficiario WHERE IdCuenta = ?", {idCuenta}).toString(), QStringLiteral("ES"));
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT IdRemesa, IdBeneficiario, IdCuenta, Importe, CodigoEstadistico, Estado, IdTipoProducto, IdDivisa, Gastos, "
            "IndicadorEstado FROM Ordenes");
        QVERIFY(!rs.eof());
        QCOMPARE(rs.field("IdRemesa").toInt(), v->idRemesa);
        QCOMPARE(rs.field("IdBeneficiario").toInt(), idBeneficiario);
        QCOMPARE(rs.field("IdCuenta").toInt(), idCuenta);
        QCOMPARE(rs.field("Importe").toDouble(), 1234.50);
        // The table holds the code as bare digits; the points belong to the screen only.
        QCOMPARE(rs.text("CodigoEstadistico"), QStringLiteral("123456"));
        QCOMPARE(rs.field("Estado").toInt(), 1);
        QCOMPARE(rs.text("IdTipoProducto"), QStringLiteral("1"));
        QCOMPARE(rs.text("IdDivisa"), QStringLiteral("USD"));
        // Nobody touched the charges, so this is the code of the default option, optComxOrdeBene,
        // which is selected again after the window is cleared.
        QCOMPARE(rs.text("Gastos"), QStringLiteral("3"));
        // This code goes with optNoMercancias, likewise the option that a new order starts with.
        QCOMPARE(rs.text("IndicadorEstado"), QStringLiteral("02"));

        QCOMPARE(v->principal.recargasOrdenes, 1);
        QVERIFY(v->frm->isVisible());
        // The number has to return to 0 with the boxes. Otherwise the next acceptance would
        // overwrite the order just saved instead of adding one.
        QCOMPARE(v->lbl("lblCodOrden")->text(), QStringLiteral("0"));
        for (const char* caja : {"txtCodBen", "txtNombre", "txtCodPais", "txtEntidad", "txtImporte", "txtCodEstadistico"})
            QVERIFY2(v->texto(caja).isEmpty(), caja);
        QCOMPARE(v->divisa()->currentText(), QString());
        QVERIFY(v->opt("optComxOrdeBene")->isChecked());
        QVERIFY(v->opt("optNoMercancias")->isChecked());
        // The focus returns to the first box, ready for the next order.
        QCOMPARE(QApplication::focusWidget(), v->txt("txtCodBen"));
        v->foto(QStringLiteral("tras_grabar"));

        // A second acceptance adds another order.
        gstrValorMinimoIndicador = QStringLiteral("50000");
        transferenciaValida(*v);
        v->pulsa("CmdxAceptar");
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Ordenes"), 2);
        // The second order has the same beneficiary and number, so the existing account row is
        // used again.
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Cuentas_Beneficiario"), 1);
        QCOMPARE(v->principal.recargasOrdenes, 2);

        // A window that was cleared by a save has nothing to lose and closes without asking.
        v->frm->close();
        QVERIFY(!v->frm->isVisible());
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    void aStoredDeactivatedChequeIsSavedActiveAndTheWindowCloses()
    {
        const qint32 id = VentanaOrdenes::beneficiario(QStringLiteral("C1"), QStringLiteral("CARLOS"), QStringLiteral("MAYOR 1"), QStringLiteral("ES"));
        // State 2 is a deactivated order. The address is complete because the cheque checks apply
        // to a stored order as well.
        VentanaOrdenes::sql("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, IdTipoProducto, Estado, Importe, IdDivisa, Gastos) "
                            "VALUES (?, ?, NULL, '2', 2, 100, 'USD', '1')",
                            {v->idRemesa, id});
        const qint32 idOrden = VentanaOrdenes::ultimoId();
        QVERIFY(v->abrir(idOrden, 2));
        // One change is needed, as the accept button is disabled on a freshly loaded order.
        v->escribe("txtObservaciones", QStringLiteral("PAGO"));
        v->pulsa("CmdxAceptar");
        QVERIFY(v->mensajes().shown().isEmpty());
        // A stored order closes the window after saving, whereas a new one leaves it open for the
        // next.
        QVERIFY(!v->frm->isVisible());
        // Accepting always writes state 1 here, so saving an edited order also activates it again.
        QCOMPARE(VentanaOrdenes::valor("SELECT Estado FROM Ordenes WHERE IdOrden = ?", {idOrden}).toInt(), 1);
        QCOMPARE(VentanaOrdenes::valor("SELECT IdTipoProducto FROM Ordenes WHERE IdOrden = ?", {idOrden}).toString(), QStringLiteral("2"));
        // A cheque must not gain an account on the way: the column stays null and the account
        // table empty.
        QCOMPARE(VentanaOrdenes::valor("SELECT IdCuenta FROM Ordenes WHERE IdOrden = ?", {idOrden}), QVariant());
        QCOMPARE(VentanaOrdenes::valor("SELECT Observaciones FROM Ordenes WHERE IdOrden = ?", {idOrden}).toString(), QStringLiteral("PAGO"));
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Cuentas_Beneficiario"), 0);
        QCOMPARE(v->principal.recargasOrdenes, 1);
    }

    void aSmallLetterSpanishCountryIsStoredAsTyped()
    {
        QVERIFY(v->abrir());
        transferenciaValida(*v);
        // The four parts are filled in again after the country has changed, with the values that
        // they had before.
        v->frm->setTexto(C::txtCodPais, QStringLiteral("es"));
        v->frm->setTexto(C::txtEntidad, QStringLiteral("1234"));
        v->frm->setTexto(C::txtOficina, QStringLiteral("5678"));
        v->frm->setTexto(C::txtCuenta, QStringLiteral("0123456789"));
        v->frm->setTexto(C::txtDC, QStringLiteral("01"));
        v->pulsa("CmdxAceptar");
        QVERIFY(v->mensajes().shown().isEmpty());
        QCOMPARE(VentanaOrdenes::valor("SELECT Pais FROM Cuentas_Beneficiario").toString(), QStringLiteral("es"));
        // The country column keeps the small letters, but the IBAN is built with capitals, so the
        // number is the same as for "ES".
        QCOMPARE(VentanaOrdenes::valor("SELECT Cuenta FROM Cuentas_Beneficiario").toString(), QStringLiteral("ES5812345678010123456789"));
    }

    void anUnchangedAccountIsReusedAChangedOneAdded()
    {
        const qint32 id = VentanaOrdenes::beneficiario(QStringLiteral("B123"), QStringLiteral("BERTA"));
        const qint32 idCuenta = VentanaOrdenes::cuenta(id, QStringLiteral("US1234"), QStringLiteral("US"), QStringLiteral("BOFAUS3N"));
        QVERIFY(v->abrir());
        transferenciaValida(*v);
        v->frm->setTexto(C::txtCodPais, QStringLiteral("US"));
        v->frm->setTexto(C::txtDescCuenta, QStringLiteral("US1234"));
        // Only the SWIFT address differs from the stored account. The number decides which row is
        // meant, so that row is kept and its SWIFT updated.
        v->frm->setTexto(C::txtDirSwift, QStringLiteral("BOFAUS4N"));
        v->pulsa("CmdxAceptar");
        QCOMPARE(VentanaOrdenes::valor("SELECT IdCuenta FROM Ordenes").toInt(), idCuenta);
        QCOMPARE(VentanaOrdenes::valor("SELECT Swift FROM Cuentas_Beneficiario WHERE IdCuenta = ?", {idCuenta}).toString(), QStringLiteral("BOFAUS4N"));

        // The first save has cleared the window, so everything is filled in again before the
        // number changes.
        transferenciaValida(*v);
        v->frm->setTexto(C::txtCodPais, QStringLiteral("US"));
        v->frm->setTexto(C::txtDescCuenta, QStringLiteral("US9999"));
        v->frm->setTexto(C::txtDirSwift, QStringLiteral("BOFAUS3N"));
        v->pulsa("CmdxAceptar");
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Cuentas_Beneficiario WHERE IdBeneficiario = ?", {id}), 2);
        // The first order still points to the old account and only the second to the new one, so
        // adding an account does not move earlier payments.
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Ordenes WHERE IdCuenta <> ?", {idCuenta}), 1);
    }

    void aFailedWriteKeepsNothingAndTheWindowItsContents_data()
    {
        QTest::addColumn<QString>("tabla");
        // The three tables that a save writes to take their turn in failing.
        QTest::newRow("beneficiary") << QStringLiteral("Beneficiarios");
        QTest::newRow("account") << QStringLiteral("Cuentas_Beneficiario");
        QTest::newRow("order") << QStringLiteral("Ordenes");
    }
    void aFailedWriteKeepsNothingAndTheWindowItsContents()
    {
        QFETCH(QString, tabla);
        // The trigger aborts the insert inside SQLite, so the failure arrives as a real database
        // error with a text that can be recognised in the box.
        gobjConexion->database().executeScript(
            QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'fallo de prueba'); END;").arg(tabla));
        QVERIFY(v->abrir());
        transferenciaValida(*v);
        v->mensajes().queueAnswer(Msg::Ok);
        v->pulsa("CmdxAceptar");
        QCOMPARE(v->ultimo().title, QStringLiteral("Documento de Pago"));
        QCOMPARE(Msg::iconOf(v->ultimo().style), static_cast<int>(Msg::Information));
        QVERIFY2(v->ultimo().text.contains(QStringLiteral("fallo de prueba")), qPrintable(v->ultimo().text));
        // All three tables must be empty whichever insert failed. When it is the order, this
        // proves that the beneficiary and the account already written are rolled back with it.
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Beneficiarios"), 0);
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Cuentas_Beneficiario"), 0);
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Ordenes"), 0);
        // The typed data stays in the window, so the user can try again without entering it anew.
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("B123"));
        QCOMPARE(v->texto("txtCuenta"), QStringLiteral("0123456789"));
        QCOMPARE(v->principal.recargasOrdenes, 0);
        QVERIFY(v->frm->isVisible());
        // The unsaved contents make the window ask before it closes, and the question needs its
        // answer queued.
        v->mensajes().queueAnswer(Msg::Yes);
        v->frm->close();
    }

    // A database file given a second name while the editor is open: the save is refused, in the
    // box every window shows that refusal in, and nothing of it is kept.
    void aSaveRefusedForASecondNameOfTheFileIsToldInTheOneBox()
    {
        QVERIFY(v->abrir());
        transferenciaValida(*v);
        const QString fichero = QFileInfo(gstrRutaBBDD).canonicalFilePath();
        const QString otro = QFileInfo(fichero).dir().filePath(QStringLiteral("duro.mcr"));
        // A hard link gives the same file a second directory entry, which following symbolic links
        // would not reveal. It lies in the same folder because a hard link cannot cross file
        // systems.
        QCOMPARE(::link(QFile::encodeName(fichero).constData(), QFile::encodeName(otro).constData()), 0);
        v->pulsa("CmdxAceptar");
        // Removed before the comparisons, since the first one to fail leaves the test and the
        // second name would remain.
        QVERIFY(QFile::remove(otro));
        QCOMPARE(v->mensajes().shown().size(), 1);
        QCOMPARE(v->ultimo().title, QStringLiteral("Documento de Pago"));
        QCOMPARE(Msg::iconOf(v->ultimo().style), static_cast<int>(Msg::Exclamation));
        // The expected text comes from the shared function, so this fixes which box is used and
        // its last sentence, not the wording in between.
        QCOMPARE(v->ultimo().text, rechazoPorOtrosNombres(fichero, QStringLiteral("El cambio no se ha guardado.")));
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Beneficiarios"), 0);
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Ordenes"), 0);
        QCOMPARE(v->principal.recargasOrdenes, 0);
        QVERIFY(v->frm->isVisible());
        v->mensajes().queueAnswer(Msg::Yes);
        v->frm->close();
    }

    void aCurrencyWithAnApostropheIsSaved()
    {
        // In SQL the doubled apostrophe stands for one, so the stored name is PESO D'ORO. It has
        // to lead back to PDO without breaking the query.
        VentanaOrdenes::sql("INSERT INTO Divisas (IdDivisa, Caracteres, Descripcion, Cambio) VALUES ('PDO', 'PDO', 'PESO D''ORO', 0.5)");
        QVERIFY(v->abrir());
        transferenciaValida(*v);
        v->frm->setTexto(C::cboDivPago, QStringLiteral("PESO D'ORO"));
        v->pulsa("CmdxAceptar");
        QVERIFY(v->mensajes().shown().isEmpty());
        QCOMPARE(VentanaOrdenes::valor("SELECT IdDivisa FROM Ordenes").toString(), QStringLiteral("PDO"));
    }

    void aNewOrderWithoutProductIsRefused()
    {
        QVERIFY(v->abrir(0, 0));
        transferenciaValida(*v);
        COrdenesCtrl ctrl;
        // The controller is called directly, past the button, so the error reaches the test as an
        // AppError instead of a box. The window was opened with product 0, which is neither
        // transfer nor cheque.
        const AppError error = errorOf([&] { ctrl.GrabarOrden(*v->frm); });
        QCOMPARE(error.source(), QStringLiteral("COrdenesCtrl.GrabarOrden"));
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Ordenes"), 0);
        QCOMPARE(cuantos("SELECT COUNT(*) FROM Beneficiarios"), 0);
    }

    // ---- Loading

    void aStoredSpanishTransferIsLoaded()
    {
        const qint32 id = VentanaOrdenes::beneficiario(QStringLiteral("B1"), QStringLiteral("BERTA"));
        // The stored check digits are 00 and the SWIFT address is in small letters, so the load
        // has something to correct in both.
        const qint32 idCuenta = VentanaOrdenes::cuenta(id, QStringLiteral("ES0012345678901234567890"), QStringLiteral("ES"), QStringLiteral("abcdesmm"));
        VentanaOrdenes::sql("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, IdTipoProducto, Estado, Importe, IdDivisa, Gastos, "
                            "IndicadorEstado, CodigoEstadistico, PaisMercancia, ConceptoPagoExterior) "
                            "VALUES (?, ?, ?, '1', 1, 1234.5, 'USD', '7', '07', '12345', 'fr', 'COSAS')",
                            {v->idRemesa, id, idCuenta});
        QVERIFY(v->abrir(VentanaOrdenes::ultimoId(), 1));
        v->foto(QStringLiteral("orden_cargada"));
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("B1"));
        QCOMPARE(v->texto("txtNombre"), QStringLiteral("BERTA"));
        QCOMPARE(v->texto("txtEntidad"), QStringLiteral("1234"));
        QCOMPARE(v->texto("txtOficina"), QStringLiteral("5678"));
        // After ES00 the number splits by position: 1234, 5678, the check digits 90 and the
        // account 1234567890.
        QCOMPARE(v->texto("txtDC"), QStringLiteral("90"));
        QCOMPARE(v->texto("txtCuenta"), QStringLiteral("1234567890"));
        QCOMPARE(v->texto("txtDirSwift"), QStringLiteral("ABCDESMM"));
        QCOMPARE(v->lbl("lblTipoCuenta")->text(), QStringLiteral("NACIONAL"));
        // The check digits are worked out from the number and not read from it. The remainder by
        // 97 is 0 here, so 98 minus 0 gives ES98 in place of the stored ES00.
        QCOMPARE(v->lbl("lblIBAN")->text(), QStringLiteral("ES98"));
        QCOMPARE(v->texto("txtImporte"), QStringLiteral("1.234,50"));
        QCOMPARE(v->divisa()->currentText(), QStringLiteral("DOLAR USA"));
        // Charges code 7 selects optOrdenante, as a null one does in a later test.
        QVERIFY(v->opt("optOrdenante")->isChecked());
        QVERIFY(!v->opt("optComxOrdeBene")->isChecked());
        // The globals take the balance data of the order even when its amount is small: the code
        // with its points, the country as stored.
        QCOMPARE(gstrCodigoEstadistico, QStringLiteral("12.34.5"));
        QCOMPARE(gstrPaisMercancia, QStringLiteral("fr"));
        // A stored order cannot change its product, so the tab of the other one is gone.
        QCOMPARE(v->control<QTabBar>("TabStrip1")->count(), 1);
        QCOMPARE(v->control<QTabBar>("TabStrip1")->tabText(0), QStringLiteral("Transferencia"));
        // Loading fills the boxes but must not count as editing, or the button would be enabled
        // and closing would ask.
        QVERIFY(!v->cmd("CmdxAceptar")->isEnabled());
        // Closing at once asks nothing.
        v->frm->close();
        QVERIFY(v->mensajes().shown().isEmpty());
    }

    void theBalanceDataOfAStoredOrder()
    {
        const qint32 id = VentanaOrdenes::beneficiario(QStringLiteral("B1"), QStringLiteral("BERTA"));
        VentanaOrdenes::sql("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdTipoProducto, Estado, Importe, IdDivisa, "
                            "IndicadorEstado, CodigoEstadistico, PaisMercancia, ConceptoPagoExterior) "
                            "VALUES (?, ?, '2', 1, 200000, 'USD', '07', '1234', 'fr', 'COSAS')",
                            {v->idRemesa, id});
        QVERIFY(v->abrir(VentanaOrdenes::ultimoId(), 2));
        // The row holds 07, yet the window shows optNoMercancias and the global becomes 02. The
        // stored code is not carried through unchanged.
        QVERIFY(v->opt("optNoMercancias")->isChecked());
        QCOMPARE(gstrIndicadorEstado, QStringLiteral("02"));
        // Points follow each pair of digits, so four digits already end in one: 1234 becomes
        // 12.34. with the final point.
        QCOMPARE(v->texto("txtCodEstadistico"), QStringLiteral("12.34."));
        QCOMPARE(v->memo("txtConceptoIE")->toPlainText(), QStringLiteral("COSAS"));
        QCOMPARE(v->control<QTabBar>("TabStrip1")->count(), 1);
        QCOMPARE(v->control<QTabBar>("TabStrip1")->tabText(0), QStringLiteral("Cheque"));
        QCOMPARE(v->control<QTabBar>("TabStrip1")->tabData(0).toString(), QStringLiteral("Cheque"));
        // A cheque has no account, and the country box for it stays empty.
        QCOMPARE(v->texto("txtCodPais"), QString());
    }

    void aCountryOfAStoredOrderWithoutAmountIsShownInCapitals()
    {
        const qint32 id = VentanaOrdenes::beneficiario(QStringLiteral("B1"), QStringLiteral("BERTA"));
        // Amount, currency and charges are all null, as in an order that was never completed.
        VentanaOrdenes::sql("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdTipoProducto, Estado, PaisMercancia) VALUES (?, ?, '2', 1, 'fr')",
                            {v->idRemesa, id});
        QVERIFY(v->abrir(VentanaOrdenes::ultimoId(), 2));
        QCOMPARE(v->texto("txtPaisIE"), QStringLiteral("FR"));
        // Only the box shows capitals; the global keeps the stored text.
        QCOMPARE(gstrPaisMercancia, QStringLiteral("fr"));
        QCOMPARE(v->texto("txtImporte"), QString());
        QVERIFY(v->opt("optOrdenante")->isChecked());
    }

    void loadFailures_data()
    {
        QTest::addColumn<int>("caso");
        // The number selects how the stored data is damaged before the window opens. Only cases 1
        // and 5 show a box, the others open in silence.
        QTest::newRow("beneficiary deleted") << 1;
        QTest::newRow("no order row") << 2;
        QTest::newRow("account deleted") << 3;
        QTest::newRow("short Spanish account") << 4;
        QTest::newRow("the bank's own entity") << 5;
    }
    void loadFailures()
    {
        QFETCH(int, caso);
        const qint32 id = VentanaOrdenes::beneficiario(QStringLiteral("B1"), QStringLiteral("BERTA"));
        // Case 4 has nothing after the check digits. Case 5 has 9912 where the entity stands,
        // which the window refuses for payments.
        const QString numero = caso == 4 ? QStringLiteral("ES00") : caso == 5 ? QStringLiteral("ES0099125678901234567890")
                                                                              : QStringLiteral("ES0012345678901234567890");
        const qint32 idCuenta = VentanaOrdenes::cuenta(id, numero, QStringLiteral("ES"));
        VentanaOrdenes::sql("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, IdTipoProducto, Estado, Importe) VALUES (?, ?, ?, '1', 1, 5)",
                            {v->idRemesa, id, idCuenta});
        qint32 idOrden = VentanaOrdenes::ultimoId();
        if (caso == 1) {
            VentanaOrdenes::sql("DELETE FROM Beneficiarios");
            v->mensajes().queueAnswer(Msg::Ok);
        } else if (caso == 2) {
            // Moves the id past the last row, so the order itself cannot be found.
            idOrden += 100;
        } else if (caso == 3) {
            VentanaOrdenes::sql("DELETE FROM Cuentas_Beneficiario");
        } else if (caso == 5) {
            v->mensajes().queueAnswer(Msg::Ok);
        }
        // Opening succeeds in every case: damaged data leaves boxes empty but does not keep the
        // window from appearing.
        QVERIFY(v->abrir(idOrden, 1));
        QTabBar* tabs = v->control<QTabBar>("TabStrip1");
        switch (caso) {
        case 1:
            QCOMPARE(v->ultimo().title, QStringLiteral("Mantenimiento de Documentos"));
            QCOMPARE(v->texto("txtCodBen"), QString());
            QCOMPARE(v->texto("txtNombre"), QString());
            // The order was read even though its beneficiary is missing, so its product has
            // already reduced the tabs to one.
            QCOMPARE(tabs->count(), 1);
            break;
        case 2:
            QVERIFY(v->mensajes().shown().isEmpty());
            // Without an order row no product is known and both tabs remain, as nothing has
            // reduced them.
            QCOMPARE(tabs->count(), 2);
            QCOMPARE(v->texto("txtCodBen"), QString());
            break;
        case 3:
            // A missing account leaves the beneficiary loaded; only the account boxes are empty.
            QCOMPARE(v->texto("txtCodBen"), QStringLiteral("B1"));
            QCOMPARE(v->texto("txtDescCuenta"), QString());
            QCOMPARE(v->texto("txtEntidad"), QString());
            break;
        case 4:
            // A number too short to split must leave the four boxes empty instead of filling some
            // with fragments.
            for (const char* caja : {"txtEntidad", "txtOficina", "txtDC", "txtCuenta"})
                QVERIFY2(v->texto(caja).isEmpty(), caja);
            break;
        case 5:
            QCOMPARE(v->ultimo().text, QStringLiteral("No está permitido definir pagos para cuentas Halvern."));
            // Only the refused entity is cleared. The office stays, so the user sees which account
            // it was.
            QCOMPARE(v->texto("txtEntidad"), QString());
            QCOMPARE(v->texto("txtOficina"), QStringLiteral("5678"));
            break;
        }
        // However the load went, the window counts as unchanged, so there is nothing to accept
        // yet.
        QVERIFY(!v->cmd("CmdxAceptar")->isEnabled());
    }

private:
    // Created in init and released in cleanup, so no window or message carries over into the next
    // test.
    std::unique_ptr<VentanaOrdenes> v;
};

QTEST_MAIN(TstAceptacionOrden)
#include "tst_aceptacionorden.moc"
