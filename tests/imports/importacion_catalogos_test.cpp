// The imports of the offices, countries and currencies files, run without a window.

#include "ImportacionTestSupport.h"

#include "imports/CImportacionOrdenantes.h"
#include "catalogs/COficinasHVDB.h"
#include "catalogs/CPaisesDb.h"
#include "catalogs/cDivisasDB.h"
#include "core/Crc32.h"
#include "platform/AppError.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The catalogue tests share this fixture. A test puts a file in the test installation, runs one of
// the imports of m_importacion on it and then looks at three results: the rows left in the table,
// the exact text gathered in m_sink.incidencias, and the CRC stored in the ini under the name of
// that import. An empty CRC stands for an import that did not finish.
class Importacion : public ImportacionTest
{
protected:
    void SetUp() override
    {
        ImportacionTest::SetUp();
        // With the filter loaded, accented letters reach the tables replaced, so the offices test
        // expects A CORUNA. The test that wants the accents kept has to remove the filter file and
        // replace the filter of the sink.
        cargarFiltro();
    }

};

// Builds one office record without its line end, which the callers add. The texts are decoded from
// UTF-8 before padding, so Ñ counts as one character and the columns stay aligned.
QString oficina(const char* clave, const char* provincia, const char* plaza, const char* domicilio)
{
    // Fixed columns of 4, 11, 27 and 40 characters, 82 in total, in the order key, province, town,
    // address. leftJustified pads but does not cut, so a longer text would push the fields after
    // it out of place.
    return QString::fromUtf8(clave).leftJustified(4) + QString::fromUtf8(provincia).leftJustified(11)
        + QString::fromUtf8(plaza).leftJustified(27) + QString::fromUtf8(domicilio).leftJustified(40);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading

TEST(LeerRegistros, EveryLineEndSeparatesAndALastLineWithoutEndCounts)
{
    TempFolder carpeta;
    struct Caso
    {
        QByteArray bytes;
        QStringList registros;
    };
    // A CR followed by LF is one line end, but LF followed by CR is two: "a\n\rb" gives a, an
    // empty record and b. In the same way "\r\r\n" is a CR and then a CR LF, two empty records. An
    // end closes its record and opens none, so "a\nb\n" has two records and an empty file has
    // none. Empty records in the middle must be kept, since the incidences name records by their
    // line number.
    const QList<Caso> casos = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\r\n", {"", ""}},
        {"", {}},
        {ansi(QStringLiteral("Ñandú\n")), {QStringLiteral("Ñandú")}},
    };
    for (const Caso& caso : casos) {
        // The same file is written again for each case, so what is read back must come from the
        // bytes of the current case.
        const QString ruta = carpeta.write(QStringLiteral("f.ini"), caso.bytes);
        EXPECT_EQ(CImportacionOrdenantes::LeerRegistros(ruta), caso.registros) << caso.bytes.toStdString();
    }
}

TEST_F(Importacion, CrcIsTheFilesCrcInLowerCase)
{
    const QString ruta = m_instalacion->escribir(QStringLiteral("x.ini"), "123456789");
    // cbf43926 is the well-known check value of CRC-32 for the nine digits 123456789, so it pins
    // the polynomial, the start value and the final inversion, besides the lower case.
    EXPECT_EQ(CImportacionOrdenantes::Comprobar_CRC(ruta), QStringLiteral("cbf43926"));
    // A path that does not exist must raise an error instead of returning an empty CRC, and its
    // source must name the method that was called.
    const AppError error = errorOf([&] { CImportacionOrdenantes::Comprobar_CRC(ruta + QStringLiteral(".no")); });
    EXPECT_EQ(error.source(), QStringLiteral("CImportacionOrdenantes.Comprobar_CRC"));
    EXPECT_EQ(error.number(), ErrorNumber::FileNotFound);
}

// ---------------------------------------------------------------------------------------------
// Offices

