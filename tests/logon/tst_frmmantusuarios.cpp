// The user edit window as an administrator meets it: adding a user, changing one, the refusals of
// Accept in their order, and what lands in the users table.

#include "support/TestDatabase.h"

#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/cConexion.h"
#include "users/CUsuariosCtrl.h"
#include "users/Passwords.h"
#include "logon/frmMantUsuarios.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Drives a real frmMantUsuarios with simulated keys and clicks and then reads the Usuarios table
// back to see what was saved. init() builds the surroundings and inserts two users before each
// test, so a count of 2 afterwards means that nobody was added. A test opens the window through
// open(), which sets its public fields before showing it, and finds the widgets by object name.
// Messages do not stop the run: they are recorded in m_ui->messages, where the tests compare text,
// title and icon. cleanup() takes everything down in the reverse order.
const QString kTituloMant = QStringLiteral("Mantenimiento de Usuarios.");

// Gives the first field of the first row, or an invalid QVariant when no row matches. toInt()
// turns that into 0, the same as a user switched off, so tests that look up a new user check that
// his id is not 0 first.
QVariant valueOf(std::string_view sql, const QVariantList& params = {})
{
    platform::Recordset rs = gobjConexion->openrecordset(sql, params);
    return rs.eof() ? QVariant() : rs.field(0);
}

// Writes the row with plain SQL, past the window's own checks, and stores pasword exactly as
// given, so the caller has to hash it. An activo of -1 is a user switched on, 0 one switched off.
qint32 insertUser(const QString& codigo, const QVariant& pasword, const QString& nombre, const QString& permisos, int activo = -1)
{
    gobjConexion->Execute("INSERT INTO Usuarios (CodUsuario, Pasword, Nombre, Permisos, Activo) VALUES (?, ?, ?, ?, ?)",
                          {codigo, pasword, nombre, permisos, activo});
    // Has to follow the insert directly, since another insert on this connection would change the
    // answer.
    return static_cast<qint32>(gobjConexion->lastInsertId());
}

} // namespace

