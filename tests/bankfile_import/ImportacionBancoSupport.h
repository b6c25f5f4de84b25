#pragma once

// Shared by the bank-file import tests: a sink that records what the engine tells its window,
// a builder of send files with the exact bytes the bank would send, and a database with the
// catalogues the checks ask (countries, currencies, offices) and a logged-on user.

#include "bankfile/export/FormatoAEB.h"
#include "bankfile/import/CImportacionBanco.h"
#include "core/FiltroCaracteres.h"
#include "bankfile/import/SinkImportacionBanco.h"
#include "core/Clock.h"
#include "core/Globales.h"
#include "core/LoteImportacion.h"
#include "core/Validadores.h"
#include "core/cConexion.h"
#include "platform/CodePage.h"
#include "support/SegundoNombreAlDeshacer.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <utility>

inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

struct FakeSinkBanco : SinkImportacionBanco
{
    QString incidencias;
    QStringList respuestas;          // answers of the existing-batch question, in order
    QStringList preguntas;           // descriptions asked about
    QString caja;                    // txtRemesa
    qint16 ordenLog = 0;
    int progreso = -1;
    int lineas = 0;                  // moments given to repaint (one per line in these tests)
    std::function<void(int)> alRefrescar;
    std::function<void(const QString&)> alFiltrar;   // sees every text the engine filters
    std::function<void()> alElegir;                  // runs while the existing-batch question is up
    ContadoresImportacion contadores;
    bool contadoresMostrados = false;
    QStringList avisos;

    void AnadirIncidencia(const QString& texto) override { incidencias += texto; }
    QString FiltrarCaracteres(const QString& texto) override
    {
        if (alFiltrar)
            alFiltrar(texto);
        return texto;
    }
    void Refrescar() override
    {
        ++lineas;
        if (alRefrescar)
            alRefrescar(lineas);
    }
    void Avisar(const QString& texto, int, const QString& titulo) override { avisos.append(titulo + QStringLiteral(": ") + texto); }
    void EstablecerIncidencias(const QString& texto) override { incidencias = texto; }
    void Progreso(int valor) override { progreso = valor; }
    void OrdenLog(qint16 intOrdenLog) override { ordenLog = intOrdenLog; }
    QString TextoRemesa() override { return caja; }
    QString ElegirRemesaExistente(const RemesaExistente& remesa) override
    {
        preguntas.append(remesa.strDescripcion);
        if (alElegir)
            alElegir();
        return respuestas.isEmpty() ? QString() : respuestas.takeFirst();
    }
    void MostrarContadores(const ContadoresImportacion& c) override
    {
        contadores = c;
        contadoresMostrados = true;
    }
};

// A 72-character record with the given texts at their 1-based positions.
inline QString registro(std::initializer_list<std::pair<int, QString>> campos, int longitud = 72)
{
    QString linea(longitud, QLatin1Char(' '));
    for (const auto& [posicion, texto] : campos)
        linea.replace(posicion - 1, texto.size(), texto);
    return linea.left(longitud);
}

// A Spanish account's 20 digits with their check digits.
inline QString cuentaEspanola(const QString& entidadOficina, const QString& numero)
{
    return entidadOficina + strCalculaDC(entidadOficina, numero) + numero;
}

// One order of a send file; the defaults make a correct transfer to a Spanish account.
struct OrdenFichero
{
    QString cif = QStringLiteral("B12345674");
    QString cuenta = QStringLiteral("ES") + QStringLiteral("00") + cuentaEspanola(QStringLiteral("21000418"), QStringLiteral("0200051332"));
    QString producto = QStringLiteral("TRANSF");
    QString importe = QStringLiteral("000000012345");
    QString gastos = QStringLiteral("3");
    QString pais = QStringLiteral("ES");
    QString swift;
    QString divisa = QStringLiteral("840");
    QString nombre = QStringLiteral("PROVEEDOR UNO SL");
    QString calle = QStringLiteral("CALLE MAYOR 1");
    QString cp = QStringLiteral("28001");
    QString localidad = QStringLiteral("MADRID");
    QString descPais = QStringLiteral("ESPAÑA");
    QString concepto = QStringLiteral("PAGO FACTURAS");
    QString indicador = QStringLiteral("01");
    QString codigo = QStringLiteral("123456");
    QString paisMercancia = QStringLiteral("US");
    QString email;

    OrdenFichero()
    {
        // The Spanish account written with its real IBAN prefix.
        const QString bban = cuenta.mid(4);
        cuenta = strCalculaIBAN(bban, true) + bban;
    }
};

// Builds a send file record by record, counting as the writer does.
class FicheroEnvio
{
public:
    QString nif = QStringLiteral("12345678Z");
    QString sufijo = QStringLiteral("000");

