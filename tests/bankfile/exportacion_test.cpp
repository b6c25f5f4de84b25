/*
 * Checks the bank send file byte for byte, along with the names chosen for it and its history
 * copy, the messages shown and the rows left in the database. Small builders make the expected
 * records from their pieces, and the tests compare them with what a run through the `Exportacion`
 * fixture wrote in a temporary folder. Batches, payees and orders are inserted first, any answers
 * to questions are queued before the run, and results are then read from the returned state, the
 * `sink`, the folders and SQL queries. `Nombres` derives from the same fixture but runs just the
 * search for file names, so its tests need no orders. Folder paths and the continue flag are
 * globals that tests change before a run.
 */
#include "ExportacionPrueba.h"
#include "orders/CHistoricosCtrl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString blancos(int n)
{
    return QString(n, u' ');
}

// A record of the send file from its pieces; fails the test unless they make 72 characters.
QByteArray registro(const QStringList& piezas)
{
    // The pieces are joined without separators, so their order and widths alone set the column of
    // each field. A piece one character short shifts all that follow it.
    const QString texto = piezas.join(QString());
    // `EXPECT` and not `ASSERT`, because a fatal assertion can't be used in a function that
    // returns a value. A wrong length marks the test as failed and the record is still returned.
    EXPECT_EQ(texto.size(), 72) << texto.toStdString();
    // With the line end a record takes 74 bytes. Tests that split the file at `\n` therefore keep
    // a `\r` at the end of each line.
    return ansi(texto) + "\r\n";
}

// The payer header every file of these tests begins with.
QByteArray cabeceraOrdenante()
{
    // 16 fixed characters and 12 blanks make a prefix of 28. The three-digit record number and 41
    // characters of data complete the 72, which is why the single-field records here pad to 41.
    const QString prefijo = QStringLiteral("0362A28000032000") + blancos(12);
    // The first 050308 is the date that also appears in the automatic file names. The second,
    // 070308, is the one the export stores as `FEmision` of the batch.
    return registro({prefijo, "001", "050308", "070308", "21000418450200051332", "0", blancos(8)})
           + registro({prefijo, "002", "ACME SA", blancos(34)})
           + registro({prefijo, "003", "Calle Mayor", blancos(20), "12", blancos(3), blancos(5)})
           + registro({prefijo, "004", "Madrid", blancos(35)});
}

// The nine detail records of an order of these tests.
QByteArray detalle(const QString& cif, const QString& nombre, const QString& centimos)
{
    // The payee's code takes the 12 columns that are blank in the payer's records. `leftJustified`
    // pads but does not cut, so a longer code, or a name over 41 characters, makes the length
    // check in `registro` fail.
    const QString prefijo = QStringLiteral("0661A28000032000") + cif.leftJustified(12);
    return registro({prefijo, "043", "FR76", "30006000011234567890189", blancos(7), "7", "TRANSF"})
           + registro({prefijo, "044", centimos, "3", "FR", blancos(6), "BNPAFRPPXXX", "978", blancos(6)})
           + registro({prefijo, "045", nombre.leftJustified(41)})
           + registro({prefijo, "046", QStringLiteral("Rue de Rivoli 5").leftJustified(41)})
           + registro({prefijo, "048", "75001", QStringLiteral("Paris").leftJustified(36)})
           + registro({prefijo, "049", QStringLiteral("FRANCIA").leftJustified(41)})
           + registro({prefijo, "053", QStringLiteral("Compra").leftJustified(41)})
           + registro({prefijo, "054", blancos(41)})
           + registro({prefijo, "055", "02", blancos(39)});
}

QByteArray cabeceraRemesa(const QString& oficina = blancos(4))
{
    // The office starts at column 45, counted from 0: 16 + 15 + 6 + 8. Tests read it with `mid(45,
    // 4)`, and by default it is blank.
    return registro({"0461A28000032000", blancos(15), "DIVISA", blancos(8), oficina, blancos(23)});
}