TEST_F(Importacion, OfficesKeepTheFirstOfAKeyAndReportEachBadKey)
{
    const QString ruta = m_instalacion->fixture(QStringLiteral("oficinas.ini"), QStringLiteral("Oficinas-HV.ini"));
    m_importacion.Importacion_OficinasHV(ruta);

    // Four offices pass. The rejected records do not stop the import, nor do they take the good
    // ones with them.
    EXPECT_EQ(columna("SELECT ClaveOficina FROM OficinasHV ORDER BY ClaveOficina"),
              (QStringList{"0001", "0102", "0215", "0400"}));
    // The first record of key 0102 gives the town. The repeated key is not told to the user: the
    // expected text below has no line about it.
    EXPECT_EQ(columna("SELECT Plaza FROM OficinasHV WHERE ClaveOficina = '0102'"), QStringList{"BARCELONA"});
    // Accented letters pass the filter; "|" is stored as "/", the apostrophe as it is.
    EXPECT_EQ(columna("SELECT Plaza || '#' || Domicilio FROM OficinasHV WHERE ClaveOficina = '0215'"),
              QStringList{"A CORUNA#RUA REAL 5"});
    EXPECT_EQ(columna("SELECT Domicilio FROM OficinasHV WHERE ClaveOficina = '0400'"), QStringList{"CL O'DONNELL/7"});

    const QString noSe = QStringLiteral("  La Oficina HV no se importará.\r\n");
    const QString esperado =
        QStringLiteral("Error en la línea 3 : La clave  de la Oficina debe de ser numérica.\r\n") + noSe
        + QStringLiteral("Error en la línea 4 : Falta la clave de la Oficina.\r\n") + noSe
        + QStringLiteral("Error en la línea 4 : La clave de la Oficina debe ser de 4 dígitos.\r\n") + noSe
        + QStringLiteral("Error en la línea 6 : La clave de la Oficina debe ser de 4 dígitos.\r\n") + noSe
        + QStringLiteral("Error en la línea7 : La Línea es demasiado corta.\r\n  La Oficina HV no se importará. Faltan datos obligatorios.\r\n")
        + QStringLiteral("Error en la línea9 : La Línea es demasiado corta.\r\n  La Oficina HV no se importará. Faltan datos obligatorios.\r\n");
    EXPECT_EQ(m_sink.incidencias, esperado);
    // Rejected records do not hold back the CRC: it is stored once the file has been read to its
    // end.
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC OficinasHV")), strCRC32Fichero(ruta));
}

TEST_F(Importacion, OfficesReplaceTheTableButANoAcceptedRecordLeavesIt)
{
    // This office is in neither file, so its presence afterwards tells whether the import emptied
    // the table.
    COficinasHVDB().blnInsert_OficinasHV({QStringLiteral("9999"), QStringLiteral("VIEJA"), QStringLiteral("X"), QStringLiteral("Y")});

    const QString rechazadas = m_instalacion->fixture(QStringLiteral("oficinas_rechazadas.ini"), QStringLiteral("Oficinas-HV.ini"));
    m_importacion.Importacion_OficinasHV(rechazadas);
    // With no accepted record the old table is left as it was, yet the CRC is stored, because the
    // file was read completely.
    EXPECT_EQ(columna("SELECT ClaveOficina FROM OficinasHV"), QStringList{"9999"});
    EXPECT_FALSE(m_sink.incidencias.isEmpty());
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC OficinasHV")), strCRC32Fichero(rechazadas));

    m_importacion.Importacion_OficinasHV(m_instalacion->fixture(QStringLiteral("oficinas.ini"), QStringLiteral("Oficinas-HV.ini")));
    // One accepted record is enough to replace the old content: 9999 goes and the four offices of
    // the file are what remains.
    EXPECT_EQ(cuenta("SELECT count(*) FROM OficinasHV WHERE ClaveOficina = '9999'"), 0);
    EXPECT_EQ(cuenta("SELECT count(*) FROM OficinasHV"), 4);
}

