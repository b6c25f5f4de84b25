/*
 * Runs made-up send files through CPreviewBanco and checks what the preview would show: the batch
 * nodes, one row per listed order and the payer's details. The envio helpers build the lines,
 * envio::bytes joins them, and the fixture writes the result to a folder and reads it back into a
 * ContenidoPreview. Currency names come from the Divisas table, filled before each test. Messages
 * to the user are caught by a scripted interface, so a failed read can be checked as well.
 */
#include "FicheroEnvioPrueba.h"

#include "bankfile/export/CPreviewBanco.h"
#include "core/cConexion.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class Preview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A row shows the description found here, such as EURO; a code that is not in the table
        // gives an empty text.
        gobjConexion->Execute("INSERT INTO Divisas (IdDivisa, Descripcion) VALUES ('978', 'EURO'), ('840', 'DOLAR USA')");
    }

    // Reads the file; fails the test when it cannot be opened.
    ContenidoPreview leer(const QByteArray& contenido)
    {
        const QString ruta = db.folder().write(QStringLiteral("envio.txt"), contenido);
        ContenidoPreview leido;
        // EXPECT rather than ASSERT, since googletest's ASSERT macros cannot be used in a function
        // that returns a value. After a failure the caller still gets the content as it stands.
        EXPECT_TRUE(CPreviewBanco().Importacion_global(ruta, leido));
        return leido;
    }

    // Folds each row into key@node, for example BEN1@R1. An order that belongs to no node ends in
    // the bare sign, as in D1@.
    static QStringList remesas(const ContenidoPreview& c)
    {
        QStringList lista;
        for (const FilaPreview& fila : c.filas)
            lista << fila.CifBeneficiario + u'@' + fila.Remesa;
        return lista;
    }

    ScopedScriptedUi ui;
    TestDatabase db;
};

TEST_F(Preview, TwoDivisaBatchesGiveTwoNodesAndTheirOrders)
{
    // The same file with every kind of line end the bank or an editor may leave.
    for (const QByteArray& fin : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        const ContenidoPreview c = leer(envio::bytes(envio::dosRemesas(), fin));
        EXPECT_EQ(c.nodos, (QStringList{QStringLiteral("R1"), QStringLiteral("R2")}));
        EXPECT_EQ(remesas(c), (QStringList{QStringLiteral("BEN1@R1"), QStringLiteral("BEN2@R1"), QStringLiteral("BEN3@R2"),
                                           QStringLiteral("BEN4@R2")}));
        ASSERT_EQ(c.filas.size(), 4u);
        EXPECT_EQ(c.filas[0].Nombre, QStringLiteral("Uno"));
        EXPECT_DOUBLE_EQ(c.filas[0].Importe, 1234.56);
        EXPECT_EQ(c.filas[0].Divisa, QStringLiteral("EURO"));
        EXPECT_EQ(c.filas[0].Tipo, QStringLiteral("TRANSFERENCIA"));
        EXPECT_EQ(c.filas[1].Divisa, QString()) << "a code the table does not hold";
        EXPECT_EQ(c.filas[1].Tipo, QStringLiteral("CHEQUE"));
        EXPECT_TRUE(c.blnOrdenante);
        EXPECT_EQ(c.LblOrdenante, QStringLiteral("B1234567"));
        // The four parts of the account are joined with a middle dot, U+00B7.
        EXPECT_EQ(c.LblcccOrdenante, QStringLiteral("2100\u00B70418\u00B745\u00B70200051332"));
        EXPECT_EQ(c.LblFechaGeneracion, QDate(2008, 3, 5));
    }
}

