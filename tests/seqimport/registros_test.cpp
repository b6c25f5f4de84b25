// The records of the sequential import over a database: batches, payers, orders, beneficiaries
// and their accounts, driven through the engine with a small template and data lines.

#include "SecuencialSupport.h"

#include "core/Crc32.h"
#include "core/ImportacionSink.h"
#include "core/Globales.h"
#include "core/LoteImportacion.h"
#include "core/Validadores.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "seqimport/RegistrosImportacion.h"
#include "seqimport/RegistrosOrden.h"
#include "seqimport/cImportSecuencial.h"
#include "support/TestSupport.h"
#include "support/SegundoNombreAlDeshacer.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>


namespace {

// R: a batch line; C: a payer line; D: an order line; B: its beneficiary line.
const QByteArray kPlantilla =
    "[LINEAS]\r\n"
    "R=R,1,1/Remesas<0>0(2\\\r\n"
    "C=C,1,1/Cabecera<9>0(0\\\r\n"
    "D=D,1,1/Linea<0>9(0\\\r\n"
    "B=B,1,1/Linea<0>11(0\\\r\n"
    "[CAMPOS]\r\n"
    "[R]\r\n"
    "Descripcion=2,20,ALFANUMERICO,[7-Remesas].Descripcion\r\n"
    "Fecha=22,6,FECHA_DDMMAA,[7-Remesas].FEmision\r\n"
    "[C]\r\n"
    "Clave=2,12,ALFANUMERICO,[1-Ordenantes].Clave Ordenante\r\n"
    "Entidad=14,4,NUMERICO,[2-Cuentas_Ordenantes].Entidad\r\n"
    "Oficina=18,4,NUMERICO,[2-Cuentas_Ordenantes].Oficina\r\n"
    "DC=22,2,NUMERICO,[2-Cuentas_Ordenantes].DC\r\n"
    "Cuenta=24,10,NUMERICO,[2-Cuentas_Ordenantes].Cuenta\r\n"
    "Sufijo=34,3,ALFANUMERICO,[1-Ordenantes].Sufijo\r\n"
    "Nombre=37,20,ALFANUMERICO,[1-Ordenantes].Nombre\r\n"
    "Plaza=57,10,ALFANUMERICO,[1-Ordenantes].Plaza\r\n"
    "Localidad=67,10,ALFANUMERICO,[1-Ordenantes].Localidad\r\n"
    "[D]\r\n"
    "Importe=2,13,NUMERICO,[3-Ordenes].Importe\r\n"
    "Divisa=15,3,ALFANUMERICO,[3-Ordenes].IdDivisa\r\n"
    "Gastos=18,3,ALFANUMERICO,[3-Ordenes].Gastos\r\n"
    "Concepto=21,3,ALFANUMERICO,[3-Ordenes].Concepto_Orden\r\n"
    "Codigo=24,8,ALFANUMERICO,[3-Ordenes].CodigoEstadistico\r\n"
    "CPE=32,4,ALFANUMERICO,[3-Ordenes].ConceptoPagoExterior\r\n"
    "Indicador=36,2,ALFANUMERICO,[3-Ordenes].IndicadorEstado\r\n"
    "PaisM=38,2,ALFANUMERICO,[3-Ordenes].PaisMercancia\r\n"
    "DGAM=40,3,ALFANUMERICO,[3-Ordenes].DGA_Mercancia\r\n"
    "[B]\r\n"
    "Clave=2,12,ALFANUMERICO,[5-Beneficiarios].CifBeneficiario\r\n"
    "Nombre=14,20,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n"
    "Plaza=34,10,ALFANUMERICO,[5-Beneficiarios].Plaza\r\n"
    "Localidad=44,10,ALFANUMERICO,[5-Beneficiarios].Localidad\r\n"
    "CP=54,5,ALFANUMERICO,[5-Beneficiarios].CodPostal\r\n"
    "Pais=59,10,ALFANUMERICO,[5-Beneficiarios].Descripcion_Pais\r\n"
    "Email=69,20,ALFANUMERICO,[5-Beneficiarios].Email\r\n"
    "IBAN=131,34,ALFANUMERICO,[6-Cuentas_Beneficiario].IBAN\r\n"
    "BBAN=93,24,ALFANUMERICO,[6-Cuentas_Beneficiario].BBAN\r\n"
    "Swift=117,11,ALFANUMERICO,[6-Cuentas_Beneficiario].Swift\r\n"
    "ISO=128,2,ALFANUMERICO,[6-Cuentas_Beneficiario].ISO\r\n";

QString campos(QChar tipo, std::initializer_list<std::pair<int, QString>> valores, int longitud = 165)
{
    QString linea(longitud, u' ');
    linea[0] = tipo;
    for (const auto& [posicion, texto] : valores)
        linea.replace(posicion - 1, texto.size(), texto);
    return linea.left(longitud);
}

QString remesa(const QString& descripcion, const QString& fecha = QStringLiteral("150326"))
{
    return campos(u'R', {{2, descripcion}, {22, fecha}}, 27);
}

QString cuenta20(const QString& entidadOficina, const QString& numero)
{
    return entidadOficina + strCalculaDC(entidadOficina, numero) + numero;
}

struct Pagador
{
    QString clave = QStringLiteral("B-1234567-4");
    QString cuenta = cuenta20(QStringLiteral("21000418"), QStringLiteral("0200051332"));
    QString sufijo = QStringLiteral("7");
    QString nombre = QStringLiteral("EMPRESA SA");
    QString plaza = QStringLiteral("CALLE SOL");
    QString localidad = QStringLiteral("MADRID");

    QString linea() const
    {
        return campos(u'C', {{2, clave}, {14, cuenta.left(4)}, {18, cuenta.mid(4, 4)}, {22, cuenta.mid(8, 2)}, {24, cuenta.mid(10)},
                             {34, sufijo}, {37, nombre}, {57, plaza}, {67, localidad}}, 76);
    }
};

struct Orden
{
    QString importe = QStringLiteral("0000000200000"); // 2,000.00 dollars: 1,800 euros
    QString divisa = QStringLiteral("840");
    QString gastos = QStringLiteral("SHA");
    QString concepto;
    QString codigo = QStringLiteral("12.34.56");
    QString cpe = QStringLiteral("COMP");
    QString indicador = QStringLiteral("M");
    QString paisM = QStringLiteral("US");
    QString dgaM;

    QString linea() const
    {
        return campos(u'D', {{2, importe}, {15, divisa}, {18, gastos}, {21, concepto}, {24, codigo}, {32, cpe}, {36, indicador},
                             {38, paisM}, {40, dgaM}}, 42);
    }
};

struct Benef
{
    QString clave = QStringLiteral("12345678Z");
    QString nombre = QStringLiteral("PROVEEDOR UNO");
    QString plaza = QStringLiteral("CALLE MAYOR");
    QString localidad = QStringLiteral("MADRID");
    QString cp = QStringLiteral("28001");
    QString pais = QStringLiteral("ESPAÑA");
    QString email;
    QString iban = QStringLiteral("ES91");
    QString bban = QStringLiteral("21000418450200051332");
    QString swift;
    QString iso = QStringLiteral("ES");

    QString linea() const
    {
        return campos(u'B', {{2, clave}, {14, nombre}, {34, plaza}, {44, localidad}, {54, cp}, {59, pais}, {69, email}, {131, iban},
                             {93, bban}, {117, swift}, {128, iso}});
    }
};

class Registros : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_entorno.emplace(m_carpeta);
        m_plantilla = m_carpeta.write(QStringLiteral("plan.sec"), kPlantilla);
        opciones(QStringLiteral(" "));
        sink.caja = QStringLiteral("ENERO");
    }
    void TearDown() override
    {
        m_entorno.reset();
    }

    void opciones(const QString& separador)
    {
        GuardarOpciones(m_carpeta.path(QStringLiteral("plan.opc")), OpcionesHabituales(separador));
    }

    void importar(const QStringList& lineas)
    {
        const QString datos = m_carpeta.write(QStringLiteral("pagos.txt"), ansi(lineas.join(QStringLiteral("\r\n"))));
        cImportSecuencial motor(sink, FabricaRegistrosImportacion());
        motor.setIntervaloRefresco(1000000);
        motor.ImportacionSecuencial(m_plantilla, datos, m_carpeta.path(QStringLiteral("plan.opc")));
    }

    // A batch, then one order with its beneficiary.
    void importarOrden(const Orden& o, const Benef& b = {}) { importar({remesa(QStringLiteral("ENERO")), o.linea(), b.linea()}); }

    qlonglong contar(const char* sql, const QVariantList& params = {}) const
    {
        platform::Recordset rs = m_entorno->db().query(sql, params);
        return rs.eof() ? -1 : rs.field(0).toLongLong();
    }
    QVariant valor(const char* sql, const QVariantList& params = {}) const
    {
        platform::Recordset rs = m_entorno->db().query(sql, params);
        return rs.eof() ? QVariant(QStringLiteral("<no row>")) : rs.field(0);
    }
    bool dice(const QString& texto) const { return sink.incidencias.contains(texto); }

    TempFolder m_carpeta;
    std::optional<EntornoSecuencial> m_entorno;
    QString m_plantilla;
    FakeSinkSecuencial sink;
};

// --- Batches --------------------------------------------------------------------------------------

TEST_F(Registros, BatchesOfOneRunAreNumberedFromTheSecond)
{
    importar({remesa(QStringLiteral("ENERO")), Orden().linea(), Benef().linea(), remesa(QStringLiteral("FEBRERO"), QStringLiteral("010426")),
              Orden().linea(), Benef().linea()});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Remesas WHERE Descripcion = 'ENERO'"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Remesas WHERE Descripcion = 'FEBRERO1'"), 1);
    EXPECT_TRUE(dice(QStringLiteral("\r\nSe ha creado la remesa ENERO")));
    EXPECT_TRUE(dice(QStringLiteral("\r\nSe ha creado la remesa FEBRERO1")));
    // The first issue date of the run serves every batch.
    EXPECT_EQ(valor("SELECT FEmision FROM Remesas WHERE Descripcion = 'FEBRERO1'").toString().left(10), QStringLiteral("2026-03-15"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes o JOIN Remesas r ON r.IdRemesa = o.IdRemesa WHERE r.Descripcion = 'FEBRERO1'"), 1);
    EXPECT_EQ(sink.contadores.lngRemesasImp, 2) << sink.incidencias.toStdString() << sink.avisos.join(u'|').toStdString();
}

TEST_F(Registros, LinesFollowTheDataFileInTheBoxAndInTheIncidenceFile)
{
    // The date lines are told while a batch line is read; the batch lines once their group is
    // committed, at the end of this short run.
    importar({remesa(QStringLiteral("ENERO"), QStringLiteral("310226")), Orden().linea(), Benef().linea(),
              remesa(QStringLiteral("FEBRERO"), QStringLiteral("xx0426")), Orden().linea(), Benef().linea()});
    const QString lineas = QStringList{QString(),
                                       QStringLiteral("Error en la remesa nº 0 - Fecha de Emisión errónea, actualizada con la del día"),
                                       QStringLiteral("Se ha creado la remesa ENERO"),
                                       QStringLiteral("Error en la remesa nº 1 - Fecha de Emisión errónea, actualizada con la del día"),
                                       QStringLiteral("Se ha creado la remesa FEBRERO1")}
                               .join(QStringLiteral("\r\n"));
    const QString err = m_carpeta.path(QStringLiteral("pagos.err"));
    EXPECT_EQ(sink.incidencias, lineas + QStringLiteral("\r\nConsulte el fichero de log: ") + err);
    EXPECT_EQ(TempFolder::read(err), ansi(lineas + QStringLiteral("\r\n")));
}

struct CasoExistente
{
    const char* respuesta;
    qlonglong remesas;
    qlonglong ordenesEnPrimera;
    const char* linea;
};

class RemesaExistente : public Registros, public ::testing::WithParamInterface<CasoExistente> {};

TEST_P(RemesaExistente, TheChoiceDecides)
{
    importarOrden(Orden());
    const qlonglong idAntes = contar("SELECT MIN(IdRemesa) FROM Remesas");
    sink.incidencias.clear();
    sink.respuestas = {QString::fromLatin1(GetParam().respuesta)};
    importarOrden(Orden());
    EXPECT_EQ(sink.preguntas, QStringList{QStringLiteral("ENERO")});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Remesas WHERE Descripcion = 'ENERO'"), GetParam().remesas);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes WHERE IdRemesa = ?", {idAntes}), GetParam().ordenesEnPrimera);
    EXPECT_TRUE(dice(QString::fromUtf8(GetParam().linea))) << sink.incidencias.toStdString();
}

TEST_F(Registros, AnOverwrittenBatchsCopyThatCannotBeDeletedIsNamed)
{
    importarOrden(Orden());
    const qlonglong id = contar("SELECT MIN(IdRemesa) FROM Remesas");
    const QString copia = m_carpeta.write(QStringLiteral("histENERO.txt"), "copia\r\n");
    m_entorno->db().execute("INSERT INTO Historicos (IdHistorico, FechaGeneracion, Descripcion) VALUES (5, '2008-03-05', ?)", {copia});
    m_entorno->db().execute("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, 5)", {id});
    UndeletableFile fija(copia);
    if (!fija.active())
        GTEST_SKIP() << "no way to make a file undeletable here";
    sink.incidencias.clear();
    sink.respuestas = {QStringLiteral("1")};
    importarOrden(Orden());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Historicos"), 0);
    EXPECT_TRUE(dice(QStringLiteral("\r\nNo se ha podido borrar el fichero del histórico: ") + copia)) << sink.incidencias.toStdString();
}

