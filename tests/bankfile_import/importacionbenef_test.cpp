// The beneficiaries-only import of a send file: what it saves, what it counts, the lines it shows
// and how a run ends.

#include "ImportacionBancoSupport.h"

#include "platform/AppError.h"

#include <QFileInfo>

namespace {

// The frame around the incidence text of a run. A run with nothing to report shows exactly kInicio
// + kFin, and several tests compare the whole text, so the line breaks count as much as the words.
const QString kInicio = QStringLiteral("** COMENZANDO LA IMPORTACIÓN **\r\n\r\n");
const QString kFin = QStringLiteral("\r\n\r\n** IMPORTACIÓN FINALIZADA **\r\n");

// Sets just the key and the name; the other fields keep the defaults of OrdenFichero. A test that
// needs a bad field changes it on the returned copy, as the one with the wrong account does.
OrdenFichero benef(const QString& cif, const QString& nombre = QStringLiteral("PROVEEDOR UNO SL"))
{
    OrdenFichero o;
    o.cif = cif;
    o.nombre = nombre;
    return o;
}

// One run of the import with its own sink. The order of the members matters: motor is built from
// sink and members are initialised in declaration order, so sink has to come first.
struct EjecucionBenef
{
    FakeSinkBanco sink;
    CImportacionBanco motor{sink};

    // With no interval between refreshes, the cancel test can wait for the callback of one exact
    // line number.
    EjecucionBenef() { motor.setIntervaloRefresco(0); }

    void importar(const EntornoImportacion& entorno, const QByteArray& bytes)
    {
        // The import returns false even when every beneficiary was saved, so the result says
        // nothing about success and the tests look at the sink and the tables instead. An AppError
        // thrown by the run passes through this expectation, which is how errorOf gets it.
        EXPECT_FALSE(motor.Importacion_Benef(entorno.fichero(QStringLiteral("benef.txt"), bytes)));
    }
};

class ImportacionBenef : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts with its own
    // environment and can count rows from zero.
    EntornoImportacion entorno;

    qlonglong contar(const char* sql, const QVariantList& params = {}) const { return entorno.contar(sql, params); }
    QString texto(const char* sql, const QVariantList& params = {}) const { return entorno.texto(sql, params); }
};

// The parameter is the line ending that the send file is written with.
class FinesDeLinea : public ImportacionBenef, public ::testing::WithParamInterface<const char*>
{
};

} // namespace

TEST_P(FinesDeLinea, SavesTheBeneficiariesAndTheirAccountsOnly)
{
    FicheroEnvio f;
    f.ordenante().remesa().orden(benef(QStringLiteral("B1"))).orden(benef(QStringLiteral("B2"))).pie().pieGlobal();
    EjecucionBenef e;
    e.importar(entorno, f.bytes(GetParam()));

    // Exact equality, so a single incidence line between the two frames would fail the test.
    EXPECT_EQ(e.sink.incidencias, kInicio + kFin);
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario IN ('B1', 'B2')"), 2);
    EXPECT_EQ(contar("SELECT count(*) FROM Cuentas_Beneficiario"), 2);
    // The file does carry an orderer, a batch and two orders, yet this import leaves no row for
    // them, nor an entry in the import log.
    for (const char* tabla : {"SELECT count(*) FROM Ordenes", "SELECT count(*) FROM Remesas",
                              "SELECT count(*) FROM Ordenantes", "SELECT count(*) FROM LogImportaciones"})
        EXPECT_EQ(contar(tabla), 0) << tabla;
    EXPECT_TRUE(e.sink.contadoresMostrados);
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosImp, 2);
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosRepetidos, 0);
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosErroneos, 0);
    EXPECT_EQ(e.sink.progreso, 1000);
    // The .err file holds the text shown plus one more line break, encoded as Windows-1252, where
    // each accented letter takes a single byte. The comparison is therefore made on bytes.
    EXPECT_EQ(TempFolder::read(entorno.ruta(QStringLiteral("benef.err"))),
              CodePage::toWindows1252(kInicio + kFin + QStringLiteral("\r\n")));
}

