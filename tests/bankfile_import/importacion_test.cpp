/*
 * Runs the import of bank payment files from end to end and checks what it leaves in the database,
 * the incidence text, the incidence file, the import log and the counters. A test typically builds
 * a file with FicheroEnvio and gives its bytes to an Ejecucion. The motor of that Ejecucion does
 * the import, while its sink answers the questions and records what was shown; the test then
 * queries the tables through entorno. Failures are staged with SQL triggers, with sink hooks that
 * act at a chosen line or question, and by rewriting the file on disk during the run.
 */
#include "ImportacionBancoSupport.h"

#include "core/Clock.h"
#include "core/Crc32.h"
#include "core/LoteImportacion.h"
#include "core/ParadaImportacion.h"
#include "platform/AppError.h"
#include "support/SegundoNombreAlDeshacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cstdio>
#include <new>
#include <optional>
#include <unistd.h>
#include <utility>


namespace {

// The opening notice and the blank line after it. Several tests compare the whole incidence text,
// so the exact line ends here matter as much as the words.
const QString kInicio = QStringLiteral("** COMENZANDO LA IMPORTACIÓN **\r\n\r\n");
// Starts with two line ends of its own. They follow the line end that closes the last incidence,
// so the text shows two empty lines before the closing notice. A failed or cancelled run must end
// with this text as well, which the failure tests check with endsWith.
const QString kFin = QStringLiteral("\r\n\r\n** IMPORTACIÓN FINALIZADA **\r\n");

// Sets the beneficiary's key and leaves the rest at the defaults of OrdenFichero. Tests count on
// those defaults: a correct order of 123.45 in currency 840. Different keys give different
// beneficiaries, while the same key twice in one file counts as a repeated one.
OrdenFichero orden(const QString& cif)
{
    OrdenFichero o;
    o.cif = cif;
    return o;
}

// One payer, one "DIVISA" batch of two orders, correct trailers.
FicheroEnvio ficheroRegular()
{
    FicheroEnvio f;
    f.ordenante().remesa().orden(orden(QStringLiteral("B1"))).orden(orden(QStringLiteral("B2"))).pie().pieGlobal();
    return f;
}

// One payer, one "DIVISA" batch of that many orders to B1, B2, …, correct trailers.
FicheroEnvio ficheroDeOrdenes(int ordenes)
{
    FicheroEnvio f;
    f.ordenante().remesa();
    // Counts from 1 so that the number in the key is also the position of the order in the file:
    // B3 is the third document.
    for (int i = 1; i <= ordenes; ++i)
        f.orden(orden(QStringLiteral("B%1").arg(i)));
    f.pie().pieGlobal();
    return f;
}

// The lines of the import log of the run, in their order.
QStringList lineasDelLog(const EntornoImportacion& entorno, qint16 intOrdenLog)
{
    // Orden picks out the run and Posicion gives the order of its lines. The date is left out of
    // the filter, which works because the runs of a test that calls this fall on one day and take
    // different numbers. The opening and closing notices are not among these lines.
    QStringList lineas;
    for (platform::Recordset rs = entorno.db().query("SELECT Descripcion FROM LogImportaciones WHERE Orden = ? ORDER BY Posicion",
                                                     {intOrdenLog});
         !rs.eof(); rs.moveNext())
        lineas << rs.text("Descripcion");
    return lineas;
}

// GoogleTest builds a new fixture object for each test, so each test starts with an entorno of its
// own. An Ejecucion declared in a test body is destroyed before entorno, which belongs to the
// fixture.
class Importacion : public ::testing::Test
{
protected:
    EntornoImportacion entorno;

    // Gives the integer in the first row of the query, so the tests also use it to read a single
    // id or state, not just counts. A query without a WHERE, such as the one for IdRemesa,
    // supposes that the table holds one row at that point.
    qlonglong contar(const char* sql, const QVariantList& params = {}) const { return entorno.contar(sql, params); }
    QString texto(const char* sql, const QVariantList& params = {}) const { return entorno.texto(sql, params); }

    // Imports the regular file once and gives its batch a history entry 5 whose copy,
    // histABC.txt, holds `contenido`; the entry records `propia` as its copy's bytes when given.
    // Gives the copy's path.
    QString remesaImportadaConCopia(const QByteArray& contenido, const std::optional<QByteArray>& propia = {})
    {
        {
            // The braces end the first run, with its engine and sink, before the history entry is
            // added. The caller's second run then starts as a separate one.
            Ejecucion primera;
            primera.importar(entorno, ficheroRegular().bytes());
        }
        const qlonglong id = contar("SELECT IdRemesa FROM Remesas");
        const QString copia = entorno.ruta(QStringLiteral("histABC.txt"));
        QFile fichero(copia);
        // EXPECT and not ASSERT: the ASSERT macros return without a value, so they do not compile
        // in a function that returns a QString.
        EXPECT_TRUE(fichero.open(QIODevice::WriteOnly));
        fichero.write(contenido);
        fichero.close();
        // The size and CRC come from `propia`, not from what was written to the file, so a test
        // can make the two disagree. With "copia\r\n" the entry records 7 bytes, whatever the file
        // at that name holds. Without `propia` both columns are left out, and the entry says
        // nothing about the bytes of its copy.
        if (propia)
            entorno.db().execute("INSERT INTO Historicos (IdHistorico, FechaGeneracion, Descripcion, Bytes, Crc) VALUES (5, '2008-03-05', ?, ?, ?)",
                                 {copia, propia->size(), strCRC32(*propia)});
        else
            entorno.db().execute("INSERT INTO Historicos (IdHistorico, FechaGeneracion, Descripcion) VALUES (5, '2008-03-05', ?)", {copia});
        // Ties entry 5 to the batch. The tests that overwrite the batch then expect Historicos to
        // be empty, so the entry has to be reachable from the batch.
        entorno.db().execute("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, 5)", {id});
        return copia;
    }
};

// --- A regular file, in every line end ----------------------------------------------------------

class LineEnds : public Importacion, public ::testing::WithParamInterface<const char*>
{
};

// The same data is written with each line end and must give the same rows, text and counters. That
// is why no expectation below looks at the parameter.
TEST_P(LineEnds, AFileOfTheWriterImportsEverythingWithoutIncidences)
{
    Ejecucion e;
    e.importar(entorno, ficheroDelEscritor(GetParam()));

    EXPECT_EQ(contar("SELECT count(*) FROM Ordenantes WHERE IdOrdenante = '12345678Z' AND Importada <> 0"), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios WHERE IdUsuario = ?", {glngIdUsuario}), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM Remesas WHERE Descripcion = 'ABC' AND FEmision = '2024-03-15'"), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios"), 2);
    EXPECT_EQ(contar("SELECT count(*) FROM Cuentas_Beneficiario"), 2);
    // The amount is compared with a tolerance because it is a floating-point number, for which an
    // exact match with 123.45 could fail on rounding alone.
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes WHERE Estado = 1 AND IdCuenta IS NOT NULL AND IdDivisa = '840' "
                     "AND abs(Importe - 123.45) < 0.001"),
              2);

    const QString esperado = kInicio + QStringLiteral("Se ha creado la remesa ABC\r\n") + kFin;
    EXPECT_EQ(e.sink.incidencias, esperado);
    // The file holds the text shown in the window, in Windows-1252, and one more line end after
    // it. The other tests that read envio.err compare it in the same way.
    EXPECT_EQ(TempFolder::read(entorno.ruta(QStringLiteral("envio.err"))), CodePage::toWindows1252(esperado + QStringLiteral("\r\n")));

    // The batch notice is the one line logged. Its position is 0, since positions count from zero
    // while run numbers count from one. IdOrden is null because the notice concerns the batch and
    // no single document.
    platform::Recordset rs = entorno.db().query("SELECT Orden, Posicion, IdRemesa, IdOrden, FechaImportacion FROM LogImportaciones");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.integer("Orden"), 1);
    EXPECT_EQ(rs.integer("Posicion"), 0);
    EXPECT_EQ(rs.integer("IdRemesa"), contar("SELECT IdRemesa FROM Remesas"));
    EXPECT_TRUE(rs.isNull("IdOrden"));
    EXPECT_EQ(rs.text("FechaImportacion"), QStringLiteral("2024-03-20"));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());

    EXPECT_EQ(e.sink.ordenLog, 1);
    // Progress is counted up to 1000 and must be full at the end, whatever the size of the file;
    // the test with the huge line expects the same value.
    EXPECT_EQ(e.sink.progreso, 1000);
    EXPECT_TRUE(e.sink.contadoresMostrados);
    EXPECT_EQ(e.sink.contadores.lngOrdenanteImp, 1);
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosImp, 2);
    EXPECT_EQ(e.sink.contadores.lngOrdenesImp, 2);
    EXPECT_EQ(e.sink.contadores.lngOrdenesErroneas + e.sink.contadores.lngBeneficiariosErroneos
                  + e.sink.contadores.lngOrdenanteError + e.sink.contadores.lngOrdenanteRepetido
                  + e.sink.contadores.lngBeneficiariosRepetidos,
              0);
    // The engine's own run number is back at 0 once the run is over, while the sink still holds 1.
    // Tests that query the log afterwards therefore take the number from sink.ordenLog.
    EXPECT_EQ(e.motor.mintOrdenLog, 0);
}

// The generator gives each case a name because GoogleTest accepts only letters, digits and
// underscores there, and the parameters are bare line ends.
INSTANTIATE_TEST_SUITE_P(Importacion, LineEnds, ::testing::Values("\r\n", "\n", "\r"),
                         [](const auto& info) {
                             // The comparison goes through std::string because info.param is a
                             // const char*: comparing it with a literal directly would compare
                             // addresses, not characters.
                             return std::string(info.param == std::string("\r\n") ? "CRLF" : info.param == std::string("\n") ? "LF" : "CR");
                         });

// pie(+1) writes a batch trailer that declares one record more than the batch has. The mismatch is
// reported once, at the end, and takes neither of the two orders away.
TEST_F(Importacion, TrailerRecordCountOneTooHighGivesOneLineAndKeepsTheDocuments)
{
    FicheroEnvio f;
    f.ordenante().remesa().orden(orden(QStringLiteral("B1"))).orden(orden(QStringLiteral("B2"))).pie(+1).pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(lineasIncidencia(e.sink.incidencias),
              (QStringList{QStringLiteral("Se ha creado la remesa ABC"), QStringLiteral("Los datos validación de totales son incorrectos")}));
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 2);
}

// --- Batches ---------------------------------------------------------------------------------------

TEST_F(Importacion, ThreeBatchesTakeTheNameAndThenNumbers)
{
    // The three batches belong to one run named ABC. The first takes the bare name and the next
    // ones add a number, so the expected names are ABC, ABC1 and ABC2. No question may be asked,
    // because none of those names existed before the run.
    FicheroEnvio f;
    f.ordenante();
    for (int i = 0; i < 3; ++i)
        f.remesa().orden(orden(QStringLiteral("B%1").arg(i))).pie();
    f.pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    QStringList nombres;
    for (platform::Recordset rs = entorno.db().query("SELECT Descripcion FROM Remesas ORDER BY IdRemesa"); !rs.eof(); rs.moveNext())
        nombres.append(rs.text("Descripcion"));
    EXPECT_EQ(nombres, (QStringList{QStringLiteral("ABC"), QStringLiteral("ABC1"), QStringLiteral("ABC2")}));
    EXPECT_EQ(contar("SELECT count(DISTINCT IdRemesa) FROM Ordenes"), 3);
    EXPECT_TRUE(e.sink.preguntas.isEmpty());
}

// What the second import of the same file must leave for one answer. `remesas` counts the batches
// named exactly ABC, so the answer that creates a new one expects 2 with the same name. `aviso` is
// both the incidence line and the text logged for the second run.
struct CasoRemesaExistente
{
    const char* nombre;
    const char* respuesta;
    int remesas;
    int ordenes;
    int lineasLog;  // the first run's notice left on the first batch
    const char* aviso;
};

class RemesaExistente : public Importacion, public ::testing::WithParamInterface<CasoRemesaExistente>
{
};