// The overwritten batch's entry recorded its copy's bytes: another file at the copy's name
// (another database's, which took the name the copy left free) is kept, and named.
TEST_F(Registros, AnOverwrittenBatchsEntryKeepsAnotherFileAtItsCopysName)
{
    importarOrden(Orden());
    const qlonglong id = contar("SELECT MIN(IdRemesa) FROM Remesas");
    const QString copia = m_carpeta.write(QStringLiteral("histENERO.txt"), "la copia de otra base de datos\r\n");
    const QByteArray propia = "copia\r\n";
    m_entorno->db().execute("INSERT INTO Historicos (IdHistorico, FechaGeneracion, Descripcion, Bytes, Crc) VALUES (5, '2008-03-05', ?, ?, ?)",
                            {copia, propia.size(), strCRC32(propia)});
    m_entorno->db().execute("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, 5)", {id});
    sink.incidencias.clear();
    sink.respuestas = {QStringLiteral("1")};
    importarOrden(Orden());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Historicos"), 0);
    EXPECT_TRUE(QFile::exists(copia));
    EXPECT_TRUE(dice(QStringLiteral("\r\nNo se ha borrado el fichero ") + copia
                     + QStringLiteral(", que está con el nombre de una entrada eliminada del histórico pero no es el que generó "
                                      "esa entrada: puede ser de otra base de datos que comparte las carpetas.")))
        << sink.incidencias.toStdString();
}

const CasoExistente kExistentes[] = {
    {"1", 1, 1, "Se ha sobreescrito la remesa ENERO"},
    {"2", 1, 2, "Se van a añadir ordenes a la remesa ENERO"},
    {"3", 2, 1, "Se ha creado la remesa ENERO"},
};
INSTANTIATE_TEST_SUITE_P(Respuestas, RemesaExistente, ::testing::ValuesIn(kExistentes));

// How the question about an existing batch gives no leave to touch that batch: closed without an
// answer (Esc), or answered while another program rewrote the data file.
enum class SinPermiso { SinRespuesta, FicheroCambiado };

std::string nombreSinPermiso(const ::testing::TestParamInfo<SinPermiso>& info)
{
    return info.param == SinPermiso::SinRespuesta ? "closed_without_an_answer" : "answered_while_the_file_changed";
}

class PreguntaSinPermiso : public Registros, public ::testing::WithParamInterface<SinPermiso> {};

// The run stops before the batch asked about and stores nothing more. The batch before it keeps
// its order, which its group committed however the question ended, the existing one keeps only
// its own, and the incidences say why the run stopped.
TEST_P(PreguntaSinPermiso, StopsTheRunBeforeItsBatchAndKeepsTheDocumentsBefore)
{
    importar({remesa(QStringLiteral("ENERO1")), Orden().linea(), Benef().linea()});
    const qlonglong idExistente = contar("SELECT IdRemesa FROM Remesas WHERE Descripcion = 'ENERO1'");
    sink = FakeSinkSecuencial();
    Benef otro;
    otro.clave = QStringLiteral("PRV2");
    const QStringList lineas{remesa(QStringLiteral("FEBRERO")), Orden().linea(), Benef().linea(), remesa(QStringLiteral("ENERO")),
                             Orden().linea(), otro.linea()};
    const QString ruta = m_carpeta.path(QStringLiteral("pagos.txt"));
    long numero = ErrorNumber::ImportStopped;
    QString motivo = QStringLiteral("La pregunta sobre la remesa ENERO1, que ya existe, se ha cerrado sin respuesta: la remesa se "
                                    "ha dejado como estaba.");
    if (GetParam() == SinPermiso::FicheroCambiado) {
        sink.respuestas = {QStringLiteral("1")};
        sink.alElegir = [&] {
            reescribirFechado(ruta, ansi(QStringList(lineas).replaceInStrings(QStringLiteral("PRV2"), QStringLiteral("PRX2"))
                                             .join(QStringLiteral("\r\n"))),
                              0);
        };
        numero = ErrorNumber::DataFileChanged;
        motivo = QStringLiteral("El fichero de datos ") + ruta
                 + QStringLiteral(" ha cambiado mientras se importaba: se había guardado 1 documento antes del cambio, y no se ha "
                                  "guardado nada leído después.");
    }
    const AppError error = errorOf([&] { importar(lineas); });

    EXPECT_EQ(error.number(), numero) << error.description().toStdString();
    EXPECT_EQ(error.description(), motivo);
    EXPECT_EQ(sink.preguntas, QStringList{QStringLiteral("ENERO1")});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Remesas"), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes WHERE IdRemesa = ?", {idExistente}), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes o JOIN Remesas r ON r.IdRemesa = o.IdRemesa WHERE r.Descripcion = 'FEBRERO'"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Beneficiarios WHERE CifBeneficiario IN ('PRV2', 'PRX2')"), 0);
    EXPECT_FALSE(dice(QStringLiteral("Se van a añadir ordenes")));
    EXPECT_FALSE(dice(QStringLiteral("Se ha sobreescrito")));
    EXPECT_TRUE(dice(QStringLiteral("\r\n") + motivo + QStringLiteral("\r\n") + strImportacionDetenida())) << sink.incidencias.toStdString();
    EXPECT_TRUE(TempFolder::read(m_carpeta.path(QStringLiteral("pagos.err"))).contains(ansi(motivo)));
    EXPECT_TRUE(sink.avisos.isEmpty()) << sink.avisos.join(u'|').toStdString();
    EXPECT_EQ(sink.contadores.lngOrdenesImp, 1);
    EXPECT_EQ(sink.contadores.lngRemesasImp, 1);
}

INSTANTIATE_TEST_SUITE_P(Respuestas, PreguntaSinPermiso, ::testing::Values(SinPermiso::SinRespuesta, SinPermiso::FicheroCambiado),
                         nombreSinPermiso);

// A file without batch lines: its first order saves the batch named in the window, which exists,
// after the payer's document. However the question gives no leave to touch the batch, no order
// takes the stop for its own failure: the run stops at the first question, without a box per
// order. The payer read before is kept, the batch keeps its order, and nothing else is stored.
class PreguntaDeUnaOrden : public Registros, public ::testing::WithParamInterface<SinPermiso> {};

TEST_P(PreguntaDeUnaOrden, StopsTheRunAtTheFirstQuestionAndKeepsTheDocumentsBefore)
{
    importarOrden(Orden());
    const qlonglong idExistente = contar("SELECT IdRemesa FROM Remesas");
    sink = FakeSinkSecuencial();
    Benef segundo;
    segundo.clave = QStringLiteral("PRV2");
    Benef tercero;
    tercero.clave = QStringLiteral("PRV3");
    const QStringList lineas{Pagador().linea(), Orden().linea(), segundo.linea(), Orden().linea(), tercero.linea()};
    const QString ruta = m_carpeta.path(QStringLiteral("pagos.txt"));
    long numero = ErrorNumber::ImportStopped;
    QString motivo = QStringLiteral("La pregunta sobre la remesa ENERO, que ya existe, se ha cerrado sin respuesta: la remesa se "
                                    "ha dejado como estaba.");
    if (GetParam() == SinPermiso::FicheroCambiado) {
        sink.respuestas = {QStringLiteral("1")};
        sink.alElegir = [&] {
            reescribirFechado(ruta, ansi(QStringList(lineas).replaceInStrings(QStringLiteral("PRV3"), QStringLiteral("PRX3"))
                                             .join(QStringLiteral("\r\n"))),
                              0);
        };
        numero = ErrorNumber::DataFileChanged;
        motivo = QStringLiteral("El fichero de datos ") + ruta
                 + QStringLiteral(" ha cambiado mientras se importaba: no se había guardado ningún documento antes del cambio, y "
                                  "no se ha guardado nada leído después.");
    }
    const AppError error = errorOf([&] { importar(lineas); });

    EXPECT_EQ(error.number(), numero) << error.description().toStdString();
    EXPECT_EQ(error.description(), motivo);
    EXPECT_EQ(sink.preguntas, QStringList{QStringLiteral("ENERO")});
    EXPECT_TRUE(sink.avisos.isEmpty()) << sink.avisos.join(u'|').toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenantes WHERE IdOrdenante = 'B12345674'"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Remesas"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes WHERE IdRemesa = ?", {idExistente}), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Beneficiarios WHERE CifBeneficiario IN ('PRV2', 'PRV3', 'PRX3')"), 0);
    EXPECT_FALSE(dice(QStringLiteral("Se ha sobreescrito")));
    EXPECT_TRUE(dice(QStringLiteral("\r\n") + motivo + QStringLiteral("\r\n") + strImportacionDetenida())) << sink.incidencias.toStdString();
    ASSERT_TRUE(sink.contadoresMostrados);
    EXPECT_EQ(sink.contadores.lngOrdenantesImp, 1);
    EXPECT_EQ(sink.contadores.lngOrdenesImp, 0);
    EXPECT_EQ(sink.contadores.lngOrdenesErr, 0);
}

INSTANTIATE_TEST_SUITE_P(Respuestas, PreguntaDeUnaOrden, ::testing::Values(SinPermiso::SinRespuesta, SinPermiso::FicheroCambiado),
                         nombreSinPermiso);

// --- Payers ---------------------------------------------------------------------------------------

TEST_F(Registros, PayerWithAccountLinkedToTheUser)
{
    importar({remesa(QStringLiteral("ENERO")), Pagador().linea(), Orden().linea(), Benef().linea()});
    EXPECT_EQ(valor("SELECT TipoPersona FROM Ordenantes WHERE IdOrdenante = 'B12345674'").toString(), QStringLiteral("C"));
    EXPECT_EQ(valor("SELECT Sufijo FROM Ordenantes WHERE IdOrdenante = 'B12345674'").toString(), QStringLiteral("007"));
    EXPECT_EQ(valor("SELECT Importada FROM Ordenantes WHERE IdOrdenante = 'B12345674'").toInt(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Cuentas_Ordenantes c JOIN Cuentas_Ordenantes_Usuarios u ON u.IdCuenta = c.IdCuenta "
                     "WHERE c.IdOrdenante = 'B12345674' COLLATE BINARY AND c.Cuenta = ? AND u.IdUsuario = ?",
                     {cuenta20(QStringLiteral("21000418"), QStringLiteral("0200051332")), glngIdUsuario}),
              1);
    EXPECT_EQ(sink.contadores.lngOrdenantesImp, 1);
    EXPECT_EQ(sink.contadores.lngOrdenantesErr, 0);
}

struct CasoPagador
{
    const char* nombre;
    const char* clave;
    const char* cuenta; // entity+office, number
    const char* numero;
    bool dcCorrecto;
    const char* sufijo;
    const char* plaza;
    const char* linea;       // expected incidence ("" none)
    const char* guardado;    // stored key ("" nothing stored)
    const char* sufijoFinal;
};

class Pagadores : public Registros, public ::testing::WithParamInterface<CasoPagador> {};

TEST_P(Pagadores, CheckedAndStored)
{
    const CasoPagador& c = GetParam();
    Pagador p;
    p.clave = QString::fromLatin1(c.clave);
    p.cuenta = cuenta20(QString::fromLatin1(c.cuenta), QString::fromLatin1(c.numero));
    if (!c.dcCorrecto)
        p.cuenta.replace(8, 2, p.cuenta.mid(8, 2) == QLatin1String("00") ? QStringLiteral("11") : QStringLiteral("00"));
    p.sufijo = QString::fromLatin1(c.sufijo);
    p.plaza = QString::fromLatin1(c.plaza);
    importar({remesa(QStringLiteral("ENERO")), p.linea(), Orden().linea(), Benef().linea()});
    if (*c.linea) {
        EXPECT_EQ(sink.incidencias.count(QString::fromUtf8(c.linea)), 1) << sink.incidencias.toStdString();
    }
    if (*c.guardado) {
        EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenantes WHERE IdOrdenante = ? COLLATE BINARY", {QString::fromLatin1(c.guardado)}), 1);
        EXPECT_EQ(valor("SELECT Sufijo FROM Ordenantes").toString(), QString::fromLatin1(c.sufijoFinal));
    } else {
        EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenantes"), 0);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM Cuentas_Ordenantes"), 0);
    }
}

const CasoPagador kPagadores[] = {
    {"nie_lower_case", "x1234567l", "21000418", "0200051332", true, "1", "CALLE", "", "X1234567L", "001"},
    {"wrong_dc", "B12345674", "21000418", "0200051332", false, "1", "CALLE", "Error en el ordenante nº 1 - Cuenta Incorrecta", "", ""},
    {"office_missing", "B12345674", "99120001", "1000000001", true, "1", "CALLE",
     "Aviso en el ordenante nº 1 -  La oficina 0001 de la cuenta de ordenante no se encuentra disponible en el listado por defecto de Oficinas Halvern.",
     "B12345674", "001"},
    {"account_type", "B12345674", "99120001", "0001234567", true, "1", "CALLE",
     "Error en el ordenante nº 1 - El Tipo de cuenta no es un tipo válido.", "", ""},
    {"suffix_letters", "B12345674", "21000418", "0200051332", true, "A.B", "CALLE",
     "El sufijo del Ordenante no es correcto, sustituido por '000'", "B12345674", "000"},
    {"bad_key", "B12345670", "21000418", "0200051332", true, "1", "CALLE",
     "Error en el ordenante nº 1 - La Clave del ordenante debe ser un NIF/CIF/NIE", "", ""},
};
INSTANTIATE_TEST_SUITE_P(Casos, Pagadores, ::testing::ValuesIn(kPagadores),
                         [](const auto& info) { return std::string(info.param.nombre); });

