#include "platform/LectorLineas.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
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
        lector.vigilar();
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

namespace {

// A file of lines "L000000000", "L000000001"… of 12 bytes each, `bloques` blocks and a little more.
constexpr qsizetype kLinea = 12;

QByteArray lineasNumeradas(int bloques)
{
    QByteArray datos;
    for (int i = 0; datos.size() < bloques * kBloque + 10; ++i)
        datos += "L" + QByteArray::number(i).rightJustified(9, '0') + "\r\n";
    return datos;
}

// Reads on from line `primera`, checking that every line is the next of the file as it was;
// whether the reader stopped, and the bytes of the lines it gave.
std::pair<bool, qsizetype> leerNumeradas(LectorLineas& lector, int primera = 0)
{
    qsizetype bytes = 0;
    try {
        Leida l;
        for (int i = primera; lector.leer(l.linea, l.longitud); ++i) {
            EXPECT_EQ(l.linea, QString::fromLatin1("L" + QByteArray::number(i).rightJustified(9, '0')));
            bytes += l.longitud + 2;
        }
    } catch (const LectorLineas::FicheroCambiado&) {
        return {true, bytes};
    }
    return {false, bytes};
}

struct CasoSinFechas
{
    const char* nombre;
    QByteArray (*reescrito)(const QByteArray& original); // dated as the original, to the nanosecond
    int primerBloqueCambiado; // -1: none
};

const CasoSinFechas kSinFechas[] = {
    {"one byte of the second block", [](const QByteArray& o) { return QByteArray(o).replace(kBloque + 3, 1, "X"); }, 1},
    {"one more line first, cut to its size", [](const QByteArray& o) { return QByteArray("NUEVA00000\r\n" + o).left(o.size()); }, 0},
    {"the same bytes", [](const QByteArray& o) { return o; }, -1},
};

} // namespace

