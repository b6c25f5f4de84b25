/*
 * Checks how fixed-position lines of a sequential file are cut into pieces, matched to a template
 * line by their keys, and turned into field values. Positions start at 1 and lengths may run past
 * the end of the line. Measuring a line makes later cuts count whole characters until the cutter
 * is told to forget it. Date fields are rewritten in the global short format, and an unreadable
 * date is settled by the callback given to the cutter.
 */
#include "seqimport/CortadorLineas.h"

#include "core/Globales.h"

#include <gtest/gtest.h>

#include <ostream>

// Kept outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup, in
// the namespace of QString.
inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace {

// Positions of the template count characters: in a measured line, a character outside the BMP
// takes one position, so the fields after it are cut where the template puts them.
struct CasoTrozo
{
    const char* nombre;
    const char16_t* linea;
    // When false, Medir is not called and positions count QChars.
    bool blnMedida;
    qint32 desde;
    qint32 tamano;
    const char16_t* trozo;
};

// In A, emoji, B, C, D the emoji is a surrogate pair: B is at position 3 once measured, but at 4
// when counted in QChars.
const CasoTrozo kTrozos[] = {
    {"dentro", u"ABCDEF", false, 2, 3, u"BCD"},
    {"hasta el final", u"ABCDEF", false, 5, 9, u"EF"},
    {"pasado el final", u"ABC", false, 4, 2, u""},
    {"posición cero", u"ABC", false, 0, 2, u""},
    {"tamaño cero", u"ABC", false, 2, 0, u""},
    {"fuera del BMP, medida", u"A\U0001F600BCD", true, 3, 2, u"BC"},
    {"fuera del BMP, entero", u"A\U0001F600BCD", true, 2, 2, u"\U0001F600B"},
    {"fuera del BMP, hasta el final", u"AB\U0001F600", true, 3, 5, u"\U0001F600"},
    {"fuera del BMP, pasado el final", u"A\U0001F600", true, 3, 1, u""},
    {"fuera del BMP, sin medir", u"A\U0001F600BCD", false, 4, 2, u"BC"},
};

TEST(CortadorLineas, CutsByCharacters)
{
    for (const CasoTrozo& c : kTrozos) {
        CortadorLineas cortador({});
        const QString linea = QString::fromUtf16(c.linea);
        if (c.blnMedida)
            cortador.Medir(linea);
        EXPECT_EQ(cortador.Trozo(linea, c.desde, c.tamano).toString(), QString::fromUtf16(c.trozo)) << c.nombre;
        cortador.Olvidar();
    }
}

TEST(CortadorLineas, ALineForgottenIsCutByItsQChars)
{
    CortadorLineas cortador({});
    // Measured, A is at position 2; counted in QChars, that position would be the second half of
    // the emoji's pair.
    const QString medida = QString::fromUtf16(u"\U0001F600AB");
    cortador.Medir(medida);
    EXPECT_EQ(cortador.Trozo(medida, 2, 1).toString(), QStringLiteral("A"));
    cortador.Olvidar();
    EXPECT_EQ(cortador.Trozo(QStringLiteral("XYZ"), 2, 1).toString(), QStringLiteral("Y"));
}

TEST(CortadorLineas, RecognisesALineByBothItsKeys)
{
    CortadorLineas cortador({});
    LineaPlantilla linea;
    linea.strValor = QStringLiteral("02");
    linea.lngDesde = 1;
    linea.lngTamano = 2;
    EXPECT_TRUE(cortador.Coincide(QStringLiteral("02xxxxY"), linea));
    // The line ends inside the two-character key, so the cut gives "0", which is not "02".
    EXPECT_FALSE(cortador.Coincide(QStringLiteral("0"), linea));
    linea.blnSegundaClave = true;
    linea.strValor2 = QStringLiteral("Y");
    linea.lngDesde2 = 7;
    linea.lngTamano2 = 1;
    EXPECT_TRUE(cortador.Coincide(QStringLiteral("02xxxxY"), linea));
    EXPECT_FALSE(cortador.Coincide(QStringLiteral("02xxxxZ"), linea));
    // Six characters end before position 7, so the second key has nothing to match although the
    // first does.
    EXPECT_FALSE(cortador.Coincide(QStringLiteral("02xxxx"), linea));
}

class CamposFecha : public ::testing::Test
{
protected:
    void SetUp() override { gstrFormatoFecha = QStringLiteral("dd/mm/yyyy"); }
    // The format is a global, so it is cleared to keep it from reaching other tests.
    void TearDown() override { gstrFormatoFecha.clear(); }

    QStringList erroneas;
    // The date returned here becomes the field's value, and the names collected show which fields
    // asked for it.
    CortadorLineas cortador{[this](const QString& strCampo) {
        erroneas.append(strCampo);
        return QDate(2026, 3, 15);
    }};

    static CampoPlantilla campo(const char* tipo)
    {
        // Starting at 2 skips the leading "R"; ten characters hold a full dd/mm/yyyy, and shorter
        // text is cut to the line's end.
        CampoPlantilla c;
        c.lngDesde = 2;
        c.lngTamano = 10;
        c.strTipo = QString::fromLatin1(tipo);
        c.strAsociacion = QStringLiteral("[7-Remesas].FEmision");
        return c;
    }
};

TEST_F(CamposFecha, ADateFieldIsCutInTheShortFormat)
{
    EXPECT_EQ(cortador.Campo(QStringLiteral("R150395"), campo("FECHA_DDMMAA"), true), QStringLiteral("15/03/1995"));
    EXPECT_EQ(cortador.Campo(QStringLiteral("R20240229  "), campo("FECHA_AAAAMMDD"), true), QStringLiteral("29/02/2024"));
    // Already written as a date: kept as cut.
    EXPECT_EQ(cortador.Campo(QStringLiteral("R01/02/2003"), campo("FECHA_DDMMAA"), true), QStringLiteral("01/02/2003"));
    // A field that is no date field is never read as one.
    EXPECT_EQ(cortador.Campo(QStringLiteral("R150395"), campo("FECHA_DDMMAA"), false), QStringLiteral("150395"));
    EXPECT_TRUE(erroneas.isEmpty());
}

TEST_F(CamposFecha, ADateOfNoDateGoesToTheCallerWithItsField)
{
    // 31 February does not exist, so the callback's 15/03/2026 is written instead; an empty cut,
    // as in the next case, takes the same path.
    EXPECT_EQ(cortador.Campo(QStringLiteral("R310295"), campo("FECHA_DDMMAA"), true), QStringLiteral("15/03/2026"));
    EXPECT_EQ(cortador.Campo(QStringLiteral("R"), campo("FECHA_DDMMAA"), true), QStringLiteral("15/03/2026"));
    EXPECT_EQ(erroneas, QStringList(2, QStringLiteral("[7-Remesas].FEmision")));
    EXPECT_TRUE(CortadorLineas::blnEsFecha(campo("FECHA_AAMMDD")));
    EXPECT_FALSE(CortadorLineas::blnEsFecha(campo("FECHA")));
    EXPECT_FALSE(CortadorLineas::blnEsFecha(campo("NUMERICO")));
}

TEST(CortadorLineas, TheReachCoversEveryKeyAndField)
{
    PlantillaSecuencial plantilla;
    LineaPlantilla linea;
    linea.lngDesde = 1;
    linea.lngTamano = 2;
    linea.blnSegundaClave = true;
    linea.lngDesde2 = 40;
    linea.lngTamano2 = 3;
    plantilla.lineas.append(linea);
    // The second key ends furthest: 40 + 3 - 1 = 42. The field added below then ends at 50 + 10 -
    // 1 = 59.
    EXPECT_EQ(CortadorLineas::Alcance(plantilla), 42);
    CampoPlantilla campo;
    campo.lngDesde = 50;
    campo.lngTamano = 10;
    plantilla.lineas.first().campos.append(campo);
    EXPECT_EQ(CortadorLineas::Alcance(plantilla), 59);
    // With no lines at all the reach is still 1, not 0.
    EXPECT_EQ(CortadorLineas::Alcance(PlantillaSecuencial{}), 1);
}

} // namespace