TEST_P(RemesaExistente, TheAnswerDecidesWhatHappensToTheBatch)
{
    const CasoRemesaExistente& caso = GetParam();
    {
        Ejecucion primera;
        primera.importar(entorno, ficheroRegular().bytes());
    }
    const qlonglong id = contar("SELECT IdRemesa FROM Remesas");
    Ejecucion segunda;
    // The sink hands out these answers in turn, one for each question. "1" overwrites the batch,
    // "2" adds to it and "3" creates another.
    segunda.sink.respuestas = {QString::fromUtf8(caso.respuesta)};
    segunda.importar(entorno, ficheroRegular().bytes());

    EXPECT_EQ(segunda.sink.preguntas, QStringList{QStringLiteral("ABC")});
    EXPECT_EQ(contar("SELECT count(*) FROM Remesas WHERE Descripcion = 'ABC'"), caso.remesas);
    // The first batch's row survives all three answers with its id. Even overwriting replaces what
    // the batch holds and not the batch itself.
    EXPECT_EQ(contar("SELECT count(*) FROM Remesas WHERE IdRemesa = ?", {id}), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), caso.ordenes);
    // Filtering by the first batch's id matters when a new batch is created: the second run then
    // logs the same words for its own batch, and they must not be counted here.
    EXPECT_EQ(contar("SELECT count(*) FROM LogImportaciones WHERE IdRemesa = ? AND Descripcion = 'Se ha creado la remesa ABC'", {id}),
              caso.lineasLog);
    EXPECT_EQ(lineasIncidencia(segunda.sink.incidencias), QStringList{QString::fromUtf8(caso.aviso)});
    // Here the filter is the run number, for the same reason from the other side: the first run
    // may have logged an identical notice, and exactly one must belong to the second.
    EXPECT_EQ(contar("SELECT count(*) FROM LogImportaciones WHERE Orden = ? AND Descripcion = ?",
                     {segunda.sink.ordenLog, QString::fromUtf8(caso.aviso)}),
              1);
}

// The first run leaves one batch with 2 orders. Overwriting replaces them (1 batch, 2 orders) and
// drops the old notice from the log. Adding gives 1 batch with 2 + 2 = 4 orders, and creating
// gives 2 batches with 4 orders between them; both keep the old notice.
INSTANTIATE_TEST_SUITE_P(
    Importacion, RemesaExistente,
    ::testing::Values(CasoRemesaExistente{"sobreescribir", "1", 1, 2, 0, "Se ha sobreescrito la remesa ABC"},
                      CasoRemesaExistente{"anadir", "2", 1, 4, 1, "Se van a añadir ordenes a la remesa ABC"},
                      CasoRemesaExistente{"nueva", "3", 2, 4, 1, "Se ha creado la remesa ABC"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// How the question about an existing batch gives no leave to touch that batch: closed without an
// answer (Esc), or answered while another program rewrote the file.
enum class SinPermiso { SinRespuesta, FicheroCambiado };

class PreguntaSinPermiso : public Importacion, public ::testing::WithParamInterface<SinPermiso> {};

// The run stops before the batch asked about and stores nothing more. The batch before it keeps
// its orders, which their group committed however the question ended, the existing one keeps
// only its own, and the incidences, the incidence file and the run's log say why the run stopped
// and how many documents it stored.
TEST_P(PreguntaSinPermiso, StopsTheRunBeforeItsBatchAndKeepsTheDocumentsBefore)
{
    {
        // Creates a batch called XYZ1 in advance. The run under test is named XYZ: its first batch
        // takes that free name, and its second would be XYZ1, which now exists. The question
        // therefore comes in the middle of the file, with one batch already imported.
        Ejecucion primera;
        primera.importar(entorno, ficheroRegular().bytes(), QStringLiteral("XYZ1"));
    }
    const qlonglong idExistente = contar("SELECT IdRemesa FROM Remesas WHERE Descripcion = 'XYZ1'");
    FicheroEnvio f;
    f.ordenante().remesa().orden(orden(QStringLiteral("B1"))).orden(orden(QStringLiteral("B2"))).pie();
    f.remesa().orden(orden(QStringLiteral("B3"))).orden(orden(QStringLiteral("B4"))).pie().pieGlobal();
    const QByteArray bytes = f.bytes();
    const QString ruta = entorno.fichero(QStringLiteral("envio.txt"), bytes);
    Ejecucion e;
    // These are the values for the question closed without an answer: the sink has no answer to
    // give. The other case replaces both below.
    long numero = ErrorNumber::ImportStopped;
    QString motivo = QStringLiteral("La pregunta sobre la remesa XYZ1, que ya existe, se ha cerrado sin respuesta: la remesa se "
                                    "ha dejado como estaba.");
    if (GetParam() == SinPermiso::FicheroCambiado) {
        e.sink.respuestas = {QStringLiteral("1")};
        // The hook runs while the question is open. It turns the last B4 into X4, one character
        // for another, and the 0 keeps the file's date, so neither size nor time gives the change
        // away. The answer "1" would overwrite the batch if the run accepted it.
        e.sink.alElegir = [&] { reescribirFechado(ruta, QByteArray(bytes).replace(bytes.lastIndexOf("B4"), 1, "X"), 0); };
        numero = ErrorNumber::DataFileChanged;
        motivo = QStringLiteral("El fichero de datos ") + ruta
                 + QStringLiteral(" ha cambiado mientras se importaba: no se ha guardado nada leído después del cambio.");
    }
    // errorOf runs the call and gives back the AppError it ended with. A number of 0 means that
    // the call raised none, which the cases that finish normally rely on.
    const AppError error = errorOf([&] { e.motor.Importacion_global(ruta, QStringLiteral("XYZ")); });

    EXPECT_EQ(error.number(), numero) << error.description().toStdString();
    EXPECT_EQ(error.description(), motivo);
    EXPECT_EQ(e.sink.preguntas, QStringList{QStringLiteral("XYZ1")});
    // The existing XYZ1 and the new XYZ. A third batch would mean that the second batch of the
    // file was stored in spite of the stop.
    EXPECT_EQ(contar("SELECT count(*) FROM Remesas"), 2);
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes WHERE IdRemesa = ?", {idExistente}), 2);
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes o JOIN Remesas r ON r.IdRemesa = o.IdRemesa WHERE r.Descripcion = 'XYZ'"), 2);
    // X4 is in the list as well as B4, so a document read from the rewritten file would also be
    // noticed.
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario IN ('B3', 'B4', 'X4')"), 0);

    const QString detenida = QStringLiteral("La importación se ha detenido tras guardar 2 documentos: no se ha guardado ningún "
                                            "documento más.");
    EXPECT_EQ(lineasIncidencia(e.sink.incidencias), (QStringList{QStringLiteral("Se ha creado la remesa XYZ"), motivo, detenida}));
    EXPECT_EQ(TempFolder::read(entorno.ruta(QStringLiteral("envio.err"))),
              CodePage::toWindows1252(e.sink.incidencias + QStringLiteral("\r\n")));
    EXPECT_EQ(e.motor.strDetenida(), detenida);
    EXPECT_EQ(e.sink.contadores.lngOrdenesImp, 2);
    // The log holds the same three lines as the incidence text: the notice of the finished batch,
    // the reason for the stop, and how many documents were stored.
    EXPECT_EQ(lineasDelLog(entorno, e.sink.ordenLog), (QStringList{QStringLiteral("Se ha creado la remesa XYZ"), motivo, detenida}));
}

INSTANTIATE_TEST_SUITE_P(Importacion, PreguntaSinPermiso, ::testing::Values(SinPermiso::SinRespuesta, SinPermiso::FicheroCambiado),
                         [](const auto& info) {
                             return std::string(info.param == SinPermiso::SinRespuesta ? "closed_without_an_answer"
                                                                                       : "answered_while_the_file_changed");
                         });

// The two orders must have ids above the highest one of the first run. That shows they are new
// rows, and not the old ones left in place under the same batch id.
TEST_F(Importacion, OverwriteKeepsTheBatchIdAndReplacesItsOrders)
{
    {
        Ejecucion primera;
        primera.importar(entorno, ficheroRegular().bytes());
    }
    const qlonglong id = contar("SELECT IdRemesa FROM Remesas");
    const qlonglong ultimaOrden = contar("SELECT max(IdOrden) FROM Ordenes");
    Ejecucion segunda;
    segunda.sink.respuestas = {QStringLiteral("1")};
    segunda.importar(entorno, ficheroRegular().bytes());
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes WHERE IdRemesa = ? AND IdOrden > ?", {id, ultimaOrden}), 2);
}

TEST_F(Importacion, AnOverwrittenBatchsCopyThatCannotBeDeletedIsNamed)
{
    // No bytes are recorded for this copy, so the entry gives no ground to take the file for
    // another one. What stands in the way is just that it cannot be deleted.
    const QString copia = remesaImportadaConCopia("copia\r\n");
    UndeletableFile fija(copia);
    // Whether a file can be made undeletable depends on the system and the user's rights. Where it
    // cannot, the test is skipped, since the copy would simply be deleted and no line would name
    // it.
    if (!fija.active())
        GTEST_SKIP() << "no way to make a file undeletable here";

    Ejecucion segunda;
    segunda.sink.respuestas = {QStringLiteral("1")};
    segunda.importar(entorno, ficheroRegular().bytes());
    // The history entry goes even though its file stays on disk, so the incidence line is what
    // tells the user about the file left behind.
    EXPECT_EQ(contar("SELECT count(*) FROM Historicos"), 0);
    EXPECT_TRUE(segunda.sink.incidencias.contains(QStringLiteral("No se ha podido borrar el fichero del histórico: ") + copia))
        << segunda.sink.incidencias.toStdString();
}

// The overwritten batch's entry recorded its copy's bytes: another file at the copy's name
// (another database's, which took the name the copy left free) is kept, and named.
TEST_F(Importacion, AnOverwrittenBatchsEntryKeepsAnotherFileAtItsCopysName)
{
    // The entry records the size and CRC of "copia\r\n", 7 bytes, while the file at that name
    // holds 32. The two cannot be the same file, so the run must leave it alone.
    const QString copia = remesaImportadaConCopia("la copia de otra base de datos\r\n", QByteArray("copia\r\n"));

    Ejecucion segunda;
    segunda.sink.respuestas = {QStringLiteral("1")};
    segunda.importar(entorno, ficheroRegular().bytes());
    EXPECT_EQ(contar("SELECT count(*) FROM Historicos"), 0);
    EXPECT_TRUE(QFile::exists(copia));
    EXPECT_TRUE(segunda.sink.incidencias.contains(
        QStringLiteral("No se ha borrado el fichero ") + copia
        + QStringLiteral(", que está con el nombre de una entrada eliminada del histórico pero no es el que generó esa entrada: "
                         "puede ser de otra base de datos que comparte las carpetas.")))
        << segunda.sink.incidencias.toStdString();
}

// The PESETA batch comes first, so the batch that is stored still takes the bare name ABC and not
// a number. Its records do enter the totals: the trailers include them, and no line about wrong
// totals is expected.
TEST_F(Importacion, ABatchOfAnotherTypeIsCountedButNotSaved)
{
    FicheroEnvio f;
    f.ordenante().remesa(QStringLiteral("PESETA")).orden(orden(QStringLiteral("P1"))).pie();
    f.remesa().orden(orden(QStringLiteral("D1"))).pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenantes"), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM Remesas"), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario = 'P1'"), 0);
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 1);
    EXPECT_EQ(lineasIncidencia(e.sink.incidencias), QStringList{QStringLiteral("Se ha creado la remesa ABC")});
}

class AnioDosCifras : public Importacion, public ::testing::WithParamInterface<std::pair<const char*, const char*>>
{
};

// The date in the file is day, month and two digits of year. Years 30 to 99 belong to the 1900s
// and 00 to 29 to the 2000s: 010130 is stored as 1930-01-01, and 010129 as 2029-01-01.
TEST_P(AnioDosCifras, From30IsOfTheLastCentury)
{
    FicheroEnvio f;
    f.ordenante(cuentaEspanola(QStringLiteral("21000418"), QStringLiteral("0200051332")), QString::fromLatin1(GetParam().first));
    f.remesa().orden(orden(QStringLiteral("B1"))).pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(texto("SELECT FEmision FROM Remesas"), QString::fromLatin1(GetParam().second));
}

// The middle two cases sit on either side of the change of century; the other two are an ordinary
// date and the last day that two digits of year can give.
INSTANTIATE_TEST_SUITE_P(Fechas, AnioDosCifras,
                         ::testing::Values(std::pair{"150395", "1995-03-15"}, std::pair{"010130", "1930-01-01"},
                                           std::pair{"010129", "2029-01-01"}, std::pair{"311299", "1999-12-31"}));

// 300224 would be 30 February 2024, which does not exist. Both batches take the test's current
// day, 2024-03-20, and the incidence appears twice, once for each batch, although the wrong date
// is written once, with the payer.
TEST_F(Importacion, AnInvalidPayerDateGivesEveryBatchTodayAndCode22)
{
    FicheroEnvio f;
    f.ordenante(cuentaEspanola(QStringLiteral("21000418"), QStringLiteral("0200051332")), QStringLiteral("300224"));
    f.remesa().orden(orden(QStringLiteral("B1"))).pie().remesa().orden(orden(QStringLiteral("B2"))).pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(contar("SELECT count(*) FROM Remesas WHERE FEmision = '2024-03-20'"), 2);
    EXPECT_EQ(contar("SELECT count(DISTINCT IdRemesa) FROM Ordenes"), 2);
    EXPECT_EQ(lineasIncidencia(e.sink.incidencias).count(QStringLiteral("La fecha de Proceso es incorrecta.")), 2);
}

// --- Reader codes ----------------------------------------------------------------------------------

TEST_F(Importacion, AnEmptyLineIsLoggedAtOnceWithItsNumber)
{
    FicheroEnvio f;
    f.ordenante().remesa().orden(orden(QStringLiteral("B1"))).linea(QString()).pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    // Line 15: 4 payer lines, the header and 9 detail lines come first.
    const QStringList lineas = lineasIncidencia(e.sink.incidencias);
    // Stops the test here if the list is too short, because at(1) on it would abort the whole
    // program.
    ASSERT_GE(lineas.size(), 2);
    // The second place, right after the batch notice, shows that the blank line is reported when
    // it is met and not held back until the end of the file.
    EXPECT_EQ(lineas.at(1), QStringLiteral("La linea 15 es una linea en blanco"));
    // The line belongs to the file as a whole, so its log row points to no batch and to no order.
    EXPECT_EQ(contar("SELECT count(*) FROM LogImportaciones WHERE Descripcion = 'La linea 15 es una linea en blanco' "
                     "AND IdRemesa IS NULL AND IdOrden IS NULL"),
              1);
    // The batch trailer written by pie() does not allow for the extra line, so the totals are
    // reported as wrong too. The huge-line test avoids this by writing its trailer with pie(+1).
    EXPECT_TRUE(lineas.contains(QStringLiteral("Los datos validación de totales son incorrectos")));
}

TEST_F(Importacion, AnUnknownLineIsNamedByItsNumber)
{
    FicheroEnvio f;
    f.ordenante().linea(registro({{1, QStringLiteral("0562")}, {29, QStringLiteral("005")}})).remesa().orden().pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(lineasIncidencia(e.sink.incidencias).first(), QStringLiteral("Error en Linea Nº : 5 Error en la línea"));
}

TEST_F(Importacion, AShortAccountRecordIsReadAsFarAsItGoes)
{
    FicheroEnvio f;
    f.ordenante().remesa().orden(orden(QStringLiteral("B1"))).pie().pieGlobal();
    QStringList lineas = f.lineas();
    // Index 5 is the sixth line: four payer lines and the header come before it. The line is cut
    // after the trailers are written, and the number of lines stays the same, so the totals remain
    // right and the length is what is at fault.
    lineas[5] = lineas[5].left(60);   // the 043 of the only order
    QByteArray bytes;
    for (const QString& l : lineas)
        bytes += CodePage::toWindows1252(l) + "\r\n";
    Ejecucion e;
    e.importar(entorno, bytes);
    EXPECT_TRUE(lineasIncidencia(e.sink.incidencias).contains(QStringLiteral("La longitud del registro es incorrecta")));
    // The short record is reported, but the order is still stored with its product type: what the
    // line does contain is used.
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes WHERE IdTipoProducto = '1'"), 1);
}

// A trailer closes the batch, so the order after it has no header of its own. It is still stored,
// in the batch already open, which is why both orders share a single IdRemesa.
TEST_F(Importacion, AnOrderRightAfterATrailerLacksItsHeader)
{
    FicheroEnvio f;
    f.ordenante().remesa().orden(orden(QStringLiteral("B1"))).pie().orden(orden(QStringLiteral("B2"))).pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    const QStringList lineas = lineasIncidencia(e.sink.incidencias);
    // The trailer is line 15; the stray order starts at line 16.
    const qsizetype i = lineas.indexOf(QStringLiteral("Falta la cabecera, Se grabará la remesa con valores por defecto "));
    // indexOf gives -1 when the line is missing. Both checks must hold before at(i + 1) is used,
    // since the line with the number has to follow the one about the header directly.
    ASSERT_GE(i, 0);
    ASSERT_LT(i + 1, lineas.size());
    EXPECT_EQ(lineas.at(i + 1), QStringLiteral("Error en secuencia en la linea Nº : 16"));
    EXPECT_EQ(contar("SELECT count(DISTINCT IdRemesa) FROM Ordenes"), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 2);
}

TEST_F(Importacion, AMissingFinalTrailerIsShownWithItsBlanksAndStoredTrimmed)
{
    FicheroEnvio f;
    f.ordenante().remesa().orden(orden(QStringLiteral("B1")));
    Ejecucion e;
    e.importar(entorno, f.bytes());
    // The raw text is searched, with the line ends on both sides, so that the blanks around the
    // words are part of what is checked. The log query below looks for the same words without
    // them.
    EXPECT_TRUE(e.sink.incidencias.contains(QStringLiteral("\r\n Falta Linea de Totales \r\n")));
    EXPECT_EQ(contar("SELECT count(*) FROM LogImportaciones WHERE Descripcion = 'Falta Linea de Totales' AND IdRemesa IS NULL"), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 1);
}

// A file of no bytes is not refused. It goes through the same path as one cut short, so the text
// has its opening and closing notices with the missing trailer between them, and no payer is
// stored.
TEST_F(Importacion, AnEmptyFileLacksItsTrailer)
{
    Ejecucion e;
    e.importar(entorno, QByteArray());
    EXPECT_EQ(e.sink.incidencias, kInicio + QStringLiteral(" Falta Linea de Totales \r\n") + kFin);
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenantes"), 0);
}

TEST_F(Importacion, CancelKeepsTheFinishedDocumentsOnly)
{
    const FicheroEnvio f = ficheroDeOrdenes(4);
    Ejecucion e;
    // Lines 1-5 are the payer and the header, documents take 9 lines: line 25 is the 044 of the third.
    e.sink.alRefrescar = [](int linea) {
        if (linea == 25)
            gblnContinuarProceso = false;
    };
    e.importar(entorno, f.bytes());
    const QStringList lineas = lineasIncidencia(e.sink.incidencias);
    EXPECT_EQ(lineas.last(), QStringLiteral("La importación ha sido interrumpida por el usuario"));
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 2);
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario IN ('B3', 'B4')"), 0);
    // A cancelled run closes like a finished one: the closing notice is written, and the incidence
    // file is put in place under its final name.
    EXPECT_TRUE(e.sink.incidencias.endsWith(kFin));
    EXPECT_TRUE(QFileInfo::exists(entorno.ruta(QStringLiteral("envio.err"))));
    EXPECT_EQ(e.sink.contadores.lngOrdenesImp, 2);
}