// Qt Test runs the private slots: initTestCase() once, and init() and cleanup() around every test
// and every data row, so no row sees what another one saved.
class TstFrmMantUsuarios : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void init()
    {
        ResetGlobales();
        // Set after the reset, so that the value 1 holds whatever the reset does to it. The
        // Spanish captions expected below depend on it.
        gintIdioma = 1;
        m_registry = std::make_unique<ScopedRegistry>();
        m_ui = std::make_unique<ScopedScriptedUi>();
        m_database = std::make_unique<TestDatabase>();
        // The inserts go through gobjConexion and so need the database built just before. The
        // Permisos starting with 1111 make this user the administrator of
        // anAdministratorCannotBeSwitchedOff(); ana has "0000".
        m_admin = insertUser(QStringLiteral("ADMIN"), strHashPassword(QStringLiteral("Jefe-1")), QStringLiteral("Administrador"),
                             QStringLiteral("1111000000000000"));
        m_ana = insertUser(QStringLiteral("ana"), strHashPassword(QStringLiteral("Ana-1")), QStringLiteral("Ana López"), QStringLiteral("0000"));
    }

    void cleanup()
    {
        // Everything goes first, so that a failed check leaves nothing behind for the next test.
        const bool unanswered = m_ui->messages.hasUnanswered();
        // Both findings are copied out here because resetting m_ui destroys the message record
        // they come from.
        const int pending = m_ui->messages.pendingAnswers();
        // The window goes before the database and the message record that it works with.
        m_window.reset();
        m_database.reset();
        m_ui.reset();
        m_registry.reset();
        QVERIFY2(!unanswered, "a question was left without an answer");
        // Anything above 0 is an answer queued for a question that never came.
        QCOMPARE(pending, 0);
    }

    void aNewUserStartsEmptyWithTranslatedCaptions()
    {
        openForNewUser();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Alta de Usuarios"));
        QCOMPARE(label("lblusuario"), QStringLiteral("Usuario:"));
        QCOMPARE(label("lblpassword"), QStringLiteral("Password"));
        QCOMPARE(label("lblConfirmar"), QStringLiteral("Confirmar Password"));
        QCOMPARE(label("lblDescripcion"), QStringLiteral("Descripción de usuario:"));
        QCOMPARE(chk()->text(), QStringLiteral("Activo"));
        QVERIFY(chk()->isChecked());
        QVERIFY(chk()->isEnabled());
        QCOMPARE(button("cmdAceptar")->text(), QStringLiteral("&Aceptar"));
        QCOMPARE(button("cmdCancelar")->text(), QStringLiteral("&Cancelar"));
        // The name is also passed as the failure text, so that a failing check tells which box was
        // not empty.
        for (const char* name : {"txtUsuario", "txtPassword", "txtConfirmar", "txtDescripcion"})
            QVERIFY2(box(name)->text().isEmpty(), name);
        QVERIFY(box("txtUsuario")->isEnabled());
        QCOMPARE(box("txtPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(box("txtConfirmar")->echoMode(), QLineEdit::Password);

        // An unset variable gives an empty string and no picture is written. When it is set, the
        // folder must exist, since save() returns false otherwise and the test fails.
        const QString shots = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        if (!shots.isEmpty())
            QVERIFY(m_window->grab().save(shots + QStringLiteral("/frmMantUsuarios.png")));
    }

    void addingAUserStoresHisPasswordHashed()
    {
        openForNewUser();
        type("txtUsuario", QStringLiteral("pepe"));
        type("txtPassword", QStringLiteral("Clave-9"));
        type("txtConfirmar", QStringLiteral("Clave-9"));
        type("txtDescripcion", QStringLiteral("Pepe Pérez"));
        // The box starts checked, so switching it off shows that the 0 found in Activo below came
        // from the box and not from a default.
        QTest::mouseClick(chk(), Qt::LeftButton);
        QVERIFY(!chk()->isChecked());
        QTest::mouseClick(button("cmdAceptar"), Qt::LeftButton);

        QVERIFY(m_ui->messages.shown().isEmpty());
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
        const qint32 id = CUsuariosCtrl().getIdUsuario(QStringLiteral("pepe"));
        QVERIFY(id != 0);
        QCOMPARE(column("Nombre", id).toString(), QStringLiteral("Pepe Pérez"));
        // The window offers no box for permissions; a new user gets these four zeros.
        QCOMPARE(column("Permisos", id).toString(), QStringLiteral("0000"));
        QCOMPARE(column("Activo", id).toInt(), 0);
        const QString stored = column("Pasword", id).toString();
        QVERIFY(blnEsHashPassword(stored));
        QVERIFY(!stored.contains(QStringLiteral("Clave")));
        // The user was stored as "pepe" and is accepted as "PEPE": the case of the code does not
        // count at logon.
        QVERIFY(CUsuariosCtrl().blnLogonCtrl(QStringLiteral("PEPE"), QStringLiteral("Clave-9")));
    }

    // Qt Test calls this before init() has run for the rows, so neither the window nor m_ui may be
    // used here. An empty foco means that the row does not check the focus.
    void acceptRefusesInItsOrder_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmar");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("foco");

        const QString m10620 = LoadResString(10620);
        const QString barra = QStringLiteral("Caracter '|' Inválido. Indique la password de nuevo");
        const QString gestion = QStringLiteral("Gestión de Usuarios.");
        // Three faults at once: a blank code, passwords that differ and no description. The one
        // message expected, about the code, shows that the code is looked at first.
        QTest::newRow("empty code first") << QStringLiteral("   ") << QStringLiteral("a") << QStringLiteral("b") << QString()
                                          << QStringLiteral("Debe Introducir el Usuario") << kTituloMant << QStringLiteral("txtUsuario");
        // Both password boxes are empty, which is no fault, so the description of two blanks is
        // what gets refused.
        QTest::newRow("empty description") << QStringLiteral("pepe") << QString() << QString() << QStringLiteral("  ")
                                           << QStringLiteral("Debe Introducir la Descripción del Usuario") << kTituloMant
                                           << QStringLiteral("txtDescripcion");
        // "ANA" clashes with the stored "ana". From here the title changes too, from that of the
        // edit window to that of user management.
        QTest::newRow("existing code in another case") << QStringLiteral("ANA") << QStringLiteral("x") << QStringLiteral("x")
                                                       << QStringLiteral("Otra Ana") << LoadResString(10787) << gestion << QString();
        // The blanks around the code are dropped and its case is ignored before the lookup, so "
        // admin " meets ADMIN.
        QTest::newRow("code with blanks around that exists") << QStringLiteral(" admin ") << QString() << QString()
                                                             << QStringLiteral("Otro") << LoadResString(10787) << gestion << QString();
        // Unlike user codes, the two passwords are compared with their case: "Clave" and "clave"
        // differ.
        QTest::newRow("confirmation differs in case") << QStringLiteral("pepe") << QStringLiteral("Clave") << QStringLiteral("clave")
                                                      << QStringLiteral("Pepe") << m10620 << kTituloMant << QString();
        QTest::newRow("bar in the password") << QStringLiteral("pepe") << QStringLiteral("a|b") << QStringLiteral("a|b")
                                             << QStringLiteral("Pepe") << barra << kTituloMant << QString();
        // "a|b" and "a|c" both contain the bar and also differ. The message about the difference
        // wins, so that comparison comes before the search for the bar.
        QTest::newRow("mismatch before the bar") << QStringLiteral("pepe") << QStringLiteral("a|b") << QStringLiteral("a|c")
                                                 << QStringLiteral("Pepe") << m10620 << kTituloMant << QString();
    }

    void acceptRefusesInItsOrder()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, password);
        QFETCH(QString, confirmar);
        QFETCH(QString, descripcion);
        QFETCH(QString, mensaje);
        QFETCH(QString, titulo);
        QFETCH(QString, foco);

        openForNewUser();
        type("txtUsuario", codigo);
        type("txtPassword", password);
        type("txtConfirmar", confirmar);
        type("txtDescripcion", descripcion);
        QTest::mouseClick(button("cmdAceptar"), Qt::LeftButton);

        // Exactly one message: Accept stops at the first refusal instead of listing them all.
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, mensaje);
        QCOMPARE(m_ui->messages.last().title, titulo);
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Information));
        QVERIFY(m_window->isVisible());
        QCOMPARE(userCount(), 2);
        // The boxes keep what was typed.
        QCOMPARE(box("txtPassword")->text(), password);
        QCOMPARE(box("txtConfirmar")->text(), confirmar);
        // The focus may arrive a little after the click, so it is polled rather than read once.
        // The cast gives both sides of the comparison the same pointer type.
        if (!foco.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box(foco.toLatin1().constData())));
    }

    void enterInABoxAcceptsAndApostrophesAreNotTyped()
    {
        openForNewUser();
        type("txtUsuario", QStringLiteral("o'brien"));
        QCOMPARE(box("txtUsuario")->text(), QStringLiteral("obrien"));
        type("txtDescripcion", QStringLiteral("Pat O'Brien"));
        QCOMPARE(box("txtDescripcion")->text(), QStringLiteral("Pat OBrien"));
        // Return in a box does the same as a click on Accept.
        QTest::keyClick(box("txtDescripcion"), Qt::Key_Return);
        QVERIFY(m_ui->messages.shown().isEmpty());
        QVERIFY(!m_window->isVisible());
        const qint32 id = CUsuariosCtrl().getIdUsuario(QStringLiteral("obrien"));
        QVERIFY(id != 0);
        // With the password boxes left empty the column stays null; no hash of an empty text is
        // stored.
        QVERIFY(column("Pasword", id).isNull());
    }

    void boxesTakeTheirLengthOnlyAlsoWhenPasted()
    {
        openForNewUser();
        // Fifty characters are more than the largest limit, 30, so every box has to cut the text
        // and its final length is the limit itself.
        QGuiApplication::clipboard()->setText(QString(50, u'x'));
        const QList<QPair<const char*, int>> limits{{"txtUsuario", 20}, {"txtPassword", 20}, {"txtConfirmar", 20}, {"txtDescripcion", 30}};
        for (const auto& [name, limit] : limits) {
            box(name)->setFocus();
            QTest::keySequence(box(name), QKeySequence::Paste);
            QCOMPARE(box(name)->text().size(), limit);
        }
    }

    void changingAUserLoadsHimWithoutHisPasswordAndKeepsIt()
    {
        // Kept to prove after the save that empty password boxes leave the stored hash as it was,
        // character for character.
        const QString before = column("Pasword", m_ana).toString();
        open(m_ana, false);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Modificar datos de Usuario"));
        QCOMPARE(box("txtUsuario")->text(), QStringLiteral("ana"));
        QVERIFY(!box("txtUsuario")->isEnabled());
        QVERIFY(box("txtPassword")->text().isEmpty());
        QVERIFY(box("txtConfirmar")->text().isEmpty());
        QCOMPARE(box("txtDescripcion")->text(), QStringLiteral("Ana López"));
        QVERIFY(chk()->isChecked());
        QVERIFY(chk()->isEnabled());

        // Typing adds to what a box holds. Without the selection the description would become "Ana
        // LópezAna L. García".
        box("txtDescripcion")->selectAll();
        type("txtDescripcion", QStringLiteral("Ana L. García"));
        QTest::mouseClick(chk(), Qt::LeftButton);
        QTest::mouseClick(button("cmdAceptar"), Qt::LeftButton);

        // The code exists, and that is no refusal when changing a user.
        QVERIFY(m_ui->messages.shown().isEmpty());
        QVERIFY(!m_window->isVisible());
        QCOMPARE(column("Nombre", m_ana).toString(), QStringLiteral("Ana L. García"));
        QCOMPARE(column("Activo", m_ana).toInt(), 0);
        QCOMPARE(column("Pasword", m_ana).toString(), before);
        QCOMPARE(userCount(), 2);
    }

    void aNewPasswordTypedTwiceReplacesTheOldOne()
    {
        open(m_ana, false);
        type("txtPassword", QStringLiteral("Nueva-2"));
        type("txtConfirmar", QStringLiteral("Nueva-2"));
        // displayText() is what the box paints: seven asterisks for the seven characters of
        // "Nueva-2".
        QCOMPARE(box("txtPassword")->displayText(), QStringLiteral("*******"));
        QCOMPARE(box("txtConfirmar")->displayText(), QStringLiteral("*******"));
        QTest::mouseClick(button("cmdAceptar"), Qt::LeftButton);
        QVERIFY(!m_window->isVisible());
        QVERIFY(CUsuariosCtrl().blnLogonCtrl(QStringLiteral("ana"), QStringLiteral("Nueva-2")));
        // The old password must fail as well, or the test would not show that it was replaced.
        QVERIFY(!CUsuariosCtrl().blnLogonCtrl(QStringLiteral("ana"), QStringLiteral("Ana-1")));
    }

    void anAdministratorCannotBeSwitchedOff()
    {
        open(m_admin, false);
        QVERIFY(chk()->isChecked());
        QVERIFY(!chk()->isEnabled());
        box("txtDescripcion")->selectAll();
        type("txtDescripcion", QStringLiteral("Jefe de sistemas"));
        QTest::mouseClick(button("cmdAceptar"), Qt::LeftButton);
        QVERIFY(!m_window->isVisible());
        // The sixteen characters survive the save; they are not overwritten with the "0000" a new
        // user gets.
        QCOMPARE(column("Permisos", m_admin).toString(), QStringLiteral("1111000000000000"));
        QCOMPARE(column("Activo", m_admin).toInt(), -1);
        QVERIFY(CUsuariosCtrl().blnLogonCtrl(QStringLiteral("ADMIN"), QStringLiteral("Jefe-1")));
    }

    void cancelAndEscSaveNothing()
    {
        open(m_ana, false);
        box("txtDescripcion")->selectAll();
        type("txtDescripcion", QStringLiteral("Cambiada"));
        QTest::mouseClick(button("cmdCancelar"), Qt::LeftButton);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Rejected));

        // Assigning the new window destroys the cancelled one, and the user is loaded again from
        // the table.
        open(m_ana, false);
        box("txtDescripcion")->selectAll();
        type("txtDescripcion", QStringLiteral("Cambiada"));
        QTest::keyClick(box("txtDescripcion"), Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
        // One look at the table covers both ways out, since "Cambiada" was typed each time.
        QCOMPARE(column("Nombre", m_ana).toString(), QStringLiteral("Ana López"));
        QVERIFY(m_ui->messages.shown().isEmpty());
    }

    void aFailedSaveIsReportedAndTheWindowStays_data()
    {
        QTest::addColumn<bool>("alta");
        QTest::newRow("adding") << true;
        QTest::newRow("changing") << false;
    }

    void aFailedSaveIsReportedAndTheWindowStays()
    {
        QFETCH(bool, alta);
        if (alta)
            openForNewUser();
        else
            open(m_ana, false);
        if (alta)
            type("txtUsuario", QStringLiteral("pepe"));
        type("txtDescripcion", QStringLiteral("Pepe"));
        // Closed after the window has loaded, so that the failure hits the save and not the load.
        m_database->close();
        QTest::mouseClick(button("cmdAceptar"), Qt::LeftButton);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QVERIFY(m_ui->messages.last().text.startsWith(QStringLiteral("Error en Actualización:\n")));
        // Something must follow the heading, but the wording of the database error is left open.
        QVERIFY(m_ui->messages.last().text.size() > QStringLiteral("Error en Actualización:\n").size());
        QCOMPARE(m_ui->messages.last().title, kTituloMant);
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Critical));
        QVERIFY(m_window->isVisible());
        m_database->reopen();
    }

    void aUserThatIsGoneLeavesTheBoxesEmpty()
    {
        // No user has this id. The window opens all the same, with empty boxes and without a
        // message.
        open(9999, false);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Modificar datos de Usuario"));
        QVERIFY(box("txtUsuario")->text().isEmpty());
        QVERIFY(m_ui->messages.shown().isEmpty());
    }

    void aFailedLoadShowsTheErrorWithItsSource()
    {
        // Closed before the window opens, so here it is the load that fails. It is shown as an
        // exclamation titled with the error's source, while a failed save is shown as critical
        // under the window's own title.
        m_database->close();
        open(m_ana, false);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("CUsuarioDB.GetUsuario"));
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Exclamation));
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Modificar datos de Usuario"));
        m_database->reopen();
    }