TEST_F(Importacion, LineEndsDoNotChangeWhatIsImported)
{
    for (const QByteArray& fin : {QByteArray("\r\n"), QByteArray("\r")}) {
        m_sink.incidencias.clear();
        // Needed for the count in the second round: an import that accepted nothing would leave
        // the four rows of the first round, and the check would pass on them.
        COficinasHVDB().blnDelete_All_OficinasHV();
        QByteArray bytes = TempFolder::read(QStringLiteral(QUELMAR_FIXTURES_DIR "/catalogs/oficinas.ini"));
        // The fixture is taken to end its lines with a single LF. One that already had CR LF would
        // become CR CR LF here, which is read as an extra empty record after each line.
        bytes.replace("\n", fin);
        bytes.chop(fin.size()); // the last record without its line end
        const QString ruta = m_instalacion->escribir(QStringLiteral("Oficinas-HV.ini"), bytes);
        m_importacion.Importacion_OficinasHV(ruta);
        EXPECT_EQ(cuenta("SELECT count(*) FROM OficinasHV"), 4) << fin.toHex().toStdString();
        EXPECT_EQ(m_sink.incidencias.count(QStringLiteral("Error en la línea")), 6);
        // The CRC covers the raw bytes, line ends included, so it has to be compared with the file
        // of this round and not with the fixture.
        EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC OficinasHV")), strCRC32Fichero(ruta));
    }
}

TEST_F(Importacion, AMissingFileIsReportedAndStoresNoCrc)
{
    const QString falta = m_instalacion->carpeta().path(QStringLiteral("importacion/no.ini"));
    m_importacion.Importacion_OficinasHV(falta);
    m_importacion.Importacion_Paises(falta);
    m_importacion.Importacion_Divisas(falta);
    const QString noExiste = QStringLiteral("El fichero elegido no existe.");
    const QString noSe = QStringLiteral("No se realizará la importación.");
    // The wording is the same for the three imports, but the currencies import puts two spaces
    // before its second line.
    EXPECT_EQ(m_sink.incidencias, noExiste + kCrLf + noSe + kCrLf + noExiste + kCrLf + noSe + kCrLf + noExiste + kCrLf
                                      + QStringLiteral("  ") + noSe + kCrLf);
    // A key that was not written reads as an empty text, so this shows that a missing file leaves
    // no CRC behind in the three imports.
    for (const char* clave : {"CRC OficinasHV", "CRC Paises", "CRC Divisas"})
        EXPECT_EQ(m_instalacion->crc(QString::fromLatin1(clave)), QString());
}

// ---------------------------------------------------------------------------------------------
// Countries

TEST_F(Importacion, CountriesTakeTheirFlagAndReportMissingFields)
{
    // The countries import does not replace its whole table, so a country stored beforehand is
    // still among the expected rows.
    CPaisesDb().blnInsert_Paises({QStringLiteral("036"), QStringLiteral("SUECIA"), QStringLiteral("SE"), -1});
    const QString ruta = m_instalacion->fixture(QStringLiteral("paises.ini"), QStringLiteral("Paises.ini"));
    m_importacion.Importacion_Paises(ruta);

    // The flag is stored as -1 for yes and 0 for no: ES, FR and SE have -1, CH and US have 0.
    EXPECT_EQ(columna("SELECT PaisSwf || ':' || Descripcion || ':' || PaisDGA || ':' || UE FROM Paises ORDER BY PaisSwf"),
              (QStringList{"CH:SUIZA:039:0", "ES:ESPANA:011:-1", "FR:FRANCIA:001:-1", "SE:SUECIA:036:-1", "US:ESTADOS UNIDOS:400:0"}));
    const QString noSe = QStringLiteral("  El País no se importará.\r\n");
    EXPECT_EQ(m_sink.incidencias,
              QStringLiteral("Error en la línea4 : Falta el código PaisDGA\r\n") + noSe
                  + QStringLiteral("Error en la línea4 : Falta el código PaisSwf.\r\n") + noSe
                  + QStringLiteral("Error en la línea5 : el código de PaisDGA  debe de ser numérico.\r\n") + noSe
                  + QStringLiteral("Error en la línea5 : Falta la descripción del País.\r\n") + noSe
                  + QStringLiteral("Error en la línea6 : La Línea es demasiado corta.\r\n  El País no se importará. Faltan datos obligatorios.\r\n"));
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC Paises")), strCRC32Fichero(ruta));
}