// A payer already stored keeps the suffix of its contract when the line's is blank or refused; a
// valid one replaces it. The incidence line names the suffix kept.
struct CasoSufijoGuardado
{
    const char* nombre;
    const char* enLinea;
    const char* despues;
    const char* linea; // "" none
};

class SufijoGuardado : public Registros, public ::testing::WithParamInterface<CasoSufijoGuardado> {};

TEST_P(SufijoGuardado, AStoredPayerKeepsItsSuffixUnlessTheLineGivesOne)
{
    const CasoSufijoGuardado& c = GetParam();
    m_entorno->db().execute("INSERT INTO Ordenantes (IdOrdenante, TipoPersona, Nombre, Plaza, Localidad, Importada, Sufijo) "
                            "VALUES ('B12345674', 'C', 'EMPRESA SA', 'CALLE SOL', 'MADRID', 1, '007')");
    Pagador p;
    p.sufijo = QString::fromLatin1(c.enLinea);
    importar({remesa(QStringLiteral("ENERO")), p.linea(), Orden().linea(), Benef().linea()});
    EXPECT_EQ(valor("SELECT Sufijo FROM Ordenantes").toString(), QString::fromLatin1(c.despues));
    if (*c.linea)
        EXPECT_TRUE(dice(QString::fromUtf8(c.linea))) << sink.incidencias.toStdString();
    else
        EXPECT_FALSE(dice(QStringLiteral("sufijo"))) << sink.incidencias.toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes"), 1);
}

const CasoSufijoGuardado kSufijosGuardados[] = {
    {"blank", "", "007", "Error en el ordenante nº 1 - El sufijo del Ordenante no es correcto, se mantiene '007'"},
    {"letters", "A.B", "007", "Error en el ordenante nº 2 - El sufijo del Ordenante no es correcto, se mantiene '007'"},
    {"valid", "5", "005", ""},
};
INSTANTIATE_TEST_SUITE_P(Casos, SufijoGuardado, ::testing::ValuesIn(kSufijosGuardados),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Registros, PayerStreetOfTwoDotsIsNull)
{
    Pagador p;
    p.plaza = QStringLiteral("..");
    importar({remesa(QStringLiteral("ENERO")), p.linea(), Orden().linea(), Benef().linea()});
    EXPECT_TRUE(valor("SELECT Plaza FROM Ordenantes").isNull()) << valor("SELECT Plaza FROM Ordenantes").toString().toStdString() << sink.incidencias.toStdString();
}

// --- Amounts --------------------------------------------------------------------------------------

struct CasoImporte
{
    const char* nombre;
    const char* importe;
    std::vector<double> ordenes;
    const char* linea;
    qint32 contadas;
    qint32 erroneas;
};

class Importes : public Registros, public ::testing::WithParamInterface<CasoImporte> {};

TEST_P(Importes, HeldInCentsAndSplitAboveTheLimit)
{
    const CasoImporte& c = GetParam();
    Orden o;
    o.importe = QString::fromLatin1(c.importe);
    importarOrden(o);
    std::vector<double> importes;
    for (platform::Recordset rs = m_entorno->db().query("SELECT Importe FROM Ordenes ORDER BY IdOrden"); !rs.eof(); rs.moveNext())
        importes.push_back(rs.field(0).toDouble());
    EXPECT_EQ(importes, c.ordenes);
    if (*c.linea) {
        EXPECT_TRUE(dice(QString::fromUtf8(c.linea))) << sink.incidencias.toStdString();
    }
    EXPECT_EQ(sink.contadores.lngOrdenesImp, c.contadas);
    EXPECT_EQ(sink.contadores.lngOrdenesErr, c.erroneas);
}

const CasoImporte kImportes[] = {
    {"implied_decimals", "0000000012345", {123.45}, "", 1, 0},
    {"zero", "0000000000000", {0.0}, "Error en el documento nº 1 - El importe debe ser numerico y distinto de 0 ", 1, 1},
    {"largest", "0999999999999", {9999999999.99}, "", 1, 0},
    {"split_two", "1000000000000", {9999999999.0, 1.0},
     "El importe es demasiado grande, se crearán los pagos necesarios hasta cubrir todo el importe.", 2, 2},
    {"split_three", "2500000000050", {9999999999.50, 9999999999.0, 5000000002.0}, "", 3, 3},
};
INSTANTIATE_TEST_SUITE_P(Casos, Importes, ::testing::ValuesIn(kImportes),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Registros, SplitOrdersAreStoredErroneous)
{
    Orden o;
    o.importe = QStringLiteral("1000000000000");
    importarOrden(o);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes WHERE Estado = 3"), 2);
}

TEST_F(Registros, CommaSeparatorIsReadWhateverTheLocale)
{
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    opciones(QStringLiteral(","));
    Orden o;
    o.importe = QStringLiteral("1234,56");
    importarOrden(o);
    QLocale::setDefault(antes);
    EXPECT_DOUBLE_EQ(valor("SELECT Importe FROM Ordenes").toDouble(), 1234.56);
}

TEST_F(Registros, AmountsWithASeparatorRoundHalfUpToTheCent)
{
    opciones(QStringLiteral(","));
    const std::vector<std::pair<const char*, double>> casos = {
        {"1234,5", 1234.5}, {"1234,565", 1234.57}, {"1234,564", 1234.56}, {"   7,05", 7.05}, {"12", 12.0}, {",5", 0.5}};
    QStringList lineas{remesa(QStringLiteral("ENERO"))};
    for (const auto& [importe, esperado] : casos) {
        Orden o;
        o.importe = QString::fromLatin1(importe);
        lineas << o.linea() << Benef().linea();
    }
    importar(lineas);
    std::vector<double> importes;
    for (platform::Recordset rs = m_entorno->db().query("SELECT Importe FROM Ordenes ORDER BY IdOrden"); !rs.eof(); rs.moveNext())
        importes.push_back(rs.field(0).toDouble());
    ASSERT_EQ(importes.size(), casos.size()) << sink.incidencias.toStdString();
    for (std::size_t i = 0; i < casos.size(); ++i)
        EXPECT_DOUBLE_EQ(importes[i], casos[i].second) << casos[i].first;
}

TEST_F(Registros, FailureInTheSecondPartLeavesNoPartAndTheNextDocumentIsImported)
{
    m_entorno->db().execute("CREATE TRIGGER falla BEFORE INSERT ON Ordenes WHEN NEW.Importe = 9999999999 "
                       "BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END");
    Orden grande;
    grande.importe = QStringLiteral("2500000000050");
    importar({remesa(QStringLiteral("ENERO")), grande.linea(), Benef().linea(), Orden().linea(), Benef().linea()});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes WHERE Importe > 100000"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes WHERE Importe = 2000"), 1);
    ASSERT_EQ(sink.avisos.size(), 1);
    EXPECT_TRUE(sink.avisos.at(0).startsWith(QStringLiteral("Mantenimiento de Documentos: "))) << sink.avisos.at(0).toStdString();
    EXPECT_EQ(sink.contadores.lngOrdenesImp, 1);
}

// --- A group read again ---------------------------------------------------------------------------

// What a run leaves: the rows of its tables, and what it told and asked.
struct Huella
{
    QStringList filas;
    QString incidencias;
    QStringList avisos;
    QStringList preguntas;
    ContadoresSecuencial contadores;
};

// A document that fails inside a group undoes the group, which is read again from the line where
// it began. Whatever the size of the groups and wherever the failure falls (the first order, one
// in the middle, the last one, saved only at the end of the file), the run leaves what a run with
// a savepoint per document leaves: the same rows, each once; every line told once and in its
// place, the reading's own (a wrong date, an unrecognised line) too; the existing batch asked
// about once; the failure told in one box.
TEST_F(Registros, AGroupReadAgainLeavesWhatASavepointPerDocumentLeaves)
{
    const auto ejecutar = [this](LoteImportacion::Modo modo, int porGrupo, int fallida) {
        m_entorno.reset();
        m_entorno.emplace(m_carpeta);
        importarOrden(Orden()); // ENERO exists: its batch document asks
        m_entorno->db().execute("CREATE TRIGGER falla BEFORE INSERT ON Ordenes WHEN NEW.Importe = 1234.56 "
                                "BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END");
        sink = FakeSinkSecuencial();
        sink.respuestas = {QStringLiteral("3")};
        LoteImportacion::setModo(modo);
        LoteImportacion::setDocumentosPorGrupo(porGrupo);
        const auto restaurar = qScopeGuard([] {
            LoteImportacion::setModo(LoteImportacion::Modo::Repeticion);
            LoteImportacion::setDocumentosPorGrupo(0);
        });

        QStringList lineas{remesa(QStringLiteral("ENERO"), QStringLiteral("xx0326"))};
        for (int i = 1; i <= 5; ++i) {
            Orden o;
            o.importe = i == fallida ? QStringLiteral("0000000123456") : QStringLiteral("00000002000%1").arg(i, 2, 10, QLatin1Char('0'));
            if (i % 2 == 0)
                o.gastos = QStringLiteral("XXX");
            Benef b;
            b.clave = QStringLiteral("PRV%1").arg(i);
            b.nombre = QStringLiteral("PROVEEDOR %1").arg(i);
            lineas << o.linea() << b.linea();
            if (i == 3)
                lineas << QStringLiteral("Z LINEA QUE NINGUNA DE LA PLANTILLA RECONOCE");
        }
        importar(lineas);

        Huella h;
        for (const char* sql : {"SELECT * FROM Remesas ORDER BY IdRemesa", "SELECT * FROM Beneficiarios ORDER BY IdBeneficiario",
                                "SELECT * FROM Cuentas_Beneficiario ORDER BY IdCuenta", "SELECT * FROM Ordenes ORDER BY IdOrden"}) {
            for (platform::Recordset rs = m_entorno->db().query(sql); !rs.eof(); rs.moveNext()) {
                QStringList valores;
                for (int c = 0; c < rs.fieldCount(); ++c)
                    valores << (rs.isNull(c) ? QStringLiteral("NULL") : rs.field(c).toString());
                h.filas << valores.join(u'|');
            }
        }
        h.incidencias = sink.incidencias;
        h.avisos = sink.avisos;
        h.preguntas = sink.preguntas;
        h.contadores = sink.contadores;
        return h;
    };

    for (const int fallida : {1, 3, 5}) {
        const Huella referencia = ejecutar(LoteImportacion::Modo::SavepointPorDocumento, 0, fallida);
        ASSERT_EQ(referencia.avisos.size(), 1) << referencia.avisos.join(u'|').toStdString();
        ASSERT_EQ(referencia.contadores.lngOrdenesImp, 4);
        ASSERT_TRUE(referencia.incidencias.contains(QStringLiteral("Fecha de Emisión errónea")));
        ASSERT_TRUE(referencia.incidencias.contains(QStringLiteral("Aviso: la línea 8 del fichero")))
            << referencia.incidencias.toStdString();
        for (const int porGrupo : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "failing order " << fallida << ", documents per group " << porGrupo);
            const Huella h = ejecutar(LoteImportacion::Modo::Repeticion, porGrupo, fallida);
            EXPECT_EQ(h.filas, referencia.filas);
            EXPECT_EQ(h.incidencias, referencia.incidencias);
            EXPECT_EQ(h.avisos, referencia.avisos);
            EXPECT_EQ(h.preguntas, QStringList{QStringLiteral("ENERO")});
            EXPECT_EQ(h.contadores, referencia.contadores);
        }
    }
}

// The database file gains a second name while a group is undone, so every change that follows is
// refused. The refusal stops the run wherever it is met, however small the groups: it reaches the
// caller once, no document reads it as its own failure (no box, no order counted as failed), and
// the counters shown are those of the groups committed before it, which are what the tables hold.
TEST_F(Registros, ARefusalMetWhileAGroupIsReadAgainStopsTheRun)
{
    for (const int porGrupo : {3, 40}) {
        SCOPED_TRACE(testing::Message() << "documents per group " << porGrupo);
        m_entorno.reset();
        m_entorno.emplace(m_carpeta);
        sink = FakeSinkSecuencial();
        m_entorno->db().execute("CREATE TRIGGER falla BEFORE INSERT ON Ordenes WHEN NEW.Importe = 1234.56 "
                                "BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END");
        const SegundoNombreAlDeshacer segundoNombre(m_carpeta.path(QStringLiteral("duro%1.mcr").arg(porGrupo)), porGrupo);

        QStringList lineas{remesa(QStringLiteral("ENERO"))};
        for (int i = 1; i <= 120; ++i) {
            Orden o;
            if (i == 100)
                o.importe = QStringLiteral("0000000123456");
            Benef b;
            b.clave = QStringLiteral("PRV%1").arg(i);
            lineas << o.linea() << b.linea();
        }
        const AppError error = errorOf([&] { importar(lineas); });

        EXPECT_EQ(error.number(), ErrorNumber::DatabaseHasOtherNames) << error.description().toStdString();
        EXPECT_TRUE(segundoNombre.enlazado());
        EXPECT_EQ(segundoNombre.deshechos(), 1);
        EXPECT_TRUE(sink.avisos.isEmpty()) << sink.avisos.join(u'|').toStdString();
        const qlonglong guardadas = contar("SELECT COUNT(*) FROM Ordenes");
        EXPECT_GT(guardadas, 0);
        EXPECT_LT(guardadas, 100);
        ASSERT_TRUE(sink.contadoresMostrados);
        EXPECT_EQ(sink.contadores.lngOrdenesImp, guardadas);
        EXPECT_EQ(sink.contadores.lngOrdenesErr, 0);
        EXPECT_EQ(sink.contadores.lngBenefImp, contar("SELECT COUNT(*) FROM Beneficiarios"));
        EXPECT_EQ(sink.contadores.lngRemesasImp, 1);
        EXPECT_TRUE(dice(strImportacionDetenida())) << sink.incidencias.toStdString();
    }
}

