// User management as the administrator meets it: the grid, its sort and search, deleting with the
// last-administrator rule, switching users on and off, and adding and changing users through the
// edit window opened modally from it.

#include "support/GestosRejilla.h"
#include "support/WindowFixture.h"

#include "core/Globales.h"
#include "core/ui/SpreadGrid.h"
#include "core/StringTable.h"
#include "core/cConexion.h"
#include "users/CUsuariosCtrl.h"
#include "users/Passwords.h"
#include "logon/frmMantUsuarios.h"
#include "logon/frmUsuarios.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Works the user list of frmUsuarios with real mouse and key events over four users and checks the
// grid, the messages and the tables behind it. The window opens sorted by code, but a reload after
// a change brings the store's order, by description, so a row number goes stale and the tests find
// users again with rowOf(). Questions are answered from a queue that must be filled before the
// click that raises them. The edit window is modal and holds up the click that opens it, so
// onEditWindow() has to be called first to drive it from a timer.
const QString kGestion = QStringLiteral("Gestión de Usuarios.");
const QString kIndique = QStringLiteral("Indique texto a buscar.");

// Without a matching row the result is an invalid QVariant, which reads as 0 or as empty text. A
// count(*) query always returns a row, so its 0 is a real one.
QVariant valueOf(std::string_view sql, const QVariantList& params = {})
{
    platform::Recordset rs = gobjConexion->openrecordset(sql, params);
    return rs.eof() ? QVariant() : rs.field(0);
}

// The password is the code followed by "-pw", so "ana" gets "ana-pw". The caller chooses
// permissions and state, and the return value is the new IdUsuario.
qint32 insertUser(const QString& codigo, const QString& nombre, const QString& permisos, int activo = -1)
{
    // A hash costs time on purpose: each user's is made once a run.
    static QHash<QString, QString> hashes;
    // The table of hashes outlives the single test. init() inserts the same four codes again and
    // again, and strHashPassword() runs just the first time for each.
    if (!hashes.contains(codigo))
        hashes.insert(codigo, strHashPassword(codigo + QStringLiteral("-pw")));
    gobjConexion->Execute("INSERT INTO Usuarios (CodUsuario, Pasword, Nombre, Permisos, Activo) VALUES (?, ?, ?, ?, ?)",
                          {codigo, hashes.value(codigo), nombre, permisos, activo});
    return static_cast<qint32>(gobjConexion->lastInsertId());
}

} // namespace