// Serves both totals: 0861 closes a batch and 0962 closes the file. The figures are passed as
// text, zero-padded to 12, 8 and 10 digits, so that a test spells out what it expects instead of
// computing it as the exporter would.
QByteArray pie(const char* tipo, const QString& importe, const QString& ordenes, const QString& registros)
{
    return registro({QString::fromLatin1(tipo), "A28000032000", blancos(15), importe, ordenes, registros, blancos(11)});
}

TEST_F(Exportacion, TheCountingExampleGivesTheWholeFile)
{
    const qint32 marzo = remesa(QStringLiteral("Marzo"));
    const qint32 b1 = beneficiario(QStringLiteral("b12345674"), QStringLiteral("Dupont SARL"));
    const qint32 b2 = beneficiario(QStringLiteral("X9"), QStringLiteral("Muñoz"));
    // Of the four orders only the first two reach the file. The ones created with 2 and 3 as the
    // fourth argument are left out of the details, the amounts and the counts.
    orden(marzo, b1, 2.50);
    orden(marzo, b2, 0.75);
    orden(marzo, b2, 9.99, 2);
    orden(marzo, b2, 8.88, 3);

    const ResultadoExportacion resultado = exportar({marzo}, 2);
    ASSERT_EQ(resultado.estado, EstadoExportacion::Completa);
    EXPECT_EQ(resultado.Ordenes, 2);

    // Two orders of nine records plus the batch's header and total make 20, the count in 0861. The
    // four payer records and the 0962 record itself bring the file to 25. The amount is 2.50 +
    // 0.75 = 3.25, written as 325 cents. The payee's code comes out in capitals and the ñ as a
    // plain n.
    const QByteArray esperado = cabeceraOrdenante() + cabeceraRemesa()
                                + detalle(QStringLiteral("B12345674"), QStringLiteral("Dupont SARL"), QStringLiteral("000000000250"))
                                + detalle(QStringLiteral("X9"), QStringLiteral("Munoz"), QStringLiteral("000000000075"))
                                + pie("0861", "000000000325", "00000002", "0000000020")
                                + pie("0962", "000000000325", "00000002", "0000000025");
    const QString envio = carpeta.path(QStringLiteral("envios/ACME SA_050308.txt"));
    const QString copia = carpeta.path(QStringLiteral("historico/histACME SA_050308.txt"));
    // The path is checked twice, as the fixture keeps it after the run and as the `sink` was told
    // it. Both must name the file really written.
    EXPECT_EQ(rutaExport, envio);
    EXPECT_EQ(sink.rutaExport, envio);
    EXPECT_EQ(sink.rutaHist, copia);
    EXPECT_EQ(TempFolder::read(envio), esperado);
    EXPECT_EQ(TempFolder::read(copia), esperado);
    // The export folder must hold the finished file and nothing else, so any working file left
    // behind would fail here.
    EXPECT_EQ(ficheros(QStringLiteral("envios")), QStringList{QStringLiteral("ACME SA_050308.txt")});

    EXPECT_EQ(sink.incidencias, QStringLiteral("No se van a exportar los registros de teléfono móvil y e-mail por no ser las "
                                               "remesas para Halvern")
                                    + kCrLf + QStringLiteral("Exportación de datos concluída.") + kCrLf
                                    + QStringLiteral("El fichero se generó satisfactoriamente en ") + kCrLf + u'\'' + envio
                                    + u'\'' + kCrLf);
    EXPECT_EQ(sink.progreso.last(), 1000);
    // The batch takes the second date of the payer's first record, while the history row below
    // takes the first one, the date of generation.
    EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-03-07"));
    EXPECT_EQ(texto("SELECT Descripcion FROM Historicos"), copia);
    EXPECT_EQ(texto("SELECT FechaGeneracion FROM Historicos").left(10), QStringLiteral("2008-03-05"));
    EXPECT_EQ(entero("SELECT IdRemesa FROM Remesas_Historico"), marzo);
}