// The Cancel's own log line fails to be written after the Cancel: the group it ends is undone and
// read again, and the documents finished before the Cancel are written again and kept.
TEST_F(Importacion, AFailureAfterACancelKeepsTheDocumentsFinishedBeforeIt)
{
    // The trigger looks for a word of the Cancel's own line, so the earlier log lines go in and
    // just that one fails. RAISE(ABORT) undoes the statement and gives its text as the error,
    // which is how the test recognises the failure it caused.
    entorno.db().execute("CREATE TRIGGER fallo BEFORE INSERT ON LogImportaciones WHEN NEW.Descripcion LIKE '%interrumpida%' "
                         "BEGIN SELECT RAISE(ABORT, 'disco averiado'); END");
    const FicheroEnvio f = ficheroDeOrdenes(4);
    Ejecucion e;
    e.sink.alRefrescar = [](int linea) {
        if (linea == 25)
            gblnContinuarProceso = false;
    };
    const AppError error = errorOf([&] { e.importar(entorno, f.bytes()); });
    EXPECT_TRUE(error.description().contains(QStringLiteral("disco averiado"))) << error.description().toStdString();
    // The same documents as in the Cancel without a failure: B1 and B2 in full and nothing of B3
    // or B4. The failure of the log line must not cost the two finished ones.
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 2);
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario IN ('B1', 'B2')"), 2);
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario IN ('B3', 'B4')"), 0);
}

// --- A failing write ---------------------------------------------------------------------------

TEST_F(Importacion, AFailedOrderWriteLosesItsDocumentOnlyAndEndsTheRun)
{
    // The first order finds an empty table and goes in; from the second on, the insert fails. B2
    // is therefore the document that breaks the run.
    entorno.db().execute("CREATE TRIGGER fallo BEFORE INSERT ON Ordenes WHEN (SELECT count(*) FROM Ordenes) >= 1 "
                         "BEGIN SELECT RAISE(ABORT, 'disco averiado'); END");
    FicheroEnvio f;
    f.ordenante().remesa().orden(orden(QStringLiteral("B1"))).orden(orden(QStringLiteral("B2"))).orden(orden(QStringLiteral("B3")));
    f.pie().pieGlobal();
    Ejecucion e;
    const AppError error = errorOf([&] { e.importar(entorno, f.bytes()); });
    EXPECT_NE(error.number(), 0);
    EXPECT_TRUE(error.description().contains(QStringLiteral("disco averiado")));

    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario = 'B1'"), 1);
    // B2's beneficiary must go together with its order, although the trigger refuses only the
    // order. B3 is missing for another reason: the run ended before it.
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario IN ('B2', 'B3')"), 0);
    EXPECT_EQ(contar("SELECT count(*) FROM Cuentas_Beneficiario"), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM Remesas"), 1);

    EXPECT_TRUE(e.sink.incidencias.endsWith(kFin));
    // The description of the error raised to the caller is also a line of the incidence text, so
    // the user finds the same words in both places.
    EXPECT_TRUE(e.sink.incidencias.contains(error.description() + QStringLiteral("\r\n")));
    EXPECT_EQ(TempFolder::read(entorno.ruta(QStringLiteral("envio.err"))),
              CodePage::toWindows1252(e.sink.incidencias + QStringLiteral("\r\n")));
    EXPECT_TRUE(e.sink.contadoresMostrados);
    // The counters must match the one document stored, and not the two that were begun.
    EXPECT_EQ(e.sink.contadores.lngOrdenesImp, 1);
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosImp, 1);
}

// The failing document undoes its group, which is read again from its file: the keys read in the
// group are read once more, and each payer or beneficiary read again still counts once.
TEST_F(Importacion, AGroupReadAgainCountsTheRepeatedKeysOnce)
{
    // Three orders go in and the fourth, B3, fails. The file repeats one payer and one beneficiary
    // before that point, so both repetitions lie in what is read twice.
    entorno.db().execute("CREATE TRIGGER fallo BEFORE INSERT ON Ordenes WHEN (SELECT count(*) FROM Ordenes) >= 3 "
                         "BEGIN SELECT RAISE(ABORT, 'disco averiado'); END");
    FicheroEnvio f;
    f.ordenante().remesa().orden(orden(QStringLiteral("B1"))).orden(orden(QStringLiteral("B1"))).pie();
    f.ordenante().remesa().orden(orden(QStringLiteral("B2"))).orden(orden(QStringLiteral("B3"))).pie().pieGlobal();
    Ejecucion e;
    const AppError error = errorOf([&] { e.importar(entorno, f.bytes()); });
    EXPECT_TRUE(error.description().contains(QStringLiteral("disco averiado")));

    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 3);
    EXPECT_EQ(e.sink.contadores.lngOrdenesImp, 3);
    // One repeated payer (the second payer block) and one repeated beneficiary (the second B1). If
    // the keys of the first reading stayed known while the group is read again, B1 and B2 would
    // look repeated at once and these counters would be too high.
    EXPECT_EQ(e.sink.contadores.lngOrdenanteRepetido, 1);
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosRepetidos, 1);
}