// An answer to the existing-batch question is about the batch asked about. While a group is undone
// to be read again, another program renames the batches: the name read now finds another batch
// (MARZO, renamed ENERO). The answer "overwrite" given about the first one is not applied to it:
// the question is asked again, and the answer "add" leaves its orders.
TEST_F(Registros, AnAnswerAboutOneBatchIsNeverAppliedToAnotherWhenAGroupIsReadAgain)
{
    importar({remesa(QStringLiteral("ENERO")), Orden().linea(), Benef().linea()});
    importar({remesa(QStringLiteral("MARZO")), Orden().linea(), Benef().linea()});
    const QVariant ordenEnero = valor("SELECT IdOrden FROM Ordenes o JOIN Remesas r ON r.IdRemesa = o.IdRemesa WHERE r.Descripcion = 'ENERO'");
    const QVariant ordenMarzo = valor("SELECT IdOrden FROM Ordenes o JOIN Remesas r ON r.IdRemesa = o.IdRemesa WHERE r.Descripcion = 'MARZO'");
    m_entorno->db().execute("CREATE TRIGGER falla BEFORE INSERT ON Ordenes WHEN NEW.Importe = 1234.56 "
                            "BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END");
    LoteImportacion::setDocumentosPorGrupo(5);
    LoteImportacion::setAlDeshacerGrupo([this] {
        m_entorno->db().execute("UPDATE Remesas SET Descripcion = 'ENERO VIEJA' WHERE Descripcion = 'ENERO'");
        m_entorno->db().execute("UPDATE Remesas SET Descripcion = 'ENERO' WHERE Descripcion = 'MARZO'");
    });
    const auto restaurar = qScopeGuard([] {
        LoteImportacion::setDocumentosPorGrupo(0);
        LoteImportacion::setAlDeshacerGrupo({});
    });

    Orden fallida;
    fallida.importe = QStringLiteral("0000000123456");
    Benef otro;
    otro.clave = QStringLiteral("PRV2");
    sink = FakeSinkSecuencial();
    sink.respuestas = {QStringLiteral("1"), QStringLiteral("2")};
    importar({remesa(QStringLiteral("ENERO")), Orden().linea(), Benef().linea(), fallida.linea(), otro.linea(), Orden().linea(),
              Benef().linea()});

    EXPECT_EQ(sink.preguntas, (QStringList{QStringLiteral("ENERO"), QStringLiteral("ENERO")}));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes WHERE IdOrden = ?", {ordenMarzo}), 1) << sink.incidencias.toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes WHERE IdOrden = ?", {ordenEnero}), 1);
    EXPECT_FALSE(dice(QStringLiteral("Se ha sobreescrito la remesa")));
    EXPECT_TRUE(dice(QStringLiteral("Se van a añadir ordenes a la remesa ENERO")));
}

// --- Currencies and codes -------------------------------------------------------------------------

struct CasoCodigo
{
    const char* nombre;
    Orden orden;
    const char* linea;
    const char* columna;
    QVariant esperado;
};

class Codigos : public Registros, public ::testing::WithParamInterface<CasoCodigo> {};

TEST_P(Codigos, MappedAndChecked)
{
    importarOrden(GetParam().orden);
    if (*GetParam().linea) {
        EXPECT_TRUE(dice(QString::fromUtf8(GetParam().linea))) << sink.incidencias.toStdString();
    }
    const QByteArray sql = QByteArray("SELECT ") + GetParam().columna + " FROM Ordenes";
    EXPECT_EQ(valor(sql.constData()).toString(), GetParam().esperado.toString());
    EXPECT_EQ(valor(sql.constData()).isNull(), GetParam().esperado.isNull());
}

Orden con(std::function<void(Orden&)> cambio)
{
    Orden o;
    cambio(o);
    return o;
}

const CasoCodigo kCodigos[] = {
    {"euro", con([](Orden& o) { o.divisa = QStringLiteral("001"); }), "La divisa de pago no puede ser Euro.", "IdDivisa", QVariant()},
    {"unknown_currency", con([](Orden& o) { o.divisa = QStringLiteral("999"); }),
     "La divisa del pago no existe en la base de datos.", "IdDivisa", QVariant()},
    {"our", con([](Orden& o) { o.gastos = QStringLiteral("OUR"); }), "", "Gastos", QStringLiteral("1")},
    {"ben", con([](Orden& o) { o.gastos = QStringLiteral("BEN"); }), "", "Gastos", QStringLiteral("2")},
    {"sha", con([](Orden&) {}), "", "Gastos", QStringLiteral("3")},
    {"bad_expenses", con([](Orden& o) { o.gastos = QStringLiteral("XXX"); }),
     "El valor de Gasto es erróneo, se ha modificado por 'Gastos Compartidos'.", "Gastos", QStringLiteral("3")},
    {"cheque", con([](Orden& o) { o.concepto = QStringLiteral("CHQ"); }), "", "IdTipoProducto", QStringLiteral("2")},
    {"statistical_dots", con([](Orden&) {}), "", "Estado", QStringLiteral("1")},
    {"statistical_seven", con([](Orden& o) { o.codigo = QStringLiteral("1234567"); }), "El Código Estadístico no es correcto.",
     "Estado", QStringLiteral("3")},
    {"no_concept", con([](Orden& o) { o.cpe.clear(); }), "Falta especificar el concepto de Pago Exterior.", "Estado", QStringLiteral("3")},
    {"no_indicator", con([](Orden& o) { o.indicador.clear(); }), "Falta especificar el Indicador de Estado del Pago.", "Estado",
     QStringLiteral("3")},
    {"bad_indicator", con([](Orden& o) { o.indicador = QStringLiteral("Z"); }), "El Indicador de Estado del Pago no es válido.",
     "Estado", QStringLiteral("3")},
    {"dga_country", con([](Orden& o) { o.paisM.clear(); o.dgaM = QStringLiteral("004"); }), "", "PaisMercancia", QStringLiteral("DE")},
};
INSTANTIATE_TEST_SUITE_P(Casos, Codigos, ::testing::ValuesIn(kCodigos),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Registros, ChequeConceptWritesNoAccount)
{
    Orden o;
    o.concepto = QStringLiteral("CHQ");
    importarOrden(o);
    EXPECT_TRUE(valor("SELECT IdCuenta FROM Ordenes").isNull());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Cuentas_Beneficiario"), 0);
}

TEST_F(Registros, EmptyCurrenciesAreTold)
{
    m_entorno->db().execute("DELETE FROM Divisas");
    importarOrden(Orden());
    EXPECT_TRUE(dice(QStringLiteral("La tabla de divisas está vacía. Por favor, importe los datos de las divisas.")));
}

// --- Beneficiaries --------------------------------------------------------------------------------

TEST_F(Registros, NoNameStoresTheOrderErroneousWithoutBeneficiary)
{
    Benef b;
    b.nombre.clear();
    importarOrden(Orden(), b);
    EXPECT_TRUE(dice(QStringLiteral("Error en el documento nº 1 - Falta el nombre del Beneficiario")));
    EXPECT_EQ(valor("SELECT Estado FROM Ordenes").toInt(), 3);
    EXPECT_TRUE(valor("SELECT IdBeneficiario FROM Ordenes").isNull());
    EXPECT_TRUE(valor("SELECT IdCuenta FROM Ordenes").isNull());
    EXPECT_EQ(sink.contadores.lngBenefErr, 1);
}

TEST_F(Registros, KeylessBeneficiaryGetsItsIdAndIsFoundAgainByNameAndStreet)
{
    Benef b;
    b.clave.clear();
    importarOrden(Orden(), b);
    const QString id = valor("SELECT IdBeneficiario FROM Beneficiarios").toString();
    EXPECT_EQ(valor("SELECT CifBeneficiario FROM Beneficiarios").toString(), id);
    EXPECT_TRUE(dice(QStringLiteral("Cif de Beneficiario incorrecto, sustituido por : ") + id));
    sink.respuestas = {QStringLiteral("2")}; // ENERO exists: the order is added to it
    importarOrden(Orden(), b);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Beneficiarios"), 1);
    EXPECT_EQ(contar("SELECT COUNT(DISTINCT IdBeneficiario) FROM Ordenes"), 1);
}

TEST_F(Registros, BadEmailKeepsTheStoredOne)
{
    Benef b;
    b.email = QStringLiteral("uno@correo.es");
    importarOrden(Orden(), b);
    b.email = QStringLiteral("mal@@correo");
    sink.respuestas = {QStringLiteral("2")}; // ENERO exists: the order is added to it
    importarOrden(Orden(), b);
    EXPECT_TRUE(dice(QStringLiteral(" Email del Beneficiario incorrecto, no se actualizará este campo ")));
    EXPECT_EQ(valor("SELECT Email FROM Beneficiarios").toString(), QStringLiteral("uno@correo.es"));
}

TEST_F(Registros, ChequeNeedsTheStreet)
{
    Orden o;
    o.concepto = QStringLiteral("CHQ");
    Benef b;
    b.plaza.clear();
    importarOrden(o, b);
    EXPECT_TRUE(dice(QStringLiteral("El campo Domicilio del Beneficiario no puede estar en blanco\r\nporque el Pago es del tipo Cheque.")));
}

TEST_F(Registros, LowerCaseNifKeyIsStoredUpperCase)
{
    Benef b;
    b.clave = QStringLiteral("12345678z");
    importarOrden(Orden(), b);
    EXPECT_EQ(valor("SELECT CifBeneficiario FROM Beneficiarios").toString(), QStringLiteral("12345678Z"));
    EXPECT_EQ(valor("SELECT TipoPersona FROM Beneficiarios").toString(), QStringLiteral("N"));
}

// --- Accounts -------------------------------------------------------------------------------------

struct CasoCuenta
{
    const char* nombre;
    Benef benef;
    std::vector<const char*> lineas; // every line of the document, in order, without "Error en el documento nº 1 - "
    const char* cuenta;              // stored account ("" none)
};

class Cuentas : public Registros, public ::testing::WithParamInterface<CasoCuenta> {};

TEST_P(Cuentas, CheckedByKind)
{
    importarOrden(Orden(), GetParam().benef);
    QStringList esperadas;
    for (const char* linea : GetParam().lineas)
        esperadas.append(QStringLiteral("Error en el documento nº 1 - ") + QString::fromUtf8(linea));
    QStringList lineas = sink.incidencias.split(QStringLiteral("\r\n"));
    lineas.removeIf([](const QString& l) { return !l.contains(QStringLiteral(" documento nº ")); });
    EXPECT_EQ(lineas, esperadas);
    if (*GetParam().cuenta) {
        EXPECT_EQ(valor("SELECT Cuenta FROM Cuentas_Beneficiario").toString(), QString::fromLatin1(GetParam().cuenta));
    }
    else
        EXPECT_EQ(contar("SELECT COUNT(*) FROM Cuentas_Beneficiario"), 0);
}

Benef cuenta(std::function<void(Benef&)> cambio)
{
    Benef b;
    cambio(b);
    return b;
}

const CasoCuenta kCuentas[] = {
    {"spanish", cuenta([](Benef&) {}), {}, "ES9121000418450200051332"},
    {"spanish_wrong_iban", cuenta([](Benef& b) { b.iban = QStringLiteral("ES90"); }),
     {"El Código IBAN de la cuenta del Beneficiario no es correcto."}, ""},
    {"spanish_19_digits", cuenta([](Benef& b) { b.bban = QStringLiteral("2100041845020005133"); }),
     {"La Cuenta del Beneficiario no es válida."}, ""},
    {"spanish_short_swift", cuenta([](Benef& b) { b.swift = QStringLiteral("ABCDES"); }),
     {"La Dirección Swift de la cuenta del Beneficiario deben tener una longitud de 8 caracteres."}, "ES9121000418450200051332"},
    {"german", cuenta([](Benef& b) { b.iso = QStringLiteral("DE"); b.iban = QStringLiteral("DE89"); b.bban = QStringLiteral("370400440532013000"); }),
     {}, "DE89370400440532013000"},
    {"german_whole_iban_in_prefix",
     cuenta([](Benef& b) { b.iso = QStringLiteral("DE"); b.iban = QStringLiteral("DE89370400440532013000"); b.bban.clear(); }),
     {"El Código IBAN de la cuenta del Beneficiario no es correcto."}, ""},
    {"us_without_swift", cuenta([](Benef& b) { b.iso = QStringLiteral("US"); b.iban.clear(); b.bban = QStringLiteral("123456789"); }),
     {"Falta especificar Dirección Swift de la cuenta del Beneficiario."}, ""},
    {"unknown_country", cuenta([](Benef& b) { b.iso = QStringLiteral("ZZ"); }),
     {"El código de País de la cuenta del Beneficiario no es válido, se importará sin valor en el campo País."},
     "ES9121000418450200051332"},
    {"spanish_wrong_iban_and_check_digits",
     cuenta([](Benef& b) { b.iban = QStringLiteral("ES00"); b.bban = QStringLiteral("21000418990200051332"); }),
     {"El Código IBAN de la cuenta del Beneficiario no es correcto.", "La Cuenta del Beneficiario no es válida."}, ""},
    {"nothing", cuenta([](Benef& b) { b.iso.clear(); b.iban.clear(); b.bban.clear(); }),
     {"Faltan los datos de la cuenta del Beneficiario."}, ""},
};
INSTANTIATE_TEST_SUITE_P(Casos, Cuentas, ::testing::ValuesIn(kCuentas),
                         [](const auto& info) { return std::string(info.param.nombre); });