// A lone carriage return must also end a line, so a reader that splits on the line feed alone
// would fail the third case.
INSTANTIATE_TEST_SUITE_P(Todos, FinesDeLinea, ::testing::Values("\r\n", "\n", "\r"));

TEST_F(ImportacionBenef, DetailsBeforeTheFirstBatchHeaderAreImported)
{
    FicheroEnvio f;
    // B0 comes before any batch header, when no batch type has been read yet; the import accepts
    // it as it does B1.
    f.orden(benef(QStringLiteral("B0"))).remesa().orden(benef(QStringLiteral("B1"))).pie();
    EjecucionBenef e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario IN ('B0', 'B1')"), 2);
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosImp, 2);
}

TEST_F(ImportacionBenef, AKeyInTwoOrdersCountsOnceAsRepeatedAndTheSecondSaveUpdates)
{
    FicheroEnvio f;
    f.remesa().orden(benef(QStringLiteral("B1"), QStringLiteral("PRIMERO"))).orden(benef(QStringLiteral("B1"), QStringLiteral("SEGUNDO"))).pie();
    EjecucionBenef e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios"), 1);
    EXPECT_EQ(texto("SELECT Nombre FROM Beneficiarios WHERE CifBeneficiario = 'B1'"), QStringLiteral("SEGUNDO"));
    // Two orders with key B1 give one row, one repeated and two imported: the imported counter
    // counts saves, not distinct beneficiaries, so it can exceed the rows in the table.
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosRepetidos, 1);
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosImp, 2);
}

TEST_F(ImportacionBenef, ABatchOfAnotherTypeIsSkippedYetItsOrdersCountForItsTrailer)
{
    FicheroEnvio f;
    // B5 is well formed; the type of its batch is the sole reason for leaving it out.
    f.remesa(QStringLiteral("CHEQUES")).orden(benef(QStringLiteral("B5"))).pie();
    f.remesa().orden(benef(QStringLiteral("B6"))).pie();
    EjecucionBenef e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario = 'B5'"), 0);
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario = 'B6'"), 1);
    // Without a totals line here, the skipped order was still counted: had B5 been left out of the
    // sum, the trailer of the first batch would not have matched.
    EXPECT_EQ(e.sink.incidencias, kInicio + kFin);
}

TEST_F(ImportacionBenef, AWrongTrailerGivesTheTotalsLineAndKeepsTheBeneficiaries)
{
    FicheroEnvio f;
    // The argument makes the totals of the trailer disagree with the orders before it.
    f.remesa().orden(benef(QStringLiteral("B1"))).pie(1);
    EjecucionBenef e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(lineasIncidencia(e.sink.incidencias), QStringList{QStringLiteral("Los datos validación de totales son incorrectos")});
    // The beneficiary was saved before the trailer was read, and the mismatch does not undo it.
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios"), 1);
}

TEST_F(ImportacionBenef, LinesNameTheBeneficiaryByItsNumberInTheRun)
{
    OrdenFichero sinNombre = benef(QStringLiteral("B3"), QString());
    OrdenFichero malaCuenta = benef(QStringLiteral("B4"));
    // An account that the import rejects, on an order that is otherwise like the good ones.
    malaCuenta.cuenta = QStringLiteral("ES00") + QStringLiteral("2100041802");
    FicheroEnvio f;
    f.remesa().orden(benef(QStringLiteral("B1"))).orden(benef(QStringLiteral("B2"))).orden(sinNombre).orden(malaCuenta).pie();
    EjecucionBenef e;
    e.importar(entorno, f.bytes());

    const QStringList lineas = lineasIncidencia(e.sink.incidencias);
    // Stops the test here on an empty list, because calling first() on one is undefined.
    ASSERT_FALSE(lineas.isEmpty());
    EXPECT_TRUE(lineas.first().startsWith(QStringLiteral("Error en el Beneficiario nº 3 - "))) << lineas.first().toStdString();
    // The number is the position among all the beneficiaries read, rejected ones included. B1 and
    // B2 are 1 and 2, the nameless one is 3 and the bad account is 4, although only two were
    // saved.
    EXPECT_TRUE(lineas.contains(QStringLiteral("Error en el Beneficiario nº 4 - La Cuenta del Beneficiario no es válida.")));
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosImp, 2);
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosErroneos, 2);
    EXPECT_EQ(contar("SELECT count(*) FROM LogImportaciones"), 0);
}