// A rewrite in place that keeps the size and puts the modification time back to the nanosecond
// (as `cp -p`, `rsync -t`, `touch -r` or a coarse clock leave it) shows nothing to the
// fingerprint: the blocks of the first look tell it, before any line of a changed block is
// given, reading forward (the change made before the second block) or again from a mark.
TEST(LectorLineas, AChangeTheFilesTimesDoNotShowStopsTheReaderAtTheBlockItChanged)
{
    TempFolder carpeta;
    const QByteArray original = lineasNumeradas(3);
    for (const CasoSinFechas& caso : kSinFechas) {
        for (const bool otraVez : {false, true}) {
            SCOPED_TRACE(std::string(caso.nombre) + (otraVez ? ", read again" : ", read forward"));
            const QString ruta = carpeta.write(QStringLiteral("datos.txt"), original);
            QFile fichero(ruta);
            ASSERT_TRUE(fichero.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            LectorLineas lector(fichero, 20);
            lector.vigilar();
            EXPECT_EQ(lector.primeraMirada(), original.size());
            const LectorLineas::Posicion inicio = lector.marcar();
            if (otraVez) {
                EXPECT_EQ(leerNumeradas(lector), std::make_pair(false, original.size()));
                reescribirFechado(ruta, caso.reescrito(original), 0);
                lector.volverA(inicio);
            } else {
                lector.setAntesDeBloque([&](qint64 desde) {
                    if (desde == kBloque)
                        reescribirFechado(ruta, caso.reescrito(original), 0);
                });
            }
            const auto [detenido, bytes] = leerNumeradas(lector);
            ASSERT_EQ(detenido, caso.primerBloqueCambiado >= 0);
            // The lines given are those that end before the first changed block read.
            const qsizetype hasta = detenido ? std::max(caso.primerBloqueCambiado, otraVez ? 0 : 1) * kBloque : original.size();
            EXPECT_EQ(bytes, hasta - hasta % kLinea);
        }
    }
}

// What a watched reader made of a file: whether its first look stopped, whether the reading of
// the lines after it stopped, and the lines it gave.
struct MiradaYLectura
{
    bool blnMiradaDetenida = false;
    bool blnLecturaDetenida = false;
    std::vector<Leida> lineas;
};

// A watched reader of `original`: its first look runs `antes` before each block it reads (with the
// file's path and where the block begins), then `despues` runs, then the lines are read.
MiradaYLectura mirarYLeer(const QByteArray& original, const std::function<void(const QString& ruta, qint64 inicio)>& antes,
                          const std::function<void(const QString& ruta)>& despues = {})
{
    TempFolder carpeta;
    const QString ruta = carpeta.write(QStringLiteral("datos.txt"), original);
    QFile fichero(ruta);
    EXPECT_TRUE(fichero.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    LectorLineas lector(fichero, 20);
    lector.vigilar();
    MiradaYLectura resultado;
    try {
        const AntesDeMirar cambio([&](qint64 inicio) { antes(ruta, inicio); });
        EXPECT_EQ(lector.primeraMirada(), original.size());
    } catch (const LectorLineas::FicheroCambiado&) {
        resultado.blnMiradaDetenida = true;
    }
    if (despues)
        despues(ruta);
    try {
        resultado.lineas = leerTodo(lector);
    } catch (const LectorLineas::FicheroCambiado&) {
        resultado.blnLecturaDetenida = true;
    }
    return resultado;
}

// A change made while the file is first looked at, before the look reads its second block. A
// rewrite that keeps the size and puts the modification time back to the nanosecond shows only
// in the file's change time, which no program sets back; a change of the metadata alone moves it
// too. The file is read again: a rewrite of bytes the look has read (the first block) differs,
// and nothing is read; a change of the metadata, or a rewrite of the same bytes, leaves every
// byte, and the file is read to its end.
struct CasoDuranteLaMirada
{
    std::string nombre;
    std::function<void(const QString& ruta, const QByteArray& original)> cambio;
    bool blnDetiene;
};

std::vector<CasoDuranteLaMirada> casosDuranteLaMirada()
{
    std::vector<CasoDuranteLaMirada> casos{
        {"rewritten behind the look, dated as before",
         [](const QString& ruta, const QByteArray& o) { reescribirFechado(ruta, QByteArray(o).replace(3, 1, "X"), 0); }, true},
        {"rewritten behind the look, dated a second later",
         [](const QString& ruta, const QByteArray& o) { reescribirFechado(ruta, QByteArray(o).replace(3, 1, "X"), 1); }, true},
        {"the same bytes written again, dated as before",
         [](const QString& ruta, const QByteArray& o) { reescribirFechado(ruta, o, 0); }, false},
    };
    for (const Metadatos cambio : kCambiosDeMetadatos)
        casos.push_back({nombreMetadatos(cambio), [cambio](const QString& ruta, const QByteArray&) { cambiarMetadatos(ruta, cambio); },
                         false});
    return casos;
}

TEST(LectorLineas, AChangeDuringTheFirstLookStopsOnlyWhenTheBytesTheLookReadDiffer)
{
    const QByteArray original = lineasNumeradas(2);
    for (const CasoDuranteLaMirada& caso : casosDuranteLaMirada()) {
        SCOPED_TRACE(caso.nombre);
        bool hecho = false;
        const MiradaYLectura r = mirarYLeer(original, [&](const QString& ruta, qint64 inicio) {
            if (inicio == kBloque && !std::exchange(hecho, true))
                caso.cambio(ruta, original);
        });
        EXPECT_TRUE(hecho);
        EXPECT_EQ(r.blnMiradaDetenida, caso.blnDetiene);
        EXPECT_EQ(r.blnLecturaDetenida, caso.blnDetiene);
        EXPECT_EQ(r.lineas.size(), caso.blnDetiene ? 0 : std::size_t(original.count("\r\n")));
    }
}

// A rewrite ahead of what the look has read, dated as before: the look takes the new bytes, which
// the file still holds when it is read again; the reading gives them, the whole file as it is now.
TEST(LectorLineas, ARewriteAheadOfTheFirstLookIsReadAsTheFileNowIs)
{
    const QByteArray original = lineasNumeradas(2);
    bool hecho = false;
    const MiradaYLectura r = mirarYLeer(original, [&](const QString& ruta, qint64 inicio) {
        if (inicio == kBloque && !std::exchange(hecho, true))
            reescribirFechado(ruta, QByteArray(original).replace(kBloque + 3, 1, "X"), 0);
    });
    EXPECT_FALSE(r.blnMiradaDetenida);
    EXPECT_FALSE(r.blnLecturaDetenida);
    EXPECT_EQ(r.lineas.size(), std::size_t(original.count("\r\n")));
    EXPECT_EQ(std::count_if(r.lineas.begin(), r.lineas.end(), [](const Leida& l) { return l.linea.contains(u'X'); }), 1);
}

// A file whose change time keeps moving while it is first looked at (its permissions changed
// before every block, also when it is read again) never stands still long enough to tell that its
// bytes are those the look read: after a few readings again, nothing is read. Once the look is
// done the change time no longer counts: a second name made for the file then leaves it read to
// its end.
TEST(LectorLineas, OnlyTheFirstLookWaitsForTheChangeTimeToStandStill)
{
    const QByteArray original = lineasNumeradas(2);
    int miradas = 0;
    const MiradaYLectura siempre = mirarYLeer(original, [&](const QString& ruta, qint64 inicio) {
        miradas += inicio == 0 ? 1 : 0;
        cambiarMetadatos(ruta, Metadatos::Permisos);
    });
    EXPECT_TRUE(siempre.blnMiradaDetenida);
    EXPECT_GT(miradas, 1);
    EXPECT_TRUE(siempre.lineas.empty());

    const MiradaYLectura despues = mirarYLeer(
        original, [](const QString&, qint64) {}, [](const QString& ruta) { cambiarMetadatos(ruta, Metadatos::Enlace); });
    EXPECT_FALSE(despues.blnMiradaDetenida);
    EXPECT_FALSE(despues.blnLecturaDetenida);
    EXPECT_EQ(despues.lineas.size(), std::size_t(original.count("\r\n")));
}

// An answer is handed back only while the file is the one first looked at: the whole file is
// read again when the answer comes, and the reading goes on where it stood. A change seen there
// is kept: no further question is put, and every later check of the file fails.
TEST(LectorLineas, AnAnswerIsGivenOnlyWhileTheFileIsTheOneFirstLookedAt)
{
    TempFolder carpeta;
    const QByteArray original = lineasNumeradas(2);
    struct Caso
    {
        const char* nombre;
        qsizetype cambiado; // the byte changed while the question is up, dated as before; -1: none
    };
    for (const Caso& caso : {Caso{"unchanged", -1}, Caso{"a block already read", 5}, Caso{"a block not yet read", kBloque + 5}}) {
        SCOPED_TRACE(caso.nombre);
        const QString ruta = carpeta.write(QStringLiteral("datos.txt"), original);
        QFile fichero(ruta);
        ASSERT_TRUE(fichero.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        LectorLineas lector(fichero, 20);
        lector.vigilar();
        lector.primeraMirada();
        Leida l;
        ASSERT_TRUE(lector.leer(l.linea, l.longitud));
        const auto pregunta = [&] {
            if (caso.cambiado >= 0)
                reescribirFechado(ruta, QByteArray(original).replace(caso.cambiado, 1, "X"), 0);
            return QStringLiteral("1");
        };
        if (caso.cambiado < 0) {
            EXPECT_EQ(lector.preguntar(pregunta), QStringLiteral("1"));
            EXPECT_EQ(leerNumeradas(lector, 1), std::make_pair(false, original.size() - kLinea));
            continue;
        }
        EXPECT_THROW(lector.preguntar(pregunta), LectorLineas::FicheroCambiado);
        bool preguntado = false;
        EXPECT_THROW(lector.preguntar([&] { return preguntado = true; }), LectorLineas::FicheroCambiado);
        EXPECT_FALSE(preguntado);
        EXPECT_THROW(lector.comprobarFichero(), LectorLineas::FicheroCambiado);
    }
}

// What the reader cannot read is told with the file's name and the system's reason in Spanish:
// a file that cannot be opened, a read that fails (the process's own memory, read where nothing
// is mapped), at the first look or reading forward, and a file whose fingerprint cannot be taken,
// which is not read unwatched.
TEST(LectorLineas, WhatCannotBeReadNamesTheFileAndTheReasonInSpanish)
{
    TempFolder carpeta;
    for (const FicheroIlegible& caso : ficherosIlegibles(carpeta.write(QStringLiteral("datos.txt"), "L1\r\n"))) {
        for (const bool mirar : {true, false}) {
            SCOPED_TRACE(caso.fichero.toStdString() + (mirar ? ", first look" : ", reading forward"));
            QFile fichero(caso.fichero);
            Leida l;
            const AppError error = errorOf([&] {
                const LecturaQueFalla fallo(caso);
                LectorLineas::abrir(fichero, QIODevice::Unbuffered);
                LectorLineas lector(fichero, 20);
                lector.vigilar();
                if (mirar)
                    lector.primeraMirada();
                else
                    lector.leer(l.linea, l.longitud);
            });
            EXPECT_EQ(error.number(), 57);
            EXPECT_EQ(error.description(), caso.texto());
        }
    }
}

// A no-break space is a blank past the bound as within it, as a space is: in Windows-1252 (0xA0)
// and in UTF-8 (U+00A0), also where the bound, or the end of a block, cuts one in two.
TEST(LectorLineas, NoBreakSpacesAreBlanksPastTheBoundAsWithinIt)
{
    using C = LectorLineas::Codificacion;
    const QByteArray nbsp = "\xC2\xA0";
    // Bound at 5 characters: of a UTF-8 line the reader keeps 60 bytes, "abc" and 28 no-break
    // spaces and a half. After this line, the next one's 61st byte begins the second block.
    const QByteArray hastaElCorte = QByteArray(kBloque - 62, 'z') + "\r\n";
    struct Caso
    {
        const char* nombre;
        QByteArray antes;
        QByteArray linea;
        C codificacion;
        bool texto;
    };
    const Caso casos[] = {
        {"windows-1252", {}, "abc" + QByteArray(300, '\xA0'), C::Windows1252, false},
        {"windows-1252 and a letter", {}, "abc" + QByteArray(300, '\xA0') + "x", C::Windows1252, true},
        {"utf-8, one cut by the bound", {}, "abc" + nbsp.repeated(300), C::Utf8, false},
        {"utf-8 and a letter", {}, "abc" + nbsp.repeated(300) + "x", C::Utf8, true},
        {"utf-8, one cut by the end of a block", hastaElCorte, "abc" + nbsp.repeated(300), C::Utf8, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QByteArray datos = caso.antes + caso.linea + "\r\n";
        QBuffer buffer(&datos);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        LectorLineas lector(buffer, 5, caso.codificacion);
        QString linea;
        qint64 longitud = 0;
        if (!caso.antes.isEmpty()) {
            ASSERT_TRUE(lector.leer(linea, longitud));
        }
        ASSERT_TRUE(lector.leer(linea, longitud));
        EXPECT_EQ(linea, QStringLiteral("abc\u00A0\u00A0"));
        EXPECT_TRUE(LectorLineas::enBlanco(QStringView(linea).mid(3)));
        EXPECT_EQ(lector.textoTrasLimite(), caso.texto);
    }
}
