/*
 * Tests the global connection object: opening with a key, running statements, reading rows, and
 * the source text its errors carry. The connection, the open database and the key are globals, so
 * the tests change them directly to set up a failure. The connection object is made again on first
 * use after it has been dropped, which is why a test can go on after a refused open.
 */
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include "core/Globales.h"
#include "core/cConexion.h"
#include "platform/AppError.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(Conexion, AWrongKeyIsRefusedAndTheNextUseGetsANewObject)
{
    TestDatabase database;
    database.close();
    gstrPasswordBD = QStringLiteral("no es la clave");
    ASSERT_TRUE(gobjConexion.exists());

    // A refused key drops both the connection object and the database, so no half-open state is
    // left for the next caller.
    const AppError error = errorOf([&] { gobjConexion->openConnection(database.path()); });
    EXPECT_EQ(error.number(), ErrorNumber::NotADatabase);
    EXPECT_EQ(error.source(), QStringLiteral("CConexion.OpenConnection"));
    EXPECT_FALSE(gobjConexion.exists());
    EXPECT_EQ(gdbBaseDatos, nullptr);

    gstrPasswordBD = TestDatabase::key();
    // The arrow itself makes the new object here, since exists() was false just above.
    EXPECT_TRUE(gobjConexion->openConnection(database.path()));
    EXPECT_TRUE(gobjConexion.exists());
    EXPECT_TRUE(gobjConexion->Execute("INSERT INTO Bancos (Codigo) VALUES (?)", {QStringLiteral("0049")}));
}

TEST(Conexion, OpeningAMissingFileFailsAndCreatesNothing)
{
    TestDatabase database;
    const QString missing = database.folder().path(QStringLiteral("otra.mcr"));
    const AppError error = errorOf([&] { gobjConexion->openConnection(missing); });
    EXPECT_EQ(error.number(), ErrorNumber::DatabaseNotFound);
    EXPECT_EQ(error.source(), QStringLiteral("CConexion.OpenConnection"));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(gdbBaseDatos, nullptr); // the database that was open is closed first
}

TEST(Conexion, OpenWhileOpenReopensAndCloseTwiceIsHarmless)
{
    TestDatabase database;
    gobjConexion->Execute("INSERT INTO Bancos (Codigo) VALUES ('0049')");
    EXPECT_TRUE(gobjConexion->openConnection(database.path()));
    platform::Recordset rs = gobjConexion->openrecordset("SELECT count(*) AS Cuenta FROM Bancos");
    // The row inserted before the second open is still there, so opening again keeps the contents
    // of the file.
    EXPECT_EQ(rs.integer("Cuenta"), 1);
    EXPECT_TRUE(gobjConexion->closeConnection());
    EXPECT_TRUE(gobjConexion->closeConnection());
    EXPECT_FALSE(rs.isOpen()); // a recordset left open ends with its database
    EXPECT_TRUE(gobjConexion->closerecordset(rs));
}

TEST(Conexion, WithoutAnOpenDatabaseEveryUseFailsWithItsSource)
{
    // With both globals emptied, the arrow below yields a connection that has no database behind
    // it.
    gobjConexion.reset();
    gdbBaseDatos.reset();
    platform::Recordset rs;
    EXPECT_EQ(errorOf([&] { gobjConexion->openrecordset(rs, "SELECT 1"); }).source(), QStringLiteral("CConexion.openrecordset"));
    EXPECT_FALSE(rs.isOpen());
    EXPECT_EQ(errorOf([&] { gobjConexion->Execute("DELETE FROM Bancos"); }).source(), QStringLiteral("CConexion.Execute"));
    EXPECT_TRUE(gobjConexion->closerecordset(rs));
    gobjConexion.reset();
}

TEST(Conexion, ADuplicateKeyIsPassedOverAsTheEngineAlwaysDid)
{
    TestDatabase database;
    const char* insert = "INSERT INTO Bancos (Codigo, Nombre) VALUES (?, ?)";
    // The last argument asks for the result to tell whether a row was changed. The second insert
    // repeats the key and still gives true because it does not ask; the third asks and gets false.
    EXPECT_TRUE(gobjConexion->Execute(insert, {QStringLiteral("0049"), QStringLiteral("Primero")}, true));
    EXPECT_TRUE(gobjConexion->Execute(insert, {QStringLiteral("0049"), QStringLiteral("Segundo")}, false));
    EXPECT_FALSE(gobjConexion->Execute(insert, {QStringLiteral("0049"), QStringLiteral("Tercero")}, true));
    platform::Recordset rs = gobjConexion->openrecordset("SELECT Nombre FROM Bancos");
    EXPECT_EQ(rs.text("Nombre"), QStringLiteral("Primero"));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());

    // No row has this code, so the update is valid but changes nothing: false when asked about
    // rows, true when not.
    EXPECT_FALSE(gobjConexion->Execute("UPDATE Bancos SET Nombre = 'x' WHERE Codigo = ?", {QStringLiteral("9999")}, true));
    EXPECT_TRUE(gobjConexion->Execute("UPDATE Bancos SET Nombre = 'x' WHERE Codigo = ?", {QStringLiteral("9999")}, false));
}

TEST(Conexion, StatementErrorsCarryTheConnectionsSource)
{
    TestDatabase database;
    const AppError execute = errorOf([&] { gobjConexion->Execute("INSERT INTO NoExiste VALUES (1)"); });
    EXPECT_EQ(execute.number(), ErrorNumber::DatabaseGeneric);
    EXPECT_EQ(execute.source(), QStringLiteral("CConexion.Execute"));
    // The source names the method that failed, so a bad query and a bad statement can be told
    // apart.
    const AppError query = errorOf([&] { gobjConexion->openrecordset("SELECT Nada FROM Bancos"); });
    EXPECT_EQ(query.source(), QStringLiteral("CConexion.openrecordset"));
    EXPECT_FALSE(query.description().isEmpty());
}

TEST(Conexion, AutonumbersAreReadBack)
{
    TestDatabase database;
    gobjConexion->Execute("INSERT INTO Remesas (Descripcion) VALUES (?)", {QStringLiteral("uno")});
    gobjConexion->Execute("INSERT INTO Remesas (Descripcion) VALUES (?)", {QStringLiteral("dos")});
    EXPECT_EQ(gobjConexion->lastInsertId(), 2);
    // The transaction is taken on the connection's own database, so the delete sent through the
    // connection belongs to it and the commit makes it last.
    platform::Transaction tx(gobjConexion->database());
    gobjConexion->Execute("DELETE FROM Remesas");
    tx.commit();
}

} // namespace