TEST_F(Importacion, ABlankFlagEndsTheCountriesWithATypeMismatch)
{
    const QString ruta = m_instalacion->fixture(QStringLiteral("paises_ue_blanco.ini"), QStringLiteral("Paises.ini"));
    // A blank flag is not treated as a bad field of one record: it raises an error out of the
    // import, and the rest of the file is not read.
    const AppError error = errorOf([&] { m_importacion.Importacion_Paises(ruta); });
    EXPECT_EQ(error.number(), ErrorNumber::TypeMismatch);
    EXPECT_EQ(error.source(), QStringLiteral("CImportacionOrdenantes.Importacion_Paises"));
    // The countries written before the failure stay, as this import has no transaction around the
    // whole file. The missing CRC below is what tells that it did not finish.
    EXPECT_EQ(columna("SELECT PaisSwf FROM Paises ORDER BY PaisSwf"), (QStringList{"DE", "ES"}));
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC Paises")), QString());
}

// ---------------------------------------------------------------------------------------------
// Currencies

TEST_F(Importacion, CurrenciesLeaveOutTheEuroAndReportEveryFailedCheck)
{
    // Not in the file, so it must be gone afterwards. The rate is handed over as text with a
    // decimal comma.
    cDivisasDB().blnInsert_Divisas({QStringLiteral("752"), QStringLiteral("SEK"), QStringLiteral("CORONA SUECA"), QStringLiteral("0,09")});
    const QString ruta = m_instalacion->fixture(QStringLiteral("divisas.ini"), QStringLiteral("Divisas.ini"));
    m_importacion.Importacion_Divisas(ruta);

    // The euro is missing from the rows and from the incidences too: it is passed over in silence.
    // Rates come back as numbers, with a decimal point.
    EXPECT_EQ(columna("SELECT IdDivisa || ':' || Caracteres || ':' || Descripcion || ':' || Cambio FROM Divisas ORDER BY IdDivisa"),
              (QStringList{"826:GBP:LIBRA ESTERLIN:0.8412", "840:USD:DOLAR EEUU:1.09"}));
    const QString noSe = QStringLiteral("   La divisa no se importará. \r\n");
    EXPECT_EQ(m_sink.incidencias,
              QStringLiteral("Error en la línea3 : La Línea es demasiado corta.\r\n   La divisa no se importará.  Faltan datos obligatorios.\r\n")
                  + QStringLiteral("Error en la línea5 : El Cambio de la Divisa debe ser numérico.\r\n") + noSe
                  + QStringLiteral("Error en la línea6 : Falta la Clave de la Divisa.\r\n") + noSe
                  + QStringLiteral("Error en la línea6 : Falta la descripción de la divisa.\r\n") + noSe
                  + QStringLiteral("Error en la línea6 : Falta el Cambio.\r\n") + noSe
                  + QStringLiteral("Error en la línea7 : La Clave de la Divisa debe de ser numérica.\r\n") + noSe);
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC Divisas")), strCRC32Fichero(ruta));
}

TEST_F(Importacion, CurrenciesWithoutAnAcceptedRecordLeaveTheTable)
{
    cDivisasDB().blnInsert_Divisas({QStringLiteral("752"), QStringLiteral("SEK"), QStringLiteral("CORONA SUECA"), QStringLiteral("0,09")});
    const QString ruta = m_instalacion->fixture(QStringLiteral("divisas_sin_validas.ini"), QStringLiteral("Divisas.ini"));
    m_importacion.Importacion_Divisas(ruta);
    // As with the offices, a file without one accepted record leaves the old rows and still stores
    // its CRC.
    EXPECT_EQ(columna("SELECT IdDivisa FROM Divisas"), QStringList{"752"});
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC Divisas")), strCRC32Fichero(ruta));

    // A missing file must not empty the table either.
    m_importacion.Importacion_Divisas(m_instalacion->carpeta().path(QStringLiteral("importacion/falta.ini")));
    EXPECT_EQ(columna("SELECT IdDivisa FROM Divisas"), QStringList{"752"});
}

