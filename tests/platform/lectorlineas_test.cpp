#include "platform/LectorLineas.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

struct Leida
{
    QString linea;
    qint64 longitud = 0;
};

// The lines the reader gives from where it is to the end.
std::vector<Leida> leerTodo(LectorLineas& lector)
{
    std::vector<Leida> lineas;
    for (;;) {
        Leida l;
        if (!lector.leer(l.linea, l.longitud))
            return lineas;
        lineas.push_back(std::move(l));
    }
}

LectorLineas::Codificacion codificacionDe(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? LectorLineas::Codificacion::Utf8 : LectorLineas::Codificacion::Windows1252;
}

// The reader's blocks are 64 KiB.
constexpr qsizetype kBloque = 1 << 16;

} // namespace

// Going back to a point marked before any line reads the same lines again: with every kind of
// line end, a CR LF cut by the end of a block, a UTF-8 byte-order mark, and a last line without
// an end.
TEST(LectorLineas, GoingBackToTheMarkReadsTheSameLinesAgain)
{
    // The first CR LF falls across the first block's end.
    const QByteArray largo(kBloque - 2, 'x');
    const std::pair<const char*, QByteArray> casos[] = {
        {"mixed ends", QByteArray("uno\r\ndos\rtres\ncuatro\r\n\r\nseis")},
        {"crlf across blocks", "A" + largo + "\r\nsiguiente\r\nfin\r\n"},
        {"utf8 mark", QByteArray("\xEF\xBB\xBF" "peña\r\notra")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.first);
        const QByteArray& bytes = caso.second;
        QByteArray datos = bytes;
        QBuffer buffer(&datos);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const std::vector<Leida> todas = [&] {
            LectorLineas lector(buffer, 20, codificacionDe(bytes));
            return leerTodo(lector);
        }();
        ASSERT_GE(todas.size(), 2u);
        for (std::size_t desde = 0; desde < todas.size(); ++desde) {
            ASSERT_TRUE(buffer.seek(0));
            LectorLineas lector(buffer, 20, codificacionDe(bytes));
            Leida l;
            for (std::size_t i = 0; i < desde; ++i)
                ASSERT_TRUE(lector.leer(l.linea, l.longitud));
            const LectorLineas::Posicion marca = lector.marcar();
            EXPECT_EQ(leerTodo(lector).size(), todas.size() - desde);
            lector.volverA(marca);
            const std::vector<Leida> resto = leerTodo(lector);
            ASSERT_EQ(resto.size(), todas.size() - desde) << desde;
            for (std::size_t i = 0; i < resto.size(); ++i) {
                EXPECT_EQ(resto[i].linea, todas[desde + i].linea) << desde << " " << i;
                EXPECT_EQ(resto[i].longitud, todas[desde + i].longitud) << desde << " " << i;
            }
        }
        if (codificacionDe(bytes) == LectorLineas::Codificacion::Utf8) {
            EXPECT_EQ(todas.front().linea, QStringLiteral("peña"));
        }
    }
}