// The counters of what the database holds, as the window shows them after a run.
void esperarContadoresDeLoGuardado(const EntornoImportacion& entorno, const ContadoresImportacion& c)
{
    // Compares with the whole tables, so it holds only when they were empty before the run and the
    // payer was stored without an error; a payer stored with a wrong suffix, for example, is not
    // counted as imported.
    EXPECT_EQ(c.lngOrdenanteImp, entorno.contar("SELECT count(*) FROM Ordenantes"));
    EXPECT_EQ(c.lngBeneficiariosImp, entorno.contar("SELECT count(*) FROM Beneficiarios"));
    EXPECT_EQ(c.lngOrdenesImp, entorno.contar("SELECT count(*) FROM Ordenes"));
}

// A run stopped for a failure of its file or of the database: the counters show what was stored,
// and the incidences and the incidence file tell the failure once, then that the run stopped and
// how many documents it stored, and end as every run's do.
void esperarParadaContadaUnaVez(const EntornoImportacion& entorno, const Ejecucion& e, const QString& motivo)
{
    // `motivo` may be just a part of the line, since its occurrences in the text are counted. The
    // tables must have been empty before the run, because the number of documents expected in the
    // closing line is the count of all the orders stored.
    EXPECT_TRUE(e.sink.contadoresMostrados);
    esperarContadoresDeLoGuardado(entorno, e.sink.contadores);
    EXPECT_EQ(e.sink.incidencias.count(motivo), 1) << e.sink.incidencias.toStdString();
    // The expected line is built from the rows in the table and not from the run's own counters,
    // so a run that announces more than it committed is caught.
    const QString detenida = strDetenidaTrasGuardar(entorno.contar("SELECT count(*) FROM Ordenes"));
    EXPECT_EQ(e.motor.strDetenida(), detenida);
    EXPECT_TRUE(e.sink.incidencias.endsWith(detenida + QStringLiteral("\r\n") + kFin)) << e.sink.incidencias.toStdString();
    EXPECT_EQ(TempFolder::read(entorno.ruta(QStringLiteral("envio.err"))),
              CodePage::toWindows1252(e.sink.incidencias + QStringLiteral("\r\n")));
}

TEST_F(Importacion, AFailedGroupCommitLeavesCountersOfWhatWasCommitted)
{
    // The third order makes its group's commit fail: the group's documents leave no row.
    entorno.db().execute("CREATE TABLE FalloDiferido (IdRemesa INTEGER REFERENCES Remesas (IdRemesa) DEFERRABLE INITIALLY DEFERRED)");
    // -1 is the id of no batch. The foreign key is deferred, so the row is accepted when the
    // trigger inserts it, and the violation comes up at the commit. That makes the commit fail,
    // and not the writing of the third order.
    entorno.db().execute("CREATE TRIGGER fallo AFTER INSERT ON Ordenes WHEN (SELECT count(*) FROM Ordenes) = 3 "
                         "BEGIN INSERT INTO FalloDiferido VALUES (-1); END");
    LoteImportacion::setDocumentosPorGrupo(2);
    // The group size is a static setting shared by the tests of the process. The guard puts it
    // back to 0 when the test ends, also when it leaves early.
    const auto restaurar = qScopeGuard([] { LoteImportacion::setDocumentosPorGrupo(0); });
    const FicheroEnvio f = ficheroDeOrdenes(4);
    Ejecucion e;
    const AppError error = errorOf([&] { e.importar(entorno, f.bytes()); });
    EXPECT_NE(error.number(), 0);

    // One order is left: the second was in the same group as the third and falls with it, although
    // nothing was wrong with the second itself.
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 1);
    EXPECT_TRUE(e.sink.contadoresMostrados);
    esperarContadoresDeLoGuardado(entorno, e.sink.contadores);
    // Documents lost with their group are not counted as erroneous either. The counters leave them
    // out altogether.
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosErroneos + e.sink.contadores.lngOrdenesErroneas, 0);
    EXPECT_TRUE(e.sink.incidencias.endsWith(kFin));
}

// The database file gains a second name while a group is undone to be run again after a
// document failed: the refusal is the run's failure, told once, and the counters are those of the
// groups committed before it.
TEST_F(Importacion, ARefusalOfTheFileWhileAGroupIsRunAgainStopsTheRun)
{
    // The first four orders go in and the fifth fails, which makes the run undo its group. That
    // undoing is the moment at which the second name is made.
    entorno.db().execute("CREATE TRIGGER falla BEFORE INSERT ON Ordenes WHEN (SELECT count(*) FROM Ordenes) = 4 "
                         "BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END");
    const SegundoNombreAlDeshacer segundoNombre(entorno.ruta(QStringLiteral("duro.mcr")), 3);
    Ejecucion e;
    const AppError error = errorOf([&] { e.importar(entorno, ficheroDeOrdenes(8).bytes()); });
    EXPECT_EQ(error.number(), ErrorNumber::DatabaseHasOtherNames) << error.description().toStdString();
    // Confirms that the second name really was made. Without it, the run would have met a
    // different failure from the one tested here.
    EXPECT_TRUE(segundoNombre.enlazado());

    // Some groups were committed and the failing fifth order was not. The exact number depends on
    // where the groups end, so just the bounds are checked.
    EXPECT_GT(contar("SELECT count(*) FROM Ordenes"), 0);
    EXPECT_LT(contar("SELECT count(*) FROM Ordenes"), 5);
    esperarParadaContadaUnaVez(entorno, e, QStringLiteral("tiene otros nombres"));
}

// The file changed while its first block is being imported (at its fifth line): rewritten where
// it is, the same size, dated a second later as a file system with coarse times shows a save, or
// dated as it was to the nanosecond (`cp -p`, `rsync -t`, `touch -r`), which its times do not
// show. The run stops before any line of a changed block is used, keeps what it stored before,
// and says so once. A file renamed over the name is read to its end as it was.
struct CasoCambioBanco
{
    const char* nombre;
    // The bytes of the file as it becomes, from those it had.
    QByteArray (*cambiar)(const QByteArray& original);
    int segundos;     // how much later it is dated than it was
    bool renombrado;  // put at the name by a rename, not rewritten
    bool seDetiene;
};

// The first beneficiary key that lies in the second block of the file.
qsizetype claveDelSegundoBloque(const QByteArray& bytes)
{
    // The space after the number keeps B1 from matching B10 or B100. The loop ends at the first
    // key past the start of the second block by a margin, or with -1 when the next key does not
    // exist, which the ASSERT_GT in the test catches.
    for (int n = 1;; ++n) {
        const qsizetype pos = bytes.indexOf("B" + QByteArray::number(n) + ' ');
        if (pos < 0 || pos > 65536 + 200)
            return pos;
    }
}

QByteArray unaClaveDelSegundoBloque(const QByteArray& original)
{
    // One character replaces another, so the size stays the same. The key becomes X and its
    // number, which the query for LIKE 'X%' would find if the changed block were used.
    return QByteArray(original).replace(claveDelSegundoBloque(original), 1, "X");
}

QByteArray unaOrdenMasDelante(const QByteArray& original)
{
    // The extra order at the front pushes the others back by one order. A first block of the old
    // file followed by a second block of this one would still be made of ordinary records, with
    // some orders read twice, so a strange key would not show it. Cutting to the old size drops
    // the end, trailers included.
    FicheroEnvio f;
    f.ordenante().remesa().orden(orden(QStringLiteral("X0")));
    for (int i = 1; i <= 600; ++i)
        f.orden(orden(QStringLiteral("B%1").arg(i)));
    f.pie().pieGlobal();
    return f.bytes().left(original.size());
}

// The first case changes the file near its end and lets its time show it. The next two keep size
// and time, so only the bytes differ. The last puts a new file at the name: the run still has the
// old one open and reads it whole, so it is the one case that does not stop.
const CasoCambioBanco kCambiosBanco[] = {
    {"same_size_a_second_later", [](const QByteArray& o) { return QByteArray(o).replace(o.lastIndexOf("B599"), 1, "X"); }, 1,
     false, true},
    {"same_size_dated_as_before", unaClaveDelSegundoBloque, 0, false, true},
    {"one_more_order_first_cut_to_its_size_dated_as_before", unaOrdenMasDelante, 0, false, true},
    {"renamed_over", unaClaveDelSegundoBloque, 0, true, false},
};

class FicheroBancoCambiado : public Importacion, public ::testing::WithParamInterface<CasoCambioBanco> {};

TEST_P(FicheroBancoCambiado, StopsTheRunBeforeAnyLineOfAChangedBlockIsUsed)
{
    const CasoCambioBanco& caso = GetParam();
    const QByteArray bytes = ficheroDeOrdenes(600).bytes();
    // With more than two blocks, the second one is full and there is still file left to read when
    // the change has been made.
    ASSERT_GT(bytes.size(), 2 * 65536);
    // Checked before caso.cambiar is called, because two of the changes replace a character at the
    // position this function gives, and -1 would not be a usable one.
    ASSERT_GT(claveDelSegundoBloque(bytes), 65536);
    const QByteArray cambiado = caso.cambiar(bytes);
    // A different size would give the change away by itself, and the cases would no longer test
    // what their names say.
    ASSERT_EQ(cambiado.size(), bytes.size());
    const QString ruta = entorno.fichero(QStringLiteral("envio.txt"), bytes);

    Ejecucion e;
    e.sink.alRefrescar = [&](int linea) {
        if (linea != 5)
            return;
        if (!caso.renombrado) {
            reescribirFechado(ruta, cambiado, caso.segundos);
            return;
        }
        const QString nuevo = entorno.fichero(QStringLiteral("nuevo.txt"), cambiado);
        // rename puts the new file at the name in one step, without touching the old one. An
        // ASSERT inside a lambda leaves the lambda and not the test, so a failure here is recorded
        // while the run goes on.
        ASSERT_EQ(std::rename(QFile::encodeName(nuevo).constData(), QFile::encodeName(ruta).constData()), 0);
    };
    const AppError error = errorOf([&] { e.motor.Importacion_global(ruta, QStringLiteral("ABC")); });
    // Checked for both outcomes. Whether the run stops or reads the old file to its end, no
    // beneficiary of the changed bytes may reach the database.
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario LIKE 'X%'"), 0);
    if (!caso.seDetiene) {
        EXPECT_EQ(error.number(), 0) << error.description().toStdString();
        EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 600);
        return;
    }
    EXPECT_EQ(error.number(), ErrorNumber::DataFileChanged) << error.description().toStdString();
    EXPECT_TRUE(error.description().contains(QStringLiteral("ha cambiado mientras se importaba"))) << error.description().toStdString();

    const qlonglong ordenes = contar("SELECT count(*) FROM Ordenes");
    // The documents read before the change was noticed are kept. How many there are depends on the
    // blocks and groups, so the bounds are wide: more than none, and well short of the 600 in the
    // file.
    EXPECT_GT(ordenes, 0);
    EXPECT_LT(ordenes, 400);
    esperarParadaContadaUnaVez(entorno, e, QStringLiteral("ha cambiado mientras se importaba"));
    // The run's log ends with the same two lines.
    const QStringList log = lineasDelLog(entorno, e.sink.ordenLog);
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{error.description(), e.motor.strDetenida()}));
}