    FicheroEnvio& ordenante(const QString& cuenta20 = cuentaEspanola(QStringLiteral("21000418"), QStringLiteral("0200051332")),
                            const QString& fecha = QStringLiteral("150324"), const QString& calle = QStringLiteral("CALLE SOL"),
                            const QString& numero = QStringLiteral("12"))
    {
        anadir(registro({{1, QStringLiteral("0362")}, {5, nif}, {14, sufijo}, {29, QStringLiteral("001")},
                         {32, QStringLiteral("150324")}, {38, fecha}, {44, cuenta20}, {64, QStringLiteral("0")}}));
        anadir(cabecera(QStringLiteral("002"), QStringLiteral("EMPRESA PAGADORA SA")));
        anadir(registro({{1, QStringLiteral("0362")}, {5, nif}, {14, sufijo}, {29, QStringLiteral("003")}, {32, calle}, {63, numero}}));
        anadir(cabecera(QStringLiteral("004"), QStringLiteral("MADRID")));
        return *this;
    }

    FicheroEnvio& remesa(const QString& tipo = QStringLiteral("DIVISA"))
    {
        m_registrosRemesa = 0;
        m_ordenesRemesa = 0;
        anadirRemesa(registro({{1, QStringLiteral("0461")}, {5, nif}, {14, sufijo}, {32, tipo}}));
        return *this;
    }

    FicheroEnvio& orden(const OrdenFichero& o = {})
    {
        ++m_ordenesRemesa;
        ++m_ordenes;
        anadirRemesa(detalle(o.cif, QStringLiteral("043"), {{32, o.cuenta.left(4)}, {36, o.cuenta.mid(4)}, {66, QStringLiteral("7")}, {67, o.producto}}));
        anadirRemesa(detalle(o.cif, QStringLiteral("044"),
                             {{32, o.importe}, {44, o.gastos}, {45, o.pais}, {53, o.swift}, {64, o.divisa}}));
        anadirRemesa(detalle(o.cif, QStringLiteral("045"), {{32, o.nombre}}));
        if (!o.calle.isEmpty())
            anadirRemesa(detalle(o.cif, QStringLiteral("046"), {{32, o.calle}}));
        if (!o.cp.isEmpty() || !o.localidad.isEmpty())
            anadirRemesa(detalle(o.cif, QStringLiteral("048"), {{32, o.cp}, {37, o.localidad}}));
        if (!o.descPais.isEmpty())
            anadirRemesa(detalle(o.cif, QStringLiteral("049"), {{32, o.descPais}}));
        anadirRemesa(detalle(o.cif, QStringLiteral("053"), {{32, o.concepto}}));
        anadirRemesa(detalle(o.cif, QStringLiteral("054"), {}));
        anadirRemesa(detalle(o.cif, QStringLiteral("055"), {{32, o.indicador}, {34, o.codigo}, {40, o.paisMercancia}}));
        if (!o.email.isEmpty())
            anadirRemesa(detalle(o.cif, QStringLiteral("020"), {{32, o.email}}));
        return *this;
    }

    // The batch trailer; ajusteRegistros is added to the record count it carries.
    FicheroEnvio& pie(int ajusteRegistros = 0)
    {
        ++m_registrosRemesa;
        const int registros = m_registrosRemesa + ajusteRegistros;
        anadir(registro({{1, QStringLiteral("0861")}, {5, nif}, {14, sufijo}, {32, QStringLiteral("000000000000")},
                         {44, QStringLiteral("%1").arg(m_ordenesRemesa, 8, 10, QLatin1Char('0'))},
                         {52, QStringLiteral("%1").arg(registros, 10, 10, QLatin1Char('0'))}}));
        return *this;
    }

    FicheroEnvio& pieGlobal()
    {
        anadir(registro({{1, QStringLiteral("0962")}, {5, nif}, {14, sufijo}, {32, QStringLiteral("000000000000")},
                         {44, QStringLiteral("%1").arg(m_ordenes, 8, 10, QLatin1Char('0'))},
                         {52, QStringLiteral("%1").arg(m_lineas.size() + 1, 10, 10, QLatin1Char('0'))}}));
        return *this;
    }

    FicheroEnvio& linea(const QString& texto)
    {
        anadir(texto);
        return *this;
    }

    QByteArray bytes(const QByteArray& finDeLinea = "\r\n") const
    {
        QByteArray salida;
        for (const QString& linea : m_lineas)
            salida += CodePage::toWindows1252(linea) + finDeLinea;
        return salida;
    }