// A line whose account has no country: an account already stored keeps its country, a new one is
// stored without one; the incidence line is the same either way.
struct CasoPaisCuenta
{
    const char* nombre;
    bool cuentaPrevia;
    const char* guardado; // the stored account's country; nullptr: none
    const char* iso;      // the line's
    const char* queda;    // "" none
    const char* linea;    // "" none
};

class PaisCuenta : public Registros, public ::testing::WithParamInterface<CasoPaisCuenta> {};

TEST_P(PaisCuenta, ABlankCountryKeepsTheStoredAccountsCountry)
{
    const CasoPaisCuenta& caso = GetParam();
    Benef b;
    b.iso = QStringLiteral("DE");
    b.iban = QStringLiteral("DE89");
    b.bban = QStringLiteral("370400440532013000");
    if (caso.cuentaPrevia) {
        importarOrden(Orden(), b);
        m_entorno->db().execute("UPDATE Cuentas_Beneficiario SET Pais = ?",
                                {caso.guardado ? QVariant(QString::fromLatin1(caso.guardado)) : QVariant()});
        sink.incidencias.clear();
        sink.respuestas = {QStringLiteral("2")}; // ENERO exists: the order is added to it
    }
    b.iso = QString::fromLatin1(caso.iso);
    importarOrden(Orden(), b);

    EXPECT_EQ(contar("SELECT COUNT(*) FROM Cuentas_Beneficiario"), 1);
    EXPECT_EQ(valor("SELECT COALESCE(Pais, '') FROM Cuentas_Beneficiario WHERE Cuenta = 'DE89370400440532013000'").toString(),
              QString::fromLatin1(caso.queda));
    QStringList lineas = sink.incidencias.split(QStringLiteral("\r\n"));
    lineas.removeIf([](const QString& l) { return !l.contains(QStringLiteral(" documento nº ")); });
    QStringList esperadas;
    if (*caso.linea)
        esperadas.append(QStringLiteral("Error en el documento nº 1 - ") + QString::fromUtf8(caso.linea));
    EXPECT_EQ(lineas, esperadas);
}

const char kSinPais[] = "Falta especificar el País de la cuenta del Beneficiario, se importará sin valor en el campo País.";

const CasoPaisCuenta kPaisesCuenta[] = {
    {"stored_kept_when_blank", true, "ES", "", "ES", kSinPais},
    {"stored_replaced", true, "ES", "DE", "DE", ""},
    {"none_stays_none", true, nullptr, "", "", kSinPais},
    {"new_account_without_country", false, nullptr, "", "", kSinPais},
};
INSTANTIATE_TEST_SUITE_P(Casos, PaisCuenta, ::testing::ValuesIn(kPaisesCuenta),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Registros, ShortSpanishSwiftMarksTheOrderErroneous)
{
    Benef b;
    b.swift = QStringLiteral("ABCDES");
    importarOrden(Orden(), b);
    EXPECT_EQ(valor("SELECT Estado FROM Ordenes").toInt(), 3);
    EXPECT_EQ(valor("SELECT Swift FROM Cuentas_Beneficiario").toString().trimmed(), QString());
}

// A field name matches a record's name as its capitals would (QString::toUpper), whatever its case
// and alphabet.
struct CasoNombreCampo
{
    const char* caso;
    const char16_t* campo;
    const char* nombre;
    bool iguales;
};

class NombresCampo : public ::testing::TestWithParam<CasoNombreCampo>
{
};

TEST_P(NombresCampo, CompareAsTheirCapitals)
{
    const CasoNombreCampo& c = GetParam();
    const QString campo = QString::fromUtf16(c.campo);
    const QLatin1String nombre(c.nombre);
    EXPECT_EQ(NombreCampo(campo) == nombre, c.iguales);
    EXPECT_EQ(campo.toUpper() == nombre, c.iguales);
}

const CasoNombreCampo kNombresCampo[] = {
    {"capitals", u"CODIGO POSTAL", "CODIGO POSTAL", true},
    {"small_letters", u"codigo postal", "CODIGO POSTAL", true},
    {"mixed", u"Concepto_Orden", "CONCEPTO_ORDEN", true},
    {"longer", u"IBAN ", "IBAN", false},
    {"other_name", u"BBAN", "IBAN", false},
    {"empty", u"", "IBAN", false},
    {"accented", u"IBÁN", "IBAN", false},
    {"long_s", u"ſwift", "SWIFT", true},
    {"dotless_i", u"ıban", "IBAN", true},
    {"sharp_s", u"calle straße", "CALLE STRASSE", true},
};
INSTANTIATE_TEST_SUITE_P(Casos, NombresCampo, ::testing::ValuesIn(kNombresCampo),
                         [](const auto& info) { return std::string(info.param.caso); });


// A record's copy, kept by its document for a run after a failure, must give back every member
// as it was: numbers, texts with accents, and a null text apart from an empty one (an empty
// text is stored as '', a null one as NULL).
template <typename T>
void compruebaNulo(const T& original, const T& copia)
{
    if constexpr (std::is_same_v<T, QString>) {
        EXPECT_EQ(copia.isNull(), original.isNull()) << qPrintable(original);
    }
}

template <typename TDatos>
void compruebaCopia(const TDatos& datos)
{
    const TDatos vuelta = empaquetado::desempaquetar<TDatos>(empaquetado::empaquetar(datos));
    EXPECT_TRUE(vuelta == datos);
    std::apply(
        [&vuelta](const auto&... original) {
            std::apply([&](const auto&... copia) { (compruebaNulo(original, copia), ...); }, TDatos::miembros(vuelta));
        },
        TDatos::miembros(datos));
}


TEST(CopiaRegistro, GivesBackEveryMemberOfEachRecord)
{
    DatosOrdenSecuencial orden;
    orden.IdBeneficiario = 7;
    orden.Centimos = 999999999999LL;
    orden.blnDemasiado = true;
    orden.Gastos = QStringLiteral("");
    orden.Observaciones = QStringLiteral("Pago de factura nº 12 — «urgente»");
    orden.IndicadorEstado = QStringLiteral("01");
    orden.CodigoEstadistico = QStringLiteral("123.456");
    orden.PaisMercancia = QStringLiteral("US");
    orden.ConceptoPagoExterior = QStringLiteral("CPE");
    orden.IdCuenta = 42;
    orden.IdDivisa = QStringLiteral("840");
    orden.TipoProducto = QStringLiteral("1");
    orden.ConceptoOrden = QStringLiteral("TR");
    // DGAMercancia left null
    compruebaCopia(orden);

    DatosBeneficiarioSecuencial beneficiario;
    beneficiario.IdBeneficiario = 3;
    beneficiario.CifBeneficiario = QStringLiteral("B12345678");
    beneficiario.Nombre = QStringLiteral("Peñalara, S.L.");
    beneficiario.Plaza = QStringLiteral("Calle Mayor 1");
    beneficiario.CodPostal = QStringLiteral("28001");
    beneficiario.Email = QStringLiteral("");
    beneficiario.Localidad = QStringLiteral("Madrid");
    beneficiario.Pais = QStringLiteral("ESPAÑA");
    beneficiario.IdCuenta = -1;
    beneficiario.Entidad = QStringLiteral("2100");
    beneficiario.Oficina = QStringLiteral("0418");
    beneficiario.DC = QStringLiteral("45");
    beneficiario.Cuenta = QStringLiteral("0200051332");
    beneficiario.BBAN = QStringLiteral("21000418450200051332");
    beneficiario.Swift = QStringLiteral("CAIXESBBXXX");
    beneficiario.IBAN = QStringLiteral("ES91");
    beneficiario.ISO = QStringLiteral("ES");
    // DGA left null
    compruebaCopia(beneficiario);

    DatosOrdenanteSecuencial ordenante;
    const QList<QString*> textos = {&ordenante.IdOrdenante, &ordenante.Nombre, &ordenante.Plaza, &ordenante.Numero,
                                    &ordenante.Localidad, &ordenante.NombreRepresentante, &ordenante.DomicilioRepresentante,
                                    &ordenante.Sufijo, &ordenante.Entidad, &ordenante.Oficina, &ordenante.DC,
                                    &ordenante.Cuenta, &ordenante.DescCuenta};
    for (qsizetype i = 0; i < textos.size(); ++i)
        *textos[i] = QStringLiteral("valor %1").arg(i);
    ordenante.Numero = QStringLiteral("");
    // AliasCuenta left null
    compruebaCopia(ordenante);
    compruebaCopia(DatosOrdenanteSecuencial{});

    // The run state a document starts from, every member away from its default.
    compruebaCopia(EstadoSecuencial{.mlngRemesasImp = 4, .mlngRemesasErr = 1, .mlngOrdenantesImp = 2, .mlngOrdenantesErr = 3,
                                    .mlngBenefImp = 5, .mlngBenefErr = 6, .mlngOrdenesImp = 7, .mlngOrdenesErr = 8,
                                    .mlngDocumentos = 9, .lngDocumentosGuardados = 10, .mblnOrdenErronea = true,
                                    .intEstadoOrden = 0, .mdblIdRemesa = 11, .lngIdRemesaRegistro = 12,
                                    .mintOpcRemImport = QStringLiteral("3"), .fecEmisionRun = QDate(2026, 3, 15)});
}

// --- Lines of no kind ----------------------------------------------------------------------------

// A template whose lines are named by letter. Lines with a kind: R a batch line (description and
// issue date), C a payer line (as in kPlantilla), D an order line (amount, beneficiary, remarks, the
// order's concept, currency; with blnTipoEnOrden, the batch's product type too), B the order's
// second line (the beneficiary's address), both of the kind given. Lines of kind "Nula", each
// giving one field: N and M the order's remarks, E its statistical code, K its concept, A its
// amount, V its currency, Q the beneficiary's name, S the batch's description (a batch line
// renamed), F the batch's issue date, T its product type, P the payer's name, Z every field of the
// payer (a payer line renamed). The generated pairs (paresnulas_test) show the rule at large; the
// cases here are those they do not reach.
QByteArray plantillaNotas(const char* tipoPago, bool blnTipoEnOrden = false)
{
    const QByteArray pagador = "Clave=2,12,ALFANUMERICO,[1-Ordenantes].Clave Ordenante\r\n"
                               "Entidad=14,4,NUMERICO,[2-Cuentas_Ordenantes].Entidad\r\n"
                               "Oficina=18,4,NUMERICO,[2-Cuentas_Ordenantes].Oficina\r\n"
                               "DC=22,2,NUMERICO,[2-Cuentas_Ordenantes].DC\r\n"
                               "Cuenta=24,10,NUMERICO,[2-Cuentas_Ordenantes].Cuenta\r\n"
                               "Sufijo=34,3,ALFANUMERICO,[1-Ordenantes].Sufijo\r\n"
                               "Nombre=37,20,ALFANUMERICO,[1-Ordenantes].Nombre\r\n"
                               "Plaza=57,10,ALFANUMERICO,[1-Ordenantes].Plaza\r\n"
                               "Localidad=67,10,ALFANUMERICO,[1-Ordenantes].Localidad\r\n";
    return QByteArray("[LINEAS]\r\n"
                      "R=R,1,1/Remesas<0>0(1\\\r\n"
                      "C=C,1,1/Cabecera<1>0(0\\\r\n"
                      "D=D,1,1/") + tipoPago + "<0>3(0\\\r\n"
                      "B=B,1,1/" + tipoPago + "<0>1(0\\\r\n"
                      "N=N,1,1/Nula<0>0(0\\\r\n"
                      "M=M,1,1/Nula<0>0(0\\\r\n"
                      "E=E,1,1/Nula<0>0(0\\\r\n"
                      "K=K,1,1/Nula<0>0(0\\\r\n"
                      "A=A,1,1/Nula<0>0(0\\\r\n"
                      "V=V,1,1/Nula<0>0(0\\\r\n"
                      "Q=Q,1,1/Nula<0>0(0\\\r\n"
                      "S=S,1,1/Nula<0>0(0\\\r\n"
                      "F=F,1,1/Nula<0>0(0\\\r\n"
                      "T=T,1,1/Nula<0>0(0\\\r\n"
                      "P=P,1,1/Nula<0>0(0\\\r\n"
                      "Z=Z,1,1/Nula<0>0(0\\\r\n"
                      "[CAMPOS]\r\n"
                      "[R]\r\nDescripcion=2,10,ALFANUMERICO,[7-Remesas].Descripcion\r\n"
                      "Fecha=12,6,FECHA_DDMMAA,[7-Remesas].FEmision\r\n"
                      "[C]\r\n" + pagador +
                      "[D]\r\nImporte=2,13,NUMERICO,[3-Ordenes].Importe\r\n"
                      "Proveedor=15,15,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n"
                      "Texto=30,10,ALFANUMERICO,[3-Ordenes].Observaciones\r\n"
                      "Concepto=40,3,ALFANUMERICO,[3-Ordenes].Concepto_Orden\r\n"
                      + (blnTipoEnOrden ? "Tipo=43,2,ALFANUMERICO,[7-Remesas].Tipo_Producto\r\n" : "") +
                      "Divisa=45,3,ALFANUMERICO,[3-Ordenes].IdDivisa\r\n"
                      "[B]\r\nCalle=2,10,ALFANUMERICO,[5-Beneficiarios].Plaza\r\n"
                      "[N]\r\nNota=2,10,ALFANUMERICO,[3-Ordenes].Observaciones\r\n"
                      "[M]\r\nAviso=2,10,ALFANUMERICO,[3-Ordenes].Observaciones\r\n"
                      "[E]\r\nCodigo=2,8,ALFANUMERICO,[3-Ordenes].CodigoEstadistico\r\n"
                      "[K]\r\nConcepto=2,3,ALFANUMERICO,[3-Ordenes].Concepto_Orden\r\n"
                      "[A]\r\nCantidad=2,13,NUMERICO,[3-Ordenes].Importe\r\n"
                      "[V]\r\nMoneda=2,3,ALFANUMERICO,[3-Ordenes].IdDivisa\r\n"
                      "[Q]\r\nQuien=2,15,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n"
                      "[S]\r\nDescripcion=2,10,ALFANUMERICO,[7-Remesas].Descripcion\r\n"
                      "[F]\r\nFecha=2,6,FECHA_DDMMAA,[7-Remesas].FEmision\r\n"
                      "[T]\r\nTipo=2,4,ALFANUMERICO,[7-Remesas].Tipo_Producto\r\n"
                      "[P]\r\nNombre=2,20,ALFANUMERICO,[1-Ordenantes].Nombre\r\n"
                      "[Z]\r\n" + pagador;
}