// The file is rewritten as its first block ends and the database file gets a second name at that
// moment: the stop's own last commit is refused. The run tells that refusal, with its advice, and
// why it stopped as a line of it; the tables hold what the groups committed before.
TEST_F(Importacion, AStopWhoseLastCommitIsRefusedTellsTheRefusalAndWhyTheRunStopped)
{
    const QByteArray bytes = ficheroDeOrdenes(600).bytes();
    const QString ruta = entorno.fichero(QStringLiteral("envio.txt"), bytes);
    CambioConSegundoNombre cambio(entorno, ruta, bytes, "B599");
    Ejecucion e;
    // The helper has to be connected to the sink before the run begins, since it makes the change
    // and the second name from the sink's calls.
    cambio.vigilar(e.sink);
    const AppError error = errorOf([&] { e.motor.Importacion_global(ruta, QStringLiteral("ABC")); });
    // If the second name was not made, the last commit was not refused, and the checks below would
    // have no meaning.
    ASSERT_TRUE(cambio.enlazado());

    EXPECT_EQ(error.number(), ErrorNumber::DatabaseHasOtherNames) << error.description().toStdString();
    const qlonglong ordenes = contar("SELECT count(*) FROM Ordenes");
    EXPECT_GT(ordenes, 0);
    const QString motivo = QStringLiteral("El fichero de datos ") + ruta
                           + QStringLiteral(" ha cambiado mientras se importaba: no se ha guardado nada leído después del cambio.");
    // The refusal names the database file by its canonical path, with symbolic links resolved, so
    // the expected text has to be built from the same path.
    const QString fichero = QFileInfo(gstrRutaBBDD).canonicalFilePath();
    // The error given to the caller ends with the general sentence that the import was stopped.
    // The incidence text checked further down carries the same refusal with the sentence that
    // counts the documents.
    EXPECT_EQ(error.description(), rechazoPorOtrosNombres(fichero, motivo + QStringLiteral("\r\n") + strImportacionDetenida()));
    // Although the refusal contains the reason, the reason may appear just once in the whole text:
    // the run must not also write it as a line of its own.
    esperarParadaContadaUnaVez(entorno, e, motivo);
    EXPECT_TRUE(e.sink.incidencias.contains(rechazoPorOtrosNombres(fichero, motivo + QStringLiteral("\r\n") + e.motor.strDetenida())))
        << e.sink.incidencias.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cambios, FicheroBancoCambiado, ::testing::ValuesIn(kCambiosBanco),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The existing-batch question is answered "Sobreescribir" while the file is rewritten where it
// is, its size and time kept to the nanosecond: the answer never acts for the changed file. The
// run stops before the batch is overwritten, asks nothing more, and says so once; the batch
// keeps its orders.
TEST_F(Importacion, AnAnswerGivenWhileTheFileChangedNeverActs)
{
    {
        Ejecucion primera;
        primera.importar(entorno, ficheroRegular().bytes());
    }
    const qlonglong id = contar("SELECT IdRemesa FROM Remesas");
    const qlonglong ultimaOrden = contar("SELECT max(IdOrden) FROM Ordenes");
    const QByteArray bytes = ficheroRegular().bytes();
    const QString ruta = entorno.fichero(QStringLiteral("envio.txt"), bytes);

    Ejecucion segunda;
    segunda.sink.respuestas = {QStringLiteral("1")};
    // Turns the last B2 into X2 while the question is open and keeps size and date, as the 0 asks.
    // The answer "1" is already prepared, so the run does receive leave to overwrite and must
    // still not use it.
    segunda.sink.alElegir = [&] { reescribirFechado(ruta, QByteArray(bytes).replace(bytes.lastIndexOf("B2"), 1, "X"), 0); };
    const AppError error = errorOf([&] { segunda.motor.Importacion_global(ruta, QStringLiteral("ABC")); });

    EXPECT_EQ(error.number(), ErrorNumber::DataFileChanged) << error.description().toStdString();
    EXPECT_EQ(segunda.sink.preguntas, QStringList{QStringLiteral("ABC")});
    EXPECT_EQ(contar("SELECT count(*) FROM Remesas"), 1);
    // Ids up to the old maximum belong to the orders of the first run. Finding both shows that the
    // orders were not deleted and written again, which a plain count of 2 would not tell.
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes WHERE IdRemesa = ? AND IdOrden <= ?", {id, ultimaOrden}), 2);
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 2);
    EXPECT_FALSE(segunda.sink.incidencias.contains(QStringLiteral("Se ha sobreescrito"))) << segunda.sink.incidencias.toStdString();
    EXPECT_EQ(segunda.sink.incidencias.count(QStringLiteral("ha cambiado mientras se importaba")), 1);
    EXPECT_TRUE(segunda.sink.contadoresMostrados);
    // Counts what this run stored and not what the batch holds, so it is 0 although the table has
    // 2 orders.
    EXPECT_EQ(segunda.sink.contadores.lngOrdenesImp, 0);
}

// A file that cannot be opened, read to its end (the process's own memory, read where nothing is
// mapped), or whose fingerprint cannot be taken, is not read: the run stops before anything is
// stored, told as any stop with the file's name and the system's reason in Spanish, also in the
// incidence file beside it.
TEST_F(Importacion, AFileThatCannotBeWatchedOrReadToItsEndIsNotRead)
{
    // A readable file from which the list of cases is built. At least one case can use this very
    // file with a read made to fail, which is why the incidence file is checked when the names
    // match.
    const QString legible = entorno.fichero(QStringLiteral("envio.txt"), ficheroRegular().bytes());
    for (const FicheroIlegible& caso : ficherosIlegibles(legible)) {
        SCOPED_TRACE(caso.fichero.toStdString());
        Ejecucion e;
        const AppError error = errorOf([&] {
            // Lives only inside the lambda, so the failure is in force during the import and gone
            // when the checks read files again.
            const LecturaQueFalla fallo(caso);
            e.motor.Importacion_global(caso.fichero, QStringLiteral("ABC"));
        });
        EXPECT_EQ(error.number(), 57);
        EXPECT_EQ(error.description(), caso.texto());
        // The cases share one database. Each must leave these tables empty, or the next would
        // start from what the previous one stored.
        EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 0);
        EXPECT_EQ(contar("SELECT count(*) FROM Remesas"), 0);
        EXPECT_EQ(e.motor.strDetenida(), strDetenidaTrasGuardar(0));
        EXPECT_EQ(e.sink.incidencias,
                  kInicio + caso.texto() + QStringLiteral("\r\n") + strDetenidaTrasGuardar(0) + QStringLiteral("\r\n") + kFin);
        // The incidence file goes beside the imported one, so envio.err in the test folder belongs
        // just to the case that imports envio.txt.
        if (caso.fichero == legible) {
            EXPECT_EQ(TempFolder::read(entorno.ruta(QStringLiteral("envio.err"))),
                      CodePage::toWindows1252(e.sink.incidencias + QStringLiteral("\r\n")));
        }
    }
}

// A file of two blocks and more (the reader's blocks are 64 KiB).
FicheroEnvio ficheroDeDosBloques()
{
    return ficheroDeOrdenes(200);
}

// A file rewritten while it is first looked at, its first order (behind what the look has read)
// changed before the look reads its second block, the same size, dated a second later or as it
// was to the nanosecond: the run stops before anything is read, and says it as any stop does,
// once: that the file changed, and that nothing was stored, never that nothing read after the
// change was. The incidence file and the run's log say the same.
struct CasoPrimeraMirada
{
    const char* nombre;
    int segundos; // how much later it is dated than it was
};

const CasoPrimeraMirada kPrimerasMiradas[] = {
    {"dated_a_second_later", 1},
    {"dated_as_before", 0},
};

class CambioEnLaPrimeraMirada : public Importacion, public ::testing::WithParamInterface<CasoPrimeraMirada> {};

TEST_P(CambioEnLaPrimeraMirada, StopsTheRunBeforeAnythingIsRead)
{
    const QByteArray bytes = ficheroDeDosBloques().bytes();
    // The change is made when the look reaches offset 65536 (1 << 16), where the second block
    // starts. A smaller file would have no such block, and nothing would change.
    ASSERT_GT(bytes.size(), 1 << 16);
    const QString ruta = entorno.fichero(QStringLiteral("envio.txt"), bytes);
    const AntesDeMirar cambio([&](qint64 inicio) {
        if (inicio == 1 << 16)
            reescribirFechado(ruta, QByteArray(bytes).replace(bytes.indexOf("B1"), 1, "X"), GetParam().segundos);
    });
    Ejecucion e;
    const AppError error = errorOf([&] { e.motor.Importacion_global(ruta, QStringLiteral("ABC")); });

    const QString motivo = QStringLiteral("El fichero de datos ") + ruta + QStringLiteral(" ha cambiado mientras se importaba.");
    EXPECT_EQ(error.number(), ErrorNumber::DataFileChanged);
    EXPECT_EQ(error.description(), motivo);
    EXPECT_EQ(contar("SELECT count(*) FROM Remesas"), 0);
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios"), 0);
    esperarParadaContadaUnaVez(entorno, e, motivo);
    EXPECT_EQ(e.sink.incidencias,
              kInicio + motivo + QStringLiteral("\r\n") + strDetenidaTrasGuardar(0) + QStringLiteral("\r\n") + kFin);
    // The log of the run is written even though no line of the file was imported, and it holds
    // just the reason and the closing line with 0 documents.
    EXPECT_EQ(lineasDelLog(entorno, e.sink.ordenLog), (QStringList{motivo, strDetenidaTrasGuardar(0)}));
}

INSTANTIATE_TEST_SUITE_P(Cambios, CambioEnLaPrimeraMirada, ::testing::ValuesIn(kPrimerasMiradas),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The file's permissions changed, a second name made for it, or its access time set while it is
// first looked at: no byte changed, and the whole file is imported.
class MetadatosEnLaPrimeraMirada : public Importacion, public ::testing::WithParamInterface<Metadatos> {};

TEST_P(MetadatosEnLaPrimeraMirada, AreNoChangeOfTheFile)
{
    const QByteArray bytes = ficheroDeDosBloques().bytes();
    ASSERT_GT(bytes.size(), 1 << 16);
    const QString ruta = entorno.ruta(QStringLiteral("envio.txt"));
    // Tells that the hook reached the second block. Without the check on it below, a run that did
    // not get there would pass with nothing tested.
    bool hecho = false;
    const AntesDeMirar cambio([&](qint64 inicio) {
        // std::exchange gives the old value and sets the flag at once, so the change is made a
        // single time even if the file is looked at again.
        if (inicio == 1 << 16 && !std::exchange(hecho, true))
            cambiarMetadatos(ruta, GetParam());
    });
    Ejecucion e;
    e.importar(entorno, bytes);

    EXPECT_TRUE(hecho);
    EXPECT_EQ(e.sink.contadores.lngOrdenesImp, 200);
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 200);
    EXPECT_FALSE(e.sink.incidencias.contains(QStringLiteral("ha cambiado"))) << e.sink.incidencias.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cambios, MetadatosEnLaPrimeraMirada, ::testing::ValuesIn(kCambiosDeMetadatos),
                         [](const auto& info) { return nombreMetadatos(info.param); });

TEST_F(Importacion, AnyExceptionInsideADocumentEndsTheRunAsAnErrorDoes)
{
    OrdenFichero segunda = orden(QStringLiteral("B2"));
    // The name sets this order apart from the other two, so the hook can single it out by the text
    // it is given.
    segunda.nombre = QStringLiteral("PROVEEDOR DOS SL");
    FicheroEnvio f;
    f.ordenante().remesa().orden(orden(QStringLiteral("B1"))).orden(segunda).orden(orden(QStringLiteral("B3"))).pie().pieGlobal();
    Ejecucion e;
    e.sink.alFiltrar = [](const QString& texto) {
        // std::bad_alloc is not an AppError. The run has to turn it into one, with a number and a
        // Spanish description, and then close the incidences and counters as for its own errors.
        if (texto == QLatin1String("PROVEEDOR DOS SL"))
            throw std::bad_alloc();
    };
    const AppError error = errorOf([&] { e.importar(entorno, f.bytes()); });
    EXPECT_EQ(error.number(), 7);
    EXPECT_EQ(error.description(), QStringLiteral("Memoria insuficiente"));

    EXPECT_TRUE(e.sink.incidencias.endsWith(QStringLiteral("Memoria insuficiente\r\n") + e.motor.strDetenida() + QStringLiteral("\r\n")
                                            + kFin));
    EXPECT_EQ(TempFolder::read(entorno.ruta(QStringLiteral("envio.err"))),
              CodePage::toWindows1252(e.sink.incidencias + QStringLiteral("\r\n")));
    EXPECT_TRUE(e.sink.contadoresMostrados);
    // B1 was complete and is kept, B2 is lost with the exception, and B3 is not imported because
    // the run ends there.
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 1);
    esperarContadoresDeLoGuardado(entorno, e.sink.contadores);
}

// --- Large files -----------------------------------------------------------------------------------

