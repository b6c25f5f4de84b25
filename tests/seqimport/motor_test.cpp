#include "SecuencialSupport.h"

#include "bankfile/export/FicheroBanco.h"
#include "bankfile/import/FicheroIncidencias.h"
#include "core/Clock.h"
#include "core/Globales.h"
#include "core/LoteImportacion.h"
#include "core/ParadaImportacion.h"
#include "platform/AppError.h"
#include "seqimport/CortadorLineas.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A run of the engine over files in a temporary folder, with fake records.
class MotorSecuencial : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gstrFicheroCuentasValidas = carpeta.write(QStringLiteral("cuentas.ini"), "[CUENTAS]\r\nX=100\r\n");
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        Clock::set(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        sink.incidencias = QStringLiteral("Leyendo el fichero...") + kCrLf;
    }
    void TearDown() override
    {
        Clock::reset();
        gstrFicheroCuentasValidas.clear();
    }

    // Template R (batch), C (payer), D (order): each recognised by its first letter, with one
    // field cut from positions 2 to 4.
    QString plantillaRCD(const QByteArray& extra = {})
    {
        return carpeta.write(QStringLiteral("plan.sec"),
                             "[LINEAS]\r\n"
                             "R=R,1,1/Remesas<0>0(1\\\r\n"
                             "C=C,1,1/Cabecera<1>0(0\\\r\n"
                             "D=D,1,1/Linea<0>1(0\\\r\n"
                             "DX=X,1,1/Linea<0>1(0\\\r\n"
                             + extra +
                             "[CAMPOS]\r\n"
                             "[R]\r\nDescripcion=2,3,ALFANUMERICO,[7-Remesas].Descripcion\r\n"
                             "[C]\r\nNombre=2,3,ALFANUMERICO,[1-Ordenantes].Nombre\r\n"
                             "[D]\r\nImporte=2,3,NUMERICO,[3-Ordenes].Importe\r\n"
                             "[DX]\r\nConcepto=2,3,ALFANUMERICO,[3-Ordenes].Concepto\r\n");
    }

    void importar(const QString& plantilla, const QByteArray& datos, const QString& nombre = QStringLiteral("pagos.txt"))
    {
        fichero = carpeta.write(nombre, datos);
        motor.setIntervaloRefresco(0);
        motor.ImportacionSecuencial(plantilla, fichero, carpeta.path(QStringLiteral("plan.opc")));
    }

    // A run of the data given whose payer cannot be saved (the disk is full): the error it stops
    // with.
    AppError importarConFalloDelOrdenante(const QByteArray& datos)
    {
        cImportSecuencial otro(sink, [this](cImportSecuencial& m) {
            RegistrosSecuencial regs = registros.fabrica()(m);
            registros.ordenante->alGrabar = [] { throw AppError(3026, QStringLiteral("COrdenantesDB"), QStringLiteral("Disco lleno")); };
            return regs;
        });
        fichero = carpeta.write(QStringLiteral("pagos.txt"), datos);
        return errorOf([&] { otro.ImportacionSecuencial(plantillaRCD(), fichero, QString()); });
    }

    TempFolder carpeta;
    FakeSinkSecuencial sink;
    FakeRegistros registros;
    cImportSecuencial motor{sink, registros.fabrica()};
    QString fichero;
};

// --- Recognition ----------------------------------------------------------------------------------