// A line of that template as its letter and its fields parted by "|": "R|ENERO|150326" (the issue
// date 150326 unless given), "D|100|PROVEEDOR UNO|FACT 0001|CHQ|T|840" (the amount in euros),
// "N|NOTA UNO", "A|999", "C|EMPRESA UNO|B12345674".
QString lineaNotas(const char* texto)
{
    const QStringList p = QString::fromUtf8(texto).split(u'|');
    const auto campo = [&p](int i) { return i < p.size() ? p.at(i) : QString(); };
    const auto importe = [](const QString& euros) { return QString::number(euros.toLongLong() * 100).rightJustified(13, u'0'); };
    const QChar tipo = p.at(0).at(0);
    if (tipo == u'R')
        return campos(tipo, {{2, campo(1)}, {12, p.size() > 2 ? campo(2) : QStringLiteral("150326")}}, 17);
    if (tipo == u'D')
        return campos(tipo, {{2, importe(campo(1))}, {15, campo(2)}, {30, campo(3)}, {40, campo(4)}, {43, campo(5)}, {45, campo(6)}}, 47);
    if (tipo == u'A')
        return campos(tipo, {{2, importe(campo(1))}}, 14);
    if (tipo == u'C' || tipo == u'Z') {
        Pagador pagador;
        pagador.nombre = campo(1);
        if (!campo(2).isEmpty())
            pagador.clave = campo(2);
        return tipo + pagador.linea().mid(1);
    }
    return campos(tipo, {{2, campo(1)}}, tipo == u'Q' ? 16 : 21);
}

struct CasoNotas
{
    const char* nombre;
    const char* tipoPago; // the kind of the order line
    std::vector<const char*> lineas;
    const char* ordenes; // "batch|amount|remarks|statistical code|beneficiary|kind", one order a line
    int lineaParada;     // the line of the file where the run stops; 0: it imports
    // What else the case tells: a query and the rows it gives, one a line; and words the
    // incidences hold (a stop's reason follows "No se puede importar la línea N del fichero: ").
    const char* sql = nullptr;
    const char* filasSql = nullptr;
    const char* dice = nullptr;
    const char* tiposProducto = nullptr; // the options' transfer and cheque product types ("T|C")
    bool blnTipoEnOrden = false;         // the order line gives the batch's product type
};

void PrintTo(const CasoNotas& caso, std::ostream* os)
{
    *os << caso.nombre;
}

class LineasNulasGuardadas : public Registros, public ::testing::WithParamInterface<CasoNotas>
{
protected:
    QString filas(const char* sql) const
    {
        QStringList filas;
        for (platform::Recordset rs = m_entorno->db().query(sql); !rs.eof(); rs.moveNext()) {
            QStringList campos;
            for (int c = 0; c < rs.fieldCount(); ++c)
                campos << rs.field(c).toString();
            filas << campos.join(u'|');
        }
        return filas.join(u'\n');
    }
    QString ordenes() const
    {
        return filas("SELECT r.Descripcion, printf('%.2f', o.Importe), IFNULL(o.Observaciones, ''), IFNULL(o.CodigoEstadistico, ''), "
                     "IFNULL(b.Nombre, ''), o.IdTipoProducto FROM Ordenes o JOIN Remesas r ON r.IdRemesa = o.IdRemesa "
                     "LEFT JOIN Beneficiarios b ON b.IdBeneficiario = o.IdBeneficiario ORDER BY o.IdOrden");
    }
};

// Each value goes to the document, batch and payer it was read with (before its document's own
// line, to the next document), read back from the database with each order's batch, kind and
// remarks; or the run stops before a value that changes what a line of no kind gave, or that such
// a line gives to a batch or payer already saved, with what it stored before kept.
TEST_P(LineasNulasGuardadas, EachValueGoesToTheDocumentAndBatchItWasReadWith)
{
    const CasoNotas& c = GetParam();
    m_plantilla = m_carpeta.write(QStringLiteral("notas.sec"), plantillaNotas(c.tipoPago, c.blnTipoEnOrden));
    if (c.tiposProducto) {
        ValoresOpciones v = OpcionesHabituales(QStringLiteral(" "));
        const QStringList tipos = QString::fromUtf8(c.tiposProducto).split(u'|');
        v[OpTipoTransferencia] = tipos.at(0);
        v[OpTipoCheque] = tipos.at(1);
        GuardarOpciones(m_carpeta.path(QStringLiteral("notas.opc")), v);
    } else {
        GuardarOpciones(m_carpeta.path(QStringLiteral("notas.opc")), OpcionesHabituales(QStringLiteral(" ")));
    }
    // The window names another batch than any of the file, so that an order put in it shows.
    sink.caja = QStringLiteral("VENTANA");
    QStringList lineas;
    for (const char* linea : c.lineas)
        lineas << lineaNotas(linea);
    const QString datos = m_carpeta.write(QStringLiteral("notas.txt"), ansi(lineas.join(QStringLiteral("\r\n"))));
    const auto importar = [&] {
        cImportSecuencial motor(sink, FabricaRegistrosImportacion());
        motor.setIntervaloRefresco(1000000);
        motor.ImportacionSecuencial(m_plantilla, datos, m_carpeta.path(QStringLiteral("notas.opc")));
    };
    if (c.lineaParada == 0) {
        importar();
        EXPECT_FALSE(dice(strImportacionDetenida())) << sink.incidencias.toStdString();
    } else {
        const AppError error = errorOf(importar);
        EXPECT_EQ(error.number(), ErrorNumber::ValueOfAnotherDocument) << error.description().toStdString();
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("No se puede importar la línea %1 del fichero: ").arg(c.lineaParada)))
            << error.description().toStdString();
        EXPECT_TRUE(dice(QStringLiteral("\r\n") + error.description() + QStringLiteral("\r\n") + strImportacionDetenida()))
            << sink.incidencias.toStdString();
    }
    if (c.dice) {
        EXPECT_TRUE(dice(QString::fromUtf8(c.dice))) << sink.incidencias.toStdString();
    }
    EXPECT_TRUE(sink.avisos.isEmpty()) << sink.avisos.join(u'|').toStdString();
    EXPECT_FALSE(dice(QStringLiteral("Error en la remesa"))) << sink.incidencias.toStdString();
    EXPECT_EQ(ordenes(), QString::fromUtf8(c.ordenes));
    if (c.sql) {
        EXPECT_EQ(filas(c.sql), QString::fromUtf8(c.filasSql));
    }
}

const char* const kRemesas = "SELECT Descripcion FROM Remesas ORDER BY IdRemesa";
const char* const kOrdenantes = "SELECT Nombre FROM Ordenantes ORDER BY Nombre";