TEST_F(Importacion, AHugeLineIsReadAsAnyOtherAndTheRunGoesOn)
{
    FicheroEnvio f;
    f.ordenante().remesa().orden(orden(QStringLiteral("B1")));
    // An unknown line far longer than a block of the reader (the trailer counts it), and a detail
    // line with a long tail.
    f.linea(QStringLiteral("0562") + QString(300000, QLatin1Char('X')));
    f.orden(orden(QStringLiteral("B2"))).pie(+1).pieGlobal();
    QStringList lineas = f.lineas();
    // The fifth line from the end is lengthened with blanks after the file is built. The trailers
    // count records and not characters, so they stay right, and the order must be read as if the
    // tail were not there.
    lineas[lineas.size() - 5] += QString(5000, QLatin1Char(' '));   // the 053 of the second order
    QByteArray bytes;
    for (const QString& l : lineas)
        bytes += CodePage::toWindows1252(l) + "\r\n";
    Ejecucion e;
    e.importar(entorno, bytes);
    // The unknown line is number 15: four payer lines, the header and the nine lines of B1 come
    // before it. Its length must give no incidence of its own, and the second order after it must
    // be read in step.
    EXPECT_EQ(lineasIncidencia(e.sink.incidencias),
              (QStringList{QStringLiteral("Se ha creado la remesa ABC"), QStringLiteral("Error en Linea Nº : 15 Error en la línea")}));
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes WHERE ConceptoPagoExterior = 'PAGO FACTURAS'"), 2);
    EXPECT_EQ(e.sink.progreso, 1000);
}

TEST_F(Importacion, TheIncidenceFileIsWrittenAsTheRunGoesAndAppearsWholeAtTheEnd)
{
    Ejecucion e;
    QStringList duranteLaEjecucion;
    e.sink.alRefrescar = [&](int linea) {
        if (linea == 3)
            duranteLaEjecucion = QDir(entorno.ruta(QString())).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    e.importar(entorno, ficheroRegular().bytes());
    // Beside the imported file, the valid account types and the incidence file's temporary file.
    EXPECT_EQ(duranteLaEjecucion.size(), 3) << duranteLaEjecucion.join(u' ').toStdString();
    EXPECT_FALSE(duranteLaEjecucion.contains(QStringLiteral("envio.err")));
    // entryList sorts by name, which fixes the order of the expected list. The temporary file must
    // be gone: it has become envio.err.
    EXPECT_EQ(QDir(entorno.ruta(QString())).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("cuentas_validas.ini"), QStringLiteral("envio.err"), QStringLiteral("envio.txt")}));
    EXPECT_EQ(TempFolder::read(entorno.ruta(QStringLiteral("envio.err"))),
              CodePage::toWindows1252(e.sink.incidencias + QStringLiteral("\r\n")));
}

// An import killed while it wrote its incidence file left its temporary file beside the imported
// file, held by no one: the next import there removes it, never a live writer's file. While the
// run writes its own, the folder is recorded for the next start, and forgotten once the file is
// in place.
TEST_F(Importacion, WhatAKilledImportLeftBesideItsFileGoesAtTheNextImport)
{
    const QString carpeta = QFileInfo(entorno.ruta(QStringLiteral("envio.err"))).absolutePath();
    // The name has the form of the program's temporary files: the prefix, the name of the
    // incidence file, a point and six characters. No writer holds it, which is what marks it as
    // left over.
    const QString muerto = entorno.fichero(FicheroBanco::prefijoTemporal() + QStringLiteral("envio.err.MuErTo"), {});
    // A writer of this program or another: its lock is what keeps its file.
    FicheroBanco vivo;
    ASSERT_TRUE(vivo.Abrir_Fichero_log(entorno.ruta(QStringLiteral("otro.err"))));
    Ejecucion e;
    QStringList registradas;
    e.sink.alRefrescar = [&](int linea) {
        // The first line is early enough to see the folder recorded while the run is going on. If
        // the hook never ran, the list would stay empty and the comparison with the folder would
        // fail.
        if (linea != 1)
            return;
        for (platform::Recordset rs = entorno.db().query("SELECT Carpeta FROM IncidenciasEnCurso"); !rs.eof(); rs.moveNext())
            registradas << rs.text("Carpeta");
    };
    e.importar(entorno, ficheroRegular().bytes());

    EXPECT_FALSE(QFileInfo::exists(muerto));
    // One temporary file is left, that of the live writer. Both the leftover and the run's own
    // temporary file are gone.
    EXPECT_EQ(FicheroBanco::Temporales(carpeta), QStringList{vivo.rutaTemporal()});
    EXPECT_EQ(registradas, QStringList{carpeta});
    EXPECT_EQ(contar("SELECT count(*) FROM IncidenciasEnCurso"), 0);
    EXPECT_EQ(TempFolder::read(entorno.ruta(QStringLiteral("envio.err"))),
              CodePage::toWindows1252(e.sink.incidencias + QStringLiteral("\r\n")));
}

// The sweep before the incidence file is written takes only what has the exact shape of the
// program's temporary names, and never the data file being imported, under any of its names: a
// user's file named with the prefix, one of that very shape, and one with a second name (a hard
// link) of that shape are read whole and stay. A leftover of a killed import beside them goes.
struct CasoFicheroImportado
{
    const char* caso;
    const char* nombre;  // after the prefix, or whole when blnEnlace
    bool blnEnlace;      // the file has a second name of the shape the sweep takes
};

// GoogleTest uses this to show the parameter in its messages, where it would otherwise print the
// raw bytes of the struct. It finds the function by the type of the argument, so it has to stay in
// the same namespace as the struct.
void PrintTo(const CasoFicheroImportado& caso, std::ostream* os)
{
    *os << caso.caso;
}

class FicheroImportado : public Importacion, public ::testing::WithParamInterface<CasoFicheroImportado>
{
};

TEST_P(FicheroImportado, IsReadAndNeverSwept)
{
    const QString p = FicheroBanco::prefijoTemporal();
    const QByteArray bytes = ficheroRegular().bytes();
    // The first two cases put the prefix in front of the name given. The third keeps a plain name,
    // because there it is the second name that has the shape the sweep looks for.
    const QString nombre = (GetParam().blnEnlace ? QString() : p) + QString::fromLatin1(GetParam().nombre);
    const QString ruta = entorno.fichero(nombre, bytes);
    QString enlace;
    if (GetParam().blnEnlace) {
        enlace = entorno.ruta(p + QStringLiteral("envio.err.Ln1234"));
        // A hard link is another name of the same file, so comparing names would not tell that the
        // link is the data file. The sweep must leave it, which the later read through that name
        // confirms.
        ASSERT_EQ(::link(QFile::encodeName(ruta).constData(), QFile::encodeName(enlace).constData()), 0);
    }
    // A real leftover beside the data file. That it disappears shows the sweep did run, so the
    // data file was spared and not merely never looked at.
    const QString muerto = entorno.fichero(p + QStringLiteral("otro.err.MuErTo"), {});

    Ejecucion e;
    e.motor.Importacion_global(ruta, QStringLiteral("ABC"));
    EXPECT_TRUE(e.sink.avisos.isEmpty()) << e.sink.avisos.join(u'|').toStdString();
    EXPECT_EQ(e.motor.strDetenida(), QString());
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 2);
    EXPECT_EQ(TempFolder::read(ruta), bytes);
    if (!enlace.isEmpty()) {
        EXPECT_EQ(TempFolder::read(enlace), bytes);
    }
    EXPECT_FALSE(QFileInfo::exists(muerto));
}

INSTANTIATE_TEST_SUITE_P(Importacion, FicheroImportado,
                         ::testing::Values(CasoFicheroImportado{"named_with_the_prefix", "datos.txt", false},
                                           CasoFicheroImportado{"named_in_the_programs_shape", "envio.txt.aB3xYz", false},
                                           CasoFicheroImportado{"with_a_second_name_in_that_shape", "envio.txt", true}),
                         [](const auto& info) { return std::string(info.param.caso); });

// Overwriting batches, the run deletes each one's archived copy as soon as the group that
// forgot its history entry commits, not at the end of the run: a run killed later leaves no copy
// without its entry. A copy goes no sooner than its group: the second batch's copy waits.
TEST_F(Importacion, EachOverwrittenBatchsCopyGoesOnceItsGroupCommits)
{
    FicheroEnvio f;
    f.ordenante().remesa().orden(orden(QStringLiteral("B1"))).orden(orden(QStringLiteral("B2"))).pie();
    f.remesa().orden(orden(QStringLiteral("B3"))).pie().pieGlobal();
    const QByteArray bytes = f.bytes();
    {
        Ejecucion primera;
        primera.importar(entorno, bytes, QStringLiteral("XYZ"));
    }
    QStringList copias;
    // Gives each of the two batches a history entry and a copy of its own: entry 5 for XYZ and
    // entry 6 for XYZ1. The link is inserted with a SELECT by name, since the ids of the batches
    // are not known here.
    for (const auto& [id, remesa] : {std::pair{5, "XYZ"}, std::pair{6, "XYZ1"}}) {
        const QString copia = entorno.fichero(QStringLiteral("hist%1.txt").arg(QLatin1String(remesa)), "copia\r\n");
        entorno.db().execute("INSERT INTO Historicos (IdHistorico, FechaGeneracion, Descripcion) VALUES (?, '2008-03-05', ?)",
                             {id, copia});
        entorno.db().execute("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) SELECT IdRemesa, ? FROM Remesas "
                             "WHERE Descripcion = ?",
                             {id, QString::fromLatin1(remesa)});
        copias << copia;
    }
    // With one document in each group, the first batch's group commits before the question about
    // the second is asked. With larger groups both batches could fall in the same one, and the
    // first copy would still be there at that moment.
    LoteImportacion::setDocumentosPorGrupo(1);
    const auto restaurar = qScopeGuard([] { LoteImportacion::setDocumentosPorGrupo(0); });

    Ejecucion segunda;
    segunda.sink.respuestas = {QStringLiteral("1"), QStringLiteral("1")};
    QList<bool> primeraEnPregunta;
    QList<bool> segundaEnPregunta;
    QList<qlonglong> entradasEnPregunta;
    // Runs at each question and records which copies and entries exist just then. The state in the
    // middle of the run cannot be seen once the run is over.
    segunda.sink.alElegir = [&] {
        primeraEnPregunta << QFileInfo::exists(copias.at(0));
        segundaEnPregunta << QFileInfo::exists(copias.at(1));
        entradasEnPregunta << contar("SELECT count(*) FROM Historicos");
    };
    segunda.importar(entorno, bytes, QStringLiteral("XYZ"));

    EXPECT_EQ(segunda.sink.preguntas, (QStringList{QStringLiteral("XYZ"), QStringLiteral("XYZ1")}));
    // At the first question both copies and both entries are there. At the second the first copy
    // and its entry are gone, while the second batch still has its own: hence true then false,
    // true then true, and 2 then 1.
    EXPECT_EQ(primeraEnPregunta, (QList<bool>{true, false}));
    EXPECT_EQ(segundaEnPregunta, (QList<bool>{true, true}));
    EXPECT_EQ(entradasEnPregunta, (QList<qlonglong>{2, 1}));
    EXPECT_FALSE(QFileInfo::exists(copias.at(1)));
    EXPECT_EQ(contar("SELECT count(*) FROM Historicos"), 0);
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 3);
}

TEST_F(Importacion, AnIncidenceFileThatCannotBeWrittenIsLeftOutAndTheRunGoesOn)
{
    // The opening notice takes 35 bytes and the batch notice 28 more, so the text passes the limit
    // of 40 with its first incidence. Writing therefore fails when the run is already under way.
    FicheroBanco::setLimiteBytesParaPruebas(40);
    const auto restaurar = qScopeGuard([] { FicheroBanco::setLimiteBytesParaPruebas(0); });
    Ejecucion e;
    e.importar(entorno, ficheroRegular().bytes());
    EXPECT_TRUE(e.sink.incidencias.endsWith(kFin));
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 2);
    // Neither envio.err nor a temporary file may remain: a file cut short could be taken for the
    // whole list of incidences.
    EXPECT_EQ(QDir(entorno.ruta(QString())).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("cuentas_validas.ini"), QStringLiteral("envio.txt")}));
}

// --- Payers ----------------------------------------------------------------------------------------

