#include "bankfile/import/FicheroIncidencias.h"

#include "bankfile/export/FicheroBanco.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

struct CasoNombre
{
    const char* fichero;
    const char* incidencias;
};

class FicheroIncidencias : public ::testing::TestWithParam<CasoNombre>
{
};

TEST_P(FicheroIncidencias, NeverNamesTheImportedFile)
{
    EXPECT_EQ(strFicheroIncidencias(QString::fromUtf8(GetParam().fichero)), QString::fromUtf8(GetParam().incidencias));
}

INSTANTIATE_TEST_SUITE_P(Importacion, FicheroIncidencias,
                         ::testing::Values(CasoNombre{"/d/envio.txt", "/d/envio.err"}, CasoNombre{"/d/remesa", "/d/remesa.err"},
                                           CasoNombre{"/d/x.err", "/d/x.err.err"}, CasoNombre{"/d.x/remesa", "/d.x/remesa.err"},
                                           CasoNombre{"/d/pagos.2024.txt", "/d/pagos.2024.err"}));

// The folders recorded in IncidenciasEnCurso, oldest first.
QStringList carpetasRegistradas(const TestDatabase& bd)
{
    QStringList carpetas;
    for (platform::Recordset rs = bd.db().query("SELECT Carpeta FROM IncidenciasEnCurso ORDER BY Id"); !rs.eof(); rs.moveNext())
        carpetas << rs.text("Carpeta");
    return carpetas;
}

// The start sweeps the folders that imports recorded: what killed imports left there goes, and
// the folder's record with it; a live writer's file stays, and its folder's record; a folder that
// is not there (a disk not mounted yet) keeps its record. The user's files are never touched.
TEST(CarpetasIncidencias, TheStartSweepsTheFoldersRecordedAndForgetsThoseItEmptied)
{
    TestDatabase bd;
    TempFolder carpeta;
    const QString prefijo = FicheroBanco::prefijoTemporal();
    for (const char* sub : {"datos", "otros"})
        ASSERT_TRUE(QDir(carpeta.path()).mkdir(QString::fromLatin1(sub)));
    const QString muerto = carpeta.write(QStringLiteral("datos/") + prefijo + QStringLiteral("envio.err.MuErTo"), {});
    const QString otroMuerto = carpeta.write(QStringLiteral("otros/") + prefijo + QStringLiteral("pagos.err.aB3xYz"), {});
    const QString delUsuario = carpeta.write(QStringLiteral("datos/envio.txt"), "del usuario");
    FicheroBanco vivo;
    ASSERT_TRUE(vivo.Abrir_Fichero_log(carpeta.path(QStringLiteral("otros/envio.err"))));
    for (const char* sub : {"datos", "otros", "fuera"})
        bd.db().execute("INSERT INTO IncidenciasEnCurso (Carpeta) VALUES (?)", {carpeta.path(QString::fromLatin1(sub))});

    BarrerCarpetasIncidencias();
    EXPECT_FALSE(QFileInfo::exists(muerto));
    EXPECT_FALSE(QFileInfo::exists(otroMuerto));
    EXPECT_EQ(TempFolder::read(delUsuario), QByteArray("del usuario"));
    EXPECT_TRUE(QFileInfo::exists(vivo.rutaTemporal()));
    EXPECT_EQ(carpetasRegistradas(bd),
              (QStringList{carpeta.path(QStringLiteral("otros")), carpeta.path(QStringLiteral("fuera"))}));

    vivo.Cerrar_Fichero();
    BarrerCarpetasIncidencias();
    EXPECT_EQ(carpetasRegistradas(bd), QStringList{carpeta.path(QStringLiteral("fuera"))});
    EXPECT_TRUE(QFileInfo::exists(carpeta.path(QStringLiteral("otros/envio.err"))));
}

// A database made before the record of the folders gets it at the first import that writes an
// incidence file, and a start before that finds nothing to sweep.
TEST(CarpetasIncidencias, ADatabaseMadeBeforeTheRecordGetsItAtTheFirstImport)
{
    TestDatabase bd;
    TempFolder carpeta;
    bd.db().execute("DROP TABLE IncidenciasEnCurso");
    BarrerCarpetasIncidencias();
    const qint64 id = PrepararCarpetaIncidencias(carpeta.path(QStringLiteral("envio.err")), carpeta.path(QStringLiteral("envio.txt")));
    EXPECT_NE(id, 0);
    EXPECT_EQ(carpetasRegistradas(bd), QStringList{carpeta.path()});
    OlvidarCarpetaIncidencias(id);
    EXPECT_TRUE(carpetasRegistradas(bd).isEmpty());
}

} // namespace
