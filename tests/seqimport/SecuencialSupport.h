#pragma once

// Shared by the sequential import tests: a sink that records what the engine tells its window,
// and records that write down what the engine hands them and when it saves them.

#include "core/Clock.h"
#include "core/Globales.h"
#include "platform/Database.h"
#include "seqimport/PlantillaSecuencial.h"
#include "seqimport/RegistroSecuencial.h"
#include "seqimport/SinkImportSecuencial.h"
#include "seqimport/cImportSecuencial.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

struct FakeSinkSecuencial : SinkImportSecuencial
{
    QString incidencias;
    QString caja = QStringLiteral("ENERO");
    int progreso = -1;
    int refrescos = 0;
    std::function<void(int)> alRefrescar;
    ContadoresSecuencial contadores;
    bool contadoresMostrados = false;
    QStringList avisos;
    QStringList respuestas;
    QStringList preguntas;
    // The answers to the Yes/No questions (No when none is left), and the questions as "title: text".
    QList<int> respuestasSiNo;
    QStringList preguntasSiNo;
    std::function<void()> alPreguntar; // runs while a Yes/No question is up
    std::function<void()> alElegir;    // runs while the existing-batch question is up

    void AnadirIncidencia(const QString& texto) override { incidencias += texto; }
    QString FiltrarCaracteres(const QString& texto) override { return texto; }
    void Refrescar() override
    {
        ++refrescos;
        if (alRefrescar)
            alRefrescar(refrescos);
    }
    void Avisar(const QString& texto, int, const QString& titulo) override { avisos.append(titulo + QStringLiteral(": ") + texto); }
    QString TextoRemesa() override { return caja; }
    void Progreso(int valor) override { progreso = valor; }
    QString Incidencias() override { return incidencias; }
    void MostrarContadores(const ContadoresSecuencial& c) override
    {
        contadores = c;
        contadoresMostrados = true;
    }
    int Preguntar(const QString& texto, int, const QString& titulo) override
    {
        preguntasSiNo.append(titulo + QStringLiteral(": ") + texto);
        if (alPreguntar)
            alPreguntar();
        return respuestasSiNo.isEmpty() ? int(Msg::No) : respuestasSiNo.takeFirst();
    }
    QString ElegirRemesaExistente(const RemesaExistente& remesa) override
    {
        preguntas.append(remesa.strDescripcion);
        if (alElegir)
            alElegir();
        return respuestas.isEmpty() ? QString() : respuestas.takeFirst();
    }
};

// The catalogues that orders and beneficiaries are checked against: Spain, Germany and the
// United States; the euro and the dollar (0.9); the bank's office 0418; and a user, made the
// current one.
inline void RellenarCatalogosSecuencial(platform::Database& db)
{
    db.execute("INSERT INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES ('ES', 'ESPAÑA', '011', -1), "
               "('DE', 'ALEMANIA', '004', -1), ('US', 'ESTADOS UNIDOS', '400', 0)");
    db.execute("INSERT INTO Divisas (IdDivisa, Caracteres, Descripcion, Cambio) VALUES ('001', 'EUR', 'EURO', 1), "
               "('840', 'USD', 'DOLAR USA', 0.9)");
    db.execute("INSERT INTO OficinasHV (ClaveOficina, Domicilio, Plaza, Provincia) VALUES ('0418', 'C/ BANCO', 'MADRID', 'MADRID')");
    db.execute("INSERT INTO Usuarios (CodUsuario, Nombre, Permisos) VALUES ('JGARCIA', 'JUAN', '00')");
    glngIdUsuario = static_cast<qint32>(db.lastInsertId());
}

// The options of a usual run: two decimals, the charges codes, the cheque concept and the goods
// indicators, with the decimal separator given.
inline ValoresOpciones OpcionesHabituales(const QString& separador = QString())
{
    ValoresOpciones v;
    v[OpSeparadorDecimal] = separador;
    v[OpNumeroDecimales] = QStringLiteral("2");
    v[OpGastosBeneficiario] = QStringLiteral("BEN");
    v[OpGastosCompartidos] = QStringLiteral("SHA");
    v[OpGastosOrdenante] = QStringLiteral("OUR");
    v[OpConceptoCheque] = QStringLiteral("CHQ");
    v[OpIndicadorMercancia] = QStringLiteral("M");
    v[OpIndicadorNoMercancia] = QStringLiteral("N");
    return v;
}