class TstFrmUsuarios : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void init()
    {
        // Built before the inserts, which need the open connection.
        m_ui = std::make_unique<WindowFixture>();
        // Code order and description order differ.
        m_admin = insertUser(QStringLiteral("ADMIN"), QStringLiteral("Responsable del sistema"), QStringLiteral("1111000000000000"));
        // By code the order is ADMIN, ana, berta, luis; by description it is ana, luis, berta,
        // ADMIN. A test can therefore tell from the rows alone whether the list was read again.
        m_ana = insertUser(QStringLiteral("ana"), QStringLiteral("Ana López"), QStringLiteral("0000"));
        m_berta = insertUser(QStringLiteral("berta"), QStringLiteral("Contabilidad"), QStringLiteral("0011110000111111"));
        // The one user who starts switched off, which lets the tests see both pictures and notice
        // an unwanted switch.
        m_luis = insertUser(QStringLiteral("luis"), QStringLiteral("Bravo Luis"), QStringLiteral("0000"), 0);
        // Comes after the inserts, since a user inserted later does not show until the window is
        // opened again.
        openWindow();
    }

    void cleanup()
    {
        // Everything goes first, so that a failed check leaves nothing behind for the next test.
        const QString leftOver = m_ui->leftOver();
        // The window is destroyed before the fixture whose database and messages it uses.
        m_window.reset();
        m_ui.reset();
        QVERIFY2(leftOver.isEmpty(), qPrintable(leftOver));
    }

    void opensSortedByCodeWithItsCaptions()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Gestión de Usuarios"));
        QCOMPARE(grid()->headerText(2), QStringLiteral("Usuario - ASC"));
        QCOMPARE(grid()->headerText(3), QStringLiteral("Descripción de usuario"));
        QCOMPARE(codes(), (QStringList{QStringLiteral("ADMIN"), QStringLiteral("ana"), QStringLiteral("berta"), QStringLiteral("luis")}));
        // SpreadGrid takes the column first and the row second, both counted from 1: this is the
        // description in row 4, that of luis.
        QCOMPARE(grid()->text(3, 4), QStringLiteral("Bravo Luis"));
        // Columns 4 to 7 carry data for the window and not for the user: the id in 4, the
        // permissions in 6 and the state in 7.
        for (int col = 4; col <= 7; ++col)
            QVERIFY2(grid()->colHidden(col), qPrintable(QString::number(col)));
        QVERIFY(!grid()->colHidden(1) && !grid()->colHidden(2) && !grid()->colHidden(3));
        QCOMPARE(grid()->text(4, 4), QString::number(m_luis));
        QCOMPARE(grid()->text(5, 4), QString());
        QCOMPARE(grid()->text(6, 3), QStringLiteral("0011110000111111"));
        QCOMPARE(grid()->text(7, 4), QStringLiteral("0"));
        QCOMPARE(grid()->text(7, 2), QStringLiteral("-1"));
        // Picture 1 stands for a user switched off (luis, row 4) and picture 2 for one switched on
        // (ana, row 2).
        QVERIFY(showsPicture(4, 1));
        QVERIFY(showsPicture(2, 2));
        // The Qt model counts from 0, so column 1 of the grid is index 0 and the row 0 asked for
        // is the first user.
        for (int col = 1; col <= 7; ++col)
            QVERIFY(!(grid()->model()->flags(grid()->model()->index(0, col - 1)) & Qt::ItemIsEditable));

        QCOMPARE(button("CmdBuscar")->text(), QStringLiteral("&Buscar"));
        QCOMPARE(button("cmdAlta")->text(), QStringLiteral("&Alta"));
        QCOMPARE(button("cmdBaja")->text(), QStringLiteral("&Baja"));
        QCOMPARE(button("cmdModificar")->text(), QStringLiteral("&Modificar"));
        QCOMPARE(button("cmdCancelar")->text(), QStringLiteral("&Cerrar"));
        QVERIFY(searchBox()->isEnabled());
        QVERIFY(button("CmdBuscar")->isEnabled());
        QCOMPARE(searchBox()->maxLength(), 36);
        QCOMPARE(grid()->activeRow(), 1);
        QVERIFY(grid()->rowSelected(1));
        // These two globals hold the cell where the next search starts. On opening that is the
        // first column of the first row.
        QCOMPARE(gintColBusqueda, qint32(1));
        QCOMPARE(gintFilaBusqueda, qint32(1));

        // Pictures are written only on request; with the variable unset the string is empty and
        // the test ends here.
        const QString shots = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        if (!shots.isEmpty())
            QVERIFY(m_window->grab().save(shots + QStringLiteral("/frmUsuarios.png")));
    }

    void theOnlyAdministratorCannotBeDeleted()
    {
        clickCell(2, rowOf(QStringLiteral("ADMIN")));
        QTest::mouseClick(button("cmdBaja"), Qt::LeftButton);
        // A single message and no queued answer: the refusal comes before the question is ever
        // asked.
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("No se permite borrar el usuario Administrador del sistema."));
        QCOMPARE(m_ui->messages.last().title, kGestion);
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Information));
        QVERIFY(CUsuariosCtrl().ExisteUsuario(QStringLiteral("ADMIN")));
        QCOMPARE(grid()->maxRows(), 4);
    }

    void withTwoAdministratorsEitherGoesAfterTheQuestion()
    {
        // Goes into the table behind the open window, hence the reopening. The short "1111" makes
        // an administrator just as the sixteen characters of ADMIN do.
        const qint32 otro = insertUser(QStringLiteral("jefa"), QStringLiteral("Jefa"), QStringLiteral("1111"));
        reopenWindow();
        // Makes ADMIN the user who logged on, to show that this does not protect him while another
        // administrator exists.
        m_window->mlngIdAdministrador = m_admin;
        // Also the one who logged on.
        clickCell(3, rowOf(QStringLiteral("ADMIN")));
        // The question is answered inside the click, so the answer must be in the queue
        // beforehand.
        m_ui->messages.queueAnswer(Msg::Ok);
        QTest::mouseClick(button("cmdBaja"), Qt::LeftButton);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("¿ Desea borrar este usuario? "));
        QCOMPARE(m_ui->messages.last().title, kGestion);
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Question));
        QCOMPARE(m_ui->messages.last().buttons(), int(Msg::OkCancel));
        QVERIFY(!CUsuariosCtrl().ExisteUsuario(QStringLiteral("ADMIN")));
        // rowOf() gives 0 for a code that is not in the grid.
        QCOMPARE(rowOf(QStringLiteral("ADMIN")), 0);

        // Now jefa is the last one.
        clickCell(2, rowOf(QStringLiteral("jefa")));
        // No answer is queued, because with jefa as the last administrator the refusal replaces
        // the question. berta's permissions, which start with 00, do not make her a second one.
        QTest::mouseClick(button("cmdBaja"), Qt::LeftButton);
        QCOMPARE(m_ui->messages.last().text, LoadResString(10610));
        QVERIFY(CUsuariosCtrl().getIdUsuario(QStringLiteral("jefa")) == otro);
    }

    void deletingAnOrdinaryUserAsksFirst()
    {
        // Ties an account to berta, so that the delete has a dependent row to remove as well.
        gobjConexion->Execute("INSERT INTO Cuentas_Ordenantes_Usuarios (IdCuenta, IdUsuario) VALUES (?, ?)", {7, m_berta});
        clickCell(3, rowOf(QStringLiteral("berta")));
        m_ui->messages.queueAnswer(Msg::Cancel);
        QTest::mouseClick(button("cmdBaja"), Qt::LeftButton);
        QVERIFY(CUsuariosCtrl().ExisteUsuario(QStringLiteral("berta")));
        QCOMPARE(grid()->maxRows(), 4);

        // No new click on the row: after Cancel berta is still the selected user and the button
        // acts on her again.
        m_ui->messages.queueAnswer(Msg::Ok);
        QTest::mouseClick(button("cmdBaja"), Qt::LeftButton);
        QCOMPARE(m_ui->messages.shown().size(), 2);
        QVERIFY(!CUsuariosCtrl().ExisteUsuario(QStringLiteral("berta")));
        // The rows that tied accounts to the user go with him.
        QCOMPARE(valueOf("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios WHERE IdUsuario = ?", {m_berta}).toInt(), 0);
        // Refilled in the store's order (by description).
        QCOMPARE(codes(), (QStringList{QStringLiteral("ana"), QStringLiteral("luis"), QStringLiteral("ADMIN")}));
    }

    void doubleClickOnThePictureSwitchesAnOrdinaryUser()
    {
        // ana is in row 2 by code. After the switch the list is read again by description, where
        // "Ana López" comes first, so she moves to row 1.
        const int row = rowOf(QStringLiteral("ana"));
        dclickCell(1, row);
        QCOMPARE(column("Activo", m_ana).toInt(), 0);
        // The grid is in the store's order now, and ana is still the highlighted user.
        const int now = rowOf(QStringLiteral("ana"));
        QVERIFY(now != row);
        QCOMPARE(grid()->activeRow(), now);
        // After the reload the highlight must have followed the user to her new row instead of
        // staying on row 2, which now belongs to someone else.
        VERIFY_RESALTADO_ES_ACTUAL(grid());
        QCOMPARE(grid()->text(7, now), QStringLiteral("0"));
        QVERIFY(showsPicture(now, 1));
        QVERIFY(m_ui->messages.shown().isEmpty());

        // The second switch uses the new row number; the old one would hit another user.
        dclickCell(1, now);
        QCOMPARE(column("Activo", m_ana).toInt(), -1);
        QVERIFY(showsPicture(rowOf(QStringLiteral("ana")), 2));
    }

    void doubleClicksThatChangeNothing()
    {
        // The picture of an administrator does not react, in line with the edit window, where his
        // box is locked.
        dclickCell(1, rowOf(QStringLiteral("ADMIN")));
        QCOMPARE(column("Activo", m_admin).toInt(), -1);
        // Outside the picture column a double click does not switch. luis is off, so a switch by
        // mistake would show as -1.
        dclickCell(2, rowOf(QStringLiteral("luis")));
        dclickCell(3, rowOf(QStringLiteral("luis")));
        QCOMPARE(column("Activo", m_luis).toInt(), 0);
        QVERIFY(m_ui->messages.shown().isEmpty());
        // ADMIN in first place shows that the list was not even read again; a reload would have
        // put ana there.
        QCOMPARE(codes().first(), QStringLiteral("ADMIN"));
    }

    void headerClicksSortAndMoveTheSearchStart()
    {
        // A click moves the search start to the clicked column of the row below: column 3 of row 2
        // gives column 3, row 3.
        clickCell(3, 2);
        QCOMPARE(gintColBusqueda, qint32(3));
        QCOMPARE(gintFilaBusqueda, qint32(3));

        // The list already stands ascending by this column, so the click turns it round. A further
        // click turns it back.
        clickHeader(2);
        QCOMPARE(grid()->headerText(2), QStringLiteral("Usuario - DESC"));
        QCOMPARE(codes().first(), QStringLiteral("luis"));
        QCOMPARE(gintColBusqueda, qint32(2));
        // A header click sends the search back to the first row, in the column of that header.
        QCOMPARE(gintFilaBusqueda, qint32(1));
        clickHeader(2);
        QCOMPARE(grid()->headerText(2), QStringLiteral("Usuario - ASC"));
        QCOMPARE(codes().first(), QStringLiteral("ADMIN"));

        // Another column starts ascending and takes the mark over; the header of column 2 loses
        // its own.
        clickHeader(3);
        QCOMPARE(grid()->headerText(2), QStringLiteral("Usuario"));
        QCOMPARE(grid()->headerText(3), QStringLiteral("Descripción de usuario - ASC"));
        QCOMPARE(codes(), (QStringList{QStringLiteral("ana"), QStringLiteral("luis"), QStringLiteral("berta"), QStringLiteral("ADMIN")}));

        // The picture column does not sort: order and mark stay with column 3. The start of the
        // search moves to column 1 all the same.
        clickHeader(1);
        QCOMPARE(grid()->headerText(3), QStringLiteral("Descripción de usuario - ASC"));
        QCOMPARE(codes().first(), QStringLiteral("ana"));
        QCOMPARE(gintColBusqueda, qint32(1));
        QCOMPARE(gintFilaBusqueda, qint32(1));
    }

    void searchingWithTheButtonAndTheKeys()
    {
        // Blank text.
        QTest::mouseClick(button("CmdBuscar"), Qt::LeftButton);
        QCOMPARE(m_ui->messages.last().text, kIndique);
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Gestión de Usuarios"));
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Information));

        // "ui" is in "luis" and in "Bravo Luis" (row 4); the next search wraps to the top.
        teclear(searchBox(), QStringLiteral("ui"));
        QTest::mouseClick(button("CmdBuscar"), Qt::LeftButton);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(grid()->activeRow(), 4);
        QVERIFY(grid()->rowSelected(4));
        QCOMPARE(gintColBusqueda, qint32(1));
        // One past the last row, 4. The search that follows begins there and so goes on from the
        // top.
        QCOMPARE(gintFilaBusqueda, qint32(5));

        searchBox()->clear();
        // The capital finds the "ó" of "Ana López", so case does not count, but the accent does:
        // "Responsable" in ADMIN's row above has a plain o and is passed over.
        teclear(searchBox(), QStringLiteral("Ó"));
        QTest::keyClick(grid(), Qt::Key_F3);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(grid()->text(2, grid()->activeRow()), QStringLiteral("ana"));

        // With the button a trailing blank is searched for too; Enter drops it.
        searchBox()->clear();
        teclear(searchBox(), QStringLiteral("luis "));
        QTest::mouseClick(button("CmdBuscar"), Qt::LeftButton);
        // "luis " with its blank occurs in no cell, so the second message is the one for nothing
        // found.
        QCOMPARE(m_ui->messages.shown().size(), 2);
        QCOMPARE(m_ui->messages.last().text, LoadResString(10836));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Buscador"));
        // Nothing found: the active user is still drawn selected.
        QVERIFY(grid()->rowSelected(grid()->activeRow()));
        // The same text with Enter finds luis, because the blank at the end is dropped first. No
        // message is added.
        QTest::keyClick(searchBox(), Qt::Key_Return);
        QCOMPARE(m_ui->messages.shown().size(), 2);
        QCOMPARE(grid()->text(2, grid()->activeRow()), QStringLiteral("luis"));

        // F3 and Enter with a blank box.
        searchBox()->clear();
        // Two blanks count as no text at all, for F3 and for Enter alike.
        teclear(searchBox(), QStringLiteral("  "));
        QTest::keyClick(searchBox(), Qt::Key_F3);
        QCOMPARE(m_ui->messages.last().text, kIndique);
        QTest::keyClick(searchBox(), Qt::Key_Enter);
        // Four in all: the blank button search, the one without a match, and now F3 and Enter.
        // Enter must also not close the window, which is checked next.
        QCOMPARE(m_ui->messages.shown().size(), 4);
        QVERIFY(m_window->isVisible());
    }

    // Wherever the user clicked, a search that finds a row starts the next one at column 1 of the
    // row below, so that repeated searches walk through every match, whichever way they are asked.
    void searchesWalkEveryMatchFromAClickInTheLastColumn_data() { filasManerasDeBuscar(); }
    void searchesWalkEveryMatchFromAClickInTheLastColumn()
    {
        QFETCH(ManeraDeBuscar, manera);
        // Sorted by code they follow the four users, the match of M2 in its last column.
        insertUser(QStringLiteral("M1"), QStringLiteral("ZZ"), QStringLiteral("0000"));
        // The text searched for stands in the description here and in the code of the next user,
        // so the matches lie in different columns.
        insertUser(QStringLiteral("M2"), QStringLiteral("LOPEZ"), QStringLiteral("0000"));
        insertUser(QStringLiteral("MLOP3"), QStringLiteral("YY"), QStringLiteral("0000"));
        reopenWindow();
        QCOMPARE(codes().mid(4), (QStringList{QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("MLOP3")}));
        // A click in column 3 of the last row, 7, puts the start at column 3 of row 8, past the
        // end, and the first search wraps to the top.
        clickCell(3, rowOf(QStringLiteral("MLOP3")));
        teclear(searchBox(), QStringLiteral("LOP"));
        QStringList vistos;
        // Three searches for two matches: the third has to come round to the first one again.
        for (int vez = 0; vez < 3; ++vez) {
            buscarDeManera(manera, button("CmdBuscar"), searchBox(), grid());
            vistos << grid()->text(2, grid()->activeRow());
        }
        // On the way down "Ana López" is passed over for its accent. After M2 matched in column 3
        // the next search must begin at column 1; kept at column 3 it would miss MLOP3, whose
        // match is in column 2.
        QCOMPARE(vistos, (QStringList{QStringLiteral("M2"), QStringLiteral("MLOP3"), QStringLiteral("M2")}));
        QVERIFY(m_ui->messages.shown().isEmpty());
    }

    void withNoUsersTheSearchIsOff()
    {
        // Emptied by SQL because the window itself refuses to delete the last administrator.
        gobjConexion->Execute("DELETE FROM Usuarios");
        reopenWindow();
        QCOMPARE(grid()->maxRows(), 0);
        QVERIFY(!searchBox()->isEnabled());
        QVERIFY(!button("CmdBuscar")->isEnabled());
        // Sent to the window, since the search box is disabled and cannot take the key. Neither
        // this nor the delete button may raise a message on an empty list.
        QTest::keyClick(m_window.get(), Qt::Key_F3);
        QTest::mouseClick(button("cmdBaja"), Qt::LeftButton);
        QVERIFY(m_ui->messages.shown().isEmpty());
        // With no rows there is no sort, and so no mark in the header.
        QCOMPARE(grid()->headerText(2), QStringLiteral("Usuario"));
    }

    void addingAUserThroughTheEditWindow()
    {
        // Must come before the click on the add button, which does not return until the edit
        // window has closed.
        onEditWindow([this](frmMantUsuarios* frm) {
            m_seenTitle = frm->windowTitle();
            m_seenCodeEnabled = frm->findChild<QLineEdit*>(QStringLiteral("txtUsuario"))->isEnabled();
            teclear(frm->findChild<QLineEdit*>(QStringLiteral("txtUsuario")), QStringLiteral("pepe"));
            teclear(frm->findChild<QLineEdit*>(QStringLiteral("txtPassword")), QStringLiteral("Clave-9"));
            teclear(frm->findChild<QLineEdit*>(QStringLiteral("txtConfirmar")), QStringLiteral("Clave-9"));
            teclear(frm->findChild<QLineEdit*>(QStringLiteral("txtDescripcion")), QStringLiteral("Almacén"));
            QTest::mouseClick(frm->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        QTest::mouseClick(button("cmdAlta"), Qt::LeftButton);
        QVERIFY(m_modalSeen);
        // The edit window closed by itself on Accept; the helper did not have to cancel it.
        QVERIFY(!m_modalLeftOpen);
        QCOMPARE(m_seenTitle, QStringLiteral("Alta de Usuarios"));
        QVERIFY(m_seenCodeEnabled);
        QVERIFY(m_ui->messages.shown().isEmpty());

        const qint32 id = CUsuariosCtrl().getIdUsuario(QStringLiteral("pepe"));
        QVERIFY(id != 0);
        QVERIFY(blnEsHashPassword(column("Pasword", id).toString()));
        QCOMPARE(column("Permisos", id).toString(), QStringLiteral("0000"));
        // Refilled in description order, while the header keeps its mark.
        QCOMPARE(codes(), (QStringList{QStringLiteral("pepe"), QStringLiteral("ana"), QStringLiteral("luis"),
                                       QStringLiteral("berta"), QStringLiteral("ADMIN")}));
        // The mark still says sorted by code although the rows now follow the description:
        // "Almacén" puts pepe ahead of "Ana López". The tests rely on the rows, not on the mark.
        QCOMPARE(grid()->headerText(2), QStringLiteral("Usuario - ASC"));
        QVERIFY(showsPicture(1, 2));
    }

    void anExistingCodeKeepsTheEditWindowOpen()
    {
        onEditWindow([](frmMantUsuarios* frm) {
            // Clashes with "ana" in spite of the case. The password boxes stay empty, which is
            // allowed, so the code is the one reason for a refusal.
            teclear(frm->findChild<QLineEdit*>(QStringLiteral("txtUsuario")), QStringLiteral("ANA"));
            teclear(frm->findChild<QLineEdit*>(QStringLiteral("txtDescripcion")), QStringLiteral("Otra"));
            QTest::mouseClick(frm->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        QTest::mouseClick(button("cmdAlta"), Qt::LeftButton);
        QVERIFY(m_modalSeen);
        // The refusal left the window open, and the helper closed it with Cancel so that the click
        // below could return.
        QVERIFY(m_modalLeftOpen);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("Ya existe un Usuario con el mismo Nombre."));
        QCOMPARE(m_ui->messages.last().title, kGestion);
        QCOMPARE(column("Nombre", m_ana).toString(), QStringLiteral("Ana López"));
        QCOMPARE(grid()->maxRows(), 4);
    }

    void modifyingTheSelectedUser()
    {
        // The stored hash, to compare after a change made with empty password boxes.
        const QString password = column("Pasword", m_luis).toString();
        clickCell(3, rowOf(QStringLiteral("luis")));
        onEditWindow([this](frmMantUsuarios* frm) {
            m_seenTitle = frm->windowTitle();
            auto* code = frm->findChild<QLineEdit*>(QStringLiteral("txtUsuario"));
            // What the window shows is copied into members while it is open, because the checks
            // run only after the click has returned and it is closed.
            m_seenCodeEnabled = code->isEnabled();
            m_seenCode = code->text();
            m_seenPassword = frm->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->text();
            auto* description = frm->findChild<QLineEdit*>(QStringLiteral("txtDescripcion"));
            // The loaded description is selected so that the typing replaces it rather than adding
            // to it.
            description->selectAll();
            teclear(description, QStringLiteral("Luis Bravo"));
            QTest::keyClick(description, Qt::Key_Return);
        });
        QTest::mouseClick(button("cmdModificar"), Qt::LeftButton);
        QVERIFY(m_modalSeen);
        QVERIFY(!m_modalLeftOpen);
        QCOMPARE(m_seenTitle, QStringLiteral("Modificar datos de Usuario"));
        QVERIFY(!m_seenCodeEnabled);
        QCOMPARE(m_seenCode, QStringLiteral("luis"));
        QVERIFY(m_seenPassword.isEmpty());
        QVERIFY(m_ui->messages.shown().isEmpty());
        QCOMPARE(column("Nombre", m_luis).toString(), QStringLiteral("Luis Bravo"));
        QCOMPARE(column("Pasword", m_luis).toString(), password);
        // luis was switched off before, and changing his description does not switch him on.
        QCOMPARE(column("Activo", m_luis).toInt(), 0);
        QCOMPARE(grid()->text(3, rowOf(QStringLiteral("luis"))), QStringLiteral("Luis Bravo"));
    }

    void theCloseDownMayCloseEverythingWhileTheEditWindowIsOpen()
    {
        onEditWindow([this](frmMantUsuarios* frm) {
            // Closes the database and the list while the add click is still waiting for the edit
            // window. When that window closes too, the list must not try to read the users again,
            // or the error would show up as a message.
            m_ui->database()->close();
            m_window->close();
            // Closed here, so the helper finds it hidden and does not click Cancel.
            frm->close();
        });
        QTest::mouseClick(button("cmdAlta"), Qt::LeftButton);
        QVERIFY(m_modalSeen);
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_ui->messages.shown().isEmpty());
        m_ui->database()->reopen();
    }

    void theCloseButtonTellsTheCallerToReloadEscDoesNot()
    {
        QTest::mouseClick(button("cmdCancelar"), Qt::LeftButton);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Accepted));

        // A new window, so that the result checked next cannot be the one left by the close
        // button.
        reopenWindow();
        QTest::keyClick(searchBox(), Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Rejected));
        QVERIFY(gblnActividad);
    }

    void anErrorShowsItsDescriptionTitledWithItsSource()
    {
        m_ui->database()->close();
        QTest::mouseClick(button("cmdBaja"), Qt::LeftButton);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        // The title names the count of administrators: deleting begins with that count, before any
        // question, so no answer is queued here.
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("CUsuariosDB.Count_Admin"));
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Exclamation));
        QVERIFY(!m_ui->messages.last().text.isEmpty());
        QVERIFY(m_window->isVisible());
        // The failure leaves the list as it was, still with its four rows.
        QCOMPARE(grid()->maxRows(), 4);

        dclickCell(1, rowOf(QStringLiteral("ana")));
        QCOMPARE(m_ui->messages.shown().size(), 2);
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("CUsuarioDB.GetUsuario"));
        // An error on the way must not leave the grid with its painting switched off.
        QVERIFY(grid()->updatesEnabled());
        // The connection has to be open again before the next line can read the stored state.
        m_ui->database()->reopen();
        QCOMPARE(column("Activo", m_ana).toInt(), -1);
    }

    // A change that the database refuses, because another program is writing to it or because
    // its file was replaced while open, is told in Spanish, and the user stays as stored.
    void aRefusedChangeIsToldInSpanish_data()
    {
        QTest::addColumn<bool>("reemplazada");
        // The text may contain %1 for the path of the database. The path is known only once init()
        // has made the database, after the rows were built, so the test fills it in.
        QTest::addColumn<QString>("dicho");
        QTest::newRow("another program writes")
            << false << QStringLiteral("Otro programa está usando la base de datos. Vuelva a intentarlo en unos momentos.");
        QTest::newRow("file replaced")
            << true
            << QStringLiteral("El fichero de la base de datos se ha sustituido o movido mientras estaba abierto:\r\n'%1'\r\n"
                              "Cierre el programa y vuelva a iniciarlo.\r\nEl cambio no se ha guardado.");
    }

    void aRefusedChangeIsToldInSpanish()
    {
        QFETCH(bool, reemplazada);
        QFETCH(QString, dicho);
        const QString ruta = m_ui->database()->path();
        // Declared outside the branch so that the second connection, and with it the lock, lasts
        // to the end of the test.
        std::unique_ptr<platform::Database> otroPrograma;
        if (reemplazada) {
            // The open connection keeps the renamed file, while the copy takes over its path. The
            // content is the same, so the replacement itself is what must be noticed.
            QVERIFY(QFile::rename(ruta, ruta + QStringLiteral(".antes")));
            QVERIFY(QFile::copy(ruta + QStringLiteral(".antes"), ruta));
            dicho = dicho.arg(ruta);
        } else {
            otroPrograma = platform::Database::open(ruta, TestDatabase::key());
            // Takes the write lock at once, without changing anything. Reading stays possible,
            // which is why the state can still be checked at the end.
            otroPrograma->execute("BEGIN IMMEDIATE");
        }
        dclickCell(1, rowOf(QStringLiteral("ana")));
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, dicho);
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Exclamation));
        // The double click would have made this 0; the stored -1 shows that the refused change
        // left nothing behind.
        QCOMPARE(column("Activo", m_ana).toInt(), -1);
    }

    // The store lists the users in the order a sort by their description gives, accented capitals
    // beside their plain letters.
    void theStoreOrderIsTheDescriptionOrder()
    {
        // By plain character codes "Á" comes after every unaccented letter and this user would be
        // last. Sorted beside "A" she is first, as "Ág" comes before "An".
        insertUser(QStringLiteral("agata"), QStringLiteral("Ágata Ruiz"), QStringLiteral("0000"));
        reopenWindow();
        // The switch fills the list again in the store's order.
        dclickCell(1, rowOf(QStringLiteral("ana")));
        const QStringList guardado = codes();
        QCOMPARE(guardado.first(), QStringLiteral("agata"));
        clickHeader(3);
        QCOMPARE(grid()->headerText(3), QStringLiteral("Descripción de usuario - ASC"));
        // The header sorts in the grid and the reload sorts in the store; the two must agree on
        // every row.
        QCOMPARE(codes(), guardado);
    }

    // Whatever moves the user through the list, the user highlighted is the current one, the one
    // Delete and Modify are offered for, and the one a delete answered Ok removes.
    void everyGestureLeavesTheHighlightedUserTheOneActedOn_data() { filasDeGestos(true); }

    void everyGestureLeavesTheHighlightedUserTheOneActedOn()
    {
        QFETCH(Gesto, gesto);
        clickCell(2, rowOf(QStringLiteral("ana")));
        // In the store's order (by description) the rows of the switch's reload differ from the
        // code order shown before it.
        if (!gestoDeRejilla(grid(), gesto, rowOf(QStringLiteral("berta")), 3)) {
            // Reached when gestoDeRejilla() returned false, leaving the gesture to this window:
            // the two searches, and for the rest a switch of ana, which reads the list again.
            switch (gesto) {
            case Gesto::BuscarHalla:
            case Gesto::BuscarNoHalla:
                teclear(searchBox(), gesto == Gesto::BuscarHalla ? QStringLiteral("Bravo") : QStringLiteral("nadie"));
                QTest::mouseClick(button("CmdBuscar"), Qt::LeftButton);
                break;
            default: dclickCell(1, rowOf(QStringLiteral("ana"))); break;
            }
        }
        // Gestures that do not move to another user must leave ana current, even when the reload
        // has given her a different row.
        QString esperado = QStringLiteral("ana");
        // From ana in row 2 the next row down is berta's in row 3, and berta is also the target of
        // the click.
        if (gesto == Gesto::Abajo || gesto == Gesto::CtrlAbajo || gesto == Gesto::Clic)
            esperado = QStringLiteral("berta");
        else if (gesto == Gesto::CtrlFin || gesto == Gesto::BuscarHalla)
            esperado = QStringLiteral("luis");
        if (gesto == Gesto::BuscarNoHalla)
            QCOMPARE(m_ui->messages.last().text, LoadResString(10836));
        VERIFY_RESALTADO_ES_ACTUAL(grid());
        // The current record is the user's id, so the check does not depend on the row he is in.
        const qint32 id = grid()->currentRecord().toInt();
        QCOMPARE(id, CUsuariosCtrl().getIdUsuario(esperado));
        QVERIFY(button("cmdBaja")->isEnabled() && button("cmdModificar")->isEnabled());

        // Works for each gesture because the user expected is ana, berta or luis, none of whom is
        // refused as the last administrator.
        m_ui->messages.queueAnswer(Msg::Ok);
        QTest::mouseClick(button("cmdBaja"), Qt::LeftButton);
        QCOMPARE(valueOf("SELECT count(*) FROM Usuarios WHERE IdUsuario = ?", {id}).toInt(), 0);
        QCOMPARE(valueOf("SELECT count(*) FROM Usuarios").toInt(), 3);
        // The user that took the deleted one's row is current, highlighted alone and offered.
        VERIFY_RESALTADO_ES_ACTUAL(grid());
        QVERIFY(grid()->currentRecord().isValid());
        QVERIFY(button("cmdBaja")->isEnabled() && button("cmdModificar")->isEnabled());
    }

    // A delete leaves current, as the main window's lists do, the user that took the deleted one's
    // row in the list read again (in the store's order), highlighted; Delete and Modify act on it.
    void aDeleteLeavesCurrentTheUserThatTookItsRow()
    {
        clickCell(2, rowOf(QStringLiteral("ana")));
        QCOMPARE(grid()->activeRow(), 2);
        m_ui->messages.queueAnswer(Msg::Ok);
        QTest::mouseClick(button("cmdBaja"), Qt::LeftButton);
        QVERIFY(!CUsuariosCtrl().ExisteUsuario(QStringLiteral("ana")));
        // Read again by description without ana. Row 2 was hers in the order by code and is
        // berta's now.
        QCOMPARE(codes(), (QStringList{QStringLiteral("luis"), QStringLiteral("berta"), QStringLiteral("ADMIN")}));
        QCOMPARE(grid()->activeRow(), 2);
        QCOMPARE(grid()->currentRecord().toInt(), m_berta);
        VERIFY_RESALTADO_ES_ACTUAL(grid());
        QVERIFY(button("cmdBaja")->isEnabled() && button("cmdModificar")->isEnabled());

        // No click in between: the button must take berta, the user left current by the first
        // delete.
        m_ui->messages.queueAnswer(Msg::Ok);
        QTest::mouseClick(button("cmdBaja"), Qt::LeftButton);
        QVERIFY(!CUsuariosCtrl().ExisteUsuario(QStringLiteral("berta")));
        QCOMPARE(codes(), (QStringList{QStringLiteral("luis"), QStringLiteral("ADMIN")}));
        // With berta gone, row 2 of the remaining two is ADMIN's.
        QCOMPARE(grid()->currentRecord().toInt(), m_admin);
        VERIFY_RESALTADO_ES_ACTUAL(grid());
    }