const CasoNotas kNotas[] = {
    // A value read before its order line is the order's: the order line does not change it.
    {"a_note_giving_another_beneficiary_before_the_order_line", "Linea", {"R|ENERO", "Q|PROVEEDOR OTRO", "D|150|PROVEEDOR UNO"}, "", 3,
     nullptr, nullptr,
     "su campo Proveedor ([5-Beneficiarios].Nombre), de la línea D de la plantilla, da al documento el valor \"PROVEEDOR UNO\", distinto "
     "del que ya le dio el campo Quien ([5-Beneficiarios].Nombre) de la línea 2 del fichero (línea Q de la plantilla, Nula). Un "
     "campo al que da valor una línea Nula no cambia de valor: deje uno de los dos en blanco, o dé su tipo a la línea Q de la "
     "plantilla deshaciendo sus asociaciones y volviendo a hacerlas en el diseñador de plantillas."},
    {"a_note_giving_another_amount_before_the_order_line", "Linea", {"R|ENERO", "A|999", "D|150|PROVEEDOR UNO"}, "", 3},
    {"a_note_replacing_the_beneficiary_after_the_order_line", "Linea", {"D|100|PROVEEDOR UNO", "Q|OTRO", "D|200|PROVEEDOR DOS"}, "", 2},
    {"a_cheque_concept_before_an_order_line_that_leaves_it_blank", "Linea", {"R|ENERO", "K|CHQ", "D|150|PROVEEDOR UNO"},
     "ENERO|150.00|||PROVEEDOR UNO|2", 0},
    {"a_cheque_concept_before_an_order_line_that_gives_another", "Linea", {"R|ENERO", "K|CHQ", "D|150|PROVEEDOR UNO||TRF"}, "", 3},
    {"another_concept_after_a_cheque", "Linea", {"R|ENERO", "D|150|PROVEEDOR UNO||CHQ", "K|TRF"}, "", 3},
    // A field holding only blanks holds no value: the line of no kind gives it one.
    {"a_currency_after_an_order_line_that_leaves_it_blank", "Linea", {"R|ENERO", "D|150|PROVEEDOR UNO", "V|840"},
     "ENERO|150.00|||PROVEEDOR UNO|1", 0, "SELECT IdDivisa FROM Ordenes", "840"},
    // The payer's values.
    {"a_payer_name_before_the_payer_line", "Linea", {"R|ENERO", "P|NOTA", "C|EMPRESA UNO", "D|150|PROVEEDOR UNO"}, "", 3, kOrdenantes, ""},
    {"a_payer_name_the_open_payer_holds", "Linea", {"R|ENERO", "C|EMPRESA UNO", "P|OTRA", "D|150|PROVEEDOR UNO"}, "", 3, kOrdenantes, ""},
    {"a_payer_name_after_the_payer_was_saved", "Linea",
     {"R|ENERO", "C|EMPRESA UNO", "D|150|PROVEEDOR UNO", "R|FEBRERO", "P|NOTA", "C|EMPRESA DOS|12345678Z", "D|200|PROVEEDOR DOS"},
     "ENERO|150.00|||PROVEEDOR UNO|1", 5, kOrdenantes, "EMPRESA UNO",
     "su campo Nombre ([1-Ordenantes].Nombre), de la línea P de la plantilla (Nula), da un valor al ordenante, pero el ordenante ya se "
     "guardó al leer la línea 3 del fichero (línea D de la plantilla) y aún no ha empezado otro. Ponga el valor en una línea "
     "anterior a la línea 3, o dé su tipo a la línea P de la plantilla deshaciendo sus asociaciones y volviendo a hacerlas en el "
     "diseñador de plantillas."},
    // The batch's values after its batch was saved, with no document open.
    {"an_issue_date_after_the_payer_line_saved_the_batch", "Linea",
     {"R|FEBRERO", "C|EMPRESA UNO", "F|180626", "D|150|PROVEEDOR UNO"}, "", 3, kRemesas, "FEBRERO",
     "su campo Fecha ([7-Remesas].FEmision), de la línea F de la plantilla (Nula), da un valor a la remesa, pero la remesa ya se guardó al "
     "leer la línea 2 del fichero (línea C de la plantilla): el valor llevaría las órdenes que siguen a otra remesa. Ponga el valor "
     "en una línea anterior a la línea 2, o dé su tipo a la línea F de la plantilla deshaciendo sus asociaciones y volviendo a "
     "hacerlas en el diseñador de plantillas."},
    {"a_product_type_after_the_payer_line_saved_the_batch", "Linea", {"R|FEBRERO", "C|EMPRESA UNO", "T|MAYO", "D|150|PROVEEDOR UNO"},
     "", 3, kRemesas, "FEBRERO"},
    {"an_issue_date_between_payers", "Linea",
     {"R|ENERO", "C|EMPRESA UNO", "D|150|PROVEEDOR UNO", "C|EMPRESA DOS|12345678Z", "F|150326", "D|200|PROVEEDOR DOS"},
     "ENERO|150.00|||PROVEEDOR UNO|1", 5, kRemesas, "ENERO"},
    {"an_issue_date_between_renamed_payers", "Linea",
     {"R|ENERO", "Z|EMPRESA UNO", "D|150|PROVEEDOR UNO", "Z|EMPRESA DOS|12345678Z", "F|150326", "D|200|PROVEEDOR DOS"},
     "ENERO|150.00|||PROVEEDOR UNO|1", 5, kRemesas, "ENERO"},
    // A blank is what the file holds: a blank date gives nothing, and tells nothing.
    {"a_blank_issue_date_before_the_order", "Linea", {"R|ENERO|150326", "F|", "D|150|PROVEEDOR UNO"}, "ENERO|150.00|||PROVEEDOR UNO|1",
     0, "SELECT FEmision FROM Remesas", "2026-03-15"},
    {"a_blank_issue_date_after_the_batch_was_saved", "Linea",
     {"R|ENERO|010426", "D|150|PROVEEDOR UNO", "F|", "D|200|PROVEEDOR DOS"},
     "ENERO|150.00|||PROVEEDOR UNO|1\nENERO|200.00|||PROVEEDOR DOS|1", 0, "SELECT FEmision FROM Remesas", "2026-04-01"},
    // A note waiting for its order stays in the batch it was read in: when the batch closes first,
    // it is an order of its own there, erroneous, counted and told.
    {"a_note_before_the_next_batch_line", "Linea", {"R|ENERO", "N|NOTA UNO", "R|FEBRERO", "D|200|PROVEEDOR DOS"},
     "ENERO|0.00|NOTA UNO|||1\nFEBRERO1|200.00|||PROVEEDOR DOS|1", 0, "SELECT Estado FROM Ordenes ORDER BY IdOrden", "3\n3",
     "Error en el documento nº 1 - El importe debe ser numerico y distinto de 0"},
    {"a_note_at_the_end_of_the_file", "Linea",
     {"R|ENERO", "C|EMPRESA UNO", "D|150|PROVEEDOR UNO", "C|EMPRESA DOS|12345678Z", "N|NOTA"},
     "ENERO|150.00|||PROVEEDOR UNO|1\nENERO|0.00|NOTA|||1", 0, kOrdenantes, "EMPRESA DOS\nEMPRESA UNO",
     "Error en el documento nº 2 - El importe debe ser numerico y distinto de 0"},
    {"a_note_read_before_any_batch_waits_for_its_order", "Linea", {"N|NOTA UNO", "R|ENERO", "D|100|PROVEEDOR UNO"},
     "ENERO|100.00|NOTA UNO||PROVEEDOR UNO|1", 0, kRemesas, "ENERO"},
    {"a_note_before_the_first_of_several_orders_without_batch_lines", "Linea",
     {"N|NOTA UNO", "D|100|PROVEEDOR UNO", "D|200|PROVEEDOR DOS"},
     "VENTANA|100.00|NOTA UNO||PROVEEDOR UNO|1\nVENTANA|200.00|||PROVEEDOR DOS|1", 0},
    // After its order line, a note is that order's.
    {"a_note_before_its_order_and_another_after_it", "Linea",
     {"N|NOTA UNO", "D|100|PROVEEDOR UNO", "N|NOTA DOS", "D|200|PROVEEDOR DOS"},
     "VENTANA|100.00|NOTA UNO  NOTA DOS||PROVEEDOR UNO|1\nVENTANA|200.00|||PROVEEDOR DOS|1", 0},
    // The note keeps the batch from being saved before the order line that gives its product type.
    {"a_note_between_the_batch_line_and_the_order_that_gives_its_product_type", "Linea",
     {"R|ENERO", "N|NOTA UNO", "D|150|PROVEEDOR UNO|||T"}, "ENERO|150.00|NOTA UNO||PROVEEDOR UNO|1", 0, nullptr, nullptr, nullptr, "T|C",
     true},
    // A renamed batch line begins a batch whatever its value, blank or repeated.
    {"renamed_batch_lines_with_blank_descriptions", "Linea",
     {"S|", "D|100|PROVEEDOR UNO", "D|200|PROVEEDOR DOS", "S|", "D|300|PROVEEDOR TRES"},
     "VENTANA|100.00|||PROVEEDOR UNO|1\nVENTANA|200.00|||PROVEEDOR DOS|1\nVENTANA1|300.00|||PROVEEDOR TRES|1", 0},
    {"a_renamed_batch_line_repeating_the_description", "Linea", {"R|ENERO", "S|ENERO", "D|100|PROVEEDOR UNO"},
     "ENERO1|100.00|||PROVEEDOR UNO|1", 0, kRemesas, "ENERO\nENERO1"},
    {"the_same_with_batch_lines", "Linea", {"R|ENERO", "R|ENERO", "D|100|PROVEEDOR UNO"}, "ENERO1|100.00|||PROVEEDOR UNO|1", 0,
     kRemesas, "ENERO\nENERO1"},
    // A template whose only order line has no kind: every document is one, until a second line
    // of no kind gives it values.
    {"the_only_order_on_a_line_of_no_kind", "Nula", {"R|ENERO", "D|100|PROVEEDOR UNO"}, "ENERO|100.00|||PROVEEDOR UNO|1", 0},
    {"every_order_on_a_line_of_no_kind", "Nula", {"R|ENERO", "D|100|PROVEEDOR UNO", "D|200|PROVEEDOR DOS"}, "", 3},
    {"every_order_on_a_line_of_no_kind_giving_pieces", "Nula", {"R|ENERO", "D|0||FACT 1", "D|0||FACT 2"}, "", 3},
};
INSTANTIATE_TEST_SUITE_P(Ficheros, LineasNulasGuardadas, ::testing::ValuesIn(kNotas),
                         [](const auto& info) { return std::string(info.param.nombre); });

// --- One question per batch -----------------------------------------------------------------------

// The batch an order needs is saved as a document of its own before the order's: an order the
// database refuses leaves its batch saved, with what the answer about the existing one did, and
// the next order finds it. The batch is asked about once and its answer acts once, under every
// grouping of the documents, whether it comes from the window (a file without batch lines) or
// from a batch line a note follows.
TEST_F(Registros, ABatchIsAskedAboutOnceWhateverBecomesOfTheOrderThatSavedIt)
{
    struct Caso
    {
        bool blnNota;        // R / N / D; else orders alone, the batch named in the window
        const char* respuesta;
        bool blnSegunda;     // another order follows the refused one
    };
    const Caso casos[] = {{false, "3", true}, {false, "1", true}, {true, "3", true}, {true, "1", true}, {false, "1", false},
                          {true, "3", false}};
    for (const Caso& c : casos) {
        for (int porGrupo = -1; porGrupo <= 3; ++porGrupo) {
            SCOPED_TRACE(testing::Message() << (c.blnNota ? "R / N / D" : "no batch line") << ", answer " << c.respuesta
                                            << (c.blnSegunda ? ", another order" : ", only the refused order") << ", documents per group "
                                            << porGrupo);
            m_entorno.reset();
            m_entorno.emplace(m_carpeta);
            sink = FakeSinkSecuencial();
            importarOrden(Orden()); // ENERO exists, with one order
            const qlonglong idExistente = contar("SELECT IdRemesa FROM Remesas");
            m_entorno->db().execute("CREATE TRIGGER falla BEFORE INSERT ON Ordenes WHEN NEW.Importe = 150 "
                                    "BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END");
            LoteImportacion::setModo(porGrupo < 0 ? LoteImportacion::Modo::SavepointPorDocumento : LoteImportacion::Modo::Repeticion);
            LoteImportacion::setDocumentosPorGrupo(qMax(porGrupo, 0));
            const auto restaurar = qScopeGuard([] {
                LoteImportacion::setModo(LoteImportacion::Modo::Repeticion);
                LoteImportacion::setDocumentosPorGrupo(0);
            });
            sink = FakeSinkSecuencial();
            sink.caja = QStringLiteral("ENERO");
            sink.respuestas = {QString::fromLatin1(c.respuesta), QString::fromLatin1(c.respuesta)};
            QStringList lineas;
            if (c.blnNota) {
                m_plantilla = m_carpeta.write(QStringLiteral("notas.sec"), plantillaNotas("Linea"));
                GuardarOpciones(m_carpeta.path(QStringLiteral("notas.opc")), OpcionesHabituales(QStringLiteral(" ")));
                lineas << lineaNotas("R|ENERO") << lineaNotas("N|NOTA UNO") << lineaNotas("D|150|PROVEEDOR UNO");
                if (c.blnSegunda)
                    lineas << lineaNotas("D|200|PROVEEDOR DOS");
            } else {
                Orden refusada;
                refusada.importe = QStringLiteral("0000000015000");
                Orden segunda;
                segunda.importe = QStringLiteral("0000000020000");
                lineas << refusada.linea() << Benef().linea();
                if (c.blnSegunda)
                    lineas << segunda.linea() << Benef().linea();
            }
            const QString datos = m_carpeta.write(QStringLiteral("una.txt"), ansi(lineas.join(QStringLiteral("\r\n"))));
            cImportSecuencial motor(sink, FabricaRegistrosImportacion());
            motor.setIntervaloRefresco(1000000);
            motor.ImportacionSecuencial(m_plantilla, datos,
                                        m_carpeta.path(c.blnNota ? QStringLiteral("notas.opc") : QStringLiteral("plan.opc")));
            m_plantilla = m_carpeta.path(QStringLiteral("plan.sec"));

            EXPECT_EQ(sink.preguntas, QStringList{QStringLiteral("ENERO")});
            ASSERT_EQ(sink.avisos.size(), 1) << sink.avisos.join(u'|').toStdString();
            EXPECT_TRUE(sink.avisos.at(0).startsWith(QStringLiteral("Mantenimiento de Documentos: ")));
            const bool blnNueva = QLatin1String(c.respuesta) == QLatin1String("3");
            // The batch saved for the refused order: a new one, or the existing one emptied, once.
            EXPECT_EQ(contar("SELECT COUNT(*) FROM Remesas"), blnNueva ? 2 : 1);
            const qlonglong idRemesa = contar("SELECT MAX(IdRemesa) FROM Remesas");
            EXPECT_EQ(idRemesa == idExistente, !blnNueva);
            EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes WHERE Importe = 150"), 0);
            EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes WHERE IdRemesa = ?", {idRemesa}), c.blnSegunda ? 1 : 0);
            EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes WHERE IdRemesa = ?", {idExistente}), blnNueva ? 1 : (c.blnSegunda ? 1 : 0));
            EXPECT_TRUE(dice(blnNueva ? QStringLiteral("Se ha creado la remesa ENERO") : QStringLiteral("Se ha sobreescrito la remesa ENERO")))
                << sink.incidencias.toStdString();
            EXPECT_EQ(sink.incidencias.count(QStringLiteral("la remesa ENERO")), 1) << sink.incidencias.toStdString();
        }
    }
}

// --- The data file changed while it is read -------------------------------------------------------