// A rate the store cannot read is refused by the record check, as any other bad field: the
// table ends with the file's accepted currencies, never with a part of them.
TEST_F(Importacion, ARateTheStoreCannotReadIsAnIncidenceOfItsRecord)
{
    // Builds a currency record of 32 characters and its LF: code 3, letters 3, description 15,
    // rate 11 aligned to the right. "1,5" becomes eight spaces and the three characters.
    auto divisa = [](const char* codigo, const QString& cambio) {
        return QString::fromUtf8(codigo) + QStringLiteral("XXXDESCRIPCION    ") + cambio.rightJustified(11) + u'\n';
    };
    const QString muestra = m_instalacion->escribir(QStringLiteral("Muestra.ini"),
                                                    TempFolder::read(QStringLiteral(QUELMAR_SOURCE_DIR "/dist/importacion/Divisas.ini")));
    // The first rate has a thousands point before its decimal comma, the second a letter between
    // its digits. Both must fail the record check, before the table is touched with them.
    for (const QString& cambio : {QStringLiteral("1.047,30"), QStringLiteral("1D2")}) {
        // Each round starts from a full table, so finding exactly two rows later proves that the
        // old content was replaced as a whole. The assertion on the count stops the test if the
        // sample did not fill it.
        m_importacion.Importacion_Divisas(muestra);
        ASSERT_GT(cuenta("SELECT count(*) FROM Divisas"), 20);
        // Whatever the sample import reported must not mix with the single incidence expected from
        // the small file.
        m_sink.incidencias.clear();
        const QString ruta = m_instalacion->escribir(
            QStringLiteral("Divisas.ini"), ansi(divisa("840", QStringLiteral("1,5")) + divisa("826", cambio) + divisa("392", QStringLiteral("2"))));
        m_importacion.Importacion_Divisas(ruta);
        // The bad record stands between two good ones: 840 before it and 392 after it are both
        // stored, so the refusal of 826 neither stops the file nor undoes what came earlier.
        EXPECT_EQ(columna("SELECT IdDivisa || ':' || Cambio FROM Divisas ORDER BY IdDivisa"), (QStringList{"392:2.0", "840:1.5"}))
            << cambio.toStdString();
        EXPECT_EQ(m_sink.incidencias, QStringLiteral("Error en la línea2 : El Cambio de la Divisa debe ser numérico.\r\n"
                                                     "   La divisa no se importará. \r\n"));
        EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC Divisas")), strCRC32Fichero(ruta));
    }
}

// The two imports that replace a whole table do it in one transaction: a failure in the middle
// of the file keeps every old row and stores no CRC.
TEST_F(Importacion, AFailureInTheMiddleKeepsTheWholeOldTable)
{
    // One import with what its check needs: the sample that fills the table, the method as a
    // pointer to member, the trigger that makes one insert fail, the ini key of its CRC and the
    // query that shows its rows.
    struct Caso
    {
        const char* tabla;
        const char* muestra;
        void (CImportacionOrdenantes::*importar)(const QString&);
        const char* disparador;
        const char* clave;
        const char* filas;
    };
    // Both triggers refuse record 392 of the 400 written below, so 391 good records come before
    // the failure. In SQLite, RAISE(ABORT) undoes the failing statement and leaves the transaction
    // open, so the old rows return only if the import rolls back.
    const Caso casos[] = {
        {"Divisas", "Divisas.ini", &CImportacionOrdenantes::Importacion_Divisas,
         "CREATE TRIGGER falla BEFORE INSERT ON Divisas WHEN NEW.IdDivisa = '392' BEGIN SELECT RAISE(ABORT, 'rechazada'); END",
         "CRC Divisas", "SELECT IdDivisa || Caracteres || Descripcion || Cambio FROM Divisas ORDER BY IdDivisa"},
        {"OficinasHV", "Oficinas-HV.ini", &CImportacionOrdenantes::Importacion_OficinasHV,
         "CREATE TRIGGER falla BEFORE INSERT ON OficinasHV WHEN NEW.ClaveOficina = '0392' BEGIN SELECT RAISE(ABORT, 'rechazada'); END",
         "CRC OficinasHV", "SELECT ClaveOficina || Domicilio || Plaza || Provincia FROM OficinasHV ORDER BY ClaveOficina"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tabla);
        const QString muestra = m_instalacion->escribir(
            QStringLiteral("Muestra.ini"), TempFolder::read(QStringLiteral(QUELMAR_SOURCE_DIR "/dist/importacion/") + QString::fromLatin1(caso.muestra)));
        (m_importacion.*caso.importar)(muestra);
        // The old rows are noted after the sample import and before the trigger exists, which
        // would refuse a 392 of the sample as well.
        const QStringList antes = columna(caso.filas);
        ASSERT_GT(antes.size(), 3);
        gobjConexion->Execute(caso.disparador);
        // Writes the ini anew with a bare section, which drops the CRC stored by the sample
        // import. Without this the empty CRC expected below could not be told from the earlier
        // one.
        m_instalacion->escribir(QStringLiteral("../quelmar.ini"), "[Datos QMR]\r\n");

        QString texto;
        // Keys run from 001 to 400 for currencies and from 0001 to 0400 for offices, padded with
        // zeros to the width each record demands. Comparing with a string_view compares the text
        // of tabla; two plain char pointers would compare addresses.
        for (int i = 1; i <= 400; ++i)
            texto += caso.tabla == std::string_view("Divisas")
                ? QStringLiteral("%1XXXDESCRIPCION    %2\n").arg(i, 3, 10, QLatin1Char('0')).arg(QStringLiteral("1,5"), 11)
                : oficina(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1().constData(), "MADRID", "MADRID", "CL MAYOR") + u'\n';
        const QString ruta = m_instalacion->escribir(QStringLiteral("Nuevo.ini"), ansi(texto));
        const AppError error = errorOf([&] { (m_importacion.*caso.importar)(ruta); });
        EXPECT_TRUE(error.description().contains(QStringLiteral("rechazada")));
        EXPECT_EQ(columna(caso.filas), antes);
        EXPECT_EQ(m_instalacion->crc(QString::fromLatin1(caso.clave)), QString());
        // Both cases name their trigger falla, and SQLite refuses to create a second one of that
        // name.
        gobjConexion->Execute("DROP TRIGGER falla");
    }
}

