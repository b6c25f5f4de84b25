// The beneficiary window as the user changes the store through it: the checks before a save,
// the three kinds of save with their questions, and the deletes with their cascades.

#include "VentanaBeneficiarios.h"

#include "core/StringTable.h"

#include <QClipboard>

namespace {

using datos::txt;

// The text asked before a stored account is changed. The tests that expect it compare the whole
// list of shown messages with it, so a second question in the same save would fail them.
const QString kModificarCuenta = QStringLiteral("¿Desea modificar la Cuenta seleccionada?");
const QString kCuentaRepetida = QStringLiteral("La Cuenta introducida ya existe para el Beneficiario seleccionado.");

// A table name cannot be bound as a parameter, so it is joined into the statement. The string_view
// does not own its bytes: sql has to stay a named local that lives until datos::cuantos returns.
qlonglong cuantos(const char* tabla)
{
    const QByteArray sql = QByteArrayLiteral("SELECT count(*) FROM ") + tabla;
    return datos::cuantos(std::string_view(sql.constData(), static_cast<size_t>(sql.size())));
}

// Every row of the two tables, to show that a refused save wrote nothing.
QList<QVariantList> todo()
{
    // The LEFT JOIN keeps a beneficiary without accounts as one row with null account columns; one
    // with two accounts gives two rows. Ordering by both ids makes two snapshots of an unchanged
    // store compare equal. Orders and log lines are not in it, so the delete tests count those
    // tables themselves.
    QList<QVariantList> filas;
    platform::Recordset rs = gobjConexion->openrecordset(
        "SELECT B.IdBeneficiario, B.CifBeneficiario, B.Nombre, B.Plaza, B.CodPostal, B.Localidad, B.Email, B.Pais, "
        "C.IdCuenta, C.Cuenta, C.Swift, C.Pais FROM Beneficiarios B LEFT JOIN Cuentas_Beneficiario C "
        "ON C.IdBeneficiario = B.IdBeneficiario ORDER BY B.IdBeneficiario, C.IdCuenta");
    for (; !rs.eof(); rs.moveNext()) {
        QVariantList fila;
        for (int i = 0; i < rs.fieldCount(); ++i)
            fila << rs.field(i);
        filas << fila;
    }
    return filas;
}

// Stores an order together with its log line, so the delete tests can check that both tables
// shrink alike. A null cuenta gives an order that belongs to the beneficiary but to no account,
// and producto "2" is what the tests pass for a payment by cheque.
qint32 orden(qint32 remesa, qint32 beneficiario, const QVariant& cuenta, const QString& producto = QStringLiteral("1"))
{
    gobjConexion->Execute("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, IdTipoProducto, Estado) VALUES (?, ?, ?, ?, 1)",
                          {remesa, beneficiario, cuenta, producto});
    // The id is read straight after the insert, before the log line is written, so that it is the
    // id of the order and not of a later row.
    const qint32 id = datos::ultimoId();
    datos::lineaLog(id);
    return id;
}

} // namespace