private:
    void openWindow()
    {
        m_window = std::make_unique<frmUsuarios>();
        m_window->show();
        m_window->activateWindow();
        // Waits until the window is active, since the keys and the focus in the tests depend on
        // it.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void reopenWindow()
    {
        // The old window is destroyed before the new one is made, and the new one reads the users
        // afresh.
        m_window.reset();
        openWindow();
    }

    SpreadGrid* grid() const
    {
        auto* found = m_window->findChild<SpreadGrid*>(QStringLiteral("sprUsuarios"));
        // Ends the run with the missing name instead of going on with a null pointer.
        if (!found)
            qFatal("missing sprUsuarios");
        return found;
    }
    QLineEdit* searchBox() const
    {
        auto* found = m_window->findChild<QLineEdit*>(QStringLiteral("txtBuscar"));
        if (!found)
            qFatal("missing txtBuscar");
        return found;
    }
    QPushButton* button(const char* name) const
    {
        auto* found = m_window->findChild<QPushButton*>(QString::fromLatin1(name));
        if (!found)
            qFatal("missing button %s", name);
        return found;
    }

    QStringList codes() const
    {
        QStringList result;
        // Rows count from 1 up to and including maxRows(); an empty grid gives an empty list.
        for (int row = 1; row <= grid()->maxRows(); ++row)
            result.append(grid()->text(2, row));
        return result;
    }
    // indexOf() counts from 0 and gives -1 for a missing code, so the sum is the grid's row, or 0
    // for none.
    int rowOf(const QString& code) const { return static_cast<int>(codes().indexOf(code)) + 1; }

    bool showsPicture(int row, int picture) const
    {
        const QVariant shown = grid()->model()->data(grid()->model()->index(row - 1, 0), Qt::DecorationRole);
        // Pixmaps have no comparison by content, so both are turned into images and compared pixel
        // by pixel.
        return shown.value<QPixmap>().toImage() == m_window->imagen(picture).toImage();
    }

    QPoint cellCentre(int col, int row) const
    {
        // The point is relative to the viewport, which is why the clicks go there and not to the
        // grid itself. It takes a visible column, since a hidden one has no area.
        return grid()->visualRect(grid()->model()->index(row - 1, col - 1)).center();
    }
    void clickCell(int col, int row) { QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(col, row)); }
    void dclickCell(int col, int row)
    {
        const QPoint at = cellCentre(col, row);
        // A real double click begins with a single one, which makes the row current; the grid gets
        // both in that order.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
    }
    void clickHeader(int col)
    {
        QHeaderView* header = grid()->horizontalHeader();
        // Eight pixels in from the left of the section, clear of the border where a press would
        // start a resize.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(col - 1) + 8, header->height() / 2));
    }

    QVariant column(const char* name, qint32 id) const
    {
        const std::string sql = std::string("SELECT ") + name + " FROM Usuarios WHERE IdUsuario = ?";
        return valueOf(sql, {id});
    }

    // Runs `drive` on the edit window once it is the modal window; closes it with Cancel when
    // drive left it open.
    void onEditWindow(std::function<void(frmMantUsuarios*)> drive)
    {
        // Cleared on every call, so that a window seen earlier cannot pass for this one.
        m_modalSeen = false;
        m_modalLeftOpen = false;
        auto* timer = new QTimer(this);
        timer->setInterval(10);
        // Shared because the timer's function goes on counting after this helper has returned.
        auto tries = std::make_shared<int>(0);
        connect(timer, &QTimer::timeout, this, [this, timer, tries, drive] {
            // Null while no modal window is up, and also when the one on top is of another type.
            auto* frm = qobject_cast<frmMantUsuarios*>(QApplication::activeModalWidget());
            if (!frm || !frm->isVisible()) {
                // At 10 ms a try this gives up after about three seconds. m_modalSeen then stays
                // false and the caller's check fails.
                if (++*tries > 300)
                    timer->deleteLater();
                return;
            }
            // Stopped before drive runs, since events handled in there could otherwise fire the
            // timer again and drive the window twice.
            timer->stop();
            timer->deleteLater();
            m_modalSeen = true;
            drive(frm);
            // If the window stayed open, the click that opened it would never return. That it was
            // left open is noted first, for the caller to check.
            if (frm->isVisible()) {
                m_modalLeftOpen = true;
                QTest::mouseClick(frm->findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
            }
        });
        // Only starts the timer and returns. It fires in the event loop that the modal window runs
        // inside the click that follows.
        timer->start();
    }

    // Declared before the window so that it is destroyed after it.
    std::unique_ptr<WindowFixture> m_ui;
    std::unique_ptr<frmUsuarios> m_window;
    qint32 m_admin = 0;
    qint32 m_ana = 0;
    qint32 m_berta = 0;
    qint32 m_luis = 0;
    // Written by the timer's function while the modal window is up and read by the test
    // afterwards. The m_seen members below carry what the window showed.
    bool m_modalSeen = false;
    bool m_modalLeftOpen = false;
    bool m_seenCodeEnabled = false;
    QString m_seenTitle;
    QString m_seenCode;
    QString m_seenPassword;
};

QTEST_MAIN(TstFrmUsuarios)
#include "tst_frmusuarios.moc"