TEST_F(Exportacion, TheBanksOwnEntityCarriesTheEmailAndNoNotice)
{
    // The first four digits of the charge account differ from the usual ones. That makes the
    // export add e-mail records and drop the notice that they are left out.
    cuentaCargo(QStringLiteral("99120418450200051332"));
    const qint32 marzo = remesa(QStringLiteral("Marzo"));
    const qint32 b1 = beneficiario(QStringLiteral("X1"), QStringLiteral("Uno"));
    // The address has 40 characters, more than one record holds. The first 36 go to record 020 and
    // the remaining four, `.es.`, to record 021.
    ejecutar("UPDATE Beneficiarios SET Email = ?", {QString(30, u'e') + QStringLiteral("@x.com.es.")});
    orden(marzo, b1, 1);

    ASSERT_EQ(exportar({marzo}, 1).estado, EstadoExportacion::Completa);
    const QList<QByteArray> lineas = TempFolder::read(rutaExport).split('\n');
    EXPECT_FALSE(sink.incidencias.contains(QStringLiteral("Halvern")));
    // Four payer records, the batch header and nine details fill indexes 0 to 13, so 14 is the
    // first e-mail record. `left(72)` drops the `\r`, and `mid(28)` skips the prefix.
    EXPECT_EQ(lineas[14].left(72).mid(28), QByteArray("020") + QByteArray(30, 'e') + "@x.com" + QByteArray(5, ' '));
    EXPECT_EQ(lineas[15].left(72).mid(28), QByteArray("021") + ".es." + QByteArray(37, ' '));
    EXPECT_EQ(lineas[16].left(4), QByteArray("0861"));
}

TEST_F(Exportacion, DeactivatedBatchesAndMissingBatchesCountOnlyTheirRecords)
{
    const qint32 dormida = remesa(QStringLiteral("Dormida"));
    const qint32 b1 = beneficiario(QStringLiteral("X1"), QStringLiteral("Uno"));
    // The batch's only order does not count, yet the batch still gets its header and its total.
    // That gives 2 records in the batch and 4 + 2 + 1 = 7 in the file.
    orden(dormida, b1, 5, 2);
    ASSERT_EQ(exportar({dormida}, 1).estado, EstadoExportacion::Completa);
    EXPECT_EQ(TempFolder::read(rutaExport), cabeceraOrdenante() + cabeceraRemesa() + pie("0861", "000000000000", "00000000", "0000000002")
                                                + pie("0962", "000000000000", "00000000", "0000000007"));

    sink = SinkPrueba();
    // No batch has this number, so not even a batch header or total is written: 4 payer records
    // and the file total make 5. The run still ends as complete.
    ASSERT_EQ(exportar({9999}, 1).estado, EstadoExportacion::Completa);
    // The first run's files are still in both folders, so these names take a 1 right after the
    // date.
    EXPECT_EQ(rutaExport, carpeta.path(QStringLiteral("envios/ACME SA_0503081.txt")));
    EXPECT_EQ(rutaHist, carpeta.path(QStringLiteral("historico/histACME SA_0503081.txt")));
    EXPECT_EQ(TempFolder::read(rutaExport), cabeceraOrdenante() + pie("0962", "000000000000", "00000000", "0000000005"));
}

