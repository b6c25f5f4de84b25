// The about box: what it shows, its buttons and keys.

#include "core/Globales.h"
#include "core/ui/frmAbout.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Each test gets a fresh, visible about box from init(), drives it with clicks or keys, and reads
// the outcome from the window and from the messages collected in m_ui. cleanup() then fails the
// test if a message was left unanswered.
class TstFrmAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    }

    void init()
    {
        ResetGlobales();
        gintIdioma = 1;
        // The scripted messages are set up before the window exists, and cleanup() undoes this in
        // reverse, so the window is never alive without them.
        m_ui = std::make_unique<ScopedScriptedUi>();
        m_window = std::make_unique<frmAbout>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        QVERIFY(!m_ui->messages.hasUnanswered());
        m_window.reset();
        m_ui.reset();
    }

    void showsNameAndVersion()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Acerca de..."));
        auto* title = m_window->findChild<QLabel*>(QStringLiteral("lblTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Quelmar"));
        QVERIFY(title->font().bold());
        QCOMPARE(title->font().pointSize(), 12);
        auto* version = m_window->findChild<QLabel*>(QStringLiteral("lblVersion"));
        QVERIFY(version);
        QCOMPARE(version->text(), QStringLiteral("v.1.1.3"));
        QCOMPARE(button("cmdSysInfo")->text(), QStringLiteral("&Sistema"));
        QCOMPARE(button("cmdCerrar")->text(), QStringLiteral("&Cerrar"));
        auto* image = m_window->findChild<QLabel*>(QStringLiteral("Image2"));
        QVERIFY(image && !image->pixmap().isNull());

        // Pictures are saved only when the variable names a folder, which must already exist.
        const QString shots = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        if (!shots.isEmpty())
            QVERIFY(m_window->grab().save(shots + QStringLiteral("/frmAbout.png")));
    }

    void systemButtonSaysTheToolIsNotAvailable()
    {
        QTest::mouseClick(button("cmdSysInfo"), Qt::LeftButton);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("La información del sistema no está disponible en este momento"));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Quelmar"));
        QCOMPARE(m_ui->messages.last().style, int(Msg::OkOnly));
        // The message is only a notice: once it is answered the about box must still be open.
        QVERIFY(m_window->isVisible());
    }

    void closeButtonCloses()
    {
        QTest::mouseClick(button("cmdCerrar"), Qt::LeftButton);
        QVERIFY(!m_window->isVisible());
    }

    void escClosesFromAnyButton()
    {
        // Focus is put on the button that doesn't close, so the closing can come only from Esc.
        // The key must also count as user activity.
        button("cmdSysInfo")->setFocus();
        QTest::keyClick(button("cmdSysInfo"), Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
        QVERIFY(gblnActividad);
    }

    void buttonsAnswerTheirAccessKeys()
    {
        m_window->activateWindow();
        // Access keys work only in the active window, so the test waits for activation before
        // sending them.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // An access key clicks its button as a short animation, so the click comes a moment later.
        QTest::keySequence(m_window.get(), QKeySequence(Qt::ALT | Qt::Key_S));
        QTRY_COMPARE(m_ui->messages.shown().size(), 1);
        QTest::keySequence(m_window.get(), QKeySequence(Qt::ALT | Qt::Key_C));
        QTRY_VERIFY(!m_window->isVisible());
    }

private:
    // Finds a button by object name. A missing one ends the whole run through qFatal, so callers
    // can use the result without a null check.
    QPushButton* button(const char* name) const
    {
        auto* found = m_window->findChild<QPushButton*>(QString::fromLatin1(name));
        if (!found)
            qFatal("missing button %s", name);
        return found;
    }

    // Declared before the window so that it is destroyed after it, the same order cleanup()
    // follows.
    std::unique_ptr<ScopedScriptedUi> m_ui;
    std::unique_ptr<frmAbout> m_window;
};

QTEST_MAIN(TstFrmAbout)
#include "tst_frmabout.moc"
