// The application object's net under the events: a run-time error that escapes the handler of a
// real event is shown in a box titled with the program's title, and the program goes on.

#include "support/TestSupport.h"

#include "core/cConexion.h"
#include "core/ui/Aplicacion.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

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

} // namespace

class TstAplicacion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_ui = std::make_unique<ScopedScriptedUi>(); }

    void cleanup()
    {
        QVERIFY(!m_ui->messages.hasUnanswered());
        m_ui.reset();
        gobjConexion.reset();
    }

    void theErrorOfAnEventIsShownAndTheProgramGoesOn_data()
    {
        QTest::addColumn<QString>("evento");
        QTest::newRow("a click") << QStringLiteral("clic");
        QTest::newRow("a timer") << QStringLiteral("temporizador");
    }

    void theErrorOfAnEventIsShownAndTheProgramGoesOn()
    {
        QFETCH(QString, evento);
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
            if (evento == QLatin1String("clic"))
                QTest::mouseClick(&boton, Qt::LeftButton);
            else
                QTimer::singleShot(0, &boton, &leerSinBaseDeDatos);
            QTRY_COMPARE(m_ui->messages.shown().size(), vez);
            const ScriptedMessages::Shown& caja = m_ui->messages.last();
            QCOMPARE(caja.text, QStringLiteral("No hay ninguna base de datos abierta."));
            QCOMPARE(caja.title, QStringLiteral("Quelmar"));
            QCOMPARE(caja.icon(), int(Msg::Exclamation));
        }
        QVERIFY(boton.isVisible());
    }

private:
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