TEST_F(Exportacion, TwoBatchesEachCountTheirOwnAndChequesCarryTheOffice)
{
    const qint32 a = remesa(QStringLiteral("A"));
    const qint32 b = remesa(QStringLiteral("B"));
    const qint32 b1 = beneficiario(QStringLiteral("X1"), QStringLiteral("Uno"));
    orden(a, b1, 1.00);
    // The fifth argument turns this into a cheque order, and its batch header must then carry an
    // office. Batch A keeps the default and leaves those columns blank.
    orden(b, b1, 2.50, 1, QStringLiteral("2"));
    ASSERT_EQ(exportar({a, b}, 2).estado, EstadoExportacion::Completa);
    const QList<QByteArray> lineas = TempFolder::read(rutaExport).split('\n');
    // Each batch has 1 + 9 + 1 = 11 records. The last 1 is the empty piece that `split` gives
    // after the final `\n`, so the file has 27 records.
    ASSERT_EQ(lineas.size(), 4 + 11 + 11 + 1 + 1);
    EXPECT_EQ(lineas[4].mid(45, 4), QByteArray("    "));
    // `chopped(1)` takes off just the `\n`, since the split lines still end in `\r`.
    EXPECT_EQ(lineas[14], pie("0861", "000000000100", "00000001", "0000000011").chopped(1));
    // 0418 is digits five to eight of the charge account used in these tests.
    EXPECT_EQ(lineas[15].mid(45, 4), QByteArray("0418"));
    EXPECT_EQ(lineas[25], pie("0861", "000000000250", "00000001", "0000000011").chopped(1));
    // The file total adds both batches, 100 + 250 = 350 cents, and counts 4 + 11 + 11 + 1 = 27
    // records, itself included.
    EXPECT_EQ(lineas[26], pie("0962", "000000000350", "00000002", "0000000027").chopped(1));
    // One file means one history row, however many batches it holds. Each batch is then linked to
    // it by a row of its own.
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 1);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas_Historico"), 2);
}

TEST_F(Exportacion, CancelInTheSecondOfThreeBatchesLeavesNothing)
{
    const qint32 b1 = beneficiario(QStringLiteral("X1"), QStringLiteral("Uno"));
    QList<qint32> remesas;
    for (const char* nombre : {"A", "B", "C"}) {
        remesas << remesa(QString::fromLatin1(nombre));
        orden(remesas.last(), b1, 1);
        orden(remesas.last(), b1, 1);
    }
    // Stands for the user pressing cancel while events are processed. It waits until progress
    // reaches 500 of 1000, which falls in the second of three equal batches. The check for an
    // empty list comes first because `last()` needs at least one element.
    sink.alProcesar = [](SinkPrueba& s) {
        if (!s.progreso.isEmpty() && s.progreso.last() >= 500)
            gblnContinuarProceso = false;
    };
    const ResultadoExportacion resultado = exportar(remesas, 6);
    EXPECT_EQ(resultado.estado, EstadoExportacion::Cancelada);
    // An interrupted run reports no orders, though progress had already passed the middle.
    EXPECT_EQ(resultado.Ordenes, 0);
    EXPECT_TRUE(sink.incidencias.endsWith(QStringLiteral("Exportación Interrumpida por el Usuario.") + kCrLf));
    EXPECT_LT(sink.progreso.last(), 1000);
    nadaEscrito();
}

TEST_F(Exportacion, AFileThatCannotBeWrittenIsReportedAndLeavesNothing)
{
    const qint32 marzo = remesa(QStringLiteral("Marzo"));
    orden(marzo, beneficiario(QStringLiteral("X1"), QStringLiteral("Uno")), 1);
    // A folder stands where the chosen file would go.
    QDir(carpeta.path(QStringLiteral("envios"))).mkdir(QStringLiteral("lote.txt"));
    // Something with the chosen name already exists, so the question about overwriting comes
    // first. Only after this Yes does the export try to write and fail.
    sink.mensajes.queueAnswer(Msg::Yes);
    const ResultadoExportacion resultado = exportar({marzo}, 1, carpeta.path(QStringLiteral("envios/lote.txt")), true);
    EXPECT_EQ(resultado.estado, EstadoExportacion::Fallida);
    EXPECT_EQ(sink.mensajes.last().text, QStringLiteral("El fichero seleccionado para la exportación está en uso o protegido para escritura."));
    EXPECT_EQ(sink.mensajes.last().title, QStringLiteral("Exportación"));
    EXPECT_EQ(sink.mensajes.last().icon(), Msg::Information);
    EXPECT_TRUE(QFileInfo(carpeta.path(QStringLiteral("envios/lote.txt"))).isDir());
    // `ficheros` does not list the folder named `lote.txt`, so an empty list here means that no
    // file was left beside it.
    EXPECT_EQ(ficheros(QStringLiteral("envios")), QStringList());
    EXPECT_TRUE(ficheros(QStringLiteral("historico")).isEmpty());
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas WHERE FEmision IS NOT NULL"), 0);
}

