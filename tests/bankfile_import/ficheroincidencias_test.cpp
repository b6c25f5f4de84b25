#include "bankfile/import/FicheroIncidencias.h"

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

} // namespace
