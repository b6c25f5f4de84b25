// The account panel of the beneficiary window and the order editor: its layout by the kind of
// account, the IBAN row, and the controls it answers for by name.

#include "beneficiaries/PanelCuentaBeneficiario.h"
#include "beneficiaries/TipoCuenta.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Builds a fresh panel in each test, drives it through its public calls and reads the outcome back
// from its child widgets, found by object name. No window is shown and no database is opened. The
// object names are therefore part of what is checked: renaming a control breaks these tests.
class TstPanelCuenta : public QObject
{
    Q_OBJECT

private:
    // Aborts the whole run when the name or the type does not match, so callers can use the result
    // without testing it for null.
    template <typename T>
    static T* hijo(const PanelCuentaBeneficiario& panel, const char* nombre)
    {
        T* encontrado = panel.findChild<T*>(QString::fromLatin1(nombre));
        if (!encontrado)
            qFatal("no control %s", nombre);
        return encontrado;
    }

private Q_SLOTS:
    // cuatroCajas tells whether the four separate boxes are on show. The kind travels as an int
    // and is cast back to qint16 for Disponer.
    void layoutFollowsTheKind_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<bool>("cuatroCajas");
        QTest::newRow("Spanish account") << int(TipoCuenta::Nacional) << QStringLiteral("Entidad") << true;
        QTest::newRow("European Union IBAN") << int(TipoCuenta::UE) << QStringLiteral("IBAN") << false;
        QTest::newRow("any other country") << int(TipoCuenta::NoUE) << QStringLiteral("Cuenta") << false;
    }

    void layoutFollowsTheKind()
    {
        QFETCH(int, tipo);
        QFETCH(QString, rotulo);
        QFETCH(bool, cuatroCajas);
        PanelCuentaBeneficiario panel;
        // From another layout first: nothing of it may stay behind.
        panel.Disponer(cuatroCajas ? TipoCuenta::NoUE : TipoCuenta::Nacional);
        panel.Disponer(static_cast<qint16>(tipo));

        QCOMPARE(hijo<QLabel>(panel, "lblEntidad")->text(), rotulo);
        // The panel is never shown, so isVisible() would be false for each control; isHidden()
        // tells what the panel itself hid. With cuatroCajas true the boxes must answer false, and
        // the other way round.
        for (const char* nombre : {"txtEntidad", "txtOficina", "txtDC", "txtCuenta"})
            QVERIFY2(hijo<QLineEdit>(panel, nombre)->isHidden() != cuatroCajas, nombre);
        QVERIFY(hijo<QPushButton>(panel, "cmdSelEntidad")->isHidden() != cuatroCajas);
        QVERIFY(hijo<QWidget>(panel, "filaIBAN")->isHidden() != cuatroCajas);
        // The description box takes the opposite side: it is on show just when the four boxes are
        // not.
        QVERIFY(hijo<QLineEdit>(panel, "txtDescCuenta")->isHidden() == cuatroCajas);
        QVERIFY(hijo<QPushButton>(panel, "cmdSelOficina")->isHidden());
        QVERIFY(!hijo<QLineEdit>(panel, "txtDirSwift")->isHidden());
        QVERIFY(!hijo<QPushButton>(panel, "cmdDirSwift")->isHidden());
    }

    // The fields are joined and cut in fours: after 2100 and 0418, "45" plus "0200051332" gives
    // 4502, 0005 and 1332.
    void theIbanRowShowsTheAccountInGroups()
    {
        PanelCuentaBeneficiario panel;
        panel.txtEntidad()->setText(QStringLiteral("2100"));
        panel.txtOficina()->setText(QStringLiteral("0418"));
        panel.txtDC()->setText(QStringLiteral("45"));
        panel.txtCuenta()->setText(QStringLiteral("0200051332"));
        panel.MostrarIBAN(QStringLiteral("ES21"));
        const QStringList esperado{QStringLiteral("2100"), QStringLiteral("0418"), QStringLiteral("4502"),
                                   QStringLiteral("0005"), QStringLiteral("1332")};
        QCOMPARE(hijo<QLabel>(panel, "lblIBAN")->text(), QStringLiteral("ES21"));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(hijo<QLabel>(panel, QStringLiteral("lblDatosIBAN%1").arg(i + 1).toLatin1().constData())->text(), esperado[i]);

        // An account still without its number shows what there is.
        panel.txtCuenta()->clear();
        panel.MostrarIBAN(QString());
        QCOMPARE(hijo<QLabel>(panel, "lblIBAN")->text(), QString());
        // With the number gone, the control digits stand alone in the third group and the fourth
        // is empty.
        QCOMPARE(hijo<QLabel>(panel, "lblDatosIBAN3")->text(), QStringLiteral("45"));
        QCOMPARE(hijo<QLabel>(panel, "lblDatosIBAN4")->text(), QString());

        panel.LimpiarIBAN();
        QCOMPARE(hijo<QLabel>(panel, "lblDatosIBAN1")->text(), QString());
    }

    // A control the panel does not hold must come back as null, not as some other widget.
    void answersForTheAccountControlsOnly()
    {
        PanelCuentaBeneficiario panel;
        QCOMPARE(panel.objectName(), QStringLiteral("fraCuenta"));
        for (ControlBeneficiario control : {ControlBeneficiario::txtCodPais, ControlBeneficiario::txtEntidad,
                                            ControlBeneficiario::txtOficina, ControlBeneficiario::txtDC,
                                            ControlBeneficiario::txtCuenta, ControlBeneficiario::txtDescCuenta,
                                            ControlBeneficiario::txtDirSwift}) {
            QLineEdit* caja = panel.caja(control);
            QVERIFY(caja);
            QCOMPARE(caja->objectName(), strNombreControl(control));
        }
        QCOMPARE(panel.etiqueta(ControlBeneficiario::lblEntidad), hijo<QLabel>(panel, "lblEntidad"));
        QVERIFY(!panel.caja(ControlBeneficiario::txtNombre));
        QVERIFY(!panel.etiqueta(ControlBeneficiario::lblCodBen));
        // Seven matches the list in the loop above, so a box added to the panel must be added
        // there too.
        QCOMPARE(panel.cajas().size(), 7);
    }
};

QTEST_MAIN(TstPanelCuenta)
#include "tst_panelcuenta.moc"
