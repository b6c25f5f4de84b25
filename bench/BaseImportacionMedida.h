#pragma once

#include "core/Globales.h"
#include "core/cConexion.h"
#include "platform/Database.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// The program's database for an import benchmark: a new encrypted file in `dir` from the source
// tree's schema, with the countries and the currency the generated files name, open through
// the program's connection.
inline void AbrirBaseImportacionMedida(const QTemporaryDir& dir)
{
    const QString kKey = QStringLiteral("clave-de-medida");
    QFile schema(QStringLiteral(QUELMAR_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("Cannot read db/schema.sql");
    const QString path = dir.filePath(QStringLiteral("medida.mcr"));
    {
        auto db = platform::Database::create(path, kKey);
        db->executeScript(QString::fromUtf8(schema.readAll()));
        db->execute("INSERT INTO Paises (PaisSwf, Descripcion, UE) VALUES ('ES', 'ESPAÑA', -1), ('US', 'ESTADOS UNIDOS', 0)");
        db->execute("INSERT INTO Divisas (IdDivisa, Descripcion, Cambio) VALUES ('840', 'DOLAR USA', 0.9)");
    }
    gstrPasswordBD = kKey;
    gobjConexion->openConnection(path);
}