private:
    void openForNewUser() { open(0, true); }

    // Opens the window the way a caller must: id and mode first, show() afterwards. For a new user
    // the id is 0 and nothing is loaded; for an existing one the code box is locked.
    void open(qint32 id, bool alta)
    {
        m_window = std::make_unique<frmMantUsuarios>();
        m_window->mlngUsuario = id;
        m_window->mblnAlta = alta;
        m_window->mblnCargar = !alta;
        m_window->setCodigoHabilitado(alta);
        m_window->show();
        m_window->activateWindow();
        // Keys and focus checks need the active window. A failure here is recorded but returns
        // from this helper only, not from the test that called it.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    QLineEdit* box(const char* name) const
    {
        auto* found = m_window->findChild<QLineEdit*>(QString::fromLatin1(name));
        // A wrong name ends the whole run with a clear text instead of letting the test go on with
        // a null pointer.
        if (!found)
            qFatal("missing box %s", name);
        return found;
    }
    QPushButton* button(const char* name) const
    {
        auto* found = m_window->findChild<QPushButton*>(QString::fromLatin1(name));
        if (!found)
            qFatal("missing button %s", name);
        return found;
    }
    QCheckBox* chk() const
    {
        auto* found = m_window->findChild<QCheckBox*>(QStringLiteral("chkActivo"));
        if (!found)
            qFatal("missing chkActivo");
        return found;
    }
    QString label(const char* name) const
    {
        auto* found = m_window->findChild<QLabel*>(QString::fromLatin1(name));
        // A missing label does not end the run: the placeholder makes the comparison fail and
        // shows up in its output.
        return found ? found->text() : QStringLiteral("<missing>");
    }
    void type(const char* name, const QString& text)
    {
        teclear(box(name), text);
    }
    QVariant column(const char* name, qint32 id) const
    {
        // A placeholder cannot stand for a column name, so the name is joined into the text. The
        // callers here pass literals; the id is bound.
        const std::string sql = std::string("SELECT ") + name + " FROM Usuarios WHERE IdUsuario = ?";
        return valueOf(sql, {id});
    }
    qint64 userCount() const { return valueOf("SELECT count(*) FROM Usuarios").toLongLong(); }

    // Declared in the order init() builds them. Members are destroyed in reverse, so the window
    // also goes first when cleanup() did not run.
    std::unique_ptr<ScopedRegistry> m_registry;
    std::unique_ptr<ScopedScriptedUi> m_ui;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<frmMantUsuarios> m_window;
    qint32 m_admin = 0;
    qint32 m_ana = 0;
};

QTEST_MAIN(TstFrmMantUsuarios)
#include "tst_frmmantusuarios.moc"
