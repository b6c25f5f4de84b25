// The names of a send file and its history copy: what a pending mark records of them gives back
// the very numbering the export used, so that a recovery gives way to the same next free name.

#include "bankfile/export/NombreLibre.h"
#include "support/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Nombre
{
    const char* caso;
    const char* base;
    const char* extension;
    const char* libre;  // the next free name, the unnumbered name and the first number being taken
};

class NombreAnotado : public ::testing::TestWithParam<Nombre>
{
};

TEST_P(NombreAnotado, NumbersAsTheExportDid)
{
    const Nombre& n = GetParam();
    TempFolder carpeta;
    const NombreLibre elegido{carpeta.path() + u'/', QString::fromUtf8(n.base), QString::fromUtf8(n.extension)};
    const QString primero = elegido.Libre();
    EXPECT_EQ(primero, carpeta.path(QString::fromUtf8(n.base) + QString::fromUtf8(n.extension)));

    const NombreLibre anotado = NombreLibre::DeAnotado(primero, elegido.Anotado());
    EXPECT_TRUE(anotado.automatico);
    EXPECT_EQ(anotado.base, elegido.base);
    EXPECT_EQ(anotado.extension, elegido.extension);
    carpeta.write(QFileInfo(primero).fileName(), "de otro");
    carpeta.write(QString::fromUtf8(n.base) + u'1' + QString::fromUtf8(n.extension), "de otro");
    EXPECT_EQ(anotado.Libre(), carpeta.path(QString::fromUtf8(n.libre)));
    EXPECT_EQ(anotado.Libre(), elegido.Libre());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, NombreAnotado,
    ::testing::Values(Nombre{"Automatic", "ACME S.A._050308", ".txt", "ACME S.A._0503082.txt"},
                      Nombre{"HistoryCopyOfAChosenName", "envio.tar", ".gz", "envio.tar2.gz"},
                      Nombre{"WithoutExtension", "envio", "", "envio2"},
                      Nombre{"HiddenWithoutExtension", ".envio", "", ".envio2"},
                      Nombre{"EndingInADot", "envio", ".", "envio2."}),
    [](const ::testing::TestParamInfo<Nombre>& info) { return std::string(info.param.caso); });

// The user's own name is recorded as none: it never gives way.
TEST(NombreAnotado, TheUsersOwnNameIsNeverNumbered)
{
    const NombreLibre propio{QStringLiteral("/envios"), QStringLiteral("mio.txt"), QString(), false};
    EXPECT_TRUE(propio.Anotado().isEmpty());
    EXPECT_FALSE(NombreLibre::DeAnotado(QStringLiteral("/envios/mio.txt"), propio.Anotado()).automatico);
}

} // namespace