TEST_F(MotorSecuencial, FirstMatchingLineWins)
{
    motor.setRegistros(registros.fabrica()(motor));
    motor.CargarLineasPlantilla(LeerPlantillaTexto({QStringLiteral("[LINEAS]"),
                                                    QStringLiteral("A=02,1,2@X,10,1#/Linea<0>0(0\\"),
                                                    QStringLiteral("B=02,1,2/Cabecera<0>0(0\\")}));
    struct Caso
    {
        const char* linea;
        const char* nombre;
        const char* tipo;
    };
    const Caso casos[] = {
        {"02xxxxxxxX", "A", "Linea"},
        {"02xxxxxxxY", "B", "Cabecera"},
        {"02", "B", "Cabecera"},
        {"0", "", "Cabecera"}, // no match leaves the kind as it was
        {"12xxxxxxxX", "", "Cabecera"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(motor.ReconocerLinea(QString::fromLatin1(c.linea)), QString::fromLatin1(c.nombre)) << c.linea;
        EXPECT_EQ(motor.mstrTipoActual(), QString::fromLatin1(c.tipo)) << c.linea;
    }
}

// --- Grouping -------------------------------------------------------------------------------------

struct CasoAgrupacion
{
    const char* nombre;
    const char* datos;
    QStringList diario;
};

class Agrupacion : public MotorSecuencial, public ::testing::WithParamInterface<CasoAgrupacion> {};

TEST_P(Agrupacion, RecordsAreSavedWhenTheirKindIsComplete)
{
    importar(plantillaRCD(), GetParam().datos);
    EXPECT_EQ(registros.diario, GetParam().diario);
}

const CasoAgrupacion kAgrupaciones[] = {
    {"R_C_D_D_R_D", "R01\r\nC01\r\nD01\r\nD02\r\nR02\r\nD03\r\n",
     {QStringLiteral("remesa:Descripcion=01"), QStringLiteral("ordenante:Nombre=01"), QStringLiteral("orden:Importe=01"),
      QStringLiteral("orden:Importe=02"), QStringLiteral("remesa:Descripcion=02"), QStringLiteral("orden:Importe=03")}},
    {"R_R", "R01\nR02\n", {QStringLiteral("remesa:Descripcion=01")}},
    // Once DX is met, a D is a repeat and closes the order.
    {"DX_then_D", "R01\rX01\rD01", {QStringLiteral("remesa:Descripcion=01"), QStringLiteral("orden:Concepto=01"),
                                    QStringLiteral("orden:Importe=01")}},
    {"D_then_DX", "R01\rD01\rX01", {QStringLiteral("remesa:Descripcion=01"), QStringLiteral("orden:Importe=01 Concepto=01")}},
    // Unrecognised and short lines are skipped.
    {"unknown_lines", "R01\r\nzz\r\n\r\nD01\r\n", {QStringLiteral("remesa:Descripcion=01"), QStringLiteral("orden:Importe=01")}},
};
INSTANTIATE_TEST_SUITE_P(Datos, Agrupacion, ::testing::ValuesIn(kAgrupaciones),
                         [](const auto& info) { return std::string(info.param.nombre); });

// A line of kind "Nula" closes no record and hands its fields to the records open when it is
// read. Where each of its values lands in the document it was read with, the file imports as
// it always did.
struct CasoNula
{
    const char* nombre;
    const char* datos;
    QStringList diario;
};

class LineasNulas : public MotorSecuencial, public ::testing::WithParamInterface<CasoNula>
{
protected:
    // R (batch), D (order: amount), N and M (no kind: the order's concept; its remarks and the
    // beneficiary's name).
    QString plantillaNula()
    {
        return carpeta.write(QStringLiteral("nula.sec"), "[LINEAS]\r\n"
                                                         "R=R,1,1/Remesas<0>0(1\\\r\n"
                                                         "D=D,1,1/Linea<0>1(0\\\r\n"
                                                         "N=N,1,1/Nula<0>0(0\\\r\n"
                                                         "M=M,1,1/Otra<0>0(0\\\r\n"
                                                         "[CAMPOS]\r\n"
                                                         "[R]\r\nDescripcion=2,3,ALFANUMERICO,[7-Remesas].Descripcion\r\n"
                                                         "[D]\r\nImporte=2,3,NUMERICO,[3-Ordenes].Importe\r\n"
                                                         "[N]\r\nNota=2,3,ALFANUMERICO,[3-Ordenes].Concepto\r\n"
                                                         "Libre=5,1,ALFANUMERICO\r\n"
                                                         "[M]\r\nAviso=2,2,ALFANUMERICO,[3-Ordenes].Observaciones\r\n"
                                                         "Quien=4,3,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n");
    }
};

TEST_P(LineasNulas, EachValueGoesToTheDocumentItWasReadWith)
{
    importar(plantillaNula(), GetParam().datos);
    EXPECT_EQ(registros.diario, GetParam().diario);
    EXPECT_TRUE(sink.avisos.isEmpty()) << sink.avisos.join(u'|').toStdString();
    EXPECT_TRUE(sink.contadoresMostrados);
}

const CasoNula kNulas[] = {
    // Each note follows its order line.
    {"note_after_its_order", "R01\r\nD01\r\nNaa\r\nD02\r\nNbb\r\n",
     {QStringLiteral("remesa:Descripcion=01"), QStringLiteral("orden:Importe=01 Concepto=aa"),
      QStringLiteral("orden:Importe=02 Concepto=bb")}},
    // Two lines of no kind after their order, each giving other fields; a document without one.
    {"two_lines_after_their_order", "D01\r\nNaa\r\nMbbXYZ\r\nD02\r\nD03\r\nMccUVW\r\n",
     {QStringLiteral("beneficiario:Nombre=XYZ"), QStringLiteral("orden:Importe=01 Concepto=aa Observaciones=bb"),
      QStringLiteral("orden:Importe=02"), QStringLiteral("beneficiario:Nombre=UVW"),
      QStringLiteral("orden:Importe=03 Observaciones=cc")}},
    // A file of one document may give its note before its order line.
    {"one_document_note_first", "Naa\r\nD01\r\n", {QStringLiteral("orden:Concepto=aa Importe=01")}},
    // The note of the last order of a batch, before the next batch.
    {"two_batches", "R01\r\nD01\r\nNaa\r\nR02\r\nD02\r\nNbb\r\n",
     {QStringLiteral("remesa:Descripcion=01"), QStringLiteral("orden:Importe=01 Concepto=aa"),
      QStringLiteral("remesa:Descripcion=02"), QStringLiteral("orden:Importe=02 Concepto=bb")}},
};
INSTANTIATE_TEST_SUITE_P(Plantillas, LineasNulas, ::testing::ValuesIn(kNulas),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Where a line of no kind gives a field that the open document holds already another value (here
// the notes come before their orders from the third document on): the run stops before that
// document is stored, names the data lines, the template's lines and the fields, and keeps the
// documents stored before.
TEST_F(LineasNulas, ALineOfNoKindGivingAFieldTheOpenDocumentHasStopsTheRunBeforeIt)
{
    const AppError error = errorOf([&] { importar(plantillaNula(), "D01\r\nNaa\r\nD02\r\nNbb\r\nNcc\r\nD03\r\n"); });
    EXPECT_EQ(error.number(), ErrorNumber::ValueOfAnotherDocument);
    EXPECT_EQ(error.description(),
              QStringLiteral("No se puede importar la línea 5 del fichero: su campo Nota ([3-Ordenes].Concepto), de la línea N de la "
                             "plantilla (Nula), da al documento el valor \"cc\", distinto del que ya le dio el campo Nota "
                             "([3-Ordenes].Concepto) de la línea 4 del fichero (línea N de la plantilla, Nula). Un campo al que da "
                             "valor una línea Nula no cambia de valor: deje uno de los dos en blanco, o dé su tipo a la línea N de "
                             "la plantilla deshaciendo sus asociaciones y volviendo a hacerlas en el diseñador de plantillas."));
    EXPECT_EQ(registros.diario, QStringList{QStringLiteral("orden:Importe=01 Concepto=aa")});
    const QString incidencias = QStringLiteral("\r\n") + error.description()
                                + QStringLiteral("\r\nLa importación se ha detenido: no se ha guardado ningún documento más.");
    EXPECT_TRUE(sink.incidencias.startsWith(QStringLiteral("Leyendo el fichero...\r\n") + incidencias)) << sink.incidencias.toStdString();
    EXPECT_TRUE(TempFolder::read(carpeta.path(QStringLiteral("pagos.err"))).contains(ansi(QStringLiteral("No se puede importar la línea 5 del fichero"))));
    // What the run stored before it stopped: the first order.
    ASSERT_TRUE(sink.contadoresMostrados);
    EXPECT_EQ(sink.contadores.lngOrdenesImp, 1);

    // A template whose only line has no kind runs every document into the first: the second
    // line stops the run, and nothing is stored.
    FakeSinkSecuencial otroSink;
    FakeRegistros otros;
    cImportSecuencial otro(otroSink, otros.fabrica());
    const AppError unaSola = errorOf([&] {
        otro.ImportacionSecuencial(carpeta.write(QStringLiteral("sola.sec"), "[LINEAS]\r\nP=P,1,1/Nula<0>0(0\\\r\n[CAMPOS]\r\n[P]\r\n"
                                                                            "Importe=2,3,NUMERICO,[3-Ordenes].Importe\r\n"
                                                                            "Nombre=5,3,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n"),
                                   carpeta.write(QStringLiteral("sola.txt"), "P01ABC\r\nP02DEF\r\nP03GHI\r\n"), QString());
    });
    EXPECT_TRUE(unaSola.description().startsWith(QStringLiteral("No se puede importar la línea 2 del fichero: la línea P de la "
                                                                "plantilla")))
        << unaSola.description().toStdString();
    EXPECT_TRUE(otros.diario.isEmpty());
}

// --- Routing --------------------------------------------------------------------------------------

TEST_F(MotorSecuencial, FieldsGoToTheRecordOfTheirTable)
{
    const QString plantilla = carpeta.write(QStringLiteral("plan.sec"),
                                            "[LINEAS]\r\nD=D,1,1/Linea<0>1(0\\\r\n[CAMPOS]\r\n[D]\r\n"
                                            "A=2,1,ALFANUMERICO,[6-Cuentas_Beneficiario].Cuenta\r\n"
                                            "B=3,1,ALFANUMERICO,[2-Cuentas_Ordenantes].Cuenta\r\n"
                                            "C=4,1,ALFANUMERICO,[3-Ordenes].Gastos\r\n"
                                            "E=5,1,ALFANUMERICO,[7-Remesas].Descripcion\r\n"
                                            "F=6,1,ALFANUMERICO,[9-Usuarios].Nombre\r\n"
                                            "G=7,1,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n"
                                            "H=8,1,ALFANUMERICO,[1-Ordenantes].Nombre\r\n");
    motor.setRegistros(registros.fabrica()(motor));
    motor.CargarLineasPlantilla(LeerPlantilla(plantilla));
    ASSERT_EQ(motor.ConseguirDatos(QStringLiteral("D"), QStringLiteral("Dabcdefg")), 7);
    motor.GrabarDatos(7);
    EXPECT_EQ(registros.beneficiario->valores, (QStringList{QStringLiteral("Cuenta=a"), QStringLiteral("Nombre=f")}));
    EXPECT_EQ(registros.ordenante->valores, (QStringList{QStringLiteral("Cuenta=b"), QStringLiteral("Nombre=g")}));
    EXPECT_EQ(registros.orden->valores, QStringList{QStringLiteral("Gastos=c")});
    EXPECT_EQ(registros.remesa->valores, QStringList{QStringLiteral("Descripcion=d")});
    // A field beyond the end of a short line is cut empty.
    ASSERT_EQ(motor.ConseguirDatos(QStringLiteral("D"), QStringLiteral("Dx")), 7);
    EXPECT_EQ(motor.mstrDatos().at(0), QStringLiteral("x"));
    EXPECT_EQ(motor.mstrDatos().at(1), QString());
}

// --- Dates ----------------------------------------------------------------------------------------

struct CasoFecha
{
    const char* tipo;
    const char* valor;
    const char* campo;
    QDate fecha;
    const char* incidencia;
};

class Fechas : public MotorSecuencial, public ::testing::WithParamInterface<CasoFecha> {};

TEST_P(Fechas, ConvertedByTheirType)
{
    const CasoFecha& c = GetParam();
    QString valor = QString::fromLatin1(c.valor);
    EXPECT_EQ(motor.CambiaFormato(QString::fromLatin1(c.tipo), valor, QString::fromLatin1(c.campo)), c.fecha);
    EXPECT_EQ(valor, valor.trimmed());
    EXPECT_EQ(sink.incidencias, QStringLiteral("Leyendo el fichero...") + kCrLf + QString::fromUtf8(c.incidencia));
}

const QDate kHoy(2026, 3, 15);
const QDate kCero(1899, 12, 30);
const CasoFecha kFechas[] = {
    {"FECHA_DDMMAA", "010130", "[7-Remesas].FEmision", QDate(1930, 1, 1), ""},
    {"FECHA_DDMMAA", "150395", "[7-Remesas].FEmision", QDate(1995, 3, 15), ""},
    {"FECHA_DDMMAA", "010129", "[7-Remesas].FEmision", QDate(2029, 1, 1), ""},
    {"FECHA_DDMMAA", " 150326 ", "[7-Remesas].FEmision", QDate(2026, 3, 15), ""},
    {"FECHA_AAAAMMDD", "20240229", "[7-Remesas].FEmision", QDate(2024, 2, 29), ""},
    {"FECHA_MMDDAA", "123199", "[7-Remesas].FEmision", QDate(1999, 12, 31), ""},
    {"FECHA_AAMMDD", "290101", "[7-Remesas].FEmision", QDate(2029, 1, 1), ""},
    {"FECHA_DDMMAAAA", "31122025", "[7-Remesas].FEmision", QDate(2025, 12, 31), ""},
    {"FECHA_MMDDAAAA", "02292023", "[3-Ordenes].FechaX", kCero, ""},
    {"FECHA_AAMMDD", "260315", "[7-Remesas].FEmision", QDate(2026, 3, 15), ""},
    {"FECHA_DDMMAA", "310202", "[7-Remesas].FEmision", kHoy,
     "\r\nError en la remesa nº 0 - Fecha de Emisión errónea, actualizada con la del día"},
    {"FECHA_DDMMAA", "xx0202", "[3-Ordenes].FAlta", kHoy,
     "\r\nError en la remesa nº 0 - Fecha de Alta errónea, actualizada con la del día"},
    {"FECHA_DDMMAA", "310202", "[3-Ordenes].Vencimiento", kCero, ""},
    {"FECHA_DDMMAA", "0101", "[3-Ordenes].Vencimiento", kCero, ""},
};
INSTANTIATE_TEST_SUITE_P(Tipos, Fechas, ::testing::ValuesIn(kFechas));

TEST_F(MotorSecuencial, DatesAreCutInTheShortFormatAndSlashedDatesKept)
{
    const QString plantilla = carpeta.write(QStringLiteral("plan.sec"),
                                            "[LINEAS]\r\nR=R,1,1/Remesas<0>0(1\\\r\n[CAMPOS]\r\n[R]\r\n"
                                            "F=2,10,FECHA_DDMMAA,[7-Remesas].FEmision\r\n");
    motor.setRegistros(registros.fabrica()(motor));
    motor.CargarLineasPlantilla(LeerPlantilla(plantilla));
    motor.ConseguirDatos(QStringLiteral("R"), QStringLiteral("R010130"));
    EXPECT_EQ(motor.mstrDatos().at(0), QStringLiteral("01/01/1930"));
    motor.ConseguirDatos(QStringLiteral("R"), QStringLiteral("R01/02/2003"));
    EXPECT_EQ(motor.mstrDatos().at(0), QStringLiteral("01/02/2003"));
    // A slashed date with a two-digit year, as the records read it.
    EXPECT_EQ(CortadorLineas::FechaTexto(QStringLiteral("15/03/95")), QDate(1995, 3, 15));
    EXPECT_EQ(CortadorLineas::FechaTexto(QStringLiteral("15/03/29")), QDate(2029, 3, 15));
}

// --- The run --------------------------------------------------------------------------------------

TEST_F(MotorSecuencial, RunWritesTheIncidenceFileAndShowsTheCounters)
{
    const QString plantilla = carpeta.write(QStringLiteral("plan.sec"),
                                            "[LINEAS]\r\nR=R,1,1/Remesas<0>0(1\\\r\nD=D,1,1/Linea<0>1(0\\\r\n[CAMPOS]\r\n[R]\r\n"
                                            "F=2,6,FECHA_DDMMAA,[7-Remesas].FEmision\r\n[D]\r\nI=2,3,NUMERICO,[3-Ordenes].Importe\r\n");
    importar(plantilla, "R310202\r\nD001\r\nD002\r\n");
    const QString linea = QStringLiteral("Error en la remesa nº 0 - Fecha de Emisión errónea, actualizada con la del día");
    const QString err = carpeta.path(QStringLiteral("pagos.err"));
    EXPECT_EQ(TempFolder::read(err), ansi(QStringLiteral("Leyendo el fichero...\r\n\r\n") + linea + kCrLf));
    EXPECT_EQ(sink.incidencias,
              QStringLiteral("Leyendo el fichero...\r\n\r\n") + linea + kCrLf + QStringLiteral("Consulte el fichero de log: ") + err);
    EXPECT_EQ(sink.progreso, 1000);
    ASSERT_TRUE(sink.contadoresMostrados);
    EXPECT_EQ(sink.contadores.lngRemesasImp, 1);
    EXPECT_EQ(sink.contadores.lngOrdenesImp, 2);
    EXPECT_TRUE(sink.avisos.isEmpty()) << sink.avisos.join(u'|').toStdString();
    EXPECT_EQ(registros.diario.at(0), QStringLiteral("remesa:FEmision=15/03/2026"));
}

TEST_F(MotorSecuencial, IncidenceFileNeverReplacesTheDataFile)
{
    for (const QString& nombre : {QStringLiteral("pagos.err"), QStringLiteral("pagos")}) {
        FakeSinkSecuencial otroSink;
        otroSink.incidencias = QStringLiteral("Leyendo el fichero...") + kCrLf;
        FakeRegistros otros;
        cImportSecuencial otro(otroSink, otros.fabrica());
        const QString datos = carpeta.write(nombre, "D001\r\n");
        otro.ImportacionSecuencial(plantillaRCD(), datos, QString());
        EXPECT_EQ(TempFolder::read(datos), QByteArray("D001\r\n"));
        EXPECT_TRUE(QFileInfo::exists(datos + QStringLiteral(".err"))) << nombre.toStdString();
    }
}

// The sweep before the incidence file is written takes only what has the exact shape of the
// program's temporary names, and never the data file just imported, under any of its names: a
// user's file named with the prefix, one of that very shape, and one with a second name (a hard
// link) of that shape stay. A leftover of a killed import beside them goes.
TEST_F(MotorSecuencial, TheSweepAfterTheRunLeavesTheDataFile)
{
    const QString p = FicheroBanco::prefijoTemporal();
    struct Caso
    {
        QString nombre;
        QString enlace;
    };
    const Caso casos[] = {{p + QStringLiteral("pagos.txt"), {}},
                          {p + QStringLiteral("pagos.txt.aB3xYz"), {}},
                          {QStringLiteral("pagos.txt"), p + QStringLiteral("pagos.err.Ln1234")}};
    for (const Caso& caso : casos) {
        FakeSinkSecuencial otroSink;
        otroSink.incidencias = QStringLiteral("Leyendo el fichero...") + kCrLf;
        FakeRegistros otros;
        cImportSecuencial otro(otroSink, otros.fabrica());
        const QString datos = carpeta.write(caso.nombre, "R01\r\nD01\r\n");
        if (!caso.enlace.isEmpty()) {
            ASSERT_EQ(::link(QFile::encodeName(datos).constData(), QFile::encodeName(carpeta.path(caso.enlace)).constData()), 0);
        }
        const QString muerto = carpeta.write(p + QStringLiteral("otro.err.MuErTo"), {});

        otro.ImportacionSecuencial(plantillaRCD(), datos, QString());
        EXPECT_EQ(otros.diario, (QStringList{QStringLiteral("remesa:Descripcion=01"), QStringLiteral("orden:Importe=01")}));
        EXPECT_EQ(TempFolder::read(datos), QByteArray("R01\r\nD01\r\n")) << caso.nombre.toStdString();
        if (!caso.enlace.isEmpty()) {
            EXPECT_EQ(TempFolder::read(carpeta.path(caso.enlace)), QByteArray("R01\r\nD01\r\n"));
        }
        EXPECT_TRUE(QFileInfo::exists(strFicheroIncidencias(datos))) << caso.nombre.toStdString();
        EXPECT_FALSE(QFileInfo::exists(muerto)) << caso.nombre.toStdString();
    }
}

TEST_F(MotorSecuencial, CancelDropsThePendingDocumentAndSaysSo)
{
    // Cancelled while the second order line is read: the first order is saved, the second dropped.
    sink.alRefrescar = [](int n) {
        if (n == 3)
            gblnContinuarProceso = false;
    };
    importar(plantillaRCD(), "R01\r\nD01\r\nD02\r\nD03\r\nD04\r\n");
    EXPECT_EQ(registros.diario, (QStringList{QStringLiteral("remesa:Descripcion=01"), QStringLiteral("orden:Importe=01")}));
    EXPECT_TRUE(sink.incidencias.contains(QStringLiteral("\r\n Importación Secuencial interrumpida por el usuario ")));
    EXPECT_TRUE(sink.contadoresMostrados);
    EXPECT_EQ(sink.contadores.lngOrdenesImp, 1);
}

// The closing box about a file with too many wrong data follows the run's end: a run the user
// cancelled before anything was stored never says it, nor does one stopped by a failure.
TEST_F(MotorSecuencial, OnlyARunThatReadItsWholeFileSaysItHeldNothingToStore)
{
    sink.alRefrescar = [](int) { gblnContinuarProceso = false; };
    importar(plantillaRCD(), "R01\r\nD01\r\nD02\r\n");
    EXPECT_TRUE(registros.diario.isEmpty());
    EXPECT_TRUE(sink.avisos.isEmpty()) << sink.avisos.join(u'|').toStdString();
    EXPECT_TRUE(sink.incidencias.contains(QStringLiteral(" Importación Secuencial interrumpida por el usuario ")));

    FakeRegistros otros;
    FakeSinkSecuencial otroSink;
    cImportSecuencial otro(otroSink, [&otros](cImportSecuencial& m) {
        RegistrosSecuencial regs = otros.fabrica()(m);
        otros.remesa->alGrabar = [] { throw AppError(3026, QStringLiteral("CRemesasDB"), QStringLiteral("Disco lleno")); };
        return regs;
    });
    fichero = carpeta.write(QStringLiteral("pagos.txt"), "R01\r\nD01\r\n");
    const AppError error = errorOf([&] { otro.ImportacionSecuencial(plantillaRCD(), fichero, QString()); });
    EXPECT_EQ(error.number(), 3026);
    EXPECT_TRUE(otroSink.avisos.isEmpty()) << otroSink.avisos.join(u'|').toStdString();
}

TEST_F(MotorSecuencial, EmptyDataFileEndsAtTheEndOfTheBarWithTheMessage)
{
    importar(plantillaRCD(), QByteArray());
    EXPECT_EQ(sink.progreso, 1000);
    EXPECT_EQ(sink.avisos, QStringList{QStringLiteral(
                               "Importación Secuencial: El fichero contiene demasiados datos erróneos o un formato incorrecto.")});
}

TEST_F(MotorSecuencial, MissingFilesAreTold)
{
    motor.ImportacionSecuencial(carpeta.path(QStringLiteral("no.sec")), carpeta.path(QStringLiteral("no.txt")), QString());
    EXPECT_EQ(sink.avisos, QStringList{QStringLiteral("Error: Error al abrir los ficheros")});
    EXPECT_FALSE(sink.contadoresMostrados);
    EXPECT_EQ(sink.progreso, 1000);
}

TEST_F(MotorSecuencial, WithoutValidAccountTypesNothingIsRead)
{
    gstrFicheroCuentasValidas = carpeta.path(QStringLiteral("no_existe.ini"));
    ScopedScriptedUi ui;
    ui.messages.queueAnswer(Msg::Ok);
    importar(plantillaRCD(), "R01\r\nD01\r\n");
    EXPECT_TRUE(registros.diario.isEmpty());
    EXPECT_FALSE(sink.contadoresMostrados);
    EXPECT_TRUE(sink.avisos.isEmpty());
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.shown().at(0).text, QStringLiteral("No se ha definido un ini para la comprobación de cuentas Validas"));
    EXPECT_EQ(ui.messages.shown().at(0).title, QStringLiteral("Validación de cuenta"));
}

TEST_F(MotorSecuencial, MalformedTemplateStopsBeforeAnyLineIsRead)
{
    for (const QByteArray& malo : {QByteArray("Mal=M,abc,1/Linea<0>0(0\\\r\n"), QByteArray("Mal=M,0,1/Linea<0>0(0\\\r\n"),
                                   QByteArray("\r\n"), QByteArray("SinBarra=M,1,1\\\r\n")}) {
        FakeRegistros otros;
        FakeSinkSecuencial otroSink;
        cImportSecuencial otro(otroSink, otros.fabrica());
        const QString datos = carpeta.write(QStringLiteral("pagos.txt"), "R01\r\nD01\r\n");
        const AppError error = errorOf([&] { otro.ImportacionSecuencial(plantillaRCD(malo), datos, QString()); });
        EXPECT_EQ(error.number(), 13) << malo.constData();
        EXPECT_TRUE(otros.diario.isEmpty());
        EXPECT_FALSE(otroSink.contadoresMostrados);
    }
}

TEST_F(MotorSecuencial, BlankSeparatorNeedsAWholeNumberOfDecimals)
{
    ValoresOpciones valores;
    valores[OpSeparadorDecimal] = QStringLiteral(" ");
    valores[OpNumeroDecimales] = QStringLiteral("dos");
    GuardarOpciones(carpeta.path(QStringLiteral("plan.opc")), valores);
    const AppError error = errorOf([&] { importar(plantillaRCD(), "R01\r\nD01\r\n"); });
    EXPECT_EQ(error.number(), 13);
    EXPECT_TRUE(error.description().contains(QStringLiteral("Numero de decimales")));
    EXPECT_TRUE(registros.diario.isEmpty());
}

TEST_F(MotorSecuencial, ProductTypeOutsideTheOptionsDropsRecordsAndSaysSo)
{
    ValoresOpciones valores;
    valores[OpSeparadorDecimal] = QStringLiteral(",");
    valores[OpTipoTransferencia] = QStringLiteral("T");
    valores[OpTipoCheque] = QStringLiteral("C");
    GuardarOpciones(carpeta.path(QStringLiteral("plan.opc")), valores);
    const QString plantilla = carpeta.write(QStringLiteral("plan.sec"),
                                            "[LINEAS]\r\nR=R,1,1/Remesas<0>0(1\\\r\nD=D,1,1/Linea<0>1(0\\\r\n[CAMPOS]\r\n"
                                            "[R]\r\nT=2,2,ALFANUMERICO,[7-Remesas].TIPO_PRODUCTO\r\n"
                                            "N=4,6,ALFANUMERICO,[7-Remesas].Descripcion\r\n"
                                            "[D]\r\nI=2,3,NUMERICO,[3-Ordenes].Importe\r\n");
    importar(plantilla, "RX \r\nD01\r\nD02\r\nR TFEB\r\nD03\r\nD04\r\nRX MARZO\r\nD05\r\n");
    // " T" equals "T" once trimmed: the second batch and its orders are saved, numbered after the
    // orders dropped.
    EXPECT_EQ(registros.diario, (QStringList{QStringLiteral("remesa:TIPO_PRODUCTO= T Descripcion=FEB"),
                                             QStringLiteral("orden:Importe=03"), QStringLiteral("orden:Importe=04")}));
    // The batches dropped are named as they would have been saved: by their description, or the
    // window's batch name for one without.
    const QString motivo = QStringLiteral("El tipo de producto \"X\" no es ninguno de los de las opciones de la plantilla "
                                          "(transferencia: \"T\", cheque: \"C\")");
    const QString lineas = QStringLiteral("\r\nError en la remesa ENERO - ") + motivo + QStringLiteral(": la remesa no se ha importado")
                           + QStringLiteral("\r\nError en el documento nº 1 - ") + motivo
                           + QStringLiteral(": el documento no se ha importado") + QStringLiteral("\r\nError en el documento nº 2 - ")
                           + motivo + QStringLiteral(": el documento no se ha importado")
                           + QStringLiteral("\r\nError en la remesa MARZO - ") + motivo + QStringLiteral(": la remesa no se ha importado")
                           + QStringLiteral("\r\nError en el documento nº 5 - ") + motivo
                           + QStringLiteral(": el documento no se ha importado");
    EXPECT_EQ(TempFolder::read(carpeta.path(QStringLiteral("pagos.err"))),
              ansi(QStringLiteral("Leyendo el fichero...\r\n") + lineas + kCrLf));
    EXPECT_EQ(sink.contadores.lngOrdenesImp, 2);
    EXPECT_TRUE(sink.avisos.isEmpty());
}

// A template without a batch line never reads the product type: with both codes set, every
// document is dropped, each with its line, and the run that stored nothing ends with its message.
TEST_F(MotorSecuencial, WithoutAProductTypeEveryDocumentIsDroppedAndTheRunSaysSo)
{
    ValoresOpciones valores = OpcionesHabituales(QStringLiteral(","));
    valores[OpTipoTransferencia] = QStringLiteral("TRF");
    valores[OpTipoCheque] = QStringLiteral("CHQ");
    GuardarOpciones(carpeta.path(QStringLiteral("plan.opc")), valores);
    const QString plantilla = carpeta.write(QStringLiteral("plan.sec"),
                                            "[LINEAS]\r\nD=D,1,1/Linea<0>1(0\\\r\n[CAMPOS]\r\n"
                                            "[D]\r\nI=2,3,NUMERICO,[3-Ordenes].Importe\r\n");
    importar(plantilla, "D01\r\nD02\r\n");
    EXPECT_TRUE(registros.diario.isEmpty());
    const QString motivo = QStringLiteral(" - No se ha leído ningún tipo de producto y las opciones de la plantilla esperan uno "
                                          "(transferencia: \"TRF\", cheque: \"CHQ\"): el documento no se ha importado");
    EXPECT_TRUE(sink.incidencias.startsWith(QStringLiteral("Leyendo el fichero...\r\n\r\nError en el documento nº 1") + motivo
                                            + QStringLiteral("\r\nError en el documento nº 2") + motivo + kCrLf))
        << sink.incidencias.toStdString();
    EXPECT_EQ(sink.avisos, QStringList{QStringLiteral(
                               "Importación Secuencial: El fichero contiene demasiados datos erróneos o un formato incorrecto.")});
}

// A file that gives no record ends with the message whatever the options: the record flushed at
// its end holds nothing, and nothing holding no data is dropped.
struct CasoVacio
{
    const char* nombre;
    QByteArray datos;
    bool codigos;
};

class FicheroSinRegistros : public MotorSecuencial, public ::testing::WithParamInterface<CasoVacio> {};

TEST_P(FicheroSinRegistros, EndsWithTheMessageAndNoLineOfDroppedRecords)
{
    ValoresOpciones valores = OpcionesHabituales(QStringLiteral(","));
    if (GetParam().codigos) {
        valores[OpTipoTransferencia] = QStringLiteral("TRF");
        valores[OpTipoCheque] = QStringLiteral("CHQ");
    }
    GuardarOpciones(carpeta.path(QStringLiteral("plan.opc")), valores);
    importar(plantillaRCD(), GetParam().datos);
    EXPECT_TRUE(registros.diario.isEmpty());
    EXPECT_FALSE(sink.incidencias.contains(QStringLiteral("no se ha importado")));
    EXPECT_EQ(sink.avisos, QStringList{QStringLiteral(
                               "Importación Secuencial: El fichero contiene demasiados datos erróneos o un formato incorrecto.")});
}

const CasoVacio kVacios[] = {
    {"empty_file_without_codes", QByteArray(), false},
    {"empty_file_with_codes", QByteArray(), true},
    {"unrecognised_lines_without_codes", "zz01\r\nqq02\r\n", false},
    {"unrecognised_lines_with_codes", "zz01\r\nqq02\r\n", true},
};
INSTANTIATE_TEST_SUITE_P(Opciones, FicheroSinRegistros, ::testing::ValuesIn(kVacios),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The lines that no template line recognised are counted at the end of the run, with the first
// ones. A blank line, however long, holds nothing to miss; a line that a template line without a
// description recognises is skipped on purpose (lines starting with Z here).
struct CasoSinPlantilla
{
    const char* nombre;
    QByteArray datos;
    const char* aviso;
    bool utf8 = false; // a UTF-8 file, read as UTF-8
};

class LineasSinPlantilla : public MotorSecuencial, public ::testing::WithParamInterface<CasoSinPlantilla> {};

TEST_P(LineasSinPlantilla, AreCountedWithTheFirstNumbers)
{
    if (GetParam().utf8)
        sink.respuestasSiNo = {Msg::Yes};
    importar(plantillaRCD("=Z,1,1/Nula<0>0(0\\\r\n"), GetParam().datos);
    const QString aviso = QString::fromUtf8(GetParam().aviso);
    if (aviso.isEmpty()) {
        EXPECT_FALSE(sink.incidencias.contains(QStringLiteral("Aviso:"))) << sink.incidencias.toStdString();
        return;
    }
    EXPECT_TRUE(TempFolder::read(carpeta.path(QStringLiteral("pagos.err"))).contains(ansi(kCrLf + aviso + kCrLf)))
        << TempFolder::read(carpeta.path(QStringLiteral("pagos.err"))).toStdString();
}

const CasoSinPlantilla kSinPlantilla[] = {
    {"none", "R01\r\nD01\r\n\r\n   \r\nD02", ""},
    {"skipped_and_long_blank_lines", "R01\r\nZ01\r\n" + QByteArray(200, ' ') + "\r\nD01\r\n\t \r\n", ""},
    {"one", "R01\r\nD01\r\nE01\r\nD02\r\n",
     "Aviso: la línea 3 del fichero no coincide con ninguna línea de la plantilla y no se ha leído"},
    {"text_past_the_template", "R01\r\n" + QByteArray(200, ' ') + "x\r\nD01\r\n",
     "Aviso: la línea 2 del fichero no coincide con ninguna línea de la plantilla y no se ha leído"},
    {"three", "R01\r\nY\r\n\r\nD01\r\n   x\r\nd02\r\n",
     "Aviso: 3 líneas del fichero no coinciden con ninguna línea de la plantilla y no se han leído: 2, 5 y 6"},
    {"seven", "a\nb\nR01\nc\nd\ne\nf\nD01\ng\n",
     "Aviso: 7 líneas del fichero no coinciden con ninguna línea de la plantilla y no se han leído; las primeras: "
     "1, 2, 4, 5 y 6"},
    // A no-break space is a blank within the template's reach and past it.
    {"no_break_spaces", "R01\r\n" + QByteArray(200, '\xA0') + "\r\nD01\r\n", ""},
    {"no_break_spaces_in_utf8", "R\xC3\x91" "1\r\n" + QByteArray("\xC2\xA0").repeated(200) + "\r\nD01\r\n", "", true},
    {"text_after_no_break_spaces", "R01\r\n" + QByteArray(200, '\xA0') + "x\r\nD01\r\n",
     "Aviso: la línea 2 del fichero no coincide con ninguna línea de la plantilla y no se ha leído"},
};
INSTANTIATE_TEST_SUITE_P(Datos, LineasSinPlantilla, ::testing::ValuesIn(kSinPlantilla),
                         [](const auto& info) { return std::string(info.param.nombre); });

// A data file in UTF-8 with accented letters is told before anything is read: read as UTF-8,
// every letter takes one position of the template; refused, nothing is read. Plain ASCII and
// Windows-1252 files are read as ever, without a question.
struct CasoCodificacion
{
    const char* nombre;
    QByteArray datos;
    int respuesta; // 0: no question expected
    QStringList diario;
};

class Codificacion : public MotorSecuencial, public ::testing::WithParamInterface<CasoCodificacion> {};

TEST_P(Codificacion, Utf8IsAskedAboutBeforeAnythingIsRead)
{
    const CasoCodificacion& c = GetParam();
    sink.respuestasSiNo = c.respuesta ? QList<int>{c.respuesta} : QList<int>{};
    gblnContinuarProceso = true;
    importar(plantillaRCD(), c.datos);
    EXPECT_EQ(registros.diario, c.diario);
    if (!c.respuesta) {
        EXPECT_TRUE(sink.preguntasSiNo.isEmpty());
        return;
    }
    ASSERT_EQ(sink.preguntasSiNo.size(), 1);
    EXPECT_EQ(sink.preguntasSiNo.at(0),
              QStringLiteral("Importación Secuencial: El fichero ") + fichero
                  + QStringLiteral(" está escrito en UTF-8: cada letra acentuada ocupa en él más de un carácter, y los "
                                   "campos que la siguen no estarían en las posiciones de la plantilla.\r\n¿Desea leerlo "
                                   "como UTF-8? Si responde No, no se importará nada."));
    if (c.respuesta == Msg::No) {
        EXPECT_FALSE(gblnContinuarProceso);
        EXPECT_FALSE(sink.contadoresMostrados);
        EXPECT_TRUE(sink.avisos.isEmpty());
        EXPECT_TRUE(sink.incidencias.contains(QStringLiteral("\r\nEl fichero está escrito en UTF-8 y no se ha importado.")));
    } else {
        EXPECT_TRUE(gblnContinuarProceso);
        EXPECT_TRUE(sink.incidencias.contains(QStringLiteral("\r\nEl fichero está escrito en UTF-8 y se ha leído como tal.")));
    }
}

const CasoCodificacion kCodificaciones[] = {
    {"ascii", "R01\r\nD01\r\n", 0, {QStringLiteral("remesa:Descripcion=01"), QStringLiteral("orden:Importe=01")}},
    {"windows1252", "R\xD1" "a\r\nD01\r\n", 0, {QStringLiteral("remesa:Descripcion=Ña"), QStringLiteral("orden:Importe=01")}},
    {"utf8_read_as_utf8", "R\xC3\x91" "ab\r\nD01\r\n", Msg::Yes,
     {QStringLiteral("remesa:Descripcion=Ñab"), QStringLiteral("orden:Importe=01")}},
    {"utf8_with_mark_read_as_utf8", "\xEF\xBB\xBFR\xE2\x82\xAC" "ab\r\nD01\r\n", Msg::Yes,
     {QStringLiteral("remesa:Descripcion=€ab"), QStringLiteral("orden:Importe=01")}},
    {"utf8_refused", "R\xC3\x91" "ab\r\nD01\r\n", Msg::No, {}},
};
INSTANTIATE_TEST_SUITE_P(Ficheros, Codificacion, ::testing::ValuesIn(kCodificaciones),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Read as UTF-8, every letter takes one position of the template, as the question promises: a
// letter written as a letter and its accent, or a character outside the BMP, leaves the fields
// after it where the template has them.
TEST_F(MotorSecuencial, Utf8LettersTakeOnePositionEach)
{
    sink.respuestasSiNo = {Msg::Yes};
    const QString plantilla = carpeta.write(QStringLiteral("plan.sec"), "[LINEAS]\r\nD=D,1,1/Linea<0>1(0\\\r\n[CAMPOS]\r\n[D]\r\n"
                                                                       "Concepto=2,5,ALFANUMERICO,[3-Ordenes].Concepto\r\n"
                                                                       "Importe=7,3,NUMERICO,[3-Ordenes].Importe\r\n");
    importar(plantilla, "DJose\xCC\x81\xF0\x9F\x98\x80" "001\r\nDPe\xC3\xB1" "a 002\r\n");
    EXPECT_EQ(registros.diario, (QStringList{QString::fromUtf8("orden:Concepto=Jos\xC3\xA9\xF0\x9F\x98\x80 Importe=001"),
                                             QString::fromUtf8("orden:Concepto=Pe\xC3\xB1" "a  Importe=002")}));
}

// The decision to read as UTF-8 holds for the file looked at: a file rewritten while the question
// is up stops the run before anything is read, told as a change at the first look is.
TEST_F(MotorSecuencial, AFileChangedWhileTheUtf8QuestionIsUpIsNotRead)
{
    sink.respuestasSiNo = {Msg::Yes};
    sink.alPreguntar = [this] { carpeta.write(QStringLiteral("pagos.txt"), "R\xD1" "ab\r\nD01\r\nD02\r\n"); };
    const AppError error = errorOf([&] { importar(plantillaRCD(), "R\xC3\x91" "ab\r\nD01\r\n"); });
    EXPECT_EQ(error.number(), ErrorNumber::DataFileChanged);
    const QString texto = QStringLiteral("El fichero de datos ") + fichero + QStringLiteral(" ha cambiado mientras se importaba.");
    EXPECT_EQ(error.description(), texto);
    EXPECT_TRUE(registros.diario.isEmpty());
    EXPECT_TRUE(sink.incidencias.contains(kCrLf + texto + kCrLf + strDetenidaTrasGuardar(0))) << sink.incidencias.toStdString();
    EXPECT_FALSE(sink.incidencias.contains(strImportacionDetenida())) << sink.incidencias.toStdString();
    EXPECT_TRUE(sink.avisos.isEmpty());
}

// "El fichero está escrito en UTF-8 y se ha leído como tal." is told of a file read to its end:
// never by a run that stopped before it (its file changed while the question was up, or while it
// was read, the change dated as before), nor by a cancelled one.
struct CasoLineaUtf8
{
    const char* nombre;
    enum { Nada, CambioEnLaPregunta, CambioEnElSegundoBloque, Cancelar } suceso;
    bool dicha;
};

class LineaUtf8 : public MotorSecuencial, public ::testing::WithParamInterface<CasoLineaUtf8> {};

TEST_P(LineaUtf8, IsToldOnlyOfAFileReadToItsEnd)
{
    const CasoLineaUtf8& c = GetParam();
    QByteArray datos = "R\xC3\x91" "ab\r\n";
    while (datos.size() < 3 * (1 << 16))
        datos += "D01\r\n";
    QByteArray cambiado = datos;
    cambiado[(1 << 16) + 2] = '2';
    sink.respuestasSiNo = {Msg::Yes};
    if (c.suceso == CasoLineaUtf8::CambioEnLaPregunta)
        sink.alPreguntar = [&] { reescribirFechado(fichero, cambiado, 0); };
    if (c.suceso == CasoLineaUtf8::CambioEnElSegundoBloque)
        motor.setAntesDeBloque([&](qint64 inicio) {
            if (inicio == 1 << 16)
                reescribirFechado(fichero, cambiado, 0);
        });
    if (c.suceso == CasoLineaUtf8::Cancelar)
        sink.alRefrescar = [](int refrescos) {
            if (refrescos == 3)
                gblnContinuarProceso = false;
        };
    const AppError error = errorOf([&] { importar(plantillaRCD(), datos); });
    const bool detenido = c.suceso == CasoLineaUtf8::CambioEnLaPregunta || c.suceso == CasoLineaUtf8::CambioEnElSegundoBloque;
    EXPECT_EQ(error.number(), detenido ? ErrorNumber::DataFileChanged : 0) << error.description().toStdString();
    const QString linea = kCrLf + QStringLiteral("El fichero está escrito en UTF-8 y se ha leído como tal.");
    EXPECT_EQ(sink.incidencias.count(linea), c.dicha ? 1 : 0) << sink.incidencias.toStdString();
    EXPECT_EQ(TempFolder::read(carpeta.path(QStringLiteral("pagos.err"))).count(ansi(linea)), c.dicha ? 1 : 0);
}

const CasoLineaUtf8 kLineasUtf8[] = {
    {"read_to_its_end", CasoLineaUtf8::Nada, true},
    {"changed_while_the_question_is_up", CasoLineaUtf8::CambioEnLaPregunta, false},
    {"changed_before_its_second_block", CasoLineaUtf8::CambioEnElSegundoBloque, false},
    {"cancelled", CasoLineaUtf8::Cancelar, false},
};
INSTANTIATE_TEST_SUITE_P(Desenlaces, LineaUtf8, ::testing::ValuesIn(kLineasUtf8),
                         [](const auto& info) { return std::string(info.param.nombre); });

// A data file of two blocks and more: a batch line, then orders 01.
QByteArray datosDeDosBloques()
{
    QByteArray datos = "R01\r\n";
    while (datos.size() < 2 * (1 << 16))
        datos += "D01\r\n";
    return datos;
}

// The data file rewritten while it is first looked at, its first order (behind what the look has
// read) changed before the look reads its second block, the same size, dated a second later or as
// it was to the nanosecond: the run stops before anything is read or stored, and says so once, in
// the words of the bank-file import (the file changed; nothing was stored), in the incidence file
// too.
class PrimeraMirada : public MotorSecuencial, public ::testing::WithParamInterface<int> {};

TEST_P(PrimeraMirada, AFileChangedWhileItIsLookedAtIsNotRead)
{
    const QByteArray datos = datosDeDosBloques();
    QByteArray cambiado = datos;
    cambiado[7] = '2';
    const AntesDeMirar cambio([&](qint64 inicio) {
        if (inicio == 1 << 16)
            reescribirFechado(fichero, cambiado, GetParam());
    });
    const AppError error = errorOf([&] { importar(plantillaRCD(), datos); });

    EXPECT_EQ(error.number(), ErrorNumber::DataFileChanged) << error.description().toStdString();
    const QString texto = QStringLiteral("El fichero de datos ") + fichero + QStringLiteral(" ha cambiado mientras se importaba.");
    EXPECT_EQ(error.description(), texto);
    EXPECT_TRUE(registros.diario.isEmpty()) << registros.diario.join(u'|').toStdString();
    EXPECT_EQ(sink.incidencias.count(texto), 1) << sink.incidencias.toStdString();
    const QString parada = texto + kCrLf + QStringLiteral("La importación se ha detenido sin guardar ningún documento.");
    EXPECT_TRUE(sink.incidencias.contains(parada)) << sink.incidencias.toStdString();
    EXPECT_FALSE(sink.incidencias.contains(strImportacionDetenida())) << sink.incidencias.toStdString();
    EXPECT_TRUE(TempFolder::read(carpeta.path(QStringLiteral("pagos.err"))).contains(ansi(parada)));
}

INSTANTIATE_TEST_SUITE_P(Cambios, PrimeraMirada, ::testing::Values(1, 0), [](const auto& info) {
    return std::string(info.param == 0 ? "dated_as_before" : "dated_a_second_later");
});

// The data file's permissions changed, a second name made for it, or its access time set while
// it is first looked at: no byte changed, and the whole file is imported.
class MetadatosEnLaPrimeraMirada : public MotorSecuencial, public ::testing::WithParamInterface<Metadatos> {};

TEST_P(MetadatosEnLaPrimeraMirada, AreNoChangeOfTheFile)
{
    const QByteArray datos = datosDeDosBloques();
    bool hecho = false;
    const AntesDeMirar cambio([&](qint64 inicio) {
        if (inicio == 1 << 16 && !std::exchange(hecho, true))
            cambiarMetadatos(fichero, GetParam());
    });
    importar(plantillaRCD(), datos);

    EXPECT_TRUE(hecho);
    EXPECT_EQ(registros.diario.size(), 1 + datos.count("D01")) << sink.incidencias.toStdString();
    EXPECT_EQ(sink.contadores.lngOrdenesImp, datos.count("D01"));
    EXPECT_FALSE(sink.incidencias.contains(QStringLiteral("ha cambiado"))) << sink.incidencias.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cambios, MetadatosEnLaPrimeraMirada, ::testing::ValuesIn(kCambiosDeMetadatos),
                         [](const auto& info) { return nombreMetadatos(info.param); });

// A data file that cannot be opened, read, or whose fingerprint cannot be taken, stops the run
// before anything is stored, told with the file's name and the system's reason in Spanish, and
// that nothing was stored, in the incidence file beside it too.
TEST_F(MotorSecuencial, ADataFileThatCannotBeReadIsNamedWithTheReasonInSpanish)
{
    const QString legible = carpeta.write(QStringLiteral("pagos.txt"), "R01\r\nD01\r\n");
    for (const FicheroIlegible& caso : ficherosIlegibles(legible)) {
        SCOPED_TRACE(caso.fichero.toStdString());
        sink.incidencias.clear();
        const AppError error = errorOf([&] {
            const LecturaQueFalla fallo(caso);
            motor.ImportacionSecuencial(plantillaRCD(), caso.fichero, QString());
        });
        EXPECT_EQ(error.number(), 57);
        EXPECT_EQ(error.description(), caso.texto());
        const QString parada = caso.texto() + kCrLf + QStringLiteral("La importación se ha detenido sin guardar ningún documento.");
        EXPECT_TRUE(sink.incidencias.contains(parada)) << sink.incidencias.toStdString();
        EXPECT_FALSE(sink.incidencias.contains(strImportacionDetenida())) << sink.incidencias.toStdString();
        if (caso.fichero == legible) {
            EXPECT_TRUE(TempFolder::read(carpeta.path(QStringLiteral("pagos.err"))).contains(ansi(parada)));
        }
        EXPECT_TRUE(registros.diario.isEmpty());
        EXPECT_TRUE(sink.avisos.isEmpty()) << sink.avisos.join(u'|').toStdString();
    }
}

TEST_F(MotorSecuencial, OrderSaveFailureIsToldAndTheRunGoesOn)
{
    const QString plantilla = plantillaRCD();
    fichero = carpeta.write(QStringLiteral("pagos.txt"), "R01\r\nD01\r\nD02\r\n");
    motor.setIntervaloRefresco(0);
    int grabaciones = 0;
    FakeRegistros& r = registros;
    // The first order fails on save.
    cImportSecuencial otro(sink, [&r, &grabaciones](cImportSecuencial& m) {
        RegistrosSecuencial regs = r.fabrica()(m);
        r.orden->alGrabar = [&grabaciones] {
            if (++grabaciones == 1)
                throw AppError(3022, QStringLiteral("COrdenesDB.UpdateOrdenImport"), QStringLiteral("Clave duplicada"));
        };
        return regs;
    });
    otro.ImportacionSecuencial(plantilla, fichero, QString());
    EXPECT_EQ(sink.avisos, QStringList{QStringLiteral("Mantenimiento de Documentos: Clave duplicada")});
    EXPECT_EQ(registros.diario, (QStringList{QStringLiteral("remesa:Descripcion=01"), QStringLiteral("orden:Importe=02")}));
    EXPECT_EQ(sink.contadores.lngOrdenesImp, 1);
}

// A stop made on purpose met while an order is saved (the question about the batch it saves
// closed without an answer), raised as it is, through a wrapper that gives it another source, or
// kept in a copy and raised again: however it arrives, it is no failure of that order. The run
// stops there with that stop, no box tells one document's failure, and no order after it is saved.
struct CasoParadaEnvuelta
{
    const char* nombre;
    void (*lanzar)(const ParadaPrevista& parada);
};

const CasoParadaEnvuelta kParadasEnvueltas[] = {
    {"as_raised", [](const ParadaPrevista& parada) { throw parada; }},
    {"with_another_source", [](const ParadaPrevista& parada) { conFuente(QStringLiteral("CRemesasCtrl.Grabar"), [&] { throw parada; }); }},
    {"copied_and_raised_again",
     [](const ParadaPrevista& parada) {
         std::optional<AppError> copia;
         copia = parada;
         throw *copia;
     }},
};

class ParadaEnvuelta : public MotorSecuencial, public ::testing::WithParamInterface<CasoParadaEnvuelta> {};

TEST_P(ParadaEnvuelta, StopsTheRunAndIsNoFailureOfTheOrder)
{
    fichero = carpeta.write(QStringLiteral("pagos.txt"), "R01\r\nD01\r\nD02\r\nD03\r\n");
    int grabaciones = 0;
    FakeRegistros& r = registros;
    cImportSecuencial otro(sink, [&](cImportSecuencial& m) {
        RegistrosSecuencial regs = r.fabrica()(m);
        r.orden->alGrabar = [&] {
            if (++grabaciones == 2)
                GetParam().lanzar(errorRemesaSinRespuesta(QStringLiteral("ENERO"), QStringLiteral("cImportSecuencial.ConstruirColRemesa")));
        };
        return regs;
    });
    const AppError error = errorOf([&] { otro.ImportacionSecuencial(plantillaRCD(), fichero, QString()); });

    EXPECT_EQ(error.number(), ErrorNumber::ImportStopped) << error.description().toStdString();
    EXPECT_TRUE(sink.avisos.isEmpty()) << sink.avisos.join(u'|').toStdString();
    EXPECT_EQ(grabaciones, 2);
    EXPECT_EQ(registros.diario, (QStringList{QStringLiteral("remesa:Descripcion=01"), QStringLiteral("orden:Importe=01")}));
    EXPECT_TRUE(sink.incidencias.contains(error.description() + kCrLf + strImportacionDetenida())) << sink.incidencias.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Paradas, ParadaEnvuelta, ::testing::ValuesIn(kParadasEnvueltas),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(MotorSecuencial, PayerSaveFailureStopsTheRun)
{
    const AppError error = importarConFalloDelOrdenante("R01\r\nC01\r\nD01\r\nD02\r\n");
    EXPECT_EQ(error.number(), 3026);
    EXPECT_EQ(registros.diario, QStringList{QStringLiteral("remesa:Descripcion=01")});
    EXPECT_TRUE(QFileInfo::exists(carpeta.path(QStringLiteral("pagos.err"))));
}

// A run stopped by a failure still says which lines read before it no template line recognised,
// in the box and in the incidence file, before why it stopped.
TEST_F(MotorSecuencial, AStoppedRunStillTellsTheLinesNoTemplateLineRecognised)
{
    const AppError error = importarConFalloDelOrdenante("R01\r\nE01\r\nC01\r\nD01\r\nD02\r\n");
    EXPECT_EQ(error.number(), 3026);
    const QString aviso =
        QStringLiteral("Aviso: la línea 2 del fichero no coincide con ninguna línea de la plantilla y no se ha leído");
    EXPECT_TRUE(sink.incidencias.contains(kCrLf + aviso + kCrLf + QStringLiteral("Disco lleno") + kCrLf + strImportacionDetenida()))
        << sink.incidencias.toStdString();
    EXPECT_TRUE(TempFolder::read(carpeta.path(QStringLiteral("pagos.err"))).contains(ansi(kCrLf + aviso + kCrLf)));
}

// Every kind of line end, and a last line without one that is far longer than the template
// reaches: the file is read in blocks, each line only as far as its keys and fields lie.
TEST_F(MotorSecuencial, LinesEndAtCrLfOrCrLfAndALongLastLineIsReadAsFarAsTheTemplateReaches)
{
    importar(plantillaRCD(), "Rab\rD01\nD02\r\n\r\nD03" + QByteArray(300000, '9'));
    QStringList ordenes;
    for (const QString& entrada : std::as_const(registros.diario))
        if (entrada.startsWith(QLatin1String("orden:")))
            ordenes << entrada;
    EXPECT_EQ(ordenes, (QStringList{QStringLiteral("orden:Importe=01"), QStringLiteral("orden:Importe=02"),
                                    QStringLiteral("orden:Importe=039")}));
    EXPECT_EQ(registros.diario.at(0), QStringLiteral("remesa:Descripcion=ab"));
    EXPECT_EQ(sink.progreso, 1000);
}

TEST_F(MotorSecuencial, WindowsBytesOfTheDataFileReachTheRecords)
{
    importar(plantillaRCD(), "R\x80\xD1\x9F\r\nD01\r\n");
    EXPECT_EQ(registros.diario.at(0), QStringLiteral("remesa:Descripcion=€ÑŸ"));
}

} // namespace
