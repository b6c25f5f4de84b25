/*
 * Checks the filters that decide what a typed key becomes: each works on a character code and
 * answers with the code to type, or 0 when the key is refused. The decimal filter also looks at
 * the text already in the box, and the amount filter may rewrite the box and move its caret.
 * Tables of named cases feed most of the tests. The separator follows the default locale, so the
 * cases that expect a comma need a Spanish one in force.
 */
#include "core/ValidaTeclas.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Runs the tests under a locale and puts the Spanish one back afterwards.
class ScopedLocale
{
public:
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    // Sets Spanish of Spain outright, not the locale found on entry, so nested objects would not
    // restore the outer one's locale.
    ~ScopedLocale() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
};

struct SimpleCase
{
    // Also becomes the suffix of the gtest name, so it must be unique in its table and use only
    // letters, digits and underscores.
    const char* name;
    int key;
    int expected;
};

std::ostream& operator<<(std::ostream& out, const SimpleCase& c)
{
    return out << c.name;
}

class Numero : public ::testing::TestWithParam<SimpleCase> {};
TEST_P(Numero, FiltersTheKey)
{
    EXPECT_EQ(ValidaTeclaNumero(GetParam().key), GetParam().expected);
}
// '/' is 47 and ':' is 58, the neighbours of the digits 48 to 57, so a range wrong by one at
// either end fails here.
INSTANTIATE_TEST_SUITE_P(Keys, Numero, ::testing::Values(
    SimpleCase{"zero", '0', '0'}, SimpleCase{"nine", '9', '9'}, SimpleCase{"enter", 13, 13},
    SimpleCase{"backspace", 8, 8}, SimpleCase{"letter", 'a', 0}, SimpleCase{"slash_below_zero", '/', 0},
    SimpleCase{"colon_above_nine", ':', 0}, SimpleCase{"comma", ',', 0}, SimpleCase{"minus", '-', 0},
    SimpleCase{"ctrl_v", 22, 0}, SimpleCase{"blank", ' ', 0}),
    [](const auto& info) { return std::string(info.param.name); });