// Document n: an order of 1,000.00 plus n cents paying the beneficiary "PROVEEDOR n" at a Spanish
// account whose number ends in n. Its beneficiary line runs far past the template's reach, so that
// a few hundred documents fill three of the reader's blocks of 64 KiB.
QStringList documento(int n, const QString& nombre)
{
    Orden o;
    o.importe = QString::number(100000 + n).rightJustified(13, u'0');
    Benef b;
    b.clave = QStringLiteral("PRV%1").arg(n, 5, 10, QLatin1Char('0'));
    b.nombre = nombre + QStringLiteral(" %1").arg(n, 5, 10, QLatin1Char('0'));
    b.bban = cuenta20(QStringLiteral("21000418"), QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0')));
    b.iban = strCalculaIBAN(b.bban, true);
    return {o.linea(), b.linea() + QString(400, u' ') + u'.'};
}

// The batch ENERO and documents desde to hasta.
QByteArray ficheroDocumentos(int desde, int hasta, const QString& nombre = QStringLiteral("PROVEEDOR"))
{
    QStringList lineas{remesa(QStringLiteral("ENERO"))};
    for (int n = desde; n <= hasta; ++n)
        lineas << documento(n, nombre);
    return ansi(lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

constexpr int kDocumentosFichero = 300;
constexpr int kDocumentoRechazado = 150;
constexpr qint64 kTercerBloque = 2 << 16;

// The file rewritten where it is (the same file, as an editor that saves in place leaves it).
void reescribir(const QString& ruta, const QByteArray& bytes)
{
    QFile fichero(ruta);
    ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
    ASSERT_EQ(fichero.write(bytes), bytes.size());
}

enum class Momento {
    AntesDeReleer,  // a document of a group is refused: the change comes before the group is read again
    EnElTercerBloque, // the change comes while the file is read, before its third block
};

struct CasoCambio
{
    const char* nombre;
    Momento momento;
    void (*cambiar)(const QString& ruta, const QByteArray& original, Momento momento);
    bool seDetiene;
};

// The changes made to the data file.
void unDocumentoMasDelante(const QString& ruta, const QByteArray&, Momento)
{
    reescribir(ruta, ficheroDocumentos(0, kDocumentosFichero));
}

// The same size. Read again, the group's bytes tell the change even when the file system's clock
// does not; read on, the rewrite is dated a second later, as another program's would be.
void otrosNombres(const QString& ruta, const QByteArray&, Momento momento)
{
    reescribirFechado(ruta, ficheroDocumentos(1, kDocumentosFichero, QStringLiteral("SUMINISTR")),
                      momento == Momento::AntesDeReleer ? 0 : 1);
}

void cortado(const QString& ruta, const QByteArray& original, Momento)
{
    ASSERT_TRUE(QFile::resize(ruta, original.size() / 2));
}

void ampliado(const QString& ruta, const QByteArray&, Momento)
{
    QFile fichero(ruta);
    ASSERT_TRUE(fichero.open(QIODevice::Append));
    fichero.write(ansi(documento(kDocumentosFichero + 1, QStringLiteral("PROVEEDOR")).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// Rewritten where it is and dated as it was, to the nanosecond (`cp -p`, `rsync -t`, `touch -r`):
// the fingerprint shows nothing, the bytes tell the change.
void otrosNombresALaMismaHora(const QString& ruta, const QByteArray&, Momento)
{
    reescribirFechado(ruta, ficheroDocumentos(1, kDocumentosFichero, QStringLiteral("SUMINISTR")), 0);
}

void unDocumentoMasDelanteCortadoALaMismaHora(const QString& ruta, const QByteArray& original, Momento)
{
    reescribirFechado(ruta, ficheroDocumentos(0, kDocumentosFichero).left(original.size()), 0);
}

// A new file renamed over the name leaves the file open as it was: it is read to its end.
void renombradoEncima(const QString& ruta, const QByteArray&, Momento)
{
    const QString nuevo = ruta + QStringLiteral(".nuevo");
    reescribir(nuevo, ficheroDocumentos(0, kDocumentosFichero));
    ASSERT_EQ(std::rename(QFile::encodeName(nuevo).constData(), QFile::encodeName(ruta).constData()), 0);
}

const CasoCambio kCambios[] = {
    {"one_more_document_before_the_first_before_the_reread", Momento::AntesDeReleer, unDocumentoMasDelante, true},
    {"one_more_document_before_the_first_in_the_third_block", Momento::EnElTercerBloque, unDocumentoMasDelante, true},
    {"same_size_other_names_before_the_reread", Momento::AntesDeReleer, otrosNombres, true},
    {"same_size_other_names_in_the_third_block", Momento::EnElTercerBloque, otrosNombres, true},
    {"cut_before_the_reread", Momento::AntesDeReleer, cortado, true},
    {"cut_in_the_third_block", Momento::EnElTercerBloque, cortado, true},
    {"appended_before_the_reread", Momento::AntesDeReleer, ampliado, true},
    {"appended_in_the_third_block", Momento::EnElTercerBloque, ampliado, true},
    {"same_size_other_names_dated_as_before_in_the_third_block", Momento::EnElTercerBloque, otrosNombresALaMismaHora, true},
    {"one_more_document_first_cut_to_its_size_dated_as_before_before_the_reread", Momento::AntesDeReleer,
     unDocumentoMasDelanteCortadoALaMismaHora, true},
    {"one_more_document_first_cut_to_its_size_dated_as_before_in_the_third_block", Momento::EnElTercerBloque,
     unDocumentoMasDelanteCortadoALaMismaHora, true},
    {"renamed_over_before_the_reread", Momento::AntesDeReleer, renombradoEncima, false},
    {"renamed_over_in_the_third_block", Momento::EnElTercerBloque, renombradoEncima, false},
};

void PrintTo(const CasoCambio& caso, std::ostream* os)
{
    *os << caso.nombre;
}

class FicheroCambiado : public Registros, public ::testing::WithParamInterface<CasoCambio> {};

// A data file changed while it is imported never gives a document twice, nor a document made of
// two (an order paid to another document's beneficiary or account): the run stops before it
// stores anything read from the changed file, and says how many documents it stored before. A
// file renamed over the name is read to its end as it was.
TEST_P(FicheroCambiado, StopsTheRunBeforeAnythingOfTheChangedFileIsStored)
{
    const CasoCambio& c = GetParam();
    LoteImportacion::setDocumentosPorGrupo(20);
    const auto restaurar = qScopeGuard([] { LoteImportacion::setDocumentosPorGrupo(0); });
    if (c.momento == Momento::AntesDeReleer)
        m_entorno->db().execute("CREATE TRIGGER falla BEFORE INSERT ON Ordenes WHEN NEW.Importe = 1001.5 "
                                "BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END");
    const QByteArray original = ficheroDocumentos(1, kDocumentosFichero);
    ASSERT_GT(original.size(), kTercerBloque + (1 << 15));
    const QString ruta = m_carpeta.write(QStringLiteral("pagos.txt"), original);

    cImportSecuencial motor(sink, FabricaRegistrosImportacion());
    motor.setIntervaloRefresco(1000000);
    bool blnCambiado = false;
    const auto cambiar = [&] {
        if (!std::exchange(blnCambiado, true))
            c.cambiar(ruta, original, c.momento);
    };
    if (c.momento == Momento::AntesDeReleer)
        motor.setAntesDeReleer(cambiar);
    else
        motor.setAntesDeBloque([&](qint64 inicio) {
            if (inicio == kTercerBloque)
                cambiar();
        });
    std::optional<AppError> fallo;
    try {
        motor.ImportacionSecuencial(m_plantilla, ruta, m_carpeta.path(QStringLiteral("plan.opc")));
    } catch (const AppError& error) {
        fallo = error;
    }
    ASSERT_TRUE(blnCambiado);

    // Each order read back to the document of its amount, its beneficiary and its account.
    std::vector<int> documentos;
    for (platform::Recordset rs = m_entorno->db().query(
             "SELECT o.Importe, b.Nombre, c.Cuenta FROM Ordenes o JOIN Beneficiarios b ON b.IdBeneficiario = o.IdBeneficiario "
             "JOIN Cuentas_Beneficiario c ON c.IdCuenta = o.IdCuenta ORDER BY o.IdOrden");
         !rs.eof(); rs.moveNext()) {
        const int n = qRound(rs.field(0).toDouble() * 100) - 100000;
        EXPECT_EQ(rs.field(1).toString(), QStringLiteral("PROVEEDOR %1").arg(n, 5, 10, QLatin1Char('0')));
        EXPECT_TRUE(rs.field(2).toString().endsWith(QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'))))
            << n << " " << rs.field(2).toString().toStdString();
        documentos.push_back(n);
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes"), qlonglong(documentos.size()));

    std::vector<int> esperados;
    if (!c.seDetiene) {
        ASSERT_FALSE(fallo) << fallo->description().toStdString();
        for (int n = 1; n <= kDocumentosFichero; ++n)
            if (n != kDocumentoRechazado || c.momento != Momento::AntesDeReleer)
                esperados.push_back(n);
        EXPECT_EQ(documentos, esperados);
        return;
    }
    ASSERT_TRUE(fallo);
    EXPECT_EQ(fallo->number(), ErrorNumber::DataFileChanged);
    const int guardados = static_cast<int>(documentos.size());
    for (int n = 1; n <= guardados; ++n)
        esperados.push_back(n);
    EXPECT_EQ(documentos, esperados);
    EXPECT_GT(guardados, 0);
    EXPECT_LT(guardados, c.momento == Momento::AntesDeReleer ? kDocumentoRechazado : kDocumentosFichero);
    const QString texto = QStringLiteral("El fichero de datos ") + ruta
                          + QStringLiteral(" ha cambiado mientras se importaba: se habían guardado %1 documentos antes del "
                                           "cambio, y no se ha guardado nada leído después.")
                                .arg(guardados);
    EXPECT_EQ(fallo->description(), texto);
    EXPECT_TRUE(dice(QStringLiteral("\r\n") + texto + QStringLiteral("\r\n") + strImportacionDetenida()));
    // The counters shown are those of what was stored.
    ASSERT_TRUE(sink.contadoresMostrados);
    EXPECT_EQ(sink.contadores.lngOrdenesImp, guardados);
    EXPECT_TRUE(TempFolder::read(m_carpeta.path(QStringLiteral("pagos.err"))).contains(ansi(texto)));
    EXPECT_TRUE(sink.avisos.isEmpty()) << sink.avisos.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cambios, FicheroCambiado, ::testing::ValuesIn(kCambios),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The data file is appended to before its third block is read, and the database file gets a
// second name at that moment: the stop's own last commit is refused. The run tells that refusal,
// with its advice, and why it stopped as a line of it; the tables hold what the groups committed
// before, which is the count it tells.
TEST_F(Registros, AStopWhoseLastCommitIsRefusedTellsTheRefusalAndWhyTheRunStopped)
{
    LoteImportacion::setDocumentosPorGrupo(20);
    const QString segundoNombre = m_carpeta.path(QStringLiteral("duro.mcr"));
    const auto restaurar = qScopeGuard([segundoNombre] {
        LoteImportacion::setDocumentosPorGrupo(0);
        QFile::remove(segundoNombre);
    });
    const QByteArray original = ficheroDocumentos(1, kDocumentosFichero);
    const QString ruta = m_carpeta.write(QStringLiteral("pagos.txt"), original);
    cImportSecuencial motor(sink, FabricaRegistrosImportacion());
    motor.setIntervaloRefresco(1000000);
    bool blnEnlazado = false;
    motor.setAntesDeBloque([&](qint64 inicio) {
        if (inicio != kTercerBloque)
            return;
        ampliado(ruta, original, Momento::EnElTercerBloque);
        blnEnlazado = darSegundoNombre(segundoNombre);
    });
    const AppError error = errorOf([&] {
        motor.ImportacionSecuencial(m_plantilla, ruta, m_carpeta.path(QStringLiteral("plan.opc")));
    });
    ASSERT_TRUE(blnEnlazado);

    EXPECT_EQ(error.number(), ErrorNumber::DatabaseHasOtherNames) << error.description().toStdString();
    const qlonglong guardados = contar("SELECT COUNT(*) FROM Ordenes");
    EXPECT_GT(guardados, 0);
    EXPECT_LT(guardados, kDocumentosFichero);
    const QString cambio = QStringLiteral("El fichero de datos ") + ruta
                           + QStringLiteral(" ha cambiado mientras se importaba: se habían guardado %1 documentos antes del "
                                            "cambio, y no se ha guardado nada leído después.")
                                 .arg(guardados);
    const QString texto =
        rechazoPorOtrosNombres(QFileInfo(gstrRutaBBDD).canonicalFilePath(), cambio + QStringLiteral("\r\n") + strImportacionDetenida());
    EXPECT_EQ(error.description(), texto);
    EXPECT_TRUE(dice(QStringLiteral("\r\n") + texto)) << sink.incidencias.toStdString();
    EXPECT_EQ(sink.incidencias.count(strImportacionDetenida()), 1);
    ASSERT_TRUE(sink.contadoresMostrados);
    EXPECT_EQ(sink.contadores.lngOrdenesImp, guardados);
}

// The existing-batch question is answered while the data file is rewritten where it is, its
// size and modification time kept to the nanosecond: the answer never acts for the changed file.
// The run stops before the batch is overwritten, and says so as for any change of the data file;
// the batch keeps its orders. The batch is saved inside a group of documents, with a savepoint
// of its own, or in a run of a savepoint per document.
class RespuestaConElFicheroCambiado : public Registros, public ::testing::WithParamInterface<LoteImportacion::Modo> {};

TEST_P(RespuestaConElFicheroCambiado, NeverActs)
{
    importarOrden(Orden());
    const qlonglong id = contar("SELECT IdRemesa FROM Remesas");
    const qlonglong orden = contar("SELECT IdOrden FROM Ordenes");
    sink.incidencias.clear();

    LoteImportacion::setModo(GetParam());
    const auto restaurar = qScopeGuard([] { LoteImportacion::setModo(LoteImportacion::Modo::Repeticion); });
    const QByteArray original = ficheroDocumentos(1, 40);
    const QString ruta = m_carpeta.write(QStringLiteral("pagos.txt"), original);
    sink.respuestas = {QStringLiteral("1")};
    sink.alElegir = [&] { reescribirFechado(ruta, ficheroDocumentos(1, 40, QStringLiteral("SUMINISTR")), 0); };
    cImportSecuencial motor(sink, FabricaRegistrosImportacion());
    const AppError error =
        errorOf([&] { motor.ImportacionSecuencial(m_plantilla, ruta, m_carpeta.path(QStringLiteral("plan.opc"))); });

    EXPECT_EQ(sink.preguntas, QStringList{QStringLiteral("ENERO")});
    EXPECT_EQ(error.number(), ErrorNumber::DataFileChanged) << error.description().toStdString();
    EXPECT_EQ(error.description(), QStringLiteral("El fichero de datos ") + ruta
                                       + QStringLiteral(" ha cambiado mientras se importaba: no se había guardado ningún "
                                                        "documento antes del cambio, y no se ha guardado nada leído después."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Remesas"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ordenes WHERE IdRemesa = ?", {id}), 1);
    EXPECT_EQ(contar("SELECT IdOrden FROM Ordenes"), orden);
    EXPECT_FALSE(dice(QStringLiteral("Se ha sobreescrito"))) << sink.incidencias.toStdString();
    EXPECT_TRUE(dice(error.description() + QStringLiteral("\r\n") + strImportacionDetenida()));
}

INSTANTIATE_TEST_SUITE_P(Grupos, RespuestaConElFicheroCambiado,
                         ::testing::Values(LoteImportacion::Modo::Repeticion, LoteImportacion::Modo::SavepointPorDocumento),
                         [](const auto& info) {
                             return std::string(info.param == LoteImportacion::Modo::Repeticion ? "in_a_group" : "with_a_savepoint");
                         });

} // namespace