struct CasoEmail
{
    const char* nombre;
    const char* tipo;  // positions 1-4 of the e-mail line
    const char* email; // what the beneficiary keeps
};

class EmailBenef : public ImportacionBenef, public ::testing::WithParamInterface<CasoEmail>
{
};

// Each case writes two e-mail lines for B1. With 0661 the first is read and the second ends the
// beneficiary, so the first address stays. With 0662 the first is passed over and the second,
// always 0661, supplies the address.
TEST_P(EmailBenef, AnEmailLineCountsOnlyInTheBanksRecordKind)
{
    const CasoEmail caso = GetParam();
    FicheroEnvio f;
    f.remesa().orden(benef(QStringLiteral("B1")));
    f.linea(registro({{1, QString::fromLatin1(caso.tipo)}, {5, f.nif}, {14, f.sufijo}, {17, QStringLiteral("B1")},
                      {29, QStringLiteral("020")}, {32, QStringLiteral("pagos@proveedor.es")}}));
    // A second e-mail line ends the beneficiary only when the first one was read.
    f.linea(registro({{1, QStringLiteral("0661")}, {5, f.nif}, {14, f.sufijo}, {17, QStringLiteral("B1")},
                      {29, QStringLiteral("020")}, {32, QStringLiteral("otro@proveedor.es")}}));
    f.pie();
    EjecucionBenef e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(texto("SELECT coalesce(Email, '') FROM Beneficiarios WHERE CifBeneficiario = 'B1'"),
              QString::fromUtf8(caso.email));
}

// The generator names each case after its nombre, which must be unique and made of letters, digits
// or underscores for GoogleTest to accept it.
INSTANTIATE_TEST_SUITE_P(Todos, EmailBenef,
                         ::testing::Values(CasoEmail{"delBanco", "0661", "pagos@proveedor.es"},
                                           CasoEmail{"otroRegistro", "0662", "otro@proveedor.es"}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(ImportacionBenef, CancelKeepsTheSavedBeneficiariesAndEndsTheRun)
{
    FicheroEnvio f;
    f.remesa();
    for (int i = 1; i <= 4; ++i)
        f.orden(benef(QStringLiteral("B%1").arg(i)));
    f.pie();
    EjecucionBenef e;
    // The header is line 1 and every order takes 9 lines: line 20 is the 043 of the third.
    e.sink.alRefrescar = [](int linea) {
        if (linea == 20)
            gblnContinuarProceso = false;
    };
    e.importar(entorno, f.bytes());

    EXPECT_EQ(lineasIncidencia(e.sink.incidencias).last(), QStringLiteral("Importación interrumpida por el usuario"));
    // A cancelled run still closes its text with the usual ending, after the interruption line.
    EXPECT_TRUE(e.sink.incidencias.endsWith(kFin));
    EXPECT_TRUE(QFileInfo::exists(entorno.ruta(QStringLiteral("benef.err"))));
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios"), 2);
    EXPECT_EQ(contar("SELECT count(*) FROM LogImportaciones"), 0);
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosImp, 2);
}

TEST_F(ImportacionBenef, AFailedWriteLosesThatBeneficiaryOnlyEndsTheRunAndIsRaised)
{
    // The trigger makes SQLite refuse the insert of B2 alone, with a text the test can look for.
    // B3 would be accepted, so its absence shows that the run ended at the failure.
    entorno.db().execute("CREATE TRIGGER fallo BEFORE INSERT ON Beneficiarios WHEN NEW.CifBeneficiario = 'B2' "
                         "BEGIN SELECT RAISE(ABORT, 'disco averiado'); END");
    FicheroEnvio f;
    f.remesa().orden(benef(QStringLiteral("B1"))).orden(benef(QStringLiteral("B2"))).orden(benef(QStringLiteral("B3"))).pie();
    EjecucionBenef e;
    const AppError error = errorOf([&] { e.importar(entorno, f.bytes()); });
    EXPECT_TRUE(error.description().contains(QStringLiteral("disco averiado")));

    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario = 'B1'"), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario IN ('B2', 'B3')"), 0);
    // The one account is that of B1: the failed save of B2 leaves no account behind without its
    // beneficiary.
    EXPECT_EQ(contar("SELECT count(*) FROM Cuentas_Beneficiario"), 1);
    EXPECT_TRUE(e.sink.incidencias.contains(error.description() + QStringLiteral("\r\n")));
    // Then that the run stopped, with the beneficiaries it stored.
    EXPECT_TRUE(e.sink.incidencias.endsWith(QStringLiteral("La importación se ha detenido tras guardar 1 beneficiario: no se ha "
                                                           "guardado ningún beneficiario más.\r\n")
                                            + kFin))
        << e.sink.incidencias.toStdString();
    EXPECT_EQ(TempFolder::read(entorno.ruta(QStringLiteral("benef.err"))),
              CodePage::toWindows1252(e.sink.incidencias + QStringLiteral("\r\n")));
    // The counters are shown even though the run ends by throwing.
    EXPECT_TRUE(e.sink.contadoresMostrados);
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosImp, 1);
}

