#include "bankfile/export/RegistrosPago.h"

#include <gtest/gtest.h>

namespace {

TEST(RegistrosPago, TheBatchKeepsItsDateWhenEmptied)
{
    RegistrosPago r;
    EXPECT_FALSE(r.TypeRemesaRelleno());
    r.tRemesa.FEmision = QDate(2008, 3, 5);
    r.Rellena_tRemesa_Generales(QStringLiteral("Marzo"));
    r.VaciaTypeRemesa();
    EXPECT_TRUE(r.tRemesa.Descripcion.isEmpty());
    EXPECT_TRUE(r.TypeRemesaRelleno());
}

TEST(RegistrosPago, APayerFieldOfBlanksCountsAsFilled)
{
    RegistrosPago r;
    EXPECT_FALSE(r.TypeOrdenanteRelleno());
    r.tOrdenante.strAliasCuenta = QStringLiteral(" ");
    EXPECT_TRUE(r.TypeOrdenanteRelleno());
    r.VaciaTypeOrdenante();
    EXPECT_FALSE(r.TypeOrdenanteRelleno());
}

TEST(RegistrosPago, TheOrderKeepsItsBatchWhenEmptied)
{
    RegistrosPago r;
    r.tOrden.CodRemesa = 7;
    EXPECT_FALSE(r.TypeOrdenRelleno());
    r.tOrden.Estado = 1;
    r.tOrden.Importe = 2.5;
    EXPECT_TRUE(r.TypeOrdenRelleno());
    r.VaciaTypeOrden();
    EXPECT_FALSE(r.TypeOrdenRelleno());
    EXPECT_EQ(r.tOrden.CodRemesa, 7);
}

TEST(RegistrosPago, ABeneficiaryWithOnlyCountriesIsEmpty)
{
    RegistrosPago r;
    r.tBenef.Iso = QStringLiteral("FR");
    r.tBenef.PaisCheque = QStringLiteral("DE");
    EXPECT_FALSE(r.TypeBenefRelleno(false));
    EXPECT_FALSE(r.TypeBenefRellenoImportBenef());
    r.tBenef.CifBeneficiario = QStringLiteral("X1");
    EXPECT_TRUE(r.TypeBenefRelleno(false));
    r.VaciaTypeBenef();
    EXPECT_TRUE(r.tBenef.CifBeneficiario.isEmpty());
    EXPECT_EQ(r.tBenef.PaisCheque, QStringLiteral("DE"));
}

TEST(RegistrosPago, ABeneficiaryWithoutKeyIsRefusedInAnImportButShownInAPreview)
{
    RegistrosPago r;
    QList<bool> comprobados;
    r.ComprobarBenefSinClave = [&](bool importBenef) { comprobados << importBenef; };
    r.tBenef.Nombre = QStringLiteral("Sin clave");
    EXPECT_TRUE(r.TypeBenefRelleno(true));
    EXPECT_TRUE(comprobados.isEmpty());

    r.tOrden.IdBenef = 12;
    EXPECT_FALSE(r.TypeBenefRelleno(false));
    EXPECT_EQ(comprobados, QList<bool>{false});
    EXPECT_EQ(r.mlngBeneficiariosErroneos, 1);
    EXPECT_EQ(r.tOrden.IdBenef, 0);
    EXPECT_TRUE(r.tBenef.Nombre.isEmpty());

    r.tBenef.Nombre = QStringLiteral("Sin clave");
    EXPECT_FALSE(r.TypeBenefRellenoImportBenef());
    EXPECT_EQ(comprobados, QList<bool>({false, true}));
    EXPECT_EQ(r.mlngBeneficiariosErroneos, 2);
}

} // namespace
