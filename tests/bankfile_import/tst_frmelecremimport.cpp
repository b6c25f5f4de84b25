// The existing-batch question: the answer each way of closing it gives (the option shown by the
// user's own close box, none by Esc or by a close of the program or the system), and a fresh start
// for every question.

#include "bankfile/import/FrmElecRemImport.h"
#include "core/Globales.h"
#include "support/CuandoSeMuestre.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Each test puts the question through preguntar, which blocks until the dialog closes. The
// responder therefore has to close it, and what the responder stored by reference can be read once
// preguntar returns.
class TstFrmElecRemImport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_ui;

    // Asks about the batch (by default ENERO of 15 March 2026) from the application's event loop,
    // as the program does, and lets `responder` act on the question once it is shown.
    QString preguntar(const std::function<void(FrmElecRemImport*)>& responder,
                      const RemesaExistente& remesa = {7, QStringLiteral("ENERO"), QDate(2026, 3, 15)})
    {
        QString strEleccion;
        enElBuclePrincipal([&] {
            // Queued before the blocking call below, so it fires inside the dialog's own event
            // loop. If no such dialog is the active modal one, the responder does not run.
            QTimer::singleShot(0, this, [responder] {
                if (auto* frm = qobject_cast<FrmElecRemImport*>(QApplication::activeModalWidget()))
                    responder(frm);
            });
            strEleccion = strElegirRemesaExistente(nullptr, remesa);
        });
        return strEleccion;
    }

    // Options are numbered from 0 in their object names, while the answers run from 1 to 3: option
    // 2 gives the answer "3".
    static QRadioButton* opcion(FrmElecRemImport* frm, int i)
    {
        return frm->findChild<QRadioButton*>(QStringLiteral("OptAccion_%1").arg(i));
    }