// The file changes as its first block ends and the database file gets a second name at that
// moment: the commit of the stop is refused. The run tells that refusal, with its advice, and why
// it stopped as a line of it, then how many beneficiaries it stored.
TEST_F(ImportacionBenef, AStopWhoseLastCommitIsRefusedTellsTheRefusalAndWhyTheRunStopped)
{
    FicheroEnvio f;
    f.remesa();
    // Enough orders for the file to go well past its first block, so that some beneficiaries are
    // already stored when the change is noticed.
    for (int i = 1; i <= 600; ++i)
        f.orden(benef(QStringLiteral("B%1").arg(i)));
    f.pie();
    const QByteArray bytes = f.bytes();
    const QString ruta = entorno.fichero(QStringLiteral("benef.txt"), bytes);
    CambioConSegundoNombre cambio(entorno, ruta, bytes, "B599");
    EjecucionBenef e;
    cambio.vigilar(e.sink);
    // Called directly instead of through importar, which would write the file again; cambio
    // already works on this path.
    const AppError error = errorOf([&] { e.motor.Importacion_Benef(ruta); });
    // Without the second name the commit would not be refused, and the checks below would fail for
    // a misleading reason.
    ASSERT_TRUE(cambio.enlazado());

    EXPECT_EQ(error.number(), ErrorNumber::DatabaseHasOtherNames) << error.description().toStdString();
    // How many were stored depends on where the block ends, so the number is taken from the table
    // and then used in the expected message. More than one is required because that message is in
    // the plural.
    const qlonglong guardados = contar("SELECT count(*) FROM Beneficiarios");
    EXPECT_GT(guardados, 1);
    const QString motivo = QStringLiteral("El fichero de datos ") + ruta
                           + QStringLiteral(" ha cambiado mientras se importaba: no se ha guardado nada leído después del cambio.");
    const QString detenida = QStringLiteral("La importación se ha detenido tras guardar %1 beneficiarios: no se ha guardado ningún "
                                            "beneficiario más.")
                                 .arg(guardados);
    const QString fichero = QFileInfo(gstrRutaBBDD).canonicalFilePath();
    // The order is fixed: the refusal, the reason for the stop, the count of stored beneficiaries
    // and then the closing frame.
    EXPECT_TRUE(e.sink.incidencias.endsWith(rechazoPorOtrosNombres(fichero, motivo + QStringLiteral("\r\n") + detenida)
                                            + QStringLiteral("\r\n") + kFin))
        << e.sink.incidencias.toStdString();
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosImp, guardados);
}