// Read again from the mark, a block must hold the bytes it held: one byte changed (the size
// kept), bytes cut or added stop the reader before it gives a line of that block, wherever the
// change lies: in the block of the mark, before the mark in it, or in a later block.
TEST(LectorLineas, ABlockReadAgainThatChangedStopsTheReader)
{
    QByteArray original;
    for (int i = 0; original.size() < 3 * kBloque; ++i)
        original += "LINEA " + QByteArray::number(i).rightJustified(8, '0') + "\r\n";
    struct Caso
    {
        const char* nombre;
        std::function<void(QByteArray&)> cambio;
    };
    const Caso casos[] = {
        {"byte before the mark", [](QByteArray& d) { d[10] = 'X'; }},
        {"byte in a later block", [](QByteArray& d) { d[2 * kBloque + 100] = 'X'; }},
        {"cut", [](QByteArray& d) { d.truncate(2 * kBloque + 5); }},
        {"appended", [](QByteArray& d) { d += "MAS\r\n"; }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QByteArray datos = original;
        QBuffer buffer(&datos);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        LectorLineas lector(buffer, 40);
        Leida l;
        ASSERT_TRUE(lector.leer(l.linea, l.longitud));
        const LectorLineas::Posicion marca = lector.marcar();
        const std::size_t lineas = leerTodo(lector).size();
        lector.volverA(marca);
        // Unchanged, the reader reads it all again.
        EXPECT_EQ(leerTodo(lector).size(), lineas);

        caso.cambio(datos);
        std::vector<QString> dadas;
        try {
            lector.volverA(marca);
            for (QString linea; lector.leer(linea, l.longitud);)
                dadas.push_back(linea);
            ADD_FAILURE() << "the change was not seen";
        } catch (const LectorLineas::FicheroCambiado&) {
        }
        // Every line given is a line of the file as it was first read.
        for (std::size_t i = 0; i < dadas.size(); ++i)
            EXPECT_EQ(dadas[i], QString::fromLatin1("LINEA " + QByteArray::number(qint64(i) + 1).rightJustified(8, '0'))) << i;
    }
}

// A file watched: a change of its size or modification time is seen after the next block read,
// before any of that block's lines is given; a file renamed over its name is read to its end.
TEST(LectorLineas, AWatchedFileThatChangesStopsTheReaderAtTheNextBlock)
{
    TempFolder carpeta;
    QByteArray original;
    for (int i = 0; original.size() < 2 * kBloque + 10; ++i)
        original += "L" + QByteArray::number(i).rightJustified(9, '0') + "\r\n";
    struct Caso
    {
        const char* nombre;
        bool seDetiene;
    };
    for (const Caso& caso : {Caso{"rewritten, one more line", true}, Caso{"same size, a second later", true},
                             Caso{"renamed over", false}}) {
        SCOPED_TRACE(caso.nombre);
        const QString ruta = carpeta.write(QStringLiteral("datos.txt"), original);
        QFile fichero(ruta);
        ASSERT_TRUE(fichero.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        LectorLineas lector(fichero, 20);
        lector.vigilar(*platform::fingerprintOf(fichero.handle()));
        const QString nombre = QString::fromLatin1(caso.nombre);
        lector.setAntesDeBloque([&](qint64 inicio) {
            if (inicio != kBloque)
                return;
            if (nombre.startsWith(QLatin1String("rewritten"))) {
                carpeta.write(QStringLiteral("datos.txt"), "NUEVA\r\n" + original);
            } else if (nombre.startsWith(QLatin1String("same size"))) {
                QByteArray cambiado = original;
                cambiado[kBloque + 3] = 'X';
                carpeta.write(QStringLiteral("datos.txt"), cambiado);
                // The file system's clock ticks coarsely: the rewrite is dated a second later,
                // as another program's would be.
                QFile otro(ruta);
                ASSERT_TRUE(otro.open(QIODevice::ReadWrite));
                otro.setFileTime(fichero.fileTime(QFileDevice::FileModificationTime).addSecs(1), QFileDevice::FileModificationTime);
            } else {
                const QString nuevo = carpeta.write(QStringLiteral("nuevo.txt"), "OTRO\r\n");
                ASSERT_TRUE(std::rename(QFile::encodeName(nuevo).constData(), QFile::encodeName(ruta).constData()) == 0);
            }
        });
        qsizetype bytes = 0;
        bool detenido = false;
        try {
            Leida l;
            while (lector.leer(l.linea, l.longitud)) {
                EXPECT_TRUE(l.linea.startsWith(u'L')) << l.linea.toStdString();
                bytes += l.longitud + 2;
            }
        } catch (const LectorLineas::FicheroCambiado&) {
            detenido = true;
        }
        EXPECT_EQ(detenido, caso.seDetiene);
        if (caso.seDetiene)
            EXPECT_LT(bytes, kBloque);
        else
            EXPECT_EQ(bytes, original.size());
    }
}

// A UTF-8 line is given composed: a letter written as a letter and its accent takes one
// character, as one written whole does, and a character outside the BMP counts as one of the
// bound. What lies past the bound is told apart from blanks.
TEST(LectorLineas, Utf8LinesAreComposedAndCountCharactersNotHalves)
{
    const QByteArray bytes = "\xEF\xBB\xBF"
                             "Jose\xCC\x81 \xF0\x9F\x98\x80X\r\n" // "José 😀X": the accent apart, an emoji
                             "ab   \r\n"
                             "ab   z\r\n"
                             "abcdefgh";
    QByteArray datos = bytes;
    QBuffer buffer(&datos);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    LectorLineas lector(buffer, 7, LectorLineas::Codificacion::Utf8);
    QString linea;
    qint64 longitud = 0;
    ASSERT_TRUE(lector.leer(linea, longitud));
    EXPECT_EQ(linea, QString::fromUtf8("Jos\xC3\xA9 \xF0\x9F\x98\x80X"));
    EXPECT_FALSE(lector.textoTrasLimite());
    EXPECT_EQ(longitud, 12);
    // Cut at four characters, the emoji whole.
    QBuffer otro(&datos);
    ASSERT_TRUE(otro.open(QIODevice::ReadOnly));
    LectorLineas corto(otro, 6, LectorLineas::Codificacion::Utf8);
    ASSERT_TRUE(corto.leer(linea, longitud));
    EXPECT_EQ(linea, QString::fromUtf8("Jos\xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_TRUE(corto.textoTrasLimite());

    const std::pair<QString, bool> resto[] = {
        {QStringLiteral("ab   "), false},
        {QStringLiteral("ab   z"), false},
        {QStringLiteral("abcdefg"), true},
    };
    for (const auto& [esperada, texto] : resto) {
        ASSERT_TRUE(lector.leer(linea, longitud));
        EXPECT_EQ(linea, esperada);
        EXPECT_EQ(lector.textoTrasLimite(), texto) << esperada.toStdString();
    }
}

// In Windows-1252, what lies past the bound is looked at only to tell text from blanks.
TEST(LectorLineas, TextPastTheBoundIsToldApartFromBlanks)
{
    QByteArray datos = "ab" + QByteArray(100000, ' ') + "\r\n" + "ab" + QByteArray(100000, ' ') + "z\r\n   \r\n";
    QBuffer buffer(&datos);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    LectorLineas lector(buffer, 5);
    QString linea;
    qint64 longitud = 0;
    for (const bool texto : {false, true, false}) {
        ASSERT_TRUE(lector.leer(linea, longitud));
        EXPECT_EQ(lector.textoTrasLimite(), texto);
    }
}

// A point that can no longer be reached is told in Spanish, whatever the device says.
TEST(LectorLineas, AFailedSeekIsToldInSpanish)
{
    QByteArray datos = QByteArray(kBloque + 10, 'x') + "\r\nfin\r\n";
    QBuffer buffer(&datos);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    LectorLineas lector(buffer, 20);
    QString linea;
    qint64 longitud = 0;
    ASSERT_TRUE(lector.leer(linea, longitud));
    const LectorLineas::Posicion marca = lector.marcar();
    datos.truncate(10);
    const AppError error = errorOf([&] { lector.volverA(marca); });
    EXPECT_EQ(error.number(), 57);
    EXPECT_EQ(error.description(), QStringLiteral("Error de E/S en el dispositivo"));
}
