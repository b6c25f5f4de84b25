/*
 * Checks the working records that RegistrosPago holds for batch, payer, order and beneficiary:
 * when each counts as filled, and what is left in it after it is emptied. Some fields survive the
 * emptying and some do not count as content, so the two operations are tested together. The last
 * test packs these records and the import counters into bytes and unpacks them again.
 */
#include "bankfile/export/RegistrosPago.h"
#include "bankfile/import/SinkImportacionBanco.h"
#include "core/Empaquetado.h"

#include <gtest/gtest.h>

namespace {

TEST(RegistrosPago, TheBatchKeepsItsDateWhenEmptied)
{
    RegistrosPago r;
    EXPECT_FALSE(r.TypeRemesaRelleno());
    r.tRemesa.FEmision = QDate(2008, 3, 5);
    r.Rellena_tRemesa_Generales(QStringLiteral("Marzo"));
    // Clears the description but leaves the date, and the date alone is enough for the batch to
    // count as filled afterwards.
    r.VaciaTypeRemesa();
    EXPECT_TRUE(r.tRemesa.Descripcion.isEmpty());
    EXPECT_TRUE(r.TypeRemesaRelleno());
}

// The payer check does not trim: a single blank in one field makes the record filled.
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
    // A batch code alone does not make an order. It is context for the orders that follow, so
    // emptying keeps the 7.
    EXPECT_FALSE(r.TypeOrdenRelleno());
    r.tOrden.Estado = 1;
    r.tOrden.Importe = 2.5;
    EXPECT_TRUE(r.TypeOrdenRelleno());
    r.VaciaTypeOrden();
    EXPECT_FALSE(r.TypeOrdenRelleno());
    EXPECT_EQ(r.tOrden.CodRemesa, 7);
}

// The two country fields are ignored when deciding whether there is a beneficiary; the key is what
// tips it. PaisCheque also outlives the emptying.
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
    // Records the argument of each call, so the list shows both how often the hook ran and from
    // which of the two checks.
    r.ComprobarBenefSinClave = [&](bool importBenef) { comprobados << importBenef; };
    r.tBenef.Nombre = QStringLiteral("Sin clave");
    // With true, a name without a key is accepted and the hook is not called.
    EXPECT_TRUE(r.TypeBenefRelleno(true));
    EXPECT_TRUE(comprobados.isEmpty());

    r.tOrden.IdBenef = 12;
    // With false the question has side effects: the hook runs, the error count rises, the order's
    // IdBenef goes from 12 to 0 and the beneficiary is emptied.
    EXPECT_FALSE(r.TypeBenefRelleno(false));
    EXPECT_EQ(comprobados, QList<bool>{false});
    EXPECT_EQ(r.mlngBeneficiariosErroneos, 1);
    EXPECT_EQ(r.tOrden.IdBenef, 0);
    EXPECT_TRUE(r.tBenef.Nombre.isEmpty());

    // The refusal above wiped the name, so it must be set again before the second check, which
    // passes true to the hook.
    r.tBenef.Nombre = QStringLiteral("Sin clave");
    EXPECT_FALSE(r.TypeBenefRellenoImportBenef());
    EXPECT_EQ(comprobados, QList<bool>({false, true}));
    EXPECT_EQ(r.mlngBeneficiariosErroneos, 2);
}

} // namespace

// The copy a bank-file import keeps of each document's records gives back every member, null and
// empty texts and an unset date as they were.
TEST(RegistrosPago, APackedCopyGivesBackEveryMember)
{
    RegistrosPago r;
    r.tRemesa = {QStringLiteral("Nóminas de marzo"), QDate(2026, 3, 5)};
    // The last two texts differ on purpose: the description is empty but not null, the alias is
    // null.
    r.tOrdenante = {QStringLiteral("B12345678"), QStringLiteral("Peñalara, S.L."), QStringLiteral("Calle Mayor"),
                    QStringLiteral("1"), QStringLiteral("Madrid"), QStringLiteral("Ana"), QStringLiteral("Calle Luna 2"),
                    QStringLiteral("001"), QStringLiteral("2100"), QStringLiteral("0418"), QStringLiteral("45"),
                    QStringLiteral("0200051332"), QStringLiteral(""), QString()};
    r.tBenef = {7, QStringLiteral("X1"), QStringLiteral("O'Brien"), QStringLiteral("Main St"), QStringLiteral("10001"),
                QStringLiteral("a@b.c"), QStringLiteral("New York"), QStringLiteral("ESTADOS UNIDOS"), QStringLiteral("US"),
                QStringLiteral("US00123"), QStringLiteral("123"), QStringLiteral("CHASUS33"), QStringLiteral("US00"),
                QStringLiteral("US")};
    r.tOrden = {3, 7, 1234.56, QStringLiteral("3"), QStringLiteral("Factura «12»"), 1, QStringLiteral("01"),
                QStringLiteral("123456"), QStringLiteral("US"), QStringLiteral("CPE"), 42, QStringLiteral("840"),
                QStringLiteral("TRANSF")};
    // The second batch has an empty, non-null text and an invalid date, the values most easily
    // changed by packing.
    for (const TypeRemesa& remesa : {r.tRemesa, TypeRemesa{QStringLiteral(""), QDate()}}) {
        const QByteArray copia = empaquetado::empaquetar(remesa);
        const TypeRemesa vuelta = empaquetado::desempaquetar<TypeRemesa>(copia);
        EXPECT_EQ(vuelta, remesa);
        // QString's == treats null and empty as equal, so the comparison above would miss a change
        // between them.
        EXPECT_EQ(vuelta.Descripcion.isNull(), remesa.Descripcion.isNull());
        EXPECT_EQ(vuelta.FEmision.isValid(), remesa.FEmision.isValid());
    }
    const TypeOrdenante ordenante = empaquetado::desempaquetar<TypeOrdenante>(empaquetado::empaquetar(r.tOrdenante));
    EXPECT_EQ(ordenante, r.tOrdenante);
    EXPECT_TRUE(ordenante.strAliasCuenta.isNull());
    EXPECT_FALSE(ordenante.strDescCuenta.isNull());
    EXPECT_EQ(empaquetado::desempaquetar<TypeBenef>(empaquetado::empaquetar(r.tBenef)), r.tBenef);
    EXPECT_EQ(empaquetado::desempaquetar<TypeOrden>(empaquetado::empaquetar(r.tOrden)), r.tOrden);

    // The import's counters travel in the same copy.
    const ContadoresImportacion contadores{1, 2, 3, 4, 5, 6, 7, 8};
    // Eight different values, so two counters swapped on the way would show.
    EXPECT_EQ(empaquetado::desempaquetar<ContadoresImportacion>(empaquetado::empaquetar(contadores)), contadores);
}
