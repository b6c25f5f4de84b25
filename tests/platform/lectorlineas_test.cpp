#include "platform/LectorLineas.h"

#include <QBuffer>
#include <QString>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct Leida
{
    LectorLineas::Posicion antes;
    QString linea;
    qint64 longitud = 0;
};

// Every line of the reader, with the position it gave before each.
std::vector<Leida> leerTodo(LectorLineas& lector)
{
    std::vector<Leida> lineas;
    for (;;) {
        Leida l;
        l.antes = lector.posicion();
        if (!lector.leer(l.linea, l.longitud))
            return lineas;
        lineas.push_back(std::move(l));
    }
}

} // namespace

// Going back to the position given before any line reads the same lines from there on: with
// every kind of line end, a CR LF cut by the end of a block, a UTF-8 byte-order mark, and a
// last line without an end.
TEST(LectorLineas, GoingBackToAPositionReadsTheSameLinesAgain)
{
    // The reader's blocks are 64 KiB: the first CR LF falls across the first block's end.
    QByteArray largo(65534, 'x');
    const std::pair<const char*, QByteArray> casos[] = {
        {"mixed ends", QByteArray("uno\r\ndos\rtres\ncuatro\r\n\r\nseis")},
        {"crlf across blocks", "A" + largo + "\r\nsiguiente\r\nfin\r\n"},
        {"utf8 mark", QByteArray("\xEF\xBB\xBF" "peña\r\notra")},
    };
    for (const auto& [nombre, bytes] : casos) {
        SCOPED_TRACE(nombre);
        const auto codificacion =
            bytes.startsWith("\xEF\xBB\xBF") ? LectorLineas::Codificacion::Utf8 : LectorLineas::Codificacion::Windows1252;
        QByteArray datos = bytes;
        QBuffer buffer(&datos);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        LectorLineas lector(buffer, 20, codificacion);
        const std::vector<Leida> todas = leerTodo(lector);
        ASSERT_GE(todas.size(), 2u);
        for (std::size_t desde = 0; desde < todas.size(); ++desde) {
            lector.volverA(todas[desde].antes);
            const std::vector<Leida> resto = leerTodo(lector);
            ASSERT_EQ(resto.size(), todas.size() - desde) << desde;
            for (std::size_t i = 0; i < resto.size(); ++i) {
                EXPECT_EQ(resto[i].linea, todas[desde + i].linea) << desde << " " << i;
                EXPECT_EQ(resto[i].longitud, todas[desde + i].longitud) << desde << " " << i;
            }
        }
        if (codificacion == LectorLineas::Codificacion::Utf8) {
            EXPECT_EQ(todas.front().linea, QStringLiteral("peña"));
        }
    }
}
