#pragma once

// Shared by the catalogue import tests: a sink that records what an import tells its window, an
// installation in a temporary folder (registry store, main INI file, filter file) and fixtures.

#include "imports/CImportacionOrdenantes.h"
#include "core/ImportacionSink.h"
#include "core/ClassRegistry.h"
#include "core/Configuracion.h"
#include "core/FiltroCaracteres.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "platform/IniFile.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Texts shown readably when an expectation fails.
inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

struct FakeSink : ImportacionSink
{
    struct Aviso
    {
        QString texto;
        int estilo = 0;
        QString titulo;
    };

    QString incidencias;
    int refrescos = 0;
    QList<Aviso> avisos;
    FiltroCaracteres filtro;

    void AnadirIncidencia(const QString& texto) override { incidencias += texto; }
    QString FiltrarCaracteres(const QString& texto) override
    {
        QString copia = texto;
        return filtro.strFiltrarCaracteres(copia);
    }
    void Refrescar() override { ++refrescos; }
    void Avisar(const QString& texto, int estilo, const QString& titulo) override { avisos.append({texto, estilo, titulo}); }
};

// A temporary installation: the registry store names its main INI file, which has the section
// "Datos QMR" with empty CRCs, and the delivered character filter is configured.
class Instalacion
{
public:
    Instalacion()
    {
        m_ini = m_carpeta.write(QStringLiteral("quelmar.ini"),
                                "[Datos QMR]\r\nCRC=\r\nCRC Divisas=\r\nCRC Paises=\r\nCRC OficinasHV=\r\nCRC Favoritos=\r\n");
        ClassRegistry().CreateKeyValue(HKEY_LOCAL_MACHINE, kClaveRegistroEscritura, QStringLiteral("PathINI"), m_ini);
        gstrFicheroFiltro = m_carpeta.write(QStringLiteral("filtro_caracteres.ini"),
                                            TempFolder::read(QStringLiteral(QUELMAR_SOURCE_DIR "/dist/filtro_caracteres.ini")));
        gstrFicheroCuentasValidas = m_carpeta.write(QStringLiteral("cuentas_validas.ini"),
                                                    TempFolder::read(QStringLiteral(QUELMAR_SOURCE_DIR "/dist/cuentas_validas.ini")));
        gstrRutaImportacion = m_carpeta.path(QStringLiteral("importacion")) + QStringLiteral("/");
        QDir().mkpath(gstrRutaImportacion);
    }

    QString ini() const { return m_ini; }
    QString crc(const QString& clave) const { return strLeerINI(m_ini, kSeccionINI, clave); }
    const TempFolder& carpeta() const { return m_carpeta; }

    // A fixture copied into the import folder under `nombre`; its line ends rewritten when asked.
    QString fixture(const QString& fixture, const QString& nombre, const QByteArray& finDeLinea = "\n") const
    {
        QByteArray bytes = TempFolder::read(QStringLiteral(QUELMAR_FIXTURES_DIR "/catalogs/") + fixture);
        if (bytes.isEmpty())
            qFatal("Missing fixture");
        if (finDeLinea != "\n")
            bytes.replace("\n", finDeLinea);
        return escribir(nombre, bytes);
    }
    QString escribir(const QString& nombre, const QByteArray& bytes) const
    {
        return m_carpeta.write(QStringLiteral("importacion/") + nombre, bytes);
    }

private:
    ScopedRegistry m_registro;
    TempFolder m_carpeta;
    QString m_ini;
};

// The values of one column of a query, in order.
inline QStringList columna(std::string_view sql, std::string_view campo = {})
{
    QStringList valores;
    for (platform::Recordset rs = gobjConexion->openrecordset(sql); !rs.eof(); rs.moveNext())
        valores << (campo.empty() ? rs.field(0).toString() : rs.text(campo));
    return valores;
}

inline qlonglong cuenta(std::string_view sql)
{
    return gobjConexion->openrecordset(sql).field(0).toLongLong();
}

// A catalogue import test: a temporary installation, a fresh database, scripted message boxes and
// an import engine reporting to a FakeSink. cargarFiltro() loads the delivered character filter.
class ImportacionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobales();
        m_instalacion = std::make_unique<Instalacion>();
        m_db = std::make_unique<TestDatabase>();
    }
    void TearDown() override
    {
        m_db.reset();
        m_instalacion.reset();
        ResetGlobales();
    }
    void cargarFiltro() { ASSERT_TRUE(m_sink.filtro.blnCargarFiltroCaracteres()); }

    ScopedScriptedUi m_ui;
    std::unique_ptr<Instalacion> m_instalacion;
    std::unique_ptr<TestDatabase> m_db;
    FakeSink m_sink;
    CImportacionOrdenantes m_importacion{m_sink};
};