private Q_SLOTS:
    // The question works from the batch it is handed, so the fixture is built without a database.
    void init() { m_ui = std::make_unique<WindowFixture>(WindowFixture::Database::None); }

    void cleanup()
    {
        VERIFY_NO_UNANSWERED_BOX(*m_ui);
        m_ui.reset();
    }

    void theAnswerFollowsTheOptionAndTheWayOfClosing_data()
    {
        // -1 leaves the options as the window shows them. The answer then is "1", so the first
        // option is the one marked at the start.
        QTest::addColumn<int>("opcionElegida");
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("Aceptar untouched") << -1 << QStringLiteral("aceptar") << QStringLiteral("1");
        QTest::newRow("second option, Aceptar") << 1 << QStringLiteral("aceptar") << QStringLiteral("2");
        QTest::newRow("third option, Aceptar") << 2 << QStringLiteral("aceptar") << QStringLiteral("3");
        QTest::newRow("Enter untouched") << -1 << QStringLiteral("enter") << QStringLiteral("1");
        QTest::newRow("third option, Enter") << 2 << QStringLiteral("enter") << QStringLiteral("3");
        // The user's own close box answers as Aceptar does, with the option shown; Esc, close()
        // from the program and a quit give no answer.
        QTest::newRow("close box untouched") << -1 << QStringLiteral("cruz") << QStringLiteral("1");
        QTest::newRow("second option, close box") << 1 << QStringLiteral("cruz") << QStringLiteral("2");
        QTest::newRow("third option, close box") << 2 << QStringLiteral("cruz") << QStringLiteral("3");
        QTest::newRow("Esc untouched") << -1 << QStringLiteral("esc") << QString();
        QTest::newRow("third option, Esc") << 2 << QStringLiteral("esc") << QString();
        QTest::newRow("close() from the program untouched") << -1 << QStringLiteral("programa") << QString();
        QTest::newRow("third option, close() from the program") << 2 << QStringLiteral("programa") << QString();
        QTest::newRow("quit untouched") << -1 << QStringLiteral("salida") << QString();
        QTest::newRow("third option, quit") << 2 << QStringLiteral("salida") << QString();
        // The second option is chosen here, so if Space pressed the button the answer would be "2"
        // instead of empty.
        QTest::newRow("Space on Aceptar") << 1 << QStringLiteral("espacio") << QString();
    }

    void theAnswerFollowsTheOptionAndTheWayOfClosing()
    {
        QFETCH(int, opcionElegida);
        QFETCH(QString, como);
        QFETCH(QString, respuesta);
        QString texto;
        QString titulo;
        const QString dada = preguntar([&](FrmElecRemImport* frm) {
            // Label and title are copied while the window exists and compared after it has closed.
            texto = frm->LblRemesa()->text();
            titulo = frm->windowTitle();
            if (opcionElegida >= 0)
                QTest::mouseClick(opcion(frm, opcionElegida), Qt::LeftButton);
            auto* aceptar = frm->findChild<QPushButton*>(QStringLiteral("CmdAceptar"));
            if (como == u"aceptar") {
                QTest::mouseClick(aceptar, Qt::LeftButton);
            } else if (como == u"enter") {
                // The key goes to the widget that has the focus, as it would from the keyboard,
                // and to the window itself if none has it.
                QTest::keyClick(frm->focusWidget() ? frm->focusWidget() : frm, Qt::Key_Return);
            } else if (como == u"cruz") {
                cerrar(frm, Cierre::Cruz);
            } else if (como == u"esc") {
                cerrar(frm, Cierre::Esc);
            } else if (como == u"programa") {
                cerrar(frm, Cierre::Programa);
            } else if (como == u"salida") {
                cerrar(frm, Cierre::Salida);
            } else {
                // Space does not press the button; Esc then leaves without an answer.
                aceptar->setFocus();
                QTest::keyClick(aceptar, Qt::Key_Space);
                // Esc is sent if Space left the window open. Without it the question would stay
                // open and preguntar would not return.
                if (frm->isVisible())
                    QTest::keyClick(aceptar, Qt::Key_Escape);
            }
        });
        QCOMPARE(dada, respuesta);
        QCOMPARE(texto, QStringLiteral("La remesa ENERO, del 15/03/2026, ya existe."));
        QCOMPARE(titulo, QStringLiteral("Crear Fichero de Exportación"));
    }

    // The batch is named as the grid shows it, in the program's date pattern; one without a
    // date by its description alone.
    void theQuestionNamesTheBatchFoundWithItsDate_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<QString>("texto");
        // On 1 February day and month differ, so the two patterns give different texts, 01/02/2024
        // and 02/01/2024.
        QTest::newRow("day first") << QStringLiteral("dd/mm/yyyy") << QDate(2024, 2, 1)
                                   << QStringLiteral("La remesa L'ABRIL D'OR, del 01/02/2024, ya existe.");
        QTest::newRow("month first") << QStringLiteral("mm/dd/yyyy") << QDate(2024, 2, 1)
                                     << QStringLiteral("La remesa L'ABRIL D'OR, del 02/01/2024, ya existe.");
        // A default QDate is null, and the sentence then drops the whole date clause together with
        // its commas.
        QTest::newRow("no date") << QStringLiteral("dd/mm/yyyy") << QDate() << QStringLiteral("La remesa L'ABRIL D'OR ya existe.");
    }

    void theQuestionNamesTheBatchFoundWithItsDate()
    {
        QFETCH(QString, formato);
        QFETCH(QDate, fecha);
        QFETCH(QString, texto);
        const QString antes = gstrFormatoFecha;
        // The pattern is global and a failed check returns early from the test, so a scope guard
        // puts the old value back on each way out.
        const auto restaurar = qScopeGuard([antes] { gstrFormatoFecha = antes; });
        gstrFormatoFecha = formato;
        QString visto;
        bool entero = false;
        preguntar(
            [&](FrmElecRemImport* frm) {
                QLabel* etiqueta = frm->LblRemesa();
                visto = etiqueta->text();
                // Measured while the window is shown, when the label has its final width: its
                // height must reach what the wrapped text needs.
                entero = etiqueta->height() >= etiqueta->heightForWidth(etiqueta->width());
                // Closes without an answer. The result of preguntar is not used here, as the test
                // looks at the text alone.
                frm->close();
            },
            {3, QStringLiteral("L'ABRIL D'OR"), fecha});
        QCOMPARE(visto, texto);
        // The window takes the lines its text needs.
        QVERIFY(entero);
    }

    void aSecondQuestionStartsFresh()
    {
        // The first question ends with the third option, so a choice kept from it would show in
        // the second one.
        QCOMPARE(preguntar([](FrmElecRemImport* frm) {
                     QTest::mouseClick(opcion(frm, 2), Qt::LeftButton);
                     QTest::mouseClick(frm->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
                 }),
                 QStringLiteral("3"));
        bool primeraMarcada = false;
        // Starts with a text that differs from the expected empty one, so the last check can pass
        // only if the responder has run and read strEleccion.
        QString antes = QStringLiteral("<none>");
        // Aceptar is clicked with no option touched, so the answer "1" comes from the first option
        // being marked again.
        QCOMPARE(preguntar([&](FrmElecRemImport* frm) {
                     primeraMarcada = opcion(frm, 0)->isChecked();
                     antes = frm->strEleccion();
                     QTest::mouseClick(frm->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
                 }),
                 QStringLiteral("1"));
        QVERIFY(primeraMarcada);
        QCOMPARE(antes, QString());
    }
};

// Supplies main() with a QApplication. The moc file is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TstFrmElecRemImport)
#include "tst_frmelecremimport.moc"