TEST_F(Exportacion, AFullDiskRaisesAndLeavesNothing)
{
    const qint32 marzo = remesa(QStringLiteral("Marzo"));
    orden(marzo, beneficiario(QStringLiteral("X1"), QStringLiteral("Uno")), 1);
    // One order gives 16 records of 74 bytes, 1184 in all, so a limit of 500 is passed partway
    // through the details.
    FicheroBanco::setLimiteBytesParaPruebas(500);
    const AppError error = errorOf([&] { exportar({marzo}, 1); });
    // The limit does not belong to one exporter object and would carry over to later tests.
    // `errorOf` hands the raised error back as a value, so this line is reached after the failure.
    FicheroBanco::setLimiteBytesParaPruebas(0);
    EXPECT_EQ(error.number(), ErrorNumber::DiskFull);
    nadaEscrito();
}

// The batch is named as the grids show it: its apostrophes, stored doubled by the batch dialog,
// single.
TEST_F(Exportacion, AmountsThatDoNotFitStopTheGeneration)
{
    const qint32 grande = remesa(QStringLiteral("Grande d''Hiver"));
    const qint32 b1 = beneficiario(QStringLiteral("X1"), QStringLiteral("Uno"));
    // Each amount fits alone, but together they make 10,000,000,000.00, which is 13 digits in
    // cents. The field has 12, so the largest total is 9,999,999,999.99.
    orden(grande, b1, 9'000'000'000.00);
    orden(grande, b1, 1'000'000'000.00);
    EXPECT_EQ(exportar({grande}, 2).estado, EstadoExportacion::Fallida);
    EXPECT_TRUE(sink.incidencias.endsWith(QStringLiteral("El importe total de la remesa Grande d'Hiver supera el  tamaño establecido "
                                                         "para dicho valor en el formato AEB.")
                                          + kCrLf));
    nadaEscrito();

    // Leaves one order in the first batch and lowers it to 6,000,000,000.00. Each batch now fits
    // in 12 digits, and only the sum of both, 12,000,000,000.00, does not, so the check on the
    // whole file is the one reached.
    ejecutar("DELETE FROM Ordenes WHERE Importe < 5000000000");
    ejecutar("UPDATE Ordenes SET Importe = 6000000000");
    const qint32 otra = remesa(QStringLiteral("Otra"));
    orden(otra, b1, 6'000'000'000.00);
    sink = SinkPrueba();
    EXPECT_EQ(exportar({grande, otra}, 3).estado, EstadoExportacion::Fallida);
    EXPECT_EQ(sink.mensajes.last().title, QStringLiteral("Exportación"));
    EXPECT_EQ(sink.mensajes.last().text,
              QStringLiteral("El importe total de las remesas supera el tamaño establecido para dicho valor en el formato AEB."));
    // The log text has two spaces before "tamaño" and the message box has one. The comparison is
    // exact, so the two strings can't be merged into one constant.
    EXPECT_TRUE(sink.incidencias.endsWith(QStringLiteral("El importe total de las remesas supera el  tamaño establecido para dicho "
                                                         "valor en el formato AEB.")
                                          + kCrLf));
    nadaEscrito();
}

TEST_F(Exportacion, NegativeAmountsAndShortChargeAccountsAreErrors)
{
    const qint32 marzo = remesa(QStringLiteral("Marzo"));
    const qint32 id = orden(marzo, beneficiario(QStringLiteral("X1"), QStringLiteral("Uno")), -1);
    AppError error = errorOf([&] { exportar({marzo}, 1); });
    EXPECT_NE(error.number(), 0);
    // The error must name the order at fault, so its number is looked for in the text.
    EXPECT_TRUE(error.description().contains(QString::number(id))) << error.description().toStdString();
    nadaEscrito();

    // The amount is made valid first. Otherwise the negative order could raise its own error again
    // and the account, with 10 digits instead of 20, would not be what is tested.
    ejecutar("UPDATE Ordenes SET Importe = 1");
    cuentaCargo(QStringLiteral("2100041845"));
    error = errorOf([&] { exportar({marzo}, 1); });
    EXPECT_TRUE(error.description().contains(QStringLiteral("2100041845"))) << error.description().toStdString();
    nadaEscrito();
}

// ---------------------------------------------------------------------------------------------
// Names

class Nombres : public Exportacion
{
protected:
    // Runs the name search alone and copies the paths it found into the fixture. `cambiarNb` goes
    // in as `elegir` and the search may change it: it comes back false when the user declines to
    // overwrite the chosen file. Each call makes a new `CExportImport`, so nothing is remembered
    // in that object between calls.
    bool buscar(const QString& elegida = {}, bool elegir = false)
    {
        cambiarNb = elegir;
        CExportImport exportacion(sink, filtro);
        const bool resultado = exportacion.bBuscarArchivos(nombre, elegida, cambiarNb);
        rutaExport = exportacion.mstrFicheroExport;
        rutaHist = exportacion.mstrFicheroHistorico;
        return resultado;
    }
    QString nombre = QStringLiteral("ACME SA");
};

TEST_F(Nombres, AutomaticNamesAreNumberedEachOnItsOwn)
{
    ASSERT_TRUE(buscar());
    EXPECT_EQ(rutaExport, carpeta.path(QStringLiteral("envios/ACME SA_050308.txt")));
    EXPECT_EQ(rutaHist, carpeta.path(QStringLiteral("historico/histACME SA_050308.txt")));
    // The search only picks names and must not create the file.
    EXPECT_TRUE(ficheros(QStringLiteral("envios")).isEmpty());

    carpeta.write(QStringLiteral("historico/histACME SA_050308.txt"), "x");
    ASSERT_TRUE(buscar());
    EXPECT_EQ(rutaExport, carpeta.path(QStringLiteral("envios/ACME SA_050308.txt")));
    // The two numbers are independent. Only the history name was taken, so it gets a 1 while the
    // export name stays without a number.
    EXPECT_EQ(rutaHist, carpeta.path(QStringLiteral("historico/histACME SA_0503081.txt")));

    carpeta.write(QStringLiteral("envios/ACME SA_050308.txt"), "x");
    carpeta.write(QStringLiteral("envios/ACME SA_0503081.txt"), "x");
    ASSERT_TRUE(buscar());
    // The plain name and the one ending in 1 are both taken, so the next free number is 2.
    EXPECT_EQ(rutaExport, carpeta.path(QStringLiteral("envios/ACME SA_0503082.txt")));
    EXPECT_TRUE(sink.mensajes.shown().isEmpty());
}

TEST_F(Nombres, APayersNameStaysInsideTheFolder)
{
    // Slashes, the tab, the colon and the asterisk are dropped. The two dots stay, but with no
    // slash after them they are just part of the file name.
    nombre = QStringLiteral("../x/ACME\t:*");
    ASSERT_TRUE(buscar());
    EXPECT_EQ(rutaExport, carpeta.path(QStringLiteral("envios/..xACME_050308.txt")));
    EXPECT_EQ(rutaHist, carpeta.path(QStringLiteral("historico/hist..xACME_050308.txt")));
}

TEST_F(Nombres, AChosenFolderThatDoesNotExistIsRefused)
{
    EXPECT_FALSE(buscar(carpeta.path(QStringLiteral("falta/lote.txt")), true));
    ASSERT_EQ(sink.mensajes.shown().size(), 1);
    EXPECT_EQ(sink.mensajes.last().text, QStringLiteral("No existe el directorio de Exportación"));
    EXPECT_EQ(sink.mensajes.last().title, QStringLiteral("Quelmar"));
    // The missing folder is refused and must not be created on the way.
    EXPECT_FALSE(QFileInfo::exists(carpeta.path(QStringLiteral("falta"))));

    // Now the chosen folder exists and the history folder is the missing one, which gives a
    // message of its own.
    gstrRutaHistorico = carpeta.path(QStringLiteral("nohay"));
    EXPECT_FALSE(buscar(carpeta.path(QStringLiteral("envios/lote.txt")), true));
    EXPECT_EQ(sink.mensajes.last().text, QStringLiteral("No existe el directorio de Histórico"));
    EXPECT_TRUE(ficheros(QStringLiteral("envios")).isEmpty());
}

TEST_F(Nombres, AnExistingChosenFileIsAskedAbout)
{
    const QString lote = carpeta.write(QStringLiteral("envios/lote.txt"), "viejo");
    // Takes the name the history copy would have, which is the chosen name without the `hist`
    // prefix of the automatic ones. The copy must become `lote1.txt`, and no question is asked
    // about it.
    carpeta.write(QStringLiteral("historico/lote.txt"), "otra entrada");

    sink.mensajes.queueAnswer(Msg::Yes);
    ASSERT_TRUE(buscar(lote, true));
    const ScriptedMessages::Shown pregunta = sink.mensajes.last();
    EXPECT_EQ(pregunta.text, QStringLiteral("El archivo ") + kCrLf + lote + kCrLf + QStringLiteral(" ya existe.") + kCrLf
                                 + QStringLiteral("¿Desea sobreescribirlo?"));
    EXPECT_EQ(pregunta.title, QStringLiteral("Creación de fichero"));
    EXPECT_EQ(pregunta.buttons(), Msg::YesNo);
    EXPECT_EQ(pregunta.icon(), Msg::Question);
    EXPECT_TRUE(cambiarNb);
    EXPECT_EQ(rutaExport, lote);
    EXPECT_EQ(rutaHist, carpeta.path(QStringLiteral("historico/lote1.txt")));
    // A Yes only settles the name. The old content stays until an export really writes the file.
    EXPECT_EQ(TempFolder::read(lote), QByteArray("viejo"));

    sink.mensajes.queueAnswer(Msg::No);
    // A No does not stop the search: it still succeeds, and both paths go back to the automatic
    // names.
    ASSERT_TRUE(buscar(lote, true));
    EXPECT_FALSE(cambiarNb);
    EXPECT_EQ(rutaExport, carpeta.path(QStringLiteral("envios/ACME SA_050308.txt")));
    EXPECT_EQ(rutaHist, carpeta.path(QStringLiteral("historico/histACME SA_050308.txt")));
    EXPECT_FALSE(sink.mensajes.hasUnanswered());
}

TEST_F(Nombres, AnEmptyExportFolderFallsBackToTheInstallationFolderOnce)
{
    gstrRutaExportacion.clear();
    ASSERT_TRUE(buscar());
    ASSERT_EQ(sink.mensajes.shown().size(), 1);
    EXPECT_EQ(sink.mensajes.last().text,
              QStringLiteral("No se ha definido una ruta valida para la Exportación en el INI.") + kCrLf
                  + QStringLiteral("El fichero de exportación se generará en el directorio raiz de su aplicación.") + kCrLf + kCrLf
                  + QStringLiteral("Si desea modificar el directorio de destino de estos ficheros") + kCrLf
                  + QStringLiteral("consulte con su administrador o reinstale la aplicación."));
    EXPECT_EQ(sink.mensajes.last().icon(), Msg::Information);
    EXPECT_EQ(QFileInfo(rutaExport).absolutePath(), QCoreApplication::applicationDirPath());
    ASSERT_TRUE(buscar());
    // The count stays at 1 although the second call used a new exporter, so the notice is not
    // repeated for each search.
    EXPECT_EQ(sink.mensajes.shown().size(), 1);
}

TEST_F(Nombres, ADeclinedChosenFileWithNoExportFolderGoesToTheInstallationFolder)
{
    const QString lote = carpeta.write(QStringLiteral("envios/lote.txt"), "viejo");
    gstrRutaExportacion.clear();
    const qint32 marzo = remesa(QStringLiteral("Marzo"));
    orden(marzo, beneficiario(QStringLiteral("X1"), QStringLiteral("Uno")), 1);
    sink.mensajes.queueAnswer(Msg::No);
    ASSERT_EQ(exportar({marzo}, 1, lote, true).estado, EstadoExportacion::Completa);
    const QString esperada = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ACME SA_050308.txt"));
    // This export lands in the application's own folder, outside the temporary one, so the test
    // has to remove it. The guard does so even if a later fatal assertion leaves the function
    // early.
    const auto borrar = qScopeGuard([&] { QFile::remove(esperada); });
    EXPECT_FALSE(cambiarNb);
    EXPECT_TRUE(QFileInfo(rutaExport).isAbsolute()) << rutaExport.toStdString();
    EXPECT_EQ(QFileInfo(rutaExport).absoluteFilePath(), esperada);
    EXPECT_EQ(sink.rutaExport, rutaExport);
    EXPECT_TRUE(QFileInfo::exists(esperada));
    EXPECT_EQ(TempFolder::read(lote), QByteArray("viejo"));
    // Two messages were shown, first the question and then this notice. `section` takes its first
    // line, enough to tell them apart.
    EXPECT_EQ(sink.mensajes.last().text.section(kCrLf, 0, 0),
              QStringLiteral("No se ha definido una ruta valida para la Exportación en el INI."));
    EXPECT_FALSE(sink.mensajes.hasUnanswered());
}

TEST_F(Exportacion, AChosenNameInTheHistoryFolderGetsACopyOfItsOwn)
{
    // With one folder for both, the file and its history copy would get the same path. The copy
    // must take a number even though `lote.txt` does not exist yet when the names are chosen.
    gstrRutaHistorico = gstrRutaExportacion;
    const qint32 marzo = remesa(QStringLiteral("Marzo"));
    orden(marzo, beneficiario(QStringLiteral("X1"), QStringLiteral("Uno")), 1);
    const QString lote = carpeta.path(QStringLiteral("envios/lote.txt"));
    ASSERT_EQ(exportar({marzo}, 1, lote, true).estado, EstadoExportacion::Completa);
    EXPECT_EQ(rutaExport, lote);
    EXPECT_EQ(rutaHist, carpeta.path(QStringLiteral("envios/lote1.txt")));
    EXPECT_EQ(ficheros(QStringLiteral("envios")), QStringList({QStringLiteral("lote.txt"), QStringLiteral("lote1.txt")}));
    EXPECT_EQ(texto("SELECT Descripcion FROM Historicos"), rutaHist);

    // Through another spelling of the same folder as well.
    gstrRutaHistorico = carpeta.path(QStringLiteral("historico/../envios"));
    ASSERT_EQ(exportar({marzo}, 1, carpeta.path(QStringLiteral("envios/otro.txt")), true).estado, EstadoExportacion::Completa);
    EXPECT_EQ(QFileInfo(rutaHist).fileName(), QStringLiteral("otro1.txt"));

    // The lowest number belongs to the first export, whose stored path is `lote1.txt`. Deleting
    // that history entry removes the copy and must leave `lote.txt`, which is why the two need
    // separate paths.
    const qint32 idHistorico = static_cast<qint32>(entero("SELECT MIN(IdHistorico) FROM Historicos"));
    ASSERT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(idHistorico, marzo));
    EXPECT_EQ(ficheros(QStringLiteral("envios")),
              QStringList({QStringLiteral("lote.txt"), QStringLiteral("otro.txt"), QStringLiteral("otro1.txt")}));
}

} // namespace
