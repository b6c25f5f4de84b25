// The application object's net under the events: a run-time error that escapes the handler of a
// real event is shown in a box titled with the program's title, and the program goes on.

#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include "core/cConexion.h"
#include "core/ui/Aplicacion.h"
#include "core/ui/MostrarError.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>
#include <unistd.h>

// Whether this build runs under AddressSanitizer (clang says it one way, GCC another).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBajoAsan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kBajoAsan = true;
#else
constexpr bool kBajoAsan = false;
#endif
#else
constexpr bool kBajoAsan = false;
#endif

namespace {

// What a window does when it reads a database that is not open.
void leerSinBaseDeDatos()
{
    gdbBaseDatos.reset();
    gobjConexion->openrecordset("SELECT 1");
}

// Boxes that stay up while `mientras` runs, the first time one is shown: as a modal box, they let
// the program handle other events under them.
class CajasQueEsperan : public ScriptedMessages
{
public:
    std::function<void()> mientras;

    int show(const QString& text, int style, const QString& title) override
    {
        const int respuesta = ScriptedMessages::show(text, style, title);
        if (mientras)
            std::exchange(mientras, nullptr)();
        return respuesta;
    }
};

} // namespace

class TstAplicacion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<ScopedScriptedUi>();
        // Each test starts after the user has acted: an error shown by the one before may be shown
        // again.
        QWidget tecla;
        QTest::keyClick(&tecla, Qt::Key_Shift);
    }

    void cleanup()
    {
        QVERIFY(!m_ui->messages.hasUnanswered());
        m_ui.reset();
        gobjConexion.reset();
    }

    // Each click is the user asking again: its error is shown each time. A timer meeting the same
    // error again is not the user acting: the error is shown once.
    void theErrorOfAnEventIsShownAndTheProgramGoesOn_data()
    {
        QTest::addColumn<QString>("evento");
        QTest::addColumn<QList<int>>("cajas");
        QTest::newRow("a click") << QStringLiteral("clic") << QList<int>{1, 2};
        QTest::newRow("a timer") << QStringLiteral("temporizador") << QList<int>{1, 1};
    }

    void theErrorOfAnEventIsShownAndTheProgramGoesOn()
    {
        QFETCH(QString, evento);
        QFETCH(QList<int>, cajas);
        // Qt's widget code is built without exceptions: what an error unwinding through it
        // passes over (the click's event points, a guard of the button) is never freed. The
        // program accepts those few bytes rather than end; the leak check would not.
        if (kBajoAsan && evento == QLatin1String("clic"))
            QSKIP("a click's unwinding leaves Qt's own allocations behind");
        QPushButton boton;
        connect(&boton, &QPushButton::clicked, &boton, &leerSinBaseDeDatos);
        boton.show();
        QVERIFY(QTest::qWaitForWindowExposed(&boton));

        for (int vez = 1; vez <= 2; ++vez) {
            bool leida = false;
            if (evento == QLatin1String("clic")) {
                QTest::mouseClick(&boton, Qt::LeftButton);
            } else {
                QTimer::singleShot(0, &boton, [&leida] {
                    leida = true;
                    leerSinBaseDeDatos();
                });
                QTRY_VERIFY(leida);
            }
            QTRY_COMPARE(int(m_ui->messages.shown().size()), cajas.at(vez - 1));
            const ScriptedMessages::Shown& caja = m_ui->messages.last();
            QCOMPARE(caja.text, QStringLiteral("No hay ninguna base de datos abierta."));
            QCOMPARE(caja.title, QStringLiteral("Quelmar"));
            QCOMPARE(caja.icon(), int(Msg::Exclamation));
        }
        QVERIFY(boton.isVisible());
    }

    // A window that reads on its activation, without a database: closing the box activates it
    // again, and again it fails. Five activations show one box; the user pressing a key then is
    // asking again, and the error is told again.
    void aFailureEveryActivationMeetsIsShownOnce()
    {
        if (kBajoAsan)
            QSKIP("an activation's unwinding leaves Qt's own allocations behind");
        LectorAlActivarse ventana;
        QWidget otra;
        ventana.show();
        otra.show();
        const auto activar = [&] {
            const int antes = ventana.activaciones;
            otra.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&otra));
            ventana.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&ventana));
            QTRY_VERIFY(ventana.activaciones > antes);
        };
        for (int vez = 0; vez < 5; ++vez)
            activar();
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("No hay ninguna base de datos abierta."));

        QTest::keyClick(&ventana, Qt::Key_A);
        activar();
        QCOMPARE(m_ui->messages.shown().size(), 2);
    }

    // While the box of one error is up, a timer meets another error, and the first one again: the
    // other is shown once the box closes, never dropped, and the first is not shown twice.
    void anotherErrorMetWhileTheBoxIsUpIsShownAfterIt()
    {
        CajasQueEsperan cajas;
        Messages::install(&cajas);
        const auto restaurar = qScopeGuard([this] { Messages::install(&m_ui->messages); });
        bool bajoLaCaja = false;
        cajas.mientras = [&cajas, &bajoLaCaja] {
            QTimer::singleShot(0, [] {
                throw AppError(ErrorNumber::DatabaseGeneric, QStringLiteral("Otra.Lectura"), QStringLiteral("no such table: Remesas"));
            });
            QTimer::singleShot(0, [&bajoLaCaja] {
                bajoLaCaja = true;
                leerSinBaseDeDatos();
            });
            QTRY_VERIFY(bajoLaCaja);
            QCOMPARE(cajas.shown().size(), 1);
        };
        QTimer::singleShot(0, [] { leerSinBaseDeDatos(); });
        QTRY_COMPARE(int(cajas.shown().size()), 2);
        QCOMPARE(cajas.shown().at(0).text, QStringLiteral("No hay ninguna base de datos abierta."));
        QCOMPARE(cajas.shown().at(1).text, QStringLiteral("no such table: Remesas"));
        QCOMPARE(cajas.shown().at(1).title, QStringLiteral("Quelmar"));
        QCOMPARE(cajas.shown().at(1).icon(), int(Msg::Exclamation));
        QCoreApplication::processEvents();
        QCOMPARE(cajas.shown().size(), 2);
    }

    // What a window told once (its own box, from its own place) the net does not tell again before
    // the user acts: one error is its number and description, whoever meets it.
    void anErrorAWindowToldIsNotToldAgainByTheNet()
    {
        const AppError fallo(ErrorNumber::ObjectNotSet, QStringLiteral("frmQMR.Form_Activate"),
                             QStringLiteral("No hay ninguna base de datos abierta."));
        MostrarUnaVez(fallo, [fallo] { MsgBox(fallo.description(), Msg::OkOnly | Msg::Information, QStringLiteral("Quelmar - ANA")); });
        QCOMPARE(m_ui->messages.shown().size(), 1);
        bool leida = false;
        QTimer::singleShot(0, [&leida] {
            leida = true;
            leerSinBaseDeDatos();
        });
        QTRY_VERIFY(leida);
        QCoreApplication::processEvents();
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Quelmar - ANA"));
    }

    // A change refused because the database file has a second name, met by no window of its
    // own, comes in the box every window shows that refusal in: the warning icon and its text,
    // which says what to do and that the change was not saved.
    void aChangeRefusedForASecondNameOfTheFileIsShownInTheOneBox()
    {
        TestDatabase base;
        const QString fichero = QFileInfo(base.path()).canonicalFilePath();
        const QString otro = QFileInfo(fichero).dir().filePath(QStringLiteral("duro.mcr"));
        QCOMPARE(::link(QFile::encodeName(fichero).constData(), QFile::encodeName(otro).constData()), 0);
        bool escrita = false;
        QTimer::singleShot(0, [&escrita] {
            escrita = true;
            gobjConexion->Execute("INSERT INTO Remesas (Descripcion) VALUES ('A')");
        });
        QTRY_VERIFY(escrita);
        QTRY_COMPARE(int(m_ui->messages.shown().size()), 1);
        QVERIFY(QFile::remove(otro));
        const ScriptedMessages::Shown& caja = m_ui->messages.last();
        QCOMPARE(caja.text, rechazoPorOtrosNombres(fichero, QStringLiteral("El cambio no se ha guardado.")));
        QCOMPARE(caja.title, QStringLiteral("Quelmar"));
        QCOMPARE(caja.icon(), int(Msg::Exclamation));
        QCOMPARE(base.db().execute("DELETE FROM Remesas"), 0LL);
    }

private:
    // Reads the database each time it becomes the active window.
    class LectorAlActivarse : public QWidget
    {
    public:
        int activaciones = 0;

    protected:
        bool event(QEvent* event) override
        {
            const bool resultado = QWidget::event(event);
            if (event->type() == QEvent::WindowActivate) {
                ++activaciones;
                leerSinBaseDeDatos();
            }
            return resultado;
        }
    };

    std::unique_ptr<ScopedScriptedUi> m_ui;
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Aplicacion app(argc, argv);
    TstAplicacion prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "tst_aplicacion.moc"