class Letra : public ::testing::TestWithParam<SimpleCase> {};
TEST_P(Letra, FiltersTheKey)
{
    EXPECT_EQ(ValidaTeclaLetra(GetParam().key), GetParam().expected);
}
// The accepted range runs unbroken from 'A' (65) to 'z' (122), so the punctuation between 'Z' and
// 'a' passes too: '[' is 91, '_' 95 and '`' 96. '@' (64) and '{' (123) are just outside, and the
// Spanish letters lie far above.
INSTANTIATE_TEST_SUITE_P(Keys, Letra, ::testing::Values(
    SimpleCase{"capital_a", 'A', 'A'}, SimpleCase{"small_z", 'z', 'z'}, SimpleCase{"bracket", '[', '['},
    SimpleCase{"underscore", '_', '_'}, SimpleCase{"backquote", '`', '`'}, SimpleCase{"enter", 13, 13},
    SimpleCase{"backspace", 8, 8}, SimpleCase{"at_below_a", '@', 0}, SimpleCase{"brace_above_z", '{', 0},
    SimpleCase{"digit", '5', 0}, SimpleCase{"blank", ' ', 0}, SimpleCase{"enye", 241, 0},
    SimpleCase{"capital_enye", 209, 0}, SimpleCase{"accented", 0xE1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct TextoCase
{
    const char* name;
    int key;
    // In all three flags true means refused: an apostrophe passes when apostrophe is false.
    bool noDigits;
    bool apostrophe;
    bool asterisk;
    int expected;
};

std::ostream& operator<<(std::ostream& out, const TextoCase& c)
{
    return out << c.name;
}

class Texto : public ::testing::TestWithParam<TextoCase> {};
TEST_P(Texto, FiltersTheKey)
{
    const TextoCase& c = GetParam();
    EXPECT_EQ(ValidaTeclaTexto(c.key, c.noDigits, c.apostrophe, c.asterisk), c.expected);
}
// Each allowed case sets the other two flags to true, so a filter that mixed up its arguments
// would fail.
INSTANTIATE_TEST_SUITE_P(Keys, Texto, ::testing::Values(
    TextoCase{"apostrophe_refused", '\'', false, true, false, 0},
    TextoCase{"apostrophe_allowed", '\'', true, false, true, '\''},
    TextoCase{"asterisk_refused", '*', false, false, true, 0},
    TextoCase{"asterisk_allowed", '*', true, true, false, '*'},
    TextoCase{"digit_refused", '7', true, false, false, 0},
    TextoCase{"digit_allowed", '7', false, true, true, '7'},
    TextoCase{"letter_always", 'x', true, true, true, 'x'},
    TextoCase{"enye_always", 241, true, true, true, 241}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValidaTeclaDecimal, TurnsPointAndCommaIntoTheSeparatorOnce)
{
    EXPECT_EQ(ValidaTeclaDecimal('.', QStringLiteral("12")), ',');
    EXPECT_EQ(ValidaTeclaDecimal(',', QStringLiteral("12")), ',');
    EXPECT_EQ(ValidaTeclaDecimal('.', QStringLiteral("12,5")), 0);
    EXPECT_EQ(ValidaTeclaDecimal('3', QStringLiteral("12,5")), '3');
    EXPECT_EQ(ValidaTeclaDecimal(8, QStringLiteral("12,5")), 8);
    EXPECT_EQ(ValidaTeclaDecimal('a', QStringLiteral("")), 0);
    EXPECT_EQ(ValidaTeclaDecimal('-', QStringLiteral("")), 0);
}

TEST(ValidaTeclaDecimal, UsesThePointUnderAnEnglishLocale)
{
    ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(chrSeparadorDecimal(), QChar(u'.'));
    EXPECT_EQ(ValidaTeclaDecimal(',', QStringLiteral("12")), '.');
    EXPECT_EQ(ValidaTeclaDecimal(',', QStringLiteral("1.2")), 0);
}

// One amount-box key: the box before ("|" marks the caret, "[...]" a selection), the key, the
// limits, and what the box and the key become.
struct ImporteCase
{
    const char* name;
    const char* before;
    int key;
    // Most digits allowed before the separator. The sign is not counted: with 10, -1234567890
    // still takes a separator.
    int integers;
    int decimals;
    bool sign;
    // Tells Delete from Backspace, since the cases send code 8 for both.
    bool deleteMode;
    const char* after;      // box afterwards, before the key is typed, same notation
    int keyAfter;
    // True when a Delete has already been carried out on the box: 12|,50 becomes 12| and the key
    // stays 8. A Backspace handled that way gives key 0 and false instead.
    bool result;
};

std::ostream& operator<<(std::ostream& out, const ImporteCase& c)
{
    return out << c.name;
}

// The text must hold either a [...] pair or a |, for the position found is used unchecked. In
// 12[,5]0 the brackets are at 2 and 5, which gives start 2, length 5 - 2 - 1 = 2 and the text
// 12,50.
EstadoCajaTexto parseBox(const char* notation)
{
    QString text = QString::fromUtf8(notation);
    EstadoCajaTexto box;
    const qsizetype open = text.indexOf(u'[');
    if (open >= 0) {
        const qsizetype close = text.indexOf(u']');
        box.intSelStart = static_cast<int>(open);
        box.intSelLength = static_cast<int>(close - open - 1);
        // The closing bracket goes first, as removing the opening one would shift it one place
        // left.
        text.remove(close, 1);
        text.remove(open, 1);
    } else {
        const qsizetype caret = text.indexOf(u'|');
        box.intSelStart = static_cast<int>(caret);
        text.remove(caret, 1);
    }
    box.strTexto = text;
    return box;
}

QString showBox(const EstadoCajaTexto& box)
{
    QString text = box.strTexto;
    if (box.intSelLength > 0) {
        // The end mark goes in first, so that the start position still holds.
        text.insert(box.intSelStart + box.intSelLength, u']');
        text.insert(box.intSelStart, u'[');
    } else {
        text.insert(box.intSelStart, u'|');
    }
    return text;
}

class Importe : public ::testing::TestWithParam<ImporteCase> {};
TEST_P(Importe, FiltersTheKeyAndEditsTheBox)
{
    const ImporteCase& c = GetParam();
    EstadoCajaTexto box = parseBox(c.before);
    int key = c.key;
    const bool result = ValidaTeclaImporte(box, key, c.integers, c.decimals, c.sign, c.deleteMode);
    EXPECT_EQ(showBox(box), QString::fromUtf8(c.after));
    EXPECT_EQ(key, c.keyAfter);
    EXPECT_EQ(result, c.result);
}
// With limits 10 and 2, a comma before 25 makes the function write "0," itself and swallow the
// key; before 253 it is refused, as three decimals would follow. Typing over a selection that
// holds the separator also drops what comes after it: 12[,5]0 is cut to 12, or the last 0 would
// join the integers as 120. A digit typed before the minus first moves the caret past it, so 3 on
// |-25 leads to -325.
INSTANTIATE_TEST_SUITE_P(Keys, Importe, ::testing::Values(
    // integer digits full
    ImporteCase{"eleventh_digit_refused", "1234567890|", '1', 10, 2, false, false, "1234567890|", 0, false},
    ImporteCase{"separator_after_ten_digits", "1234567890|", ',', 10, 2, false, false, "1234567890|", ',', false},
    ImporteCase{"point_typed_as_comma", "12|", '.', 10, 2, false, false, "12|", ',', false},
    ImporteCase{"separator_after_too_many_digits", "12345678901|", ',', 10, 2, false, false, "12345678901|", 0, false},
    // separator at the start
    ImporteCase{"separator_at_start_adds_zero", "|25", ',', 10, 2, false, false, "0,|25", 0, false},
    ImporteCase{"separator_at_start_over_selection", "[25]", ',', 10, 2, false, false, "0,|", 0, false},
    ImporteCase{"separator_leaving_three_decimals", "|253", ',', 10, 2, false, false, "|253", 0, false},
    ImporteCase{"second_separator_refused", "12,5|", ',', 10, 2, false, false, "12,5|", 0, false},
    ImporteCase{"separator_without_decimals", "12|", ',', 10, 0, false, false, "12|", 0, false},
    // digits around the separator
    ImporteCase{"third_decimal_refused", "12,50|", '1', 10, 2, false, false, "12,50|", 0, false},
    ImporteCase{"integer_digit_with_decimals_full", "1|2,50", '3', 10, 2, false, false, "1|2,50", '3', false},
    ImporteCase{"integer_part_full", "1234567890|,5", '1', 10, 2, false, false, "1234567890|,5", 0, false},
    ImporteCase{"whole_length_full", "1234567890,5|0", '1', 10, 2, false, false, "1234567890,5|0", 0, false},
    ImporteCase{"letter_refused", "12|", 'a', 10, 2, false, false, "12|", 0, false},
    // backspace and delete
    ImporteCase{"backspace_after_separator_drops_decimals", "12,|50", 8, 10, 2, false, false, "12|", 0, false},
    ImporteCase{"backspace_elsewhere_passes", "12,5|0", 8, 10, 2, false, false, "12,5|0", 8, false},
    ImporteCase{"delete_before_separator_drops_decimals", "12|,50", 8, 10, 2, false, true, "12|", 8, true},
    ImporteCase{"delete_elsewhere_passes", "1|2,50", 8, 10, 2, false, true, "1|2,50", 8, false},
    ImporteCase{"backspace_allowed_when_full", "1234567890|", 8, 10, 2, false, false, "1234567890|", 8, false},
    // typing over a selection that holds the separator
    ImporteCase{"typing_over_separator_cuts_the_rest", "12[,5]0", '7', 10, 2, false, false, "12|", '7', false},
    ImporteCase{"backspace_over_separator_removes_only_it", "12[,5]0", 8, 10, 2, false, false, "12|", 0, false},
    ImporteCase{"delete_over_separator_reports_done", "12[,5]0", 8, 10, 2, false, true, "12|", 8, true},
    // sign
    ImporteCase{"minus_adds_sign", "25|", '-', 10, 2, true, false, "-25|", 0, false},
    ImporteCase{"minus_again_removes_it", "-25|", '-', 10, 2, true, false, "25|", 0, false},
    ImporteCase{"plus_removes_sign", "-25|", '+', 10, 2, true, false, "25|", 0, false},
    ImporteCase{"minus_refused_without_sign", "25|", '-', 10, 2, false, false, "25|", 0, false},
    ImporteCase{"digit_before_sign_moves_caret", "|-25", '3', 10, 2, true, false, "-|25", '3', false},
    ImporteCase{"negative_allows_one_more_character", "-1234567890|", ',', 10, 2, true, false, "-1234567890|", ',', false},
    ImporteCase{"negative_integer_part_full", "-123456789|", '1', 10, 2, true, false, "-123456789|", '1', false},
    // account numbers: no decimals, no sign
    ImporteCase{"account_digit", "123|", '4', 10, 0, false, false, "123|", '4', false},
    ImporteCase{"account_full", "1234567890|", '4', 10, 0, false, false, "1234567890|", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValidaTeclaImporte, PointLocaleTakesCommaAsTheSeparatorKey)
{
    ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    // With the caret at the start, the comma key puts "0." before 25, leaves the caret after the
    // point, at 2, and is swallowed.
    EstadoCajaTexto box{QStringLiteral("25"), 0, 0};
    int key = ',';
    ValidaTeclaImporte(box, key, 10, 2, false, false);
    EXPECT_EQ(box.strTexto, QStringLiteral("0.25"));
    EXPECT_EQ(box.intSelStart, 2);
    EXPECT_EQ(key, 0);
}

} // namespace