// The tests drive the window through its boxes and buttons and then read the store directly. The
// usual order is: insert the rows, call abrir(), type, queue the answer, press the button, and
// compare messages, tables and window state. Answers must be queued before the press, because the
// question comes up during it. A slot ending in _data supplies the rows for the test of the same
// name.
class TstGrabacionBeneficiarios : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The default only reaches QLocale objects created afterwards, so it is set once here,
        // before init() builds the first window.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    }

    // Qt Test runs this before each test and before each data row, so no window carries over from
    // one to the next. The window is only built here; the tests open it themselves, after storing
    // the rows it has to show.
    void init()
    {
        v = std::make_unique<VentanaBeneficiarios>();
        VentanaBeneficiarios::paises();
    }

    void cleanup()
    {
        // Both values are copied before the window and its message record are destroyed. The
        // checks come after the reset because a failing QVERIFY2 returns at once, and the window
        // would otherwise outlive its test.
        const bool blnSinPreguntas = !v->mensajes().hasUnanswered();
        const int intPendientes = v->mensajes().pendingAnswers();
        v.reset();
        QVERIFY2(blnSinPreguntas, "a question was left without an answer");
        // An answer left in the queue means that a question the test expected was never asked, so
        // a test that queues an answer needs no further check that it was used.
        QCOMPARE(intPendientes, 0);
    }

    // ---- Checks of the beneficiary

    void theBeneficiaryChecks_data()
    {
        // The column cheques gives the beneficiary an order paid by cheque, which brings in extra
        // required fields. An empty mensaje marks a row that must pass; otherwise foco names the
        // box that must hold the focus after the refusal.
        QTest::addColumn<bool>("cheques");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("plaza");
        QTest::addColumn<QString>("cp");
        QTest::addColumn<QString>("localidad");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("pais");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("foco");

        // The suffix of the messages for fields that are compulsory only because of cheque
        // payments. The format messages for postcode and country go without it, even in rows with
        // cheques.
        const QString conCheques = QStringLiteral("\rporque tiene pagos del tipo Cheque asignados.");
        const QString cpIncorrecto =
            QStringLiteral("El Código Postal del Beneficiario debe ser numérico y tener una longitud de 5 caracteres.");
        const QString paisIncorrecto = QStringLiteral("El campo País del Beneficiario no es válido.");
        QTest::newRow("no name") << false << "" << "" << "" << "" << "" << "" << "Falta el nombre del Beneficiario"
                                 << "txtNombre";
        // Three fields are empty here, yet one message is expected. This fixes the order of the
        // checks: the street is reported before the postcode and the town.
        QTest::newRow("cheques to ES, street, postcode and town empty: the street only")
            << true << "N" << "" << "" << "" << "" << "ES" << QStringLiteral("El campo Domicilio del Beneficiario no puede estar en blanco") + conCheques
            << "txtPlaza";
        QTest::newRow("cheques to ES, no postcode")
            << true << "N" << "C" << "" << "L" << "" << "ES"
            << QStringLiteral("El campo Código Postal del Beneficiario no puede estar en blanco") + conCheques << "txtCP";
        // The postcode is present, so the format message applies and not the one about cheques:
        // "1234" has four digits where Spain needs five.
        QTest::newRow("cheques to ES, postcode of four digits") << true << "N" << "C" << "1234" << "L" << "" << "ES" << cpIncorrecto
                                                               << "txtCP";
        QTest::newRow("cheques, no town") << true << "N" << "C" << "28001" << "" << "" << "ES"
                                          << QStringLiteral("El campo Localidad del Beneficiario no puede estar en blanco") + conCheques
                                          << "txtLocalidad";
        // The postcode is empty as well, but the country is what gets reported: an empty postcode
        // is refused only when the country is ES.
        QTest::newRow("cheques, no country") << true << "N" << "C" << "" << "L" << "" << ""
                                             << QStringLiteral("El campo País del Beneficiario no puede estar en blanco") + conCheques
                                             << "txtCodPaisBenef";
        // The counterpart of the ES row without postcode: the same fields with FR instead of ES
        // pass.
        QTest::newRow("cheques to FR without postcode pass") << true << "N" << "C" << "" << "L" << "" << "FR" << "" << "";
        QTest::newRow("one-letter country") << false << "N" << "" << "" << "" << "" << "F" << paisIncorrecto << "txtCodPaisBenef";
        QTest::newRow("country not in the catalogue") << false << "N" << "" << "" << "" << "" << "QQ" << paisIncorrecto
                                                      << "txtCodPaisBenef";
        // An empty country is accepted without cheques, whereas a filled one must be a code from
        // the catalogue, as the two rows before show.
        QTest::newRow("no country, no cheques: passes") << false << "N" << "" << "" << "" << "" << "" << "" << "";
        QTest::newRow("ES postcode of four digits") << false << "N" << "" << "1234" << "" << "" << "ES" << cpIncorrecto << "txtCP";
        // Five characters long, so this row fails on the letter alone, while the row before fails
        // on the length alone.
        QTest::newRow("ES postcode with a letter") << false << "N" << "" << "12a45" << "" << "" << "ES" << cpIncorrecto << "txtCP";
        // The five-digit rule belongs to ES: the same "1234" that is refused there passes for FR.
        QTest::newRow("FR postcode of four digits passes") << false << "N" << "" << "1234" << "" << "" << "FR" << "" << "";
        QTest::newRow("two at-signs") << false << "N" << "" << "" << "" << "a@@b.es" << "" << "La dirección de Correo Electrónico no es correcta."
                                      << "txtEmail";
        // Three blanks count as no address at all and are not put through the format check.
        QTest::newRow("blank e-mail passes") << false << "N" << "" << "" << "" << "   " << "" << "" << "";
    }

    void theBeneficiaryChecks()
    {
        QFETCH(bool, cheques);
        QFETCH(QString, nombre);
        QFETCH(QString, plaza);
        QFETCH(QString, cp);
        QFETCH(QString, localidad);
        QFETCH(QString, email);
        QFETCH(QString, pais);
        QFETCH(QString, mensaje);
        QFETCH(QString, foco);
        const qint32 id = datos::beneficiario(txt("B1"), QStringLiteral("NOMBRE"), QString());
        // The order carries product "2" and no account; it alone makes the cheque rules apply to
        // this beneficiary.
        if (cheques)
            orden(1, id, QVariant(), QStringLiteral("2"));
        QVERIFY(v->abrir());
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("B1"));
        const QList<QVariantList> antes = todo();

        // The stored name is NOMBRE, and the rows put "N" or nothing in its place, so there is an
        // edit to save in every row even when the other boxes stay empty.
        v->reescribe("txtNombre", nombre);
        v->reescribe("txtPlaza", plaza);
        v->reescribe("txtCP", cp);
        v->reescribe("txtLocalidad", localidad);
        v->reescribe("txtEmail", email);
        v->reescribe("txtCodPaisBenef", pais);
        // In a passing row the save question is the proof that the checks let the data through.
        // Answering No keeps the store as it was, so the comparison with the snapshot below holds
        // for passing and refused rows alike.
        if (mensaje.isEmpty())
            v->mensajes().queueAnswer(Msg::No);
        v->pulsa("cmdAceptar");

        // Exactly one message in either case: a refusal stops at the first fault found, and a pass
        // shows only the question.
        QCOMPARE(v->mensajes().shown().size(), 1);
        if (mensaje.isEmpty()) {
            QCOMPARE(v->mensajes().last().text, QStringLiteral("¿Desea modificar el Beneficiario: B1?"));
        } else {
            QCOMPARE(v->mensajes().last().text, mensaje);
            QCOMPARE(v->mensajes().last().title, QStringLiteral("Quelmar"));
            QCOMPARE(v->mensajes().last().icon(), int(Msg::Information));
            QCOMPARE(QApplication::focusWidget(), v->txt(foco.toLatin1().constData()));
        }
        // Neither a refusal nor a No may write anything, and neither may discard the edit: the
        // typed name stays in its box and Accept can be pressed again.
        QCOMPARE(todo(), antes);
        QVERIFY(v->cmd("cmdAceptar")->isEnabled());
        QCOMPARE(v->texto("txtNombre"), nombre);
    }

    void aNewBeneficiaryWithAStoredCodeIsRefused()
    {
        datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        QVERIFY(v->abrir());
        v->pulsa("cmdAlta");
        // Typed in lower case against the stored "A1", so the duplicate has to be found whatever
        // the case of the letters.
        v->escribe("txtCodBen", QStringLiteral("a1"));
        v->escribe("txtNombre", QStringLiteral("OTRA"));
        v->pulsa("cmdAceptar");
        QCOMPARE(v->textosMostrados(), QStringList{QStringLiteral("El Beneficiario especificado ya existe.")});
        QCOMPARE(QApplication::focusWidget(), v->txt("txtCodBen"));
        QCOMPARE(cuantos("Beneficiarios"), 1);
    }

    void aLookupFailingDuringTheChecksRefusesWithItsDescription()
    {
        const qint32 id = datos::beneficiario(txt("B1"), QStringLiteral("NOMBRE"));
        QVERIFY(v->abrir());
        v->escribe("txtCodPaisBenef", QStringLiteral("FR"));
        // The table is renamed only after the window has opened and the country has been typed, so
        // the failure falls in the checks made by Accept. The database error names the missing
        // table, which is why the message must contain "Paises".
        gobjConexion->Execute("ALTER TABLE Paises RENAME TO PaisesRetirados");
        v->pulsa("cmdAceptar");
        QCOMPARE(v->mensajes().shown().size(), 1);
        QVERIFY2(v->mensajes().last().text.contains(QStringLiteral("Paises")), qPrintable(v->mensajes().last().text));
        QCOMPARE(v->mensajes().last().title, QStringLiteral("Quelmar"));
        QCOMPARE(v->mensajes().last().icon(), int(Msg::Information));
        // Index 6 is the country, counting from the code at 0. It is still null, so a lookup that
        // fails counts as a refusal and the FR just typed is not saved.
        QCOMPARE(datos::beneficiarioGuardado(id).value(6), QVariant());
        QVERIFY(v->cmd("cmdAceptar")->isEnabled());
    }

    // ---- Checks of the account

    void theAccountChecks_data()
    {
        // The size of partes decides which boxes are filled: four strings go to entity, office,
        // check digits and number, one goes to txtDescCuenta, and none leaves the number
        // untouched. guardada is the account text expected in the store when mensaje is empty.
        QTest::addColumn<QString>("pais");
        QTest::addColumn<QStringList>("partes");
        QTest::addColumn<QString>("swift");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("foco");
        QTest::addColumn<QString>("guardada");

        const QString noValida = QStringLiteral("La cuenta bancaria introducida no es una cuenta válida.");
        const QString swiftIncorrecta = QStringLiteral("La Dirección Swift no es correcta.");
        // The SWIFT "X" is wrong too and is the only thing typed into the account, so this row
        // shows that the missing country is reported first.
        QTest::newRow("no country") << "" << QStringList() << "X" << "Falta especificar el País." << "txtCodPais" << "";
        QTest::newRow("country not in the catalogue") << "QQ" << QStringList() << "" << "El código de País no es válido." << "txtCodPais"
                                                      << "";
        QTest::newRow("one-letter country") << "U" << QStringList() << "" << "El código de País no es válido." << "txtCodPais" << "";
        QTest::newRow("Spanish, all parts empty") << "ES" << QStringList() << "" << noValida << "txtEntidad" << "";
        // The right digits are 06. Entity and office with the weights 4, 8, 5, 10, 9, 7, 3, 6 add
        // up to 231, a multiple of 11, which gives 0. The number 1234567890 with 1, 2, 4, 8, 5,
        // 10, 9, 7, 3, 6 adds up to 280, remainder 5, and 11 - 5 = 6. With 07 every part has its
        // full length, so no single box is to blame and the focus goes to the first.
        QTest::newRow("Spanish, wrong check digits: focus on the entity")
            << "ES" << QStringList{"1234", "5678", "07", "1234567890"} << "" << noValida << "txtEntidad" << "";
        // The entity is one digit short and the check digits are wrong as well; the focus goes to
        // the short box.
        QTest::newRow("Spanish, short entity first") << "ES" << QStringList{"123", "5678", "07", "1234567890"} << "" << noValida
                                                     << "txtEntidad" << "";
        // Here 06 is the right pair for the full number, but the number has five digits instead of
        // ten, so the focus goes to its own box and not to the entity.
        QTest::newRow("Spanish, short number") << "ES" << QStringList{"1234", "5678", "06", "12345"} << "" << noValida << "txtCuenta"
                                               << "";
        QTest::newRow("Spanish, no check digits") << "ES" << QStringList{"1234", "5678", "", "1234567890"} << "" << noValida << "txtDC"
                                                  << "";
        // The four parts are stored as one IBAN. Its check digits are 68: the twenty digits
        // followed by 142800, which stands for ES00, leave 30 when divided by 97, and 98 - 30 =
        // 68.
        QTest::newRow("Spanish, right") << "ES" << QStringList{"1234", "5678", "06", "1234567890"} << "" << "" << "" << cuentaES();
        // Letters five and six of a SWIFT code are its country. The account passes on its own, but
        // FR in the code does not match ES.
        QTest::newRow("Spanish, SWIFT of another country") << "ES" << QStringList{"1234", "5678", "06", "1234567890"} << "ABCDFRPP"
                                                           << swiftIncorrecta << "txtDirSwift" << "";
        // A German IBAN is accepted under the country FR: the IBAN has to be valid, but its
        // country need not be the one typed. No SWIFT is needed here, unlike in the US rows below.
        QTest::newRow("EU, an IBAN of another member passes") << "FR" << QStringList{ibanDE()} << "" << "" << "" << ibanDE();
        // The valid number with its check digits lowered from 89 to 88, so the length and the
        // country are right and only the checksum can refuse it.
        QTest::newRow("EU, wrong IBAN") << "FR" << QStringList{"DE88370400440532013000"} << "" << "El Código IBAN no es correcto."
                                        << "txtDescCuenta" << "";
        QTest::newRow("EU, country code only") << "FR" << QStringList{"FR"} << "" << "El Código IBAN no es correcto." << "txtDescCuenta"
                                               << "";
        QTest::newRow("other, no account") << "US" << QStringList{""} << "ABCDUS33" << "La Cuenta no es correcta." << "txtDescCuenta"
                                           << "";
        // For US the number itself is free text, and "12345" is enough, but the SWIFT becomes
        // compulsory.
        QTest::newRow("other, no SWIFT") << "US" << QStringList{"12345"} << "" << "Falta especificar Dirección Swift." << "txtDirSwift"
                                         << "";
        QTest::newRow("other, SWIFT of 7") << "US" << QStringList{"12345"} << "ABCDUS3" << swiftIncorrecta << "txtDirSwift" << "";
        // Eight characters as required, so the refusal can come only from FR in the fifth and
        // sixth place where US is expected.
        QTest::newRow("other, SWIFT of another country") << "US" << QStringList{"12345"} << "ABCDFR33" << swiftIncorrecta
                                                         << "txtDirSwift" << "";
        QTest::newRow("other, SWIFT of 8") << "US" << QStringList{"12345"} << "ABCDUS33" << "" << "" << "12345";
    }

    // A new account of a stored beneficiary: no question, so a passing check saves it.
    void theAccountChecks()
    {
        QFETCH(QString, pais);
        QFETCH(QStringList, partes);
        QFETCH(QString, swift);
        QFETCH(QString, mensaje);
        QFETCH(QString, foco);
        QFETCH(QString, guardada);
        const qint32 id = datos::beneficiario(txt("B1"), QStringLiteral("NOMBRE"));
        QVERIFY(v->abrir());
        const QList<QVariantList> antes = todo();
        v->pulsa("cmdAltaCuenta");
        v->escribe("txtCodPais", pais);
        // The country is typed before this point because it decides how the number is entered:
        // four boxes for ES, a single one for the others.
        if (partes.size() == 4) {
            const char* cajas[] = {"txtEntidad", "txtOficina", "txtDC", "txtCuenta"};
            for (int i = 0; i < 4; ++i)
                v->escribe(cajas[i], partes[i]);
        } else if (partes.size() == 1) {
            // escribe adds to the end of what the box holds, while reescribe replaces it;
            // replacing makes the number exactly the one in the data row.
            v->reescribe("txtDescCuenta", partes[0]);
        }
        v->escribe("txtDirSwift", swift);
        v->pulsa("cmdAceptar");

        if (mensaje.isEmpty()) {
            QVERIFY2(v->mensajes().shown().isEmpty(), qPrintable(v->textosMostrados().join(u'|')));
            // The search uses both the beneficiary and the expected text, so an account stored in
            // another form or under another id would not be counted.
            QCOMPARE(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario WHERE IdBeneficiario = ? AND Cuenta = ?", {id, guardada}),
                     1);
            QVERIFY(!v->cmd("cmdAceptar")->isEnabled());
            QCOMPARE(v->cuentas()->maxRows(), 1);
        } else {
            QCOMPARE(v->textosMostrados(), QStringList{mensaje});
            QCOMPARE(v->mensajes().last().title, QStringLiteral("Quelmar"));
            QCOMPARE(QApplication::focusWidget(), v->txt(foco.toLatin1().constData()));
            QCOMPARE(todo(), antes);
            QVERIFY(v->cmd("cmdAceptar")->isEnabled());
        }
    }

    // A 1 in the eighth place of a SWIFT code marks a participant that is not active on the
    // network. The message has the exclamation icon instead of the information icon of the
    // refusals, and the save goes on: the row is in the table afterwards, with the code in
    // capitals.
    void anInactiveSwiftIsOnlyAWarning()
    {
        const qint32 id = datos::beneficiario(txt("B1"), QStringLiteral("NOMBRE"));
        QVERIFY(v->abrir());
        v->pulsa("cmdAltaCuenta");
        v->escribe("txtCodPais", QStringLiteral("FR"));
        v->reescribe("txtDescCuenta", ibanFR());
        v->escribe("txtDirSwift", QStringLiteral("abcdfrp1"));
        v->pulsa("cmdAceptar");
        QCOMPARE(v->textosMostrados(), QStringList{QStringLiteral("La Dirección Swift introducida no está activa.")});
        QCOMPARE(v->mensajes().last().icon(), int(Msg::Exclamation));
        QCOMPARE(v->mensajes().last().title, QStringLiteral("Quelmar"));
        const QVariantList guardada = datos::fila("SELECT Cuenta, Swift, Pais FROM Cuentas_Beneficiario WHERE IdBeneficiario = ?", {id});
        QCOMPARE(guardada, (QVariantList{ibanFR(), QStringLiteral("ABCDFRP1"), QStringLiteral("FR")}));
    }

    // The account has a country but neither number nor SWIFT, which would be refused for US. Since
    // the new beneficiary has no code or name yet, that is the only thing reported, under a title
    // of its own, and the focus goes to the code.
    void withoutCodeAndNameTheAccountIsNotChecked()
    {
        datos::beneficiario(txt("B1"), QStringLiteral("NOMBRE"));
        QVERIFY(v->abrir());
        v->pulsa("cmdAlta");
        v->escribe("txtCodPais", QStringLiteral("US"));
        v->pulsa("cmdAceptar");
        QCOMPARE(v->textosMostrados(), QStringList{QStringLiteral("Faltan información de Beneficiario.")});
        QCOMPARE(v->mensajes().last().title, QStringLiteral("Mantenimiento de Beneficiarios"));
        QCOMPARE(v->mensajes().last().icon(), int(Msg::Exclamation));
        QCOMPARE(QApplication::focusWidget(), v->txt("txtCodBen"));
    }

    // ---- Saving

    void aNewBeneficiaryWithAnAccountIsSavedWithoutAQuestion()
    {
        // The two stored codes lie on either side of M5, so the new row has to land between them.
        // Had it simply been added at the end, it would be row 3 and not row 2.
        datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        datos::beneficiario(txt("Z9"), QStringLiteral("ZOE"));
        QVERIFY(v->abrir());
        v->pulsa("cmdAlta");
        v->escribe("txtCodBen", QStringLiteral("m5"));
        v->escribe("txtNombre", QStringLiteral("MARTA"));
        v->escribe("txtCodPais", QStringLiteral("ES"));
        v->escribe("txtEntidad", QStringLiteral("1234"));
        v->escribe("txtOficina", QStringLiteral("5678"));
        v->escribe("txtDC", QStringLiteral("06"));
        v->escribe("txtCuenta", QStringLiteral("1234567890"));
        v->pulsa("cmdAceptar");

        QVERIFY2(v->mensajes().shown().isEmpty(), qPrintable(v->textosMostrados().join(u'|')));
        const QString id = datos::fila("SELECT IdBeneficiario FROM Beneficiarios WHERE CifBeneficiario = 'M5'").value(0).toString();
        QVERIFY(!id.isEmpty());
        QCOMPARE(datos::beneficiarioGuardado(id.toInt()).value(0).toString(), QStringLiteral("M5"));
        // The query has no condition, so it also relies on this being the only account. A SWIFT
        // left empty is stored as a single blank, not as null or an empty string.
        QCOMPARE(datos::fila("SELECT IdBeneficiario, Cuenta, Swift, Pais FROM Cuentas_Beneficiario"),
                 (QVariantList{id.toLongLong(), cuentaES(), QStringLiteral(" "), QStringLiteral("ES")}));

        SpreadGrid* lista = v->beneficiarios();
        QCOMPARE(VentanaBeneficiarios::columna(lista, 1), (QStringList{"A1", "M5", "Z9"}));
        QCOMPARE(lista->headerText(1), QStringLiteral("Clave - ASC"));
        QCOMPARE(lista->activeRow(), 2);
        QVERIFY(lista->rowSelected(2));
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("M5"));
        QCOMPARE(v->lbl("lblCodBen")->text(), id);
        QVERIFY(v->txt("txtCodBen")->isReadOnly());
        // The list shows the IBAN in groups of four joined by middle dots, while the box for the
        // entity holds characters five to eight of it, 1234.
        QCOMPARE(VentanaBeneficiarios::columna(v->cuentas(), 1), QStringList{QStringLiteral("ES68·1234·5678·0612·3456·7890")});
        QCOMPARE(v->texto("txtEntidad"), QStringLiteral("1234"));
        // After the save the window is back at rest: there is nothing to accept, and adding and
        // deleting are possible again for both beneficiary and account.
        QVERIFY(!v->cmd("cmdAceptar")->isEnabled());
        for (const char* boton : {"cmdAlta", "cmdBaja", "cmdAltaCuenta", "cmdBajaCuenta"})
            QVERIFY2(v->cmd(boton)->isEnabled(), boton);
    }

    void aNewBeneficiaryWithoutAccountIsSavedWithoutAQuestion()
    {
        // Opened on an empty store, so this also covers adding the very first beneficiary.
        // Searching must become available once there is a row to find.
        QVERIFY(v->abrir());
        v->pulsa("cmdAlta");
        v->escribe("txtCodBen", QStringLiteral("n1"));
        v->escribe("txtNombre", QStringLiteral("NUEVO"));
        v->escribe("txtCodPaisBenef", QStringLiteral("fr"));
        v->pulsa("cmdAceptar");
        QVERIFY(v->mensajes().shown().isEmpty());
        QCOMPARE(VentanaBeneficiarios::columna(v->beneficiarios(), 1), QStringList{QStringLiteral("N1")});
        QCOMPARE(v->texto("txtCodPaisBenef"), QStringLiteral("FR"));
        QCOMPARE(v->lbl("lblDescPaisBenef")->text(), QStringLiteral("FRANCIA"));
        // The account boxes were never touched, so the save must not create an empty account
        // beside the beneficiary.
        QCOMPARE(cuantos("Cuentas_Beneficiario"), 0);
        QVERIFY(v->txt("txtBuscar")->isEnabled());
        QVERIFY(v->cmd("cmdBaja")->isEnabled());
    }

    // Even the missing name goes unreported while nothing has been typed. Accept stays enabled, so
    // the entry can simply go on.
    void acceptAfterAddWithNothingTypedDoesNothing()
    {
        datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        QVERIFY(v->abrir());
        const QList<QVariantList> antes = todo();
        v->pulsa("cmdAlta");
        v->pulsa("cmdAceptar");
        QVERIFY(v->mensajes().shown().isEmpty());
        QCOMPARE(todo(), antes);
        QVERIFY(v->cmd("cmdAceptar")->isEnabled());
    }

    void aStoredBeneficiaryIsChangedOnlyAfterItsQuestion()
    {
        const qint32 id = datos::beneficiario(txt("A1"), QStringLiteral("ANA"), QStringLiteral("CALLE"));
        QVERIFY(v->abrir());
        const QList<QVariantList> antes = todo();
        // The text is added to the stored street, giving "CALLE 5"; the leading blank has to
        // survive the save.
        v->escribe("txtPlaza", QStringLiteral(" 5"));
        v->mensajes().queueAnswer(Msg::No);
        v->pulsa("cmdAceptar");
        QCOMPARE(v->mensajes().last().text, QStringLiteral("¿Desea modificar el Beneficiario: A1?"));
        QCOMPARE(v->mensajes().last().title, QStringLiteral("Quelmar"));
        QCOMPARE(v->mensajes().last().buttons(), int(Msg::YesNo));
        QCOMPARE(v->mensajes().last().icon(), int(Msg::Question));
        QCOMPARE(todo(), antes);
        QCOMPARE(v->texto("txtPlaza"), QStringLiteral("CALLE 5"));
        QVERIFY(v->cmd("cmdAceptar")->isEnabled());

        // The No above kept the edit, so the same press asks again and Yes saves it without
        // retyping. Two messages in total means one question for each press.
        v->mensajes().queueAnswer(Msg::Yes);
        v->pulsa("cmdAceptar");
        QCOMPARE(datos::beneficiarioGuardado(id).value(2).toString(), QStringLiteral("CALLE 5"));
        // The arguments are column and then row: the street is in column 3 of the only row. The
        // list must show the new value as well as the store.
        QCOMPARE(v->beneficiarios()->text(3, 1), QStringLiteral("CALLE 5"));
        QVERIFY(!v->cmd("cmdAceptar")->isEnabled());
        QCOMPARE(v->mensajes().shown().size(), 2);
    }

    void anAccountChangedToAnotherOfTheSameBeneficiaryIsRefused_data()
    {
        // With the name edited as well, the save covers both beneficiary and account and not the
        // account alone. The duplicate must be refused in both cases, and in neither may a
        // question come first.
        QTest::addColumn<bool>("conBeneficiario");
        QTest::newRow("account only") << false;
        QTest::newRow("beneficiary too") << true;
    }

    void anAccountChangedToAnotherOfTheSameBeneficiaryIsRefused()
    {
        QFETCH(bool, conBeneficiario);
        const qint32 id = datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        datos::cuenta(id, ibanFR(), txt("FR"));
        datos::cuenta(id, ibanDE(), txt("DE"));
        QVERIFY(v->abrir());
        const QList<QVariantList> antes = todo();
        if (conBeneficiario)
            v->escribe("txtNombre", QStringLiteral(" B"));
        // The FR account, stored first, is the one shown. The edit would give it the number of the
        // DE account, and the same beneficiary would then hold that number twice.
        v->reescribe("txtCodPais", QStringLiteral("DE"));
        v->reescribe("txtDescCuenta", ibanDE());
        v->pulsa("cmdAceptar");
        QCOMPARE(v->textosMostrados(), QStringList{kCuentaRepetida});
        QCOMPARE(v->mensajes().last().icon(), int(Msg::Information));
        QCOMPARE(v->mensajes().last().title, QStringLiteral("Quelmar"));
        QCOMPARE(todo(), antes);
        QVERIFY(v->cmd("cmdAceptar")->isEnabled());
    }

    void anAccountChangedToANumberOfAnotherBeneficiaryIsAsked()
    {
        const qint32 id = datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        // A number has to be unique only within one beneficiary. B2 already holds the German IBAN,
        // which leads A1 to the ordinary question and not to a refusal.
        const qint32 otro = datos::beneficiario(txt("B2"), QStringLiteral("BEA"));
        const qint32 cuenta = datos::cuenta(id, ibanFR(), txt("FR"));
        datos::cuenta(otro, ibanDE(), txt("DE"));
        QVERIFY(v->abrir());
        v->reescribe("txtCodPais", QStringLiteral("DE"));
        v->reescribe("txtDescCuenta", ibanDE());
        v->escribe("txtDirSwift", QStringLiteral("ABCDDEFF"));
        v->mensajes().queueAnswer(Msg::Yes);
        v->pulsa("cmdAceptar");
        QCOMPARE(v->textosMostrados(), QStringList{kModificarCuenta});
        // The row is read by its old id, so the change has to update the account in place.
        // Deleting and inserting it again would give it a new id and break the link from its
        // orders.
        QCOMPARE(datos::cuentaGuardada(cuenta),
                 (QVariantList{qlonglong(id), ibanDE(), QStringLiteral("ABCDDEFF"), QStringLiteral("DE")}));
        QCOMPARE(v->texto("txtDescCuenta"), ibanDE());
        QCOMPARE(v->lbl("lblCuenta")->text(), QString::number(cuenta));
    }

    void nameAndShownAccountChangedAsksOnlyForTheAccount()
    {
        const qint32 id = datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        const qint32 cuenta = datos::cuenta(id, QStringLiteral("12345"), txt("US"), txt("ABCDUS33"));
        QVERIFY(v->abrir());
        const QList<QVariantList> antes = todo();
        v->escribe("txtNombre", QStringLiteral(" MARIA"));
        // The digit is added to the stored 12345, giving 123456. With the name changed as well
        // there are two edits, but only the question for the account may appear.
        v->escribe("txtDescCuenta", QStringLiteral("6"));
        v->mensajes().queueAnswer(Msg::No);
        v->pulsa("cmdAceptar");
        QCOMPARE(v->textosMostrados(), QStringList{kModificarCuenta});
        // The single No covers both edits: the name must not be saved on its own when the account
        // is declined.
        QCOMPARE(todo(), antes);

        v->mensajes().queueAnswer(Msg::Yes);
        v->pulsa("cmdAceptar");
        QCOMPARE(datos::beneficiarioGuardado(id).value(1).toString(), QStringLiteral("ANA MARIA"));
        QCOMPARE(datos::cuentaGuardada(cuenta).value(1).toString(), QStringLiteral("123456"));
        QCOMPARE(v->texto("txtNombre"), QStringLiteral("ANA MARIA"));
        QCOMPARE(v->beneficiarios()->text(2, 1), QStringLiteral("ANA MARIA"));
    }

    void aNewAccountWithANumberTheBeneficiaryHolds()
    {
        const qint32 id = datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        // The beneficiary already holds this IBAN, and the test enters it again as a new account.
        // First only the account is edited, which is refused; then the name is changed too, which
        // leads to the question.
        const qint32 cuenta = datos::cuenta(id, ibanFR(), txt("FR"));
        QVERIFY(v->abrir());
        const QList<QVariantList> antes = todo();
        v->pulsa("cmdAltaCuenta");
        v->escribe("txtCodPais", QStringLiteral("FR"));
        v->reescribe("txtDescCuenta", ibanFR());
        v->pulsa("cmdAceptar");
        QCOMPARE(v->textosMostrados(), QStringList{kCuentaRepetida});
        QCOMPARE(todo(), antes);

        // With the beneficiary edited too the user is asked, and Yes changes that account: the
        // beneficiary never holds the number twice.
        v->mensajes().clear();
        v->escribe("txtNombre", QStringLiteral(" MARIA"));
        // The SWIFT is the only difference from the stored account, so finding it under the old id
        // shows that Yes changed that account. The count of one shows that no second account was
        // added.
        v->escribe("txtDirSwift", QStringLiteral("ABCDFRPP"));
        v->mensajes().queueAnswer(Msg::Yes);
        v->pulsa("cmdAceptar");
        QCOMPARE(v->textosMostrados(), QStringList{kModificarCuenta});
        QCOMPARE(datos::beneficiarioGuardado(id).value(1).toString(), QStringLiteral("ANA MARIA"));
        QCOMPARE(cuantos("Cuentas_Beneficiario"), 1);
        QCOMPARE(datos::cuentaGuardada(cuenta).value(2).toString(), QStringLiteral("ABCDFRPP"));
        QCOMPARE(v->lbl("lblCuenta")->text(), QString::number(cuenta));
    }

    void aNewAccountHeldByAnotherBeneficiaryIsAddedWithoutAQuestionAndShownLast()
    {
        // Z9 is stored first but A1 comes first by code, so the window opens on A1. The account
        // 777 of Z9 must not stand in the way of giving A1 the same number.
        const qint32 otro = datos::beneficiario(txt("Z9"), QStringLiteral("ZOE"));
        datos::cuenta(otro, QStringLiteral("777"), txt("US"), txt("ABCDUS33"));
        const qint32 id = datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        datos::cuenta(id, ibanFR(), txt("FR"));
        datos::cuenta(id, ibanDE(), txt("DE"));
        QVERIFY(v->abrir());
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("A1"));
        v->pulsa("cmdAltaCuenta");
        v->escribe("txtCodPais", QStringLiteral("US"));
        v->escribe("txtDescCuenta", QStringLiteral("777"));
        v->escribe("txtDirSwift", QStringLiteral("ABCDUS33"));
        v->pulsa("cmdAceptar");
        QVERIFY(v->mensajes().shown().isEmpty());
        // Ids grow with each insert, so the highest one belongs to the account just saved.
        const qint32 nueva = datos::fila("SELECT max(IdCuenta) FROM Cuentas_Beneficiario").value(0).toInt();
        QCOMPARE(datos::cuentaGuardada(nueva), (QVariantList{qlonglong(id), QStringLiteral("777"), QStringLiteral("ABCDUS33"),
                                                             QStringLiteral("US")}));
        QCOMPARE(v->cuentas()->maxRows(), 3);
        // Two accounts were there before, so the new one is row 3, and it is selected and shown in
        // the boxes.
        QCOMPARE(v->cuentas()->activeRow(), 3);
        QCOMPARE(v->lbl("lblCuenta")->text(), QString::number(nueva));
        QCOMPARE(v->texto("txtDescCuenta"), QStringLiteral("777"));
        QVERIFY(v->cmd("cmdAltaCuenta")->isEnabled());
        QVERIFY(v->cmd("cmdBajaCuenta")->isEnabled());
    }

    void anIBANPastedWithBlanksIsStoredWithout()
    {
        const qint32 id = datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        QVERIFY(v->abrir());
        v->pulsa("cmdAltaCuenta");
        v->escribe("txtCodPais", QStringLiteral("DE"));
        QLineEdit* iban = v->txt("txtDescCuenta");
        // Selecting everything makes the paste replace whatever the box already holds.
        iban->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("DE89 3704 0044 0532 0130 00"));
        iban->paste();
        QCOMPARE(iban->text(), QStringLiteral("DE89 3704 0044 0532 0130 00"));
        // Removes the last 0 and types it again. The text ends up the same, but the box now also
        // receives key presses, which paste() does not send, while the blanks are still in it.
        QTest::keyClick(iban, Qt::Key_Backspace);
        QTest::keyClick(iban, Qt::Key_0);
        v->pulsa("cmdAceptar");
        QVERIFY2(v->mensajes().shown().isEmpty(), qPrintable(v->textosMostrados().join(u'|')));
        // The box held 27 characters, 22 of the IBAN and five blanks; the store must hold only the
        // 22. The dots in the list are for display.
        QCOMPARE(datos::fila("SELECT Cuenta FROM Cuentas_Beneficiario WHERE IdBeneficiario = ?", {id}), QVariantList{ibanDE()});
        QCOMPARE(VentanaBeneficiarios::columna(v->cuentas(), 1), QStringList{QStringLiteral("DE89·3704·0044·0532·0130·00")});
    }

    void aFailedSaveWritesNothing()
    {
        datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        // RAISE(ABORT) undoes only the statement that fired the trigger and leaves earlier changes
        // of the transaction standing. A beneficiary row written before the account would
        // therefore remain unless the save itself rolls back, and the snapshot below would show
        // it.
        gobjConexion->Execute("CREATE TRIGGER Falla BEFORE INSERT ON Cuentas_Beneficiario BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        QVERIFY(v->abrir());
        const QList<QVariantList> antes = todo();
        v->pulsa("cmdAlta");
        v->escribe("txtCodBen", QStringLiteral("N1"));
        v->escribe("txtNombre", QStringLiteral("NUEVO"));
        v->escribe("txtCodPais", QStringLiteral("US"));
        v->escribe("txtDescCuenta", QStringLiteral("1"));
        v->escribe("txtDirSwift", QStringLiteral("ABCDUS33"));
        v->pulsa("cmdAceptar");
        QCOMPARE(v->mensajes().shown().size(), 1);
        QVERIFY(v->mensajes().last().text.contains(QStringLiteral("disco lleno")));
        QCOMPARE(v->mensajes().last().icon(), int(Msg::Exclamation));
        QCOMPARE(todo(), antes);
        // The entry survives the failure: the new code is still in its box, Accept can be pressed
        // again, and the list has not gained a row.
        QVERIFY(v->cmd("cmdAceptar")->isEnabled());
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("N1"));
        QCOMPARE(v->beneficiarios()->maxRows(), 1);
    }

    // ---- Deleting

    void deletingABeneficiaryWithOrdersTakesEverythingOfIt()
    {
        const qint32 a1 = datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        const qint32 es = datos::cuenta(a1, cuentaES(), txt("ES"));
        const qint32 fr = datos::cuenta(a1, ibanFR(), txt("FR"));
        orden(1, a1, es);
        orden(2, a1, fr);
        // This order has no account, so it goes only if the orders are deleted by beneficiary;
        // going through the two accounts would miss it.
        orden(3, a1, QVariant(), QStringLiteral("2"));
        const qint32 b2 = datos::beneficiario(txt("B2"), QStringLiteral("BEA"));
        // The second beneficiary has one account and one order, which must survive, so a delete
        // without the right condition shows up in the counts below.
        orden(1, b2, datos::cuenta(b2, ibanDE(), txt("DE")));
        QVERIFY(v->abrir());
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("A1"));

        v->mensajes().queueAnswer(Msg::No);
        v->pulsa("cmdBaja");
        QCOMPARE(v->mensajes().last().text, QStringLiteral("El Beneficiario seleccionado tiene Documentos de Pago\r"
                                                           "asociados que serán eliminados.\r\r"
                                                           "¿Desea borrar este Beneficiario y sus Cuentas?"));
        QCOMPARE(v->mensajes().last().buttons(), int(Msg::YesNo));
        QCOMPARE(v->mensajes().last().icon(), int(Msg::Question));
        QCOMPARE(v->mensajes().last().title, QStringLiteral("Quelmar"));
        // Three orders of A1 and one of B2: after a No all four are still there.
        QCOMPARE(cuantos("Ordenes"), 4);

        v->mensajes().queueAnswer(Msg::Yes);
        v->pulsa("cmdBaja");
        QCOMPARE(v->mensajes().shown().size(), 2);
        QCOMPARE(datos::cuantos("SELECT count(*) FROM Beneficiarios WHERE IdBeneficiario = ?", {a1}), 0);
        QCOMPARE(datos::cuantos("SELECT count(*) FROM Cuentas_Beneficiario WHERE IdBeneficiario = ?", {a1}), 0);
        QCOMPARE(datos::cuantos("SELECT count(*) FROM Ordenes WHERE IdBeneficiario = ?", {a1}), 0);
        // Of the four orders and their four log lines, the three of A1 are gone from each table,
        // which leaves one in both.
        QCOMPARE(cuantos("Ordenes"), 1);
        QCOMPARE(cuantos("LogImportaciones"), 1);
        QCOMPARE(cuantos("Cuentas_Beneficiario"), 1);
        QCOMPARE(VentanaBeneficiarios::columna(v->beneficiarios(), 1), QStringList{QStringLiteral("B2")});
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("B2"));
        QCOMPARE(v->cuentas()->maxRows(), 1);
        QVERIFY(!v->cmd("cmdAceptar")->isEnabled());
    }

    void deletingABeneficiaryWithoutOrdersAsksOneLine()
    {
        const qint32 a1 = datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        // The country QQ is not in the catalogue and would be refused in a save; it must not
        // hinder the delete.
        datos::cuenta(a1, QStringLiteral("Q"), txt("QQ"));
        datos::beneficiario(txt("B2"), QStringLiteral("BEA"));
        QVERIFY(v->abrir());
        v->mensajes().queueAnswer(Msg::Yes);
        v->pulsa("cmdBaja");
        // Without orders the warning about payment documents is left out, and only the closing
        // question of the longer text remains.
        QCOMPARE(v->textosMostrados(), QStringList{QStringLiteral("¿Desea borrar este Beneficiario y sus Cuentas?")});
        QCOMPARE(cuantos("Cuentas_Beneficiario"), 0);
        QCOMPARE(cuantos("Beneficiarios"), 1);
    }

    void afterADeleteTheListKeepsTheStoresOrder()
    {
        // Stored out of code order so that the two orders can be told apart: by code A1, B2, C3,
        // as stored C3, A1, B2.
        datos::beneficiario(txt("C3"), QStringLiteral("CARLOS"));
        datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        datos::beneficiario(txt("B2"), QStringLiteral("BEA"));
        QVERIFY(v->abrir());
        QCOMPARE(VentanaBeneficiarios::columna(v->beneficiarios(), 1), (QStringList{"A1", "B2", "C3"}));
        // Column 1, row 2: this selects B2 in the list by code, so the delete takes the middle
        // row.
        v->clicCelda(v->beneficiarios(), 1, 2);
        v->mensajes().queueAnswer(Msg::Yes);
        v->pulsa("cmdBaja");
        // With B2 gone the order of storing leaves C3 before A1, and C3, now in the first row, is
        // the beneficiary shown.
        QCOMPARE(VentanaBeneficiarios::columna(v->beneficiarios(), 1), (QStringList{"C3", "A1"}));
        QCOMPARE(v->beneficiarios()->headerText(1), QStringLiteral("Clave - ASC"));
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("C3"));
        QVERIFY(v->cmd("cmdBaja")->isEnabled());
    }

    void deletingTheLastBeneficiaryLeavesEmptyLists()
    {
        const qint32 a1 = datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        datos::cuenta(a1, ibanFR(), txt("FR"));
        QVERIFY(v->abrir());
        v->mensajes().queueAnswer(Msg::Yes);
        v->pulsa("cmdBaja");
        QCOMPARE(v->beneficiarios()->maxRows(), 0);
        QCOMPARE(v->cuentas()->maxRows(), 0);
        // The boxes must be emptied as well; otherwise they would still show a beneficiary and an
        // account that no longer exist.
        QCOMPARE(v->texto("txtCodBen"), QString());
        QCOMPARE(v->texto("txtDescCuenta"), QString());
        QCOMPARE(v->texto("txtCodPais"), QString());
        // With nothing stored, adding a beneficiary is the only way on: deleting, searching and
        // the whole account part need a beneficiary to work on.
        QVERIFY(!v->cmd("cmdBaja")->isEnabled());
        QVERIFY(v->cmd("cmdAlta")->isEnabled());
        QVERIFY(!v->cmd("cmdAltaCuenta")->isEnabled());
        QVERIFY(!v->cmd("cmdBajaCuenta")->isEnabled());
        QVERIFY(!v->cmd("CmdBuscar")->isEnabled());
        QVERIFY(!v->fra("fraCuenta")->isEnabled());
        QCOMPARE(cuantos("Beneficiarios") + cuantos("Cuentas_Beneficiario"), 0);

        // A new beneficiary can be entered at once.
        v->pulsa("cmdAlta");
        v->escribe("txtCodBen", QStringLiteral("N1"));
        v->escribe("txtNombre", QStringLiteral("NUEVO"));
        v->pulsa("cmdAceptar");
        QCOMPARE(VentanaBeneficiarios::columna(v->beneficiarios(), 1), QStringList{QStringLiteral("N1")});
    }

    void aFailedDeleteKeepsEverything()
    {
        const qint32 a1 = datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        orden(1, a1, datos::cuenta(a1, ibanFR(), txt("FR")));
        gobjConexion->Execute("CREATE TRIGGER Falla BEFORE DELETE ON Cuentas_Beneficiario BEGIN SELECT RAISE(ABORT, 'bloqueada'); END");
        QVERIFY(v->abrir());
        const QList<QVariantList> antes = todo();
        v->mensajes().queueAnswer(Msg::Yes);
        v->pulsa("cmdBaja");
        // The question answered with Yes and then the error: a failed delete is reported, not
        // passed over.
        QCOMPARE(v->mensajes().shown().size(), 2);
        QVERIFY(v->mensajes().last().text.contains(QStringLiteral("bloqueada")));
        QCOMPARE(v->mensajes().last().icon(), int(Msg::Exclamation));
        QCOMPARE(v->mensajes().last().title, QStringLiteral("Quelmar"));
        QCOMPARE(todo(), antes);
        QCOMPARE(cuantos("Ordenes"), 1);
        QCOMPARE(cuantos("LogImportaciones"), 1);
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("A1"));
    }

    void deletingAnAccountTakesItsOrdersInEveryBatch()
    {
        const qint32 a1 = datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        const qint32 fr = datos::cuenta(a1, ibanFR(), txt("FR"));
        const qint32 de = datos::cuenta(a1, ibanDE(), txt("DE"));
        // The first account has an order in batch 1 and one in batch 2, and the other account
        // shares batch 1. The delete has to follow the account and not the batch.
        orden(1, a1, fr);
        orden(2, a1, fr);
        orden(1, a1, de);
        QVERIFY(v->abrir());
        // The first row is the FR account; checking the hidden id makes sure the delete below is
        // aimed at it.
        v->clicCelda(v->cuentas(), 1, 1);
        QCOMPARE(v->lbl("lblCuenta")->text(), QString::number(fr));

        v->mensajes().queueAnswer(Msg::No);
        v->pulsa("cmdBajaCuenta");
        QCOMPARE(v->mensajes().last().text, QStringLiteral("Al borrar una Cuenta también se borraran sus respectivos\r"
                                                           "Documentos de Pago asociados.\r\r"
                                                           "¿Desea borrar este Cuenta?"));
        QCOMPARE(cuantos("Cuentas_Beneficiario"), 2);

        v->mensajes().queueAnswer(Msg::Yes);
        v->pulsa("cmdBajaCuenta");
        // An empty list means that no row has this id any more. Of the three orders and log lines,
        // the two of this account are gone and one of each is left.
        QCOMPARE(datos::cuentaGuardada(fr), QVariantList());
        QCOMPARE(datos::cuantos("SELECT count(*) FROM Ordenes WHERE IdCuenta = ?", {fr}), 0);
        QCOMPARE(cuantos("Ordenes"), 1);
        QCOMPARE(cuantos("LogImportaciones"), 1);
        QCOMPARE(VentanaBeneficiarios::columna(v->cuentas(), 1), QStringList{QStringLiteral("DE89·3704·0044·0532·0130·00")});
        QCOMPARE(v->texto("txtDescCuenta"), ibanDE());
        QCOMPARE(v->texto("txtCodBen"), QStringLiteral("A1"));
        QVERIFY(!v->cmd("cmdAceptar")->isEnabled());
    }

    // The country is locked while an order uses the account, both the box and its selection
    // button. A new account has no orders yet, so starting one must open the box again.
    void aSpanishAccountUsedByOrdersKeepsItsCountry()
    {
        const qint32 a1 = datos::beneficiario(txt("A1"), QStringLiteral("ANA"));
        orden(1, a1, datos::cuenta(a1, cuentaES(), txt("ES")));
        QVERIFY(v->abrir());
        QVERIFY(!v->txt("txtCodPais")->isEnabled());
        QVERIFY(!v->cmd("cmdSelPais")->isEnabled());
        v->pulsa("cmdAltaCuenta");
        QVERIFY(v->txt("txtCodPais")->isEnabled());
    }

private:
    // Replaced in init() and released in cleanup(), so it is valid only while a test runs.
    std::unique_ptr<VentanaBeneficiarios> v;
};

// Creates the QApplication that widgets, focus and clipboard need, and runs the slots. The moc
// output has to be included below because the Q_OBJECT class is defined in this source and not in
// a header.
QTEST_MAIN(TstGrabacionBeneficiarios)
#include "tst_grabacionbeneficiarios.moc"