// ---------------------------------------------------------------------------------------------
// Common behaviour

TEST_F(Importacion, TextsAreStoredUnfilteredWhenTheFilterFileIsGone)
{
    // Deleting the file is not enough, since the sink already holds the loaded table; it gets a
    // new filter whose load must fail.
    QFile::remove(gstrFicheroFiltro);
    m_sink.filtro = FiltroCaracteres(); // the window loads a fresh filter, which finds no file
    EXPECT_FALSE(m_sink.filtro.blnCargarFiltroCaracteres());
    const QString ruta = m_instalacion->escribir(QStringLiteral("Oficinas-HV.ini"),
                                                 ansi(oficina("0215", "A CORUÑA", "A CORUÑA", "RÚA REAL 5") + u'\n'));
    m_importacion.Importacion_OficinasHV(ruta);
    // The Ñ is kept as it came: a missing filter lets the text through unchanged and does not stop
    // the import.
    EXPECT_EQ(columna("SELECT Plaza FROM OficinasHV"), QStringList{QStringLiteral("A CORUÑA")});
}

TEST_F(Importacion, ALongFileLetsTheWindowRepaintNowAndThen)
{
    QByteArray bytes;
    // The keys 1000 to 3999 are distinct and have four digits, so no record is dropped as repeated
    // or rejected and the count must be 3000.
    for (int i = 0; i < 3000; ++i)
        bytes += ansi(oficina(QString::number(1000 + i).toLatin1().constData(), "MADRID", "MADRID", "CL MAYOR") + u'\n');
    const QString ruta = m_instalacion->escribir(QStringLiteral("Oficinas-HV.ini"), bytes);
    QElapsedTimer reloj;
    reloj.start();
    m_importacion.Importacion_OficinasHV(ruta);
    EXPECT_EQ(cuenta("SELECT count(*) FROM OficinasHV"), 3000);
    // Allows one repaint per 50 ms and one more: a run of 200 ms may repaint 5 times, one under 50
    // ms once. The limit follows the measured time, so it does not depend on the speed of the
    // machine.
    EXPECT_LE(m_sink.refrescos, reloj.elapsed() / 50 + 1);
}

TEST_F(Importacion, AFailureInTheDatabaseIsRaisedWithTheImportsSource)
{
    const QString ruta = m_instalacion->fixture(QStringLiteral("oficinas.ini"), QStringLiteral("Oficinas-HV.ini"));
    // Closed after the file is in place, so the failure comes from the database and not from the
    // file. The error must still carry the name of the import as its source.
    m_db->close();
    const AppError error = errorOf([&] { m_importacion.Importacion_OficinasHV(ruta); });
    EXPECT_EQ(error.source(), QStringLiteral("CImportacionOrdenantes.Importacion_OficinasHV"));
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC OficinasHV")), QString());
}