TEST_F(Importacion, APayerKeyLosesItsDashes)
{
    // No file is read here. The fields that a run takes from the payer's lines are filled by hand,
    // and UpdateOrdenante is called directly on them.
    FakeSinkBanco sink;
    CImportacionBanco motor(sink);
    motor.mstrAuxCuentas = QStringLiteral("100~");
    auto& o = motor.tOrdenante;
    o.strIdOrdenante = QStringLiteral("12345678-Z");
    o.strSufijo = QStringLiteral("001");
    o.strNombre = QStringLiteral("EMPRESA");
    o.strPlaza = QStringLiteral("..");
    o.strLocalidad = QStringLiteral("MADRID");
    o.strEntidad = QStringLiteral("2100");
    o.strOficina = QStringLiteral("0418");
    o.strNumCuenta = QStringLiteral("0200051332");
    // The control digits are calculated so that the account is valid and gives no incidence of its
    // own. The account stored is then the 8 digits of bank and office, these 2, and the 10 of the
    // number.
    o.strDC = strCalculaDC(QStringLiteral("21000418"), QStringLiteral("0200051332"));
    EXPECT_TRUE(motor.UpdateOrdenante());
    EXPECT_EQ(texto("SELECT IdOrdenante FROM Ordenantes"), QStringLiteral("12345678Z"));
    // In SQL, joining with a NULL gives NULL, so Plaza goes through ifnull. The expected text
    // starts with the bar because the place, given as two points, is stored as empty.
    EXPECT_EQ(texto("SELECT ifnull(Plaza, '') || '|' || TipoPersona || '|' || Sufijo FROM Ordenantes"), QStringLiteral("|N|001"));
    EXPECT_EQ(texto("SELECT Cuenta FROM Cuentas_Ordenantes WHERE IdOrdenante = '12345678Z'"), QStringLiteral("21000418") + o.strDC + QStringLiteral("0200051332"));
    EXPECT_EQ(motor.mstrErrores, QString());
}

TEST_F(Importacion, ANiePayerIsStoredUpperCased)
{
    FicheroEnvio f;
    // The key is written in lower case in the file, and both the first letter and the last must be
    // raised before it is stored. The payer still counts as imported, so the change is not treated
    // as an error.
    f.nif = QStringLiteral("x1234567l");
    f.ordenante().remesa().orden().pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(texto("SELECT IdOrdenante FROM Ordenantes"), QStringLiteral("X1234567L"));
    EXPECT_EQ(e.sink.contadores.lngOrdenanteImp, 1);
}

TEST_F(Importacion, AWrongSuffixIsWrittenAsZerosAndCountedAsAnError)
{
    FicheroEnvio f;
    f.sufijo = QStringLiteral("12a");
    f.ordenante().remesa().orden().pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(lineasIncidencia(e.sink.incidencias).first(),
              QStringLiteral("Error en el ordenante nº 1 -  El Sufijo del Ordenante debe ser un numero entre 000 y 999 - sustituido por '000'"));
    EXPECT_EQ(texto("SELECT Sufijo FROM Ordenantes"), QStringLiteral("000"));
    // The payer is stored, with 000 in place of the suffix, but counts as an error and not as
    // imported. An unknown office, in a test below, is a mere warning and does count as imported.
    EXPECT_EQ(e.sink.contadores.lngOrdenanteError, 1);
    EXPECT_EQ(e.sink.contadores.lngOrdenanteImp, 0);
}

// A payer already stored keeps the suffix of its contract when the file's is blank or refused; a
// valid one replaces it. The incidence line names the suffix kept.
struct CasoSufijoGuardado
{
    const char* nombre;
    const char* enFichero;
    const char* despues;
    const char* linea; // "" none
};

class SufijoGuardado : public Importacion, public ::testing::WithParamInterface<CasoSufijoGuardado>
{
};

TEST_P(SufijoGuardado, AStoredPayerKeepsItsSuffixUnlessTheFileGivesOne)
{
    const CasoSufijoGuardado& c = GetParam();
    // The payer is already in the table with the suffix 007, under the key that the file built
    // below uses, so the import finds it instead of creating it.
    entorno.db().execute("INSERT INTO Ordenantes (IdOrdenante, TipoPersona, Nombre, Plaza, Localidad, Importada, Sufijo) "
                         "VALUES ('12345678Z', 'N', 'EMPRESA', 'CALLE', 'MADRID', 1, '007')");
    FicheroEnvio f;
    f.sufijo = QString::fromLatin1(c.enFichero);
    f.ordenante().remesa().orden().pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(texto("SELECT Sufijo FROM Ordenantes"), QString::fromLatin1(c.despues));
    const QString primera = lineasIncidencia(e.sink.incidencias).first();
    // An empty string starts with the null character, so this tells the cases that expect a line
    // from the one that does not. In that one the first line is the batch notice, which must not
    // mention the suffix.
    if (*c.linea)
        EXPECT_EQ(primera, QString::fromUtf8(c.linea));
    else
        EXPECT_FALSE(primera.contains(QStringLiteral("Sufijo"))) << primera.toStdString();
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 1);
}

