// The designer's files written together: a template and its options change both or neither.

#include "platform/AppError.h"
#include "seqimport/FicheroDisenador.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// When one of the files cannot be written, none of them is replaced, whichever comes first, and
// no temporary file stays behind.
TEST(FicherosDisenador, FilesWrittenTogetherChangeBothOrNeither)
{
    for (const bool primeroFalla : {true, false}) {
        TempFolder carpeta;
        const QString opciones = carpeta.write(QStringLiteral("plan.opc"), "opciones antiguas\r\n");
        const QString plantilla = carpeta.write(QStringLiteral("plan.sec"), "antigua\r\n");
        const QString imposible = carpeta.path(QStringLiteral("carpeta.sec")); // a folder: no file goes there
        ASSERT_TRUE(QDir().mkpath(imposible));
        std::vector<std::pair<QString, QByteArray>> archivos = {{opciones, "opciones nuevas\r\n"},
                                                                {plantilla, "nueva\r\n"}};
        archivos.insert(primeroFalla ? archivos.begin() : archivos.end(), {imposible, "nada\r\n"});

        EXPECT_THROW(EscribirArchivosJuntos(archivos, QStringLiteral("Prueba")), AppError);
        EXPECT_EQ(TempFolder::read(opciones), QByteArray("opciones antiguas\r\n"));
        EXPECT_EQ(TempFolder::read(plantilla), QByteArray("antigua\r\n"));
        EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    TempFolder carpeta;
    const QString opciones = carpeta.path(QStringLiteral("plan.opc"));
    const QString plantilla = carpeta.write(QStringLiteral("plan.sec"), "antigua\r\n");
    EscribirArchivosJuntos({{opciones, "opciones\r\n"}, {plantilla, BytesLineasPlantilla({QStringLiteral("[LINEAS]")})}},
                           QStringLiteral("Prueba"));
    EXPECT_EQ(TempFolder::read(opciones), QByteArray("opciones\r\n"));
    EXPECT_EQ(TempFolder::read(plantilla), QByteArray("[LINEAS]\r\n"));
}

// A file that cannot be written is named with the system's reason in Spanish, whether the system
// or the file library refused it.
TEST(FicherosDisenador, AFileThatCannotBeWrittenIsNamedWithItsReasonInSpanish)
{
    TempFolder carpeta;
    ASSERT_TRUE(QDir().mkpath(carpeta.path(QStringLiteral("carpeta.sec"))));
    const std::pair<const char*, const char*> casos[] = {
        {"carpeta.sec", "Es una carpeta."},
        {"falta/plan.sec", "No existe."},
    };
    for (const auto& [nombre, motivo] : casos) {
        const QString ruta = carpeta.path(QString::fromLatin1(nombre));
        const AppError error = errorOf([&] { EscribirArchivosJuntos({{ruta, "nada\r\n"}}, QStringLiteral("Prueba")); });
        EXPECT_EQ(error.description(),
                  QStringLiteral("No se puede escribir el fichero ") + ruta + QStringLiteral(": ") + QString::fromUtf8(motivo));
    }
    const QString falta = carpeta.path(QStringLiteral("falta.sec"));
    EXPECT_EQ(errorOf([&] { LeerLineasPlantilla(falta, QStringLiteral("Prueba")); }).description(),
              QStringLiteral("No se puede leer el fichero ") + falta + QStringLiteral(": No existe."));
}
