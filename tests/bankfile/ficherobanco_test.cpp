#include "bankfile/export/FicheroBanco.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <utility>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QStringList entradas(const TempFolder& carpeta)
{
    return QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(FicheroBanco, AWrittenFileAppearsOnlyWhenClosedAndReplacesTheOldOne)
{
    TempFolder carpeta;
    const QString ruta = carpeta.write(QStringLiteral("envio.txt"), QByteArray("viejo\r\n"));
    FicheroBanco fichero;
    ASSERT_TRUE(fichero.Abrir_Fichero_log(ruta));
    EXPECT_NE(fichero.mintNumFichero(), 0);
    fichero.EscribirRegistro(QStringLiteral("Peña"));
    fichero.EscribirRegistro(QStringLiteral("€ Ł"));
    EXPECT_EQ(TempFolder::read(ruta), QByteArray("viejo\r\n"));
    fichero.Cerrar_Fichero();
    EXPECT_EQ(fichero.mintNumFichero(), 0);
    EXPECT_EQ(TempFolder::read(ruta), QByteArray("Pe\xF1" "a\r\n\x80  \r\n"));
    EXPECT_EQ(entradas(carpeta), QStringList{QStringLiteral("envio.txt")});
}

TEST(FicheroBanco, ADiscardedOrFailedWriteLeavesTheTargetAndNoTemporary)
{
    TempFolder carpeta;
    const QString ruta = carpeta.write(QStringLiteral("envio.txt"), QByteArray("viejo\r\n"));
    {
        FicheroBanco fichero;
        ASSERT_TRUE(fichero.Abrir_Fichero_log(ruta));
        fichero.EscribirRegistro(QStringLiteral("nuevo"));
        fichero.Descartar_Fichero();
    }
    {
        FicheroBanco fichero;
        ASSERT_TRUE(fichero.Abrir_Fichero_log(ruta));
        fichero.EscribirRegistro(QStringLiteral("nuevo"));
    }
    FicheroBanco::setLimiteBytesParaPruebas(100);
    FicheroBanco fichero;
    ASSERT_TRUE(fichero.Abrir_Fichero_log(ruta));
    const AppError error = errorOf([&] {
        for (int i = 0; i < 10; ++i)
            fichero.EscribirRegistro(QString(72, u'x'));
        fichero.Cerrar_Fichero();
    });
    FicheroBanco::setLimiteBytesParaPruebas(0);
    EXPECT_EQ(error.number(), ErrorNumber::DiskFull);
    EXPECT_EQ(TempFolder::read(ruta), QByteArray("viejo\r\n"));
    EXPECT_EQ(entradas(carpeta), QStringList{QStringLiteral("envio.txt")});
}

TEST(FicheroBanco, WritingRefusedWhereNoFileCanBeMade)
{
    TempFolder carpeta;
    QDir(carpeta.path()).mkdir(QStringLiteral("carpeta"));
    FicheroBanco fichero;
    EXPECT_FALSE(fichero.Abrir_Fichero_log(carpeta.path(QStringLiteral("carpeta"))));
    EXPECT_FALSE(fichero.Abrir_Fichero_log(carpeta.path(QStringLiteral("falta/envio.txt"))));
    EXPECT_EQ(errorOf([&] { fichero.EscribirRegistro(QStringLiteral("x")); }).number(), 52);
    EXPECT_FALSE(QFileInfo::exists(carpeta.path(QStringLiteral("falta"))));
}

TEST(FicheroBanco, ReadsEveryKindOfLineEnd)
{
    ScopedScriptedUi ui;
    TempFolder carpeta;
    // CR-ended lines before an LF-ended one in the same block, and an empty line between two CRs.
    const QString ruta =
        carpeta.write(QStringLiteral("banco.txt"), QByteArray("uno\r\ndos\nPe\xF1" "a\rseis\r\rsiete\ncuatro"));
    FicheroBanco fichero;
    ASSERT_TRUE(fichero.Abrir_Fichero(ruta));
    QStringList lineas;
    QString linea;
    while (fichero.LeerLinea(linea))
        lineas << linea;
    EXPECT_EQ(lineas, QStringList({"uno", "dos", QStringLiteral("Peña"), "seis", "", "siete", "cuatro"}));
    fichero.Cerrar_Fichero();
    EXPECT_FALSE(fichero.LeerLinea(linea));

    EXPECT_FALSE(fichero.Abrir_Fichero(carpeta.path(QStringLiteral("falta.txt"))));
    EXPECT_FALSE(fichero.Abrir_Fichero(carpeta.path()));
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

mode_t permisos(const QString& ruta)
{
    struct stat datos {};
    EXPECT_EQ(::stat(QFile::encodeName(ruta).constData(), &datos), 0) << ruta.toStdString();
    return datos.st_mode & 0777;
}

TEST(FicheroBanco, WrittenFilesFollowTheUmask)
{
    TempFolder carpeta;
    for (const mode_t mascara : {mode_t{077}, mode_t{022}}) {
        const QString ruta = carpeta.path(QStringLiteral("envio%1.txt").arg(mascara));
        const mode_t antes = ::umask(mascara);
        FicheroBanco fichero;
        const bool abierto = fichero.Abrir_Fichero_log(ruta);
        ::umask(antes);
        ASSERT_TRUE(abierto);
        EXPECT_TRUE(QFileInfo(fichero.rutaTemporal()).fileName().startsWith(FicheroBanco::prefijoTemporal()));
        EXPECT_EQ(permisos(fichero.rutaTemporal()), 0666 & ~mascara);
        fichero.EscribirRegistro(QStringLiteral("x"));
        fichero.Cerrar_Fichero();
        EXPECT_EQ(permisos(ruta), 0666 & ~mascara);
    }
}

TEST(FicheroBanco, OnlyItsOwnLeftoverTemporaryFilesAreRemoved)
{
    TempFolder carpeta;
    TempFolder fuera;
    const QString prefijo = FicheroBanco::prefijoTemporal();
    const QString ajeno = fuera.write(QStringLiteral("ajeno.txt"), "de otro");
    carpeta.write(prefijo + QStringLiteral("envio.txt.aB3xYz"), QByteArray(1000, 'x'));
    carpeta.write(prefijo + QStringLiteral("hist.txt.Qq1234"), "");
    carpeta.write(QStringLiteral("envio.txt"), "enviado");
    carpeta.write(QStringLiteral(".envio.txt.abcdef"), "oculto de otro");
    carpeta.write(QStringLiteral("x") + prefijo, "parecido");
    QDir(carpeta.path()).mkdir(prefijo + QStringLiteral("carpeta"));
    QFile::link(ajeno, carpeta.path(prefijo + QStringLiteral("enlace")));

    const QStringList borrados = FicheroBanco::BorrarTemporales(carpeta.path());
    EXPECT_EQ(borrados.size(), 2) << borrados.join(u',').toStdString();
    EXPECT_EQ(entradas(carpeta), QStringList({QStringLiteral(".envio.txt.abcdef"), prefijo + QStringLiteral("enlace"),
                                              QStringLiteral("envio.txt"), QStringLiteral("x") + prefijo}));
    EXPECT_TRUE(QFileInfo(carpeta.path(prefijo + QStringLiteral("carpeta"))).isDir());
    EXPECT_EQ(TempFolder::read(ajeno), QByteArray("de otro"));
    EXPECT_TRUE(FicheroBanco::BorrarTemporales(carpeta.path(QStringLiteral("falta"))).isEmpty());
}

TEST(FicheroBanco, ReadsInBlocksAndGivesOfALongLineItsStartAndItsLength)
{
    ScopedScriptedUi ui;
    TempFolder carpeta;
    // A CR LF split between two blocks of the reader, lines longer than a block, an empty line.
    const QByteArray bytes = QByteArray(65535, 'A') + "\r\ndos\n" + QByteArray(200000, 'B') + "\r\r\nfin";
    const QString ruta = carpeta.write(QStringLiteral("banco.txt"), bytes);
    FicheroBanco fichero;
    ASSERT_TRUE(fichero.Abrir_Fichero(ruta));
    QList<std::pair<QString, qint64>> lineas;
    QString linea;
    qint64 longitud = -1;
    while (fichero.LeerLinea(linea, &longitud))
        lineas.append({linea, longitud});
    const QList<std::pair<QString, qint64>> esperadas = {
        {QString(FicheroBanco::kCaracteresLinea, u'A'), 65535},
        {QStringLiteral("dos"), 3},
        {QString(FicheroBanco::kCaracteresLinea, u'B'), 200000},
        {QString(), 0},
        {QStringLiteral("fin"), 3},
    };
    EXPECT_EQ(lineas, esperadas);
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

} // namespace