    const QStringList& lineas() const { return m_lineas; }

private:
    QString cabecera(const QString& dato, const QString& texto) const
    {
        return registro({{1, QStringLiteral("0362")}, {5, nif}, {14, sufijo}, {29, dato}, {32, texto}});
    }
    QString detalle(const QString& cif, const QString& dato, std::initializer_list<std::pair<int, QString>> campos) const
    {
        QString linea = registro({{1, QStringLiteral("0661")}, {5, nif}, {14, sufijo}, {17, cif}, {29, dato}});
        for (const auto& [posicion, texto] : campos)
            linea.replace(posicion - 1, texto.size(), texto);
        return linea.left(72);
    }
    void anadir(const QString& linea) { m_lineas.append(linea); }
    void anadirRemesa(const QString& linea)
    {
        ++m_registrosRemesa;
        m_lineas.append(linea);
    }

    QStringList m_lineas;
    int m_registrosRemesa = 0;
    int m_ordenesRemesa = 0;
    int m_ordenes = 0;
};

// A database with the catalogues of the checks and a logged-on user, the valid account types
// file, and a folder for the imported files.
class EntornoImportacion
{
public:
    EntornoImportacion()
    {
        ResetGlobales();
        Clock::set(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        m_bd = std::make_unique<TestDatabase>();
        auto& db = m_bd->db();
        db.execute("INSERT INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES ('ES', 'ESPAÑA', '011', -1), "
                   "('FR', 'FRANCIA', '001', -1), ('US', 'ESTADOS UNIDOS', '400', 0)");
        db.execute("INSERT INTO Divisas (IdDivisa, Caracteres, Descripcion, Cambio) VALUES ('840', 'USD', 'DOLAR USA', 0.5), "
                   "('826', 'GBP', 'LIBRA', 1.2)");
        db.execute("INSERT INTO OficinasHV (ClaveOficina, Domicilio, Plaza, Provincia) VALUES ('0001', 'C/ BANCO', 'MADRID', 'MADRID')");
        db.execute("INSERT INTO Usuarios (CodUsuario, Nombre, Permisos) VALUES ('JGARCIA', 'JUAN', '00')");
        glngIdUsuario = static_cast<qint32>(db.lastInsertId());
        gstrValorMinimoIndicador = QStringLiteral("50000");
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        gstrSeparadorFecha = QStringLiteral("/");
        gstrFicheroCuentasValidas = m_carpeta.write(QStringLiteral("cuentas_validas.ini"),
                                                     "[Cuentas validas]\r\nTipo1=100\r\nTipo2=110\r\n");
    }
    ~EntornoImportacion()
    {
        Clock::reset();
        ResetGlobales();
    }

    QString fichero(const QString& nombre, const QByteArray& bytes) const { return m_carpeta.write(nombre, bytes); }
    QString ruta(const QString& nombre) const { return m_carpeta.path(nombre); }
    platform::Database& db() const { return m_bd->db(); }

    qlonglong contar(const char* sql, const QVariantList& params = {}) const
    {
        platform::Recordset rs = db().query(sql, params);
        return rs.eof() ? -1 : rs.field(0).toLongLong();
    }
    QString texto(const char* sql, const QVariantList& params = {}) const
    {
        platform::Recordset rs = db().query(sql, params);
        return rs.eof() ? QStringLiteral("<no row>") : rs.field(0).toString();
    }

private:
    TempFolder m_carpeta;
    std::unique_ptr<TestDatabase> m_bd;
};

// A send file made by the send-file engine's record writer: one payer, one batch of two transfers
// in dollars to Spanish accounts, with its trailers.
inline QByteArray ficheroDelEscritor(const QByteArray& finDeLinea)
{
    TempFolder carpeta;
    gstrFicheroFiltro = carpeta.write(QStringLiteral("filtro.ini"), TempFolder::read(QStringLiteral(QUELMAR_SOURCE_DIR "/dist/filtro_caracteres.ini")));
    FiltroCaracteres filtro;
    EXPECT_TRUE(filtro.blnCargarFiltroCaracteres());
    gstrFicheroFiltro.clear();

    TypeOrdenante ordenante;
    ordenante.strIdOrdenante = QStringLiteral("12345678Z");
    ordenante.strSufijo = QStringLiteral("000");
    ordenante.strNombre = QStringLiteral("EMPRESA PAGADORA SA");
    ordenante.strPlaza = QStringLiteral("CALLE SOL");
    ordenante.strNumero = QStringLiteral("12");
    ordenante.strLocalidad = QStringLiteral("MADRID");
    const QString cuenta = cuentaEspanola(QStringLiteral("21000418"), QStringLiteral("0200051332"));
    ordenante.strEntidad = cuenta.left(4);
    ordenante.strOficina = cuenta.mid(4, 4);
    ordenante.strDC = cuenta.mid(8, 2);
    ordenante.strNumCuenta = cuenta.right(10);
    const FormatoAEB formato(filtro, ordenante);

    QStringList registros = formato.RegistroCabeceraOrdenante(QDate(2024, 3, 15), QDate(2024, 3, 15), QStringLiteral("0"));
    const qsizetype cabecera = registros.size();
    registros << formato.RegistroCabeceraTipo(QString());
    for (const char* cif : {"B1", "B2"}) {
        TypeOrden orden;
        orden.Gastos = QStringLiteral("3");
        orden.IdDivisa = QStringLiteral("840");
        orden.TipoProducto = QStringLiteral("1");
        orden.ConceptoPagoExterior = QStringLiteral("PAGO FACTURAS");
        orden.IndicadorEstado = QStringLiteral("01");
        orden.CodigoEstadistico = QStringLiteral("123456");
        orden.PaisMercancia = QStringLiteral("US");
        TypeBenef benef;
        benef.CifBeneficiario = QString::fromLatin1(cif);
        benef.Nombre = QStringLiteral("PROVEEDOR ") + benef.CifBeneficiario;
        benef.Plaza = QStringLiteral("CALLE MAYOR 1");
        benef.CP = QStringLiteral("28001");
        benef.Localidad = QStringLiteral("MADRID");
        benef.Pais = QStringLiteral("ES");
        benef.Iso = QStringLiteral("ES");
        benef.BBAN = cuentaEspanola(QStringLiteral("21000418"), QStringLiteral("0200051332"));
        benef.PrefijoIBAN = strCalculaIBAN(benef.BBAN, true);
        formato.RegistroDetalle(orden, 12345, benef, QStringLiteral("ESPAÑA"), registros);
    }
    const qint32 lngRegistrosRemesa = static_cast<qint32>(registros.size() - cabecera) + 1;
    registros << formato.RegistroPie(24690, 2, lngRegistrosRemesa);
    registros << formato.RegistroPieGlobal(24690, 2, static_cast<qint32>(registros.size()) + 1);

    QByteArray bytes;
    for (const QString& registro : registros)
        bytes += CodePage::toWindows1252(registro) + finDeLinea;
    return bytes;
}

// One import run of the bytes given, as a file named `nombre`.
struct Ejecucion
{
    FakeSinkBanco sink;
    CImportacionBanco motor{sink};

