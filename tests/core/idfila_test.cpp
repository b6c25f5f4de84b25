/*
 * Checks how a stored value of varying type is read as a row id, and how the same value becomes a
 * query parameter. Both functions get each case of one table, so they must agree on what counts as
 * an id: whole numbers pass, whether typed or as text with blanks around them, and everything else
 * gives no id.
 */
#include "core/IdFila.h"

#include <gtest/gtest.h>

namespace {

struct IdCase {
    const char* name;
    QVariant value;
    // Empty when the value must be rejected; the test then expects a null parameter.
    std::optional<qlonglong> expected;
};

void PrintTo(const IdCase& c, std::ostream* os)
{
    *os << c.name;
}

class IdFilaCases : public ::testing::TestWithParam<IdCase>
{
};

TEST_P(IdFilaCases, ParsesTheStoredId)
{
    EXPECT_EQ(IdFila(GetParam().value), GetParam().expected);
    const QVariant param = IdFilaParam(GetParam().value);
    if (GetParam().expected) {
        // The type is checked too, since toLongLong would also convert a parameter left as text.
        EXPECT_EQ(param.typeId(), QMetaType::LongLong);
        EXPECT_EQ(param.toLongLong(), *GetParam().expected);
    } else {
        EXPECT_TRUE(param.isNull());
    }
}

// 5000000000 does not fit in 32 bits, and 1.0e300 is whole but beyond qlonglong, so it must be
// rejected, not converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdFilaCases,
    ::testing::Values(IdCase{"Text", QVariant(QStringLiteral("42")), 42},
                      IdCase{"TextWithBlanks", QVariant(QStringLiteral("  17 ")), 17},
                      IdCase{"Negative", QVariant(QStringLiteral("-3")), -3},
                      IdCase{"Integer", QVariant(7), 7},
                      IdCase{"LongLong", QVariant(qlonglong(5000000000)), 5000000000},
                      IdCase{"WholeDouble", QVariant(12.0), 12},
                      IdCase{"DoubleWithFraction", QVariant(12.5), std::nullopt},
                      IdCase{"HugeDouble", QVariant(1.0e300), std::nullopt},
                      IdCase{"Null", QVariant(), std::nullopt},
                      IdCase{"Empty", QVariant(QString()), std::nullopt},
                      IdCase{"Blanks", QVariant(QStringLiteral("   ")), std::nullopt},
                      IdCase{"NotANumber", QVariant(QStringLiteral("12a")), std::nullopt},
                      IdCase{"SqlInText", QVariant(QStringLiteral("1 OR 1=1")), std::nullopt},
                      IdCase{"DecimalText", QVariant(QStringLiteral("3,5")), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