// A file that cannot be opened or read is not read: the run stops before anything is stored,
// told with the file's name and the system's reason and that no beneficiary was stored, in the
// incidence file beside it too; the import log is left alone.
TEST_F(ImportacionBenef, AFileThatCannotBeReadStopsTheRunBeforeAnythingIsStored)
{
    FicheroEnvio f;
    f.ordenante().remesa().orden(benef(QStringLiteral("B1"))).pie().pieGlobal();
    const QString legible = entorno.fichero(QStringLiteral("benef.txt"), f.bytes());
    for (const FicheroIlegible& caso : ficherosIlegibles(legible)) {
        SCOPED_TRACE(caso.fichero.toStdString());
        // A new run for each case, so texts and counters start empty; the database is shared by
        // all the cases, which is why the tables are checked inside the loop.
        EjecucionBenef e;
        const AppError error = errorOf([&] {
            // Lives only inside the lambda, so the read failure is over before the test opens the
            // .err file.
            const LecturaQueFalla fallo(caso);
            e.motor.Importacion_Benef(caso.fichero);
        });
        EXPECT_EQ(error.number(), 57);
        EXPECT_EQ(error.description(), caso.texto());
        const QString detenida = QStringLiteral("La importación se ha detenido sin guardar ningún beneficiario.");
        EXPECT_EQ(e.motor.strDetenida(), detenida);
        EXPECT_EQ(e.sink.incidencias, kInicio + caso.texto() + QStringLiteral("\r\n") + detenida + QStringLiteral("\r\n") + kFin);
        // The .err path checked here belongs to benef.txt, so the comparison applies only to the
        // case that uses that file.
        if (caso.fichero == legible) {
            EXPECT_EQ(TempFolder::read(entorno.ruta(QStringLiteral("benef.err"))),
                      CodePage::toWindows1252(e.sink.incidencias + QStringLiteral("\r\n")));
        }
        EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios"), 0);
        EXPECT_EQ(contar("SELECT count(*) FROM LogImportaciones"), 0);
    }
}

TEST_F(ImportacionBenef, AMissingFileIsReportedAndNothingIsWritten)
{
    EjecucionBenef e;
    // Unlike a file that exists but cannot be read, a missing one raises nothing: the run returns
    // false, gives a notice, shows its counters at zero and creates no .err file.
    EXPECT_FALSE(e.motor.Importacion_Benef(entorno.ruta(QStringLiteral("no_existe.txt"))));
    EXPECT_EQ(e.sink.avisos, QStringList{QStringLiteral("Error: Error al abrir los ficheros")});
    EXPECT_TRUE(e.sink.contadoresMostrados);
    EXPECT_EQ(e.sink.contadores.lngBeneficiariosImp, 0);
    EXPECT_FALSE(QFileInfo::exists(entorno.ruta(QStringLiteral("no_existe.err"))));
}

TEST_F(ImportacionBenef, AShortBatchHeaderKeepsThePreviousBatchsDecision)
{
    FicheroEnvio f;
    f.remesa(QStringLiteral("CHEQUES")).orden(benef(QStringLiteral("B5"))).pie();
    // A header cut off after the suffix, so it carries no batch type. The decision to skip taken
    // for CHEQUES stays in force and B6 is left out as well, though under a full header of the
    // default type it would be saved.
    f.linea(QStringLiteral("0461") + f.nif + f.sufijo).orden(benef(QStringLiteral("B6"))).pie();
    EjecucionBenef e;
    e.importar(entorno, f.bytes());
    EXPECT_EQ(contar("SELECT count(*) FROM Beneficiarios"), 0);
}