    Ejecucion() { motor.setIntervaloRefresco(0); }

    void importar(const EntornoImportacion& entorno, const QByteArray& bytes, const QString& remesa = QStringLiteral("ABC"),
                  const QString& nombre = QStringLiteral("envio.txt"))
    {
        motor.Importacion_global(entorno.fichero(nombre, bytes), remesa);
    }
};

// The incidence lines between the start and end lines, without their line ends.
inline QStringList lineasIncidencia(const QString& texto)
{
    QStringList lineas = texto.split(QStringLiteral("\r\n"));
    QStringList resultado;
    for (const QString& linea : lineas)
        if (!linea.isEmpty() && !linea.startsWith(QStringLiteral("** ")))
            resultado.append(linea);
    return resultado;
}

// A stop whose own last commit is refused. While it lives, the import's groups hold at most 10
// documents, and as the import reaches the last line that the first block of 64 KiB of the file
// at `ruta` holds whole, the file is rewritten with one byte of `bytes` changed (the first letter
// of `marca`, at its last place, becomes "X"), dated a second later, and the database file gets a
// second name: the change is seen at the next block, before any document begins, and the commit
// of the stop is refused.
class CambioConSegundoNombre
{
public:
    CambioConSegundoNombre(const EntornoImportacion& entorno, const QString& ruta, const QByteArray& bytes, const QByteArray& marca)
        : m_ruta(ruta)
        , m_cambiado(bytes)
        , m_nombre(entorno.ruta(QStringLiteral("duro.mcr")))
    {
        m_cambiado[m_cambiado.lastIndexOf(marca)] = 'X';
        for (qsizetype fin = bytes.indexOf("\r\n"); fin >= 0 && fin + 2 < (1 << 16); fin = bytes.indexOf("\r\n", fin + 2))
            ++m_lngUltimaDelBloque;
        LoteImportacion::setDocumentosPorGrupo(10);
    }
    ~CambioConSegundoNombre()
    {
        LoteImportacion::setDocumentosPorGrupo(0);
        QFile::remove(m_nombre);
    }
    CambioConSegundoNombre(const CambioConSegundoNombre&) = delete;
    CambioConSegundoNombre& operator=(const CambioConSegundoNombre&) = delete;

    // Makes the change when the sink is given that line.
    void vigilar(FakeSinkBanco& sink)
    {
        sink.alRefrescar = [this](int linea) {
            if (linea != m_lngUltimaDelBloque)
                return;
            reescribirFechado(m_ruta, m_cambiado, 1);
            m_blnEnlazado = darSegundoNombre(m_nombre);
        };
    }
    bool enlazado() const { return m_blnEnlazado; }

private:
    QString m_ruta;
    QByteArray m_cambiado;
    QString m_nombre;
    int m_lngUltimaDelBloque = 0;
    bool m_blnEnlazado = false;
};