// An order is listed only once a later line closes it: the next order or the batch trailer. That
// is why D2 is missing from the file without trailer, while D1 is there.
TEST_F(Preview, WhatTheReaderLeavesOut)
{
    using namespace envio;
    const QString cab = cabeceraOrdenante(QStringLiteral("A28000032"), QStringLiteral("010130"));
    // Each case pairs the lines with the expected nodes and key@node rows. In the first, the
    // skipped EUROS batch uses up no number, so the next one is R1, and its kind is accepted in
    // lower case. In the second, 310408 would be 31 April: no node is made, yet both orders are
    // listed with an empty node. In the last, the bare 0662 line adds no row, and the key SHORT is
    // read after twelve blanks.
    const struct Caso {
        const char* nombre;
        QStringList lineas;
        QStringList nodos;
        QStringList filas;
    } casos[] = {
        {"details before any batch header and in a batch of another kind are ignored",
         QStringList{cab} + orden(QStringLiteral("X0"), QStringLiteral("x"), QStringLiteral("1")) +
             QStringList{cabeceraRemesa(QStringLiteral("EUROS"))} +
             orden(QStringLiteral("X1"), QStringLiteral("x"), QStringLiteral("1")) +
             QStringList{pieRemesa(), cabeceraRemesa(QStringLiteral("divisa"))} +
             orden(QStringLiteral("D1"), QStringLiteral("d"), QStringLiteral("1")) + QStringList{pieRemesa(), pieGlobal()},
         {QStringLiteral("R1")},
         {QStringLiteral("D1@R1")}},
        {"a payer date that is no day adds no node",
         QStringList{cabeceraOrdenante(QStringLiteral("A28000032"), QStringLiteral("310408")),
                     cabeceraRemesa(QStringLiteral("DIVISA"))} +
             orden(QStringLiteral("D1"), QStringLiteral("d"), QStringLiteral("1")) +
             orden(QStringLiteral("D2"), QStringLiteral("d"), QStringLiteral("1")) + QStringList{pieRemesa()},
         {},
         {QStringLiteral("D1@"), QStringLiteral("D2@")}},
        {"the last order of a file without trailer is not listed",
         QStringList{cab, cabeceraRemesa(QStringLiteral("DIVISA"))} +
             orden(QStringLiteral("D1"), QStringLiteral("d"), QStringLiteral("1")) +
             orden(QStringLiteral("D2"), QStringLiteral("d"), QStringLiteral("1")),
         {QStringLiteral("R1")},
         {QStringLiteral("D1@R1")}},
        {"short lines give short fields and no failure",
         QStringList{cab, QStringLiteral("04"), cabeceraRemesa(QStringLiteral("DIVISA")), QStringLiteral("0662"),
                     QStringLiteral("0662") + QString(12, u' ') + QStringLiteral("SHORT") + QString(7, u' ') + QStringLiteral("043"), pieRemesa()},
         {QStringLiteral("R1")},
         {QStringLiteral("SHORT@R1")}},
    };
    // The cases share one test, so the name in the message tells which of them failed.
    for (const Caso& caso : casos) {
        const ContenidoPreview c = leer(bytes(caso.lineas));
        EXPECT_EQ(c.nodos, caso.nodos) << caso.nombre;
        EXPECT_EQ(remesas(c), caso.filas) << caso.nombre;
    }
}

// The dates are day, month and year in two digits each. The century turns between 29 and 30:
// 010129 is 2029 and 010130 is 1930.
TEST_F(Preview, TwoDigitYearsFrom30AreOfTheLastCentury)
{
    const std::pair<const char*, QDate> casos[] = {
        {"150395", QDate(1995, 3, 15)}, {"010130", QDate(1930, 1, 1)}, {"010129", QDate(2029, 1, 1)}, {"050308", QDate(2008, 3, 5)}};
    for (const auto& [fecha, esperada] : casos) {
        // Starts from a new list on each pass, because the replacement changes the list itself and
        // 050308 has to be there to be found.
        const ContenidoPreview c = leer(envio::bytes(envio::dosRemesas().replaceInStrings(QStringLiteral("050308"),
                                                                                              QString::fromLatin1(fecha))));
        EXPECT_EQ(c.LblFechaGeneracion, esperada) << fecha;
    }
}

TEST_F(Preview, AnAmountThatIsNoNumberIsZero)
{
    QStringList lineas = envio::dosRemesas();
    // Puts twelve characters in place of twelve, so the fields after the amount keep their
    // columns. The digits before the X are not used as a partial number; the whole amount becomes
    // 0.
    lineas[3].replace(31, 12, QStringLiteral("00001234X678"));
    const ContenidoPreview c = leer(envio::bytes(lineas));
    ASSERT_FALSE(c.filas.empty());
    EXPECT_DOUBLE_EQ(c.filas[0].Importe, 0);
}

// The caller gets false and the user one message, while the content passed in stays without rows.
TEST_F(Preview, AMissingFileIsReportedAndNothingIsRead)
{
    ContenidoPreview c;
    EXPECT_FALSE(CPreviewBanco().Importacion_global(db.folder().path(QStringLiteral("borrado.txt")), c));
    // Stops the test here if there is no message, since the next lines index the first one.
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.shown()[0].text,
              QStringLiteral("La ruta del Archivo Histórico no es correcta.\r\nNo se puede mostrar el fichero."));
    EXPECT_EQ(ui.messages.shown()[0].title, QStringLiteral("Relación de Históricos"));
    EXPECT_TRUE(c.filas.empty());
}

} // namespace
