#include "bankfile/import/ClavesLeidas.h"

#include <gtest/gtest.h>

namespace {

// Keys kept inside the set and keys kept as strings (longer than 15 characters, or beyond
// Latin-1) are told apart exactly, and a set that is emptied holds the empty key again.
TEST(ClavesLeidas, TellsEveryKeyApartWhereverItIsKept)
{
    ClavesLeidas claves;
    EXPECT_TRUE(claves.contiene(QString()));
    EXPECT_TRUE(claves.contiene(QStringLiteral("")));

    const QString leidas[] = {
        QStringLiteral("B12345678"),
        QStringLiteral("PEÑA"),                                     // Latin-1 beyond ASCII
        QStringLiteral("123456789012345"),                          // 15 characters: the longest kept inside
        QStringLiteral("1234567890123456"),                         // 16: kept as a string
        QStringLiteral("EURO€"),                                    // beyond Latin-1
        QStringLiteral("AB") + QChar(u'\0'),                        // a NUL is a character like any other
    };
    for (const QString& clave : leidas) {
        EXPECT_FALSE(claves.contiene(clave)) << qPrintable(clave);
        claves.anadir(clave);
        EXPECT_TRUE(claves.contiene(clave)) << qPrintable(clave);
    }
    const QString nuevas[] = {
        QStringLiteral("B1234567"),  QStringLiteral("b12345678"),         QStringLiteral("PENA"),
        QStringLiteral("AB"),        QStringLiteral("12345678901234"),    QStringLiteral("12345678901234567"),
        QStringLiteral("EURO"),      QStringLiteral("123456789012345 "),
    };
    for (const QString& clave : nuevas)
        EXPECT_FALSE(claves.contiene(clave)) << qPrintable(clave);

    claves.vaciar();
    EXPECT_TRUE(claves.contiene(QString()));
    for (const QString& clave : leidas)
        EXPECT_FALSE(claves.contiene(clave)) << qPrintable(clave);
}

// Going back to the last mark takes out the keys first added after it, of both kinds, and keeps
// every key read before it, also one read again after it.
TEST(ClavesLeidas, GoingBackToTheLastMarkForgetsOnlyTheKeysReadAfterIt)
{
    ClavesLeidas claves;
    const QString antes[] = {QStringLiteral("B1"), QStringLiteral("1234567890123456")};
    const QString despues[] = {QStringLiteral("B2"), QStringLiteral("12345678901234567"), QStringLiteral("EURO€")};
    for (const QString& clave : antes)
        claves.anadir(clave);
    claves.marcar();
    claves.anadir(QStringLiteral("B0"));
    const ClavesLeidas::Marca marca = claves.marcar();
    for (const QString& clave : antes)
        claves.anadir(clave);
    for (const QString& clave : despues)
        claves.anadir(clave);
    claves.volverA(marca);
    for (const QString& clave : antes)
        EXPECT_TRUE(claves.contiene(clave)) << qPrintable(clave);
    EXPECT_TRUE(claves.contiene(QStringLiteral("B0")));
    EXPECT_TRUE(claves.contiene(QString()));
    for (const QString& clave : despues)
        EXPECT_FALSE(claves.contiene(clave)) << qPrintable(clave);
}

} // namespace