// What a sequential import runs on in the tests and the fuzz target: cleared globals, the clock
// on 15 March 2026, a scratch database with the catalogues, a minimum countervalue of 1000, the
// date format and a valid-accounts file written in the folder given. Puts the clock and the
// globals back when it goes.
class EntornoSecuencial
{
public:
    explicit EntornoSecuencial(const TempFolder& carpeta)
    {
        ResetGlobales();
        Clock::set(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        m_bd = std::make_unique<TestDatabase>();
        RellenarCatalogosSecuencial(m_bd->db());
        gstrValorMinimoIndicador = QStringLiteral("1000");
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        gstrFicheroCuentasValidas = carpeta.write(QStringLiteral("cuentas.ini"), "[Cuentas]\r\nX=100\r\n");
    }
    ~EntornoSecuencial()
    {
        m_bd.reset();
        Clock::reset();
        ResetGlobales();
    }
    EntornoSecuencial(const EntornoSecuencial&) = delete;
    EntornoSecuencial& operator=(const EntornoSecuencial&) = delete;

    platform::Database& db() const { return m_bd->db(); }

private:
    std::unique_ptr<TestDatabase> m_bd;
};

// A record that keeps the fields handed to it and writes "name:value value…" to the journal
// when it is saved. Saving counts it as the real records do, so a run with saves is not "empty".
struct FakeRegistro : RegistroSecuencial
{
    FakeRegistro(QString nombre, QStringList& diario, cImportSecuencial& motor)
        : m_nombre(std::move(nombre))
        , m_diario(diario)
        , m_motor(motor)
    {
    }

    QStringList valores;
    bool comprobar = true;
    std::function<void()> alGrabar;

    void Anadir(const QString& strCampo, const QString& strValor) override { valores.append(strCampo + u'=' + strValor); }
    void AnadirSinTipo(const QString& strCampo, const QString& strValor) override { Anadir(strCampo, strValor); }
    // A field keeps its first value that is not blank.
    Cambio QueCambiaria(const QString& strCampo, const QString& strValor, Procedencia) const override
    {
        const QString prefijo = strCampo + u'=';
        for (const QString& valor : valores) {
            const QStringView guardado = QStringView(valor).mid(prefijo.size()).trimmed();
            if (valor.startsWith(prefijo) && !guardado.isEmpty())
                return guardado == QStringView(strValor).trimmed() ? Cambio::Nada : Cambio::Otro;
        }
        return Cambio::Da;
    }
    bool Relleno() const override { return !valores.isEmpty(); }
    QString strNombre() const override
    {
        for (const QString& valor : valores)
            if (valor.startsWith(QLatin1String("Descripcion=")))
                return valor.mid(12).trimmed();
        return {};
    }
    bool Comprobar() override { return comprobar; }
    void Grabar() override
    {
        if (alGrabar)
            alGrabar();
        // The engine saves the beneficiary of every order, also one that got no field.
        if (valores.isEmpty())
            return;
        m_diario.append(m_nombre + u':' + valores.join(u' '));
        EstadoSecuencial& e = m_motor.estado();
        if (m_nombre == QLatin1String("remesa"))
            ++e.mlngRemesasImp;
        else if (m_nombre == QLatin1String("ordenante"))
            ++e.mlngOrdenantesImp;
        else if (m_nombre == QLatin1String("beneficiario"))
            ++e.mlngBenefImp;
    }
    void Vaciar() override { valores.clear(); }
    void Copiar(QByteArray& bloque) const override
    {
        const qint32 n = static_cast<qint32>(valores.size());
        empaquetado::anadirMiembros(bloque, std::tie(n));
        for (const QString& valor : valores)
            empaquetado::anadirMiembros(bloque, std::tie(valor));
    }
    void Restaurar(const char*& origen) override
    {
        qint32 n = 0;
        empaquetado::leerMiembros(origen, std::tie(n));
        valores.clear();
        for (QString valor; n-- > 0; valores << valor)
            empaquetado::leerMiembros(origen, std::tie(valor));
    }

private:
    QString m_nombre;
    QStringList& m_diario;
    cImportSecuencial& m_motor;
};

// The four fake records of a run, reachable after the engine made them.
struct FakeRegistros
{
    QStringList diario;
    FakeRegistro* remesa = nullptr;
    FakeRegistro* ordenante = nullptr;
    FakeRegistro* orden = nullptr;
    FakeRegistro* beneficiario = nullptr;
    // The database whose group commit the run's documents go through; none: no groups.
    platform::Database* db = nullptr;

    FabricaRegistros fabrica()
    {
        return [this](cImportSecuencial& motor) {
            RegistrosSecuencial r;
            auto crear = [&](const char* nombre, FakeRegistro*& puntero) {
                auto registro = std::make_unique<FakeRegistro>(QString::fromLatin1(nombre), diario, motor);
                puntero = registro.get();
                return registro;
            };
            r.tRemesa = crear("remesa", remesa);
            r.tOrdenante = crear("ordenante", ordenante);
            r.tOrden = crear("orden", orden);
            r.tBeneficiario = crear("beneficiario", beneficiario);
            r.db = db;
            return r;
        };
    }
};
