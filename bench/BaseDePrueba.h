#pragma once

#include "core/Globales.h"
#include "core/cConexion.h"
#include "platform/Database.h"

#include <QFile>
#include <QTemporaryDir>

// An empty database from the source tree's schema, open as the program's database.
class BaseDePrueba
{
public:
    BaseDePrueba()
    {
        QFile schema(QStringLiteral(QUELMAR_SOURCE_DIR "/db/schema.sql"));
        if (!schema.open(QIODevice::ReadOnly))
            qFatal("Cannot read db/schema.sql");
        gdbBaseDatos = platform::Database::create(m_dir.filePath(QStringLiteral("bench.mcr")), clave());
        platform::Transaction tx(*gdbBaseDatos);
        gdbBaseDatos->executeScript(QString::fromUtf8(schema.readAll()));
        tx.commit();
        glngIdUsuario = 1;
    }
    ~BaseDePrueba()
    {
        gdbBaseDatos.reset();
        gobjConexion.reset();
    }
    // The key of the benchmarks' databases.
    static QString clave() { return QStringLiteral("clave-de-banco"); }
    // The database file, for a bench that opens it again (in a new process or connection).
    QString ruta() const { return m_dir.filePath(QStringLiteral("bench.mcr")); }

private:
    QTemporaryDir m_dir;
};

// The two currencies (840 USD, 978 EUR) and the beneficiaries 1 to 1000 that the grid benchmarks
// spread their orders over.
inline void LlenarDivisasYBeneficiarios(platform::Database& db)
{
    db.execute("INSERT INTO Divisas (IdDivisa, Caracteres, Descripcion, Cambio) VALUES ('840', 'USD', 'DOLAR USA', 0.92)");
    db.execute("INSERT INTO Divisas (IdDivisa, Caracteres, Descripcion, Cambio) VALUES ('978', 'EUR', 'EURO', 1)");
    for (int b = 1; b <= 1000; ++b)
        db.execute("INSERT INTO Beneficiarios (IdBeneficiario, Nombre) VALUES (?, ?)", {b, QStringLiteral("Beneficiario O''%1").arg(b)});
}