// A blank suffix and 1.5 are both refused, and the stored 007 stays. 005 is valid and replaces it
// without a line. A payer not yet stored has nothing to keep, and gets 000 instead.
INSTANTIATE_TEST_SUITE_P(
    Importacion, SufijoGuardado,
    ::testing::Values(CasoSufijoGuardado{"Blank", "   ", "007",
                                         "Error en el ordenante nº 1 -  El Sufijo del Ordenante debe ser un numero entre 000 y 999 - se mantiene '007'"},
                      CasoSufijoGuardado{"Refused", "1.5", "007",
                                         "Error en el ordenante nº 1 -  El Sufijo del Ordenante debe ser un numero entre 000 y 999 - se mantiene '007'"},
                      CasoSufijoGuardado{"Valid", "005", "005", ""}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Importacion, AnUnknownOfficeOfTheBankIsAWarningOnly)
{
    FicheroEnvio f;
    f.ordenante(cuentaEspanola(QStringLiteral("99120002"), QStringLiteral("1000000001"))).remesa().orden().pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    const QString linea = lineasIncidencia(e.sink.incidencias).first();
    // The start and the end of the line are checked apart, which leaves the payer's number between
    // them out of the test.
    EXPECT_TRUE(linea.startsWith(QStringLiteral("Aviso en el ordenante nº "))) << linea.toStdString();
    EXPECT_TRUE(linea.endsWith(QStringLiteral(" -  La oficina 0002 de la cuenta de ordenante no se encuentra disponible en el "
                                              "listado por defecto de Oficinas Halvern.")))
        << linea.toStdString();
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenantes"), 1);
    EXPECT_EQ(e.sink.contadores.lngOrdenanteImp, 1);
}

// The account number starts with 2 here and with 1 in the test of the unknown office, which passes
// this check. The payer and its account are both left out, but the order of the file is still
// stored.
TEST_F(Importacion, AnAccountTypeOutsideTheListRefusesThePayer)
{
    FicheroEnvio f;
    f.ordenante(cuentaEspanola(QStringLiteral("99120001"), QStringLiteral("2000000001"))).remesa().orden().pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(lineasIncidencia(e.sink.incidencias).first(),
              QStringLiteral("Aviso en el ordenante nº 1 -  El Tipo de cuenta no es un tipo válido."));
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenantes"), 0);
    EXPECT_EQ(contar("SELECT count(*) FROM Cuentas_Ordenantes"), 0);
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes"), 1);
}

struct CasoSufijo
{
    const char* texto;
    bool valido;
};

class Sufijo : public ::testing::TestWithParam<CasoSufijo>
{
};

TEST_P(Sufijo, OnlyDigitsPass)
{
    EXPECT_EQ(CImportacionBanco::bComprobarSufijo(QString::fromUtf8(GetParam().texto)), GetParam().valido) << GetParam().texto;
}

// Blanks around the digits are allowed, as in " 12 ", but not between them. An empty suffix fails
// too, and so does a decimal point, although 1.5 is a number.
INSTANTIATE_TEST_SUITE_P(Importacion, Sufijo,
                         ::testing::Values(CasoSufijo{"007", true}, CasoSufijo{" 12 ", true}, CasoSufijo{"", false},
                                           CasoSufijo{"1.5", false}, CasoSufijo{"12a", false}, CasoSufijo{"1 2", false}));

// --- Orders ----------------------------------------------------------------------------------------

TEST_F(Importacion, AZeroAmountIsWrittenErroneousAndCountedTwice)
{
    OrdenFichero o;
    o.importe = QStringLiteral("000000000000");
    FicheroEnvio f;
    f.ordenante().remesa().orden(o).pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    EXPECT_TRUE(lineasIncidencia(e.sink.incidencias)
                    .contains(QStringLiteral("Error en el documento nº 1 - El importe debe ser numerico y distinto de 0 ")));
    // State 3 marks a stored order with errors; a correct one has state 1. The order counts among
    // the imported because it was written, and also among the erroneous.
    EXPECT_EQ(contar("SELECT Estado FROM Ordenes"), 3);
    EXPECT_EQ(e.sink.contadores.lngOrdenesImp, 1);
    EXPECT_EQ(e.sink.contadores.lngOrdenesErroneas, 1);
    // The log line points to the order itself, unlike the lines about the file or the batch, which
    // leave IdOrden empty.
    EXPECT_EQ(contar("SELECT count(*) FROM LogImportaciones WHERE IdOrden = (SELECT IdOrden FROM Ordenes)"), 1);
}

TEST_F(Importacion, EurosAreRefusedAndStoredWithoutCurrency)
{
    OrdenFichero o;
    o.divisa = QStringLiteral("001");
    FicheroEnvio f;
    f.ordenante().remesa().orden(o).pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    EXPECT_TRUE(lineasIncidencia(e.sink.incidencias).contains(QStringLiteral("Error en el documento nº 1 - La divisa de pago no puede ser Euro.")));
    // The refused currency is left as NULL and not stored as 001, while the rest of the order is
    // kept with the state for errors.
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes WHERE IdDivisa IS NULL AND Estado = 3"), 1);
}

struct CasoIndicador
{
    const char* nombre;
    const char* minimo;
    const char* concepto;
    const char* codigo;
    const char* lineaEsperada;  // "" when the order is correct
};

class DatosIndicador : public Importacion, public ::testing::WithParamInterface<CasoIndicador>
{
};

TEST_P(DatosIndicador, AreRequiredFromTheMinimumOn)
{
    const CasoIndicador& caso = GetParam();
    // The minimum is a global that the import reads, so it has to be set before the run starts.
    gstrValorMinimoIndicador = QString::fromUtf8(caso.minimo);
    OrdenFichero o;
    o.importe = QStringLiteral("000000020000");  // 200.00 at 0.5: countervalue 100
    o.concepto = QString::fromUtf8(caso.concepto);
    o.codigo = QString::fromUtf8(caso.codigo);
    FicheroEnvio f;
    f.ordenante().remesa().orden(o).pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    QStringList esperadas{QStringLiteral("Se ha creado la remesa ABC")};
    if (*caso.lineaEsperada)
        esperadas.append(QString::fromUtf8(caso.lineaEsperada));
    EXPECT_EQ(lineasIncidencia(e.sink.incidencias), esperadas);
    EXPECT_EQ(contar("SELECT Estado FROM Ordenes"), *caso.lineaEsperada ? 3 : 1);
}

// The countervalue is 100. A minimum of 100 already asks for the data, so the missing concept is
// an error; with 100.01 the same order is correct, because 100 falls short of it. The other two
// cases have a concept and differ in the code, where a point at the end is not accepted.
INSTANTIATE_TEST_SUITE_P(
    Importacion, DatosIndicador,
    ::testing::Values(
        CasoIndicador{"igual_al_minimo", "100", "", "123456", "Error en el documento nº 1 - Falta especificar el concepto de Pago Exterior."},
        CasoIndicador{"bajo_el_minimo", "100.01", "", "123456", ""},
        CasoIndicador{"codigo_con_punto", "100", "PAGO", "12345.", "Error en el documento nº 1 - El Código Estadístico no es correcto."},
        CasoIndicador{"codigo_correcto", "100", "PAGO", "123456", ""}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Calls the check directly on an order filled in by hand. With a minimum of 0 the data are
// required for an amount of 10. Points between the six digits are accepted, and a point after the
// last is not.
TEST_F(Importacion, AStatisticalCodeMayCarryPointsBetweenItsDigits)
{
    gstrValorMinimoIndicador = QStringLiteral("0");
    FakeSinkBanco sink;
    CImportacionBanco motor(sink);
    motor.tOrden.Importe = 10;
    motor.tOrden.IdDivisa = QStringLiteral("840");
    motor.tOrden.Gastos = QStringLiteral("1");
    motor.tOrden.ConceptoPagoExterior = QStringLiteral("PAGO");
    motor.tOrden.PaisMercancia = QStringLiteral("US");
    motor.tOrden.IndicadorEstado = QStringLiteral("02");
    motor.tOrden.CodigoEstadistico = QStringLiteral("1.2.3.4.5.6");
    motor.tOrden.Estado = 1;
    EXPECT_TRUE(motor.ComprobarTypeOrdenes());
    EXPECT_EQ(motor.mstrErrores, QString());
    EXPECT_EQ(motor.tOrden.Estado, 1);
    motor.tOrden.CodigoEstadistico = QStringLiteral("12345.");
    motor.ComprobarTypeOrdenes();
    // Each error is added to mstrErrores with a "~" in front, so the text starts with the
    // separator even when there is one error.
    EXPECT_EQ(motor.mstrErrores, QStringLiteral("~Error en el documento nº 1 - El Código Estadístico no es correcto."));
    // The check itself marks a wrong order with 0 in memory. The 3 that other tests find in the
    // table is the state stored for such an order by a whole import.
    EXPECT_EQ(motor.tOrden.Estado, 0);
}

TEST_F(Importacion, LinesNumberTheDocumentAfterTheOrdersWritten)
{
    FicheroEnvio f;
    f.ordenante().remesa();
    for (int i = 1; i <= 3; ++i)
        f.orden(orden(QStringLiteral("B%1").arg(i)));
    f.pie().remesa(QStringLiteral("OTRA")).orden(orden(QStringLiteral("B4"))).pie();
    OrdenFichero quinto = orden(QStringLiteral("B5"));
    quinto.importe = QStringLiteral("000000000000");
    f.remesa().orden(quinto).pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    // B5 is the fifth order of the file but is named as number 4. Three orders were written before
    // it, and B4 belongs to a batch of another type that is not saved, so it does not move the
    // number on.
    EXPECT_TRUE(lineasIncidencia(e.sink.incidencias)
                    .contains(QStringLiteral("Error en el documento nº 4 - El importe debe ser numerico y distinto de 0 ")));
}

// --- Beneficiaries and accounts ---------------------------------------------------------------

struct CasoCuenta
{
    const char* nombre;
    // Receives a correct order and spoils or changes just what the case is about, so the other
    // fields cannot be the cause of the line expected.
    std::function<void(OrdenFichero&)> preparar;
    const char* linea;      // the incidence line expected after the batch notice; "" for none
    int cuentas;            // accounts written
    int estado;             // state stored for the order
    const char* swift;      // stored SWIFT ("" blank or none)
};

class Cuentas : public Importacion, public ::testing::WithParamInterface<CasoCuenta>
{
};

TEST_P(Cuentas, AreCheckedByTheirKind)
{
    const CasoCuenta& caso = GetParam();
    OrdenFichero o;
    caso.preparar(o);
    FicheroEnvio f;
    f.ordenante().remesa().orden(o).pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    QStringList esperadas{QStringLiteral("Se ha creado la remesa ABC")};
    if (*caso.linea)
        esperadas.append(QString::fromUtf8(caso.linea));
    EXPECT_EQ(lineasIncidencia(e.sink.incidencias), esperadas);
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios"), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM Cuentas_Beneficiario"), caso.cuentas);
    EXPECT_EQ(contar("SELECT Estado FROM Ordenes"), caso.estado);
    // With an account stored, its SWIFT is compared, and NULL counts as blank. Without one, the
    // order must have no account either, and so must not point to a row that was refused.
    if (caso.cuentas == 1)
        EXPECT_EQ(texto("SELECT trim(ifnull(Swift, '')) FROM Cuentas_Beneficiario"), QString::fromUtf8(caso.swift));
    else
        EXPECT_EQ(contar("SELECT count(*) FROM Ordenes WHERE IdCuenta IS NULL"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Importacion, Cuentas,
    ::testing::Values(
        CasoCuenta{"espanola_dc_erroneo",
                   [](OrdenFichero& o) {
                       // Dropping the four characters of country and IBAN check leaves the 20
                       // digits of the Spanish account. Indexes 8 and 9 are its control digits,
                       // after the bank and the office, so this changes the second one, with 9
                       // going round to 0.
                       QString bban = o.cuenta.mid(4);
                       bban[9] = bban[9] == QLatin1Char('9') ? QLatin1Char('0') : QChar(bban[9].unicode() + 1);
                       // The IBAN check is worked out again for the changed digits. The IBAN is
                       // then correct by itself, and the national control digit is the one thing
                       // wrong.
                       o.cuenta = strCalculaIBAN(bban, true) + bban;
                   },
                   "Error en el documento nº 1 - La Cuenta del Beneficiario no es válida.", 0, 3, ""},
        CasoCuenta{"espanola_swift_corto", [](OrdenFichero& o) { o.swift = QStringLiteral("ABCDES"); },
                   "Error en el documento nº 1 - La Dirección Swift de la cuenta del Beneficiario deben tener una longitud de 8 caracteres.",
                   1, 3, ""},
        CasoCuenta{"swift_inactivo", [](OrdenFichero& o) { o.swift = QStringLiteral("ABCDES21"); },
                   "Error en el documento nº 1 - La Direccion swift de la cuenta del Beneficiario está inactiva por tener un 1 en la posición 8.",
                   1, 1, "ABCDES21"},
        CasoCuenta{"ue_swift_corto",
                   [](OrdenFichero& o) {
                       // For an account of another country of the Union, a short SWIFT keeps the
                       // account from being stored. The Spanish case with the same fault stores
                       // the account and leaves its SWIFT blank. Both mark the order with state 3.
                       o.cuenta = QStringLiteral("FR1420041010050500013M02606");
                       o.pais = QStringLiteral("FR");
                       o.swift = QStringLiteral("ABCDFR");
                   },
                   "Error en el documento nº 1 - La Dirección Swift de la cuenta del Beneficiario deben tener una longitud de 8 caracteres.",
                   0, 3, ""},
        CasoCuenta{"ue_correcta",
                   [](OrdenFichero& o) {
                       o.cuenta = QStringLiteral("FR1420041010050500013M02606");
                       o.pais = QStringLiteral("FR");
                       o.swift = QStringLiteral("ABCDFRPP");
                   },
                   "", 1, 1, "ABCDFRPP"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A cheque is sent to an address, so the street is required. The beneficiary is still stored, and
// the order too, with state 3 and product type 2. No account is written for a cheque.
TEST_F(Importacion, AChequeNeedsTheBeneficiarysStreet)
{
    OrdenFichero o;
    o.producto = QStringLiteral("CHEQUE");
    o.calle.clear();
    FicheroEnvio f;
    f.ordenante().remesa().orden(o).pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(lineasIncidencia(e.sink.incidencias),
              (QStringList{QStringLiteral("Se ha creado la remesa ABC"),
                           QStringLiteral("Error en el documento nº 1 - El campo Domicilio del Beneficiario no puede estar en blanco "
                                          "porque el Pago es del tipo Cheque.")}));
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios WHERE Pais = 'ES'"), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM Cuentas_Beneficiario"), 0);
    EXPECT_EQ(contar("SELECT count(*) FROM Ordenes WHERE Estado = 3 AND IdTipoProducto = '2'"), 1);
}

TEST_F(Importacion, AnEmailWithoutAtSignIsLeftOut)
{
    OrdenFichero o;
    o.email = QStringLiteral("proveedor.ejemplo.com");
    FicheroEnvio f;
    f.ordenante().remesa().orden(o).pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    EXPECT_TRUE(lineasIncidencia(e.sink.incidencias)
                    .contains(QStringLiteral("Error en el documento nº 1 - Email del Beneficiario incorrecto, no se actualizará este campo ")));
    EXPECT_EQ(texto("SELECT ifnull(Email, '') FROM Beneficiarios"), QString());
    // The order keeps state 1: a wrong email costs just that field, although its line begins with
    // "Error en el documento" as the serious ones do.
    EXPECT_EQ(contar("SELECT Estado FROM Ordenes"), 1);
}

TEST_F(Importacion, WindowsCharactersReachTheDatabase)
{
    OrdenFichero o;
    // Ñ and Í are single bytes above the ASCII range in Windows-1252. They come out right only if
    // the import decodes the file with that code page and the database keeps the characters.
    o.nombre = QStringLiteral("PEÑA Y CÍA");
    FicheroEnvio f;
    f.ordenante().remesa().orden(o).pie().pieGlobal();
    Ejecucion e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(texto("SELECT Nombre FROM Beneficiarios"), QStringLiteral("PEÑA Y CÍA"));
}

// --- The import log ---------------------------------------------------------------------------------

TEST_F(Importacion, RunsOfOneDayTakeTheNextNumber)
{
    Ejecucion primera;
    primera.importar(entorno, ficheroRegular().bytes(), QStringLiteral("UNO"));
    Ejecucion segunda;
    // The second run has another name, so its batch does not exist yet and no question is asked.
    // Its number goes on from the first run's, while its positions start again at 0.
    segunda.importar(entorno, ficheroRegular().bytes(), QStringLiteral("DOS"));
    EXPECT_EQ(primera.sink.ordenLog, 1);
    EXPECT_EQ(segunda.sink.ordenLog, 2);
    EXPECT_EQ(contar("SELECT Posicion FROM LogImportaciones WHERE Orden = 2"), 0);
}

TEST_F(Importacion, ARunPastMidnightKeepsItsDay)
{
    FicheroEnvio f;
    f.ordenante().remesa().orden(orden(QStringLiteral("B1")));  // no trailers: a second line at the end
    Clock::set(QDateTime(QDate(2024, 3, 20), QTime(23, 59, 59)));
    Ejecucion e;
    // The batch notice is logged at the first order; midnight passes while the order is read.
    e.sink.alRefrescar = [](int linea) {
        if (linea == 7)
            Clock::set(QDateTime(QDate(2024, 3, 21), QTime(0, 0, 1)));
    };
    e.importar(entorno, f.bytes());
    EXPECT_EQ(contar("SELECT count(*) FROM LogImportaciones"), 2);
    // Both lines carry the 20th: the batch notice, and the one about the missing trailer, which is
    // written at the end of the file, when the clock already says the 21st.
    EXPECT_EQ(contar("SELECT count(*) FROM LogImportaciones WHERE FechaImportacion = '2024-03-20'"), 2);
}

// --- Files -----------------------------------------------------------------------------------------

TEST_F(Importacion, AFileNamedErrGetsAnIncidenceFileOfItsOwn)
{
    Ejecucion e;
    const QByteArray bytes = ficheroRegular().bytes();
    // The incidence file's name usually comes from replacing the extension with .err. For x.err
    // that would be the imported file itself, so .err is added instead, and the bytes of the
    // imported file must be as they were.
    e.importar(entorno, bytes, QStringLiteral("ABC"), QStringLiteral("x.err"));
    EXPECT_EQ(TempFolder::read(entorno.ruta(QStringLiteral("x.err"))), bytes);
    EXPECT_TRUE(QFileInfo::exists(entorno.ruta(QStringLiteral("x.err.err"))));
}

TEST_F(Importacion, AMissingFileIsReportedAndCountsStayAtZero)
{
    Ejecucion e;
    // The engine is called directly because e.importar would first write the file. A missing file
    // is told with a notice and not with an error raised to the caller, the counters are still
    // shown, and no incidence file is made.
    e.motor.Importacion_global(entorno.ruta(QStringLiteral("no_existe.txt")), QStringLiteral("ABC"));
    EXPECT_EQ(e.sink.avisos, QStringList{QStringLiteral("Error: Error al abrir los ficheros")});
    EXPECT_TRUE(e.sink.contadoresMostrados);
    EXPECT_EQ(e.sink.contadores.lngOrdenesImp, 0);
    EXPECT_FALSE(QFileInfo::exists(entorno.ruta(QStringLiteral("no_existe.err"))));
}

} // namespace
