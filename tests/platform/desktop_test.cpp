/*
 * Checks which addresses may be opened, and that the desktop behind Desktop::current() can be
 * replaced by a scripted one. The address table feeds the static Desktop::isWebAddress, one test
 * per row, while the other tests call through Desktop::current(). The installed desktop is state
 * shared by the whole process, so a test that installs a pointer to its own local has to install
 * nullptr before that local goes away.
 */
#include "platform/Desktop.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase
{
    const char* name;
    const char* address;
    bool web;
};

std::ostream& operator<<(std::ostream& out, const AddressCase& c)
{
    return out << c.name;
}

class WebAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddress, OnlyHttpAndHttpsMayBeOpened)
{
    EXPECT_EQ(Desktop::isWebAddress(QString::fromUtf8(GetParam().address)), GetParam().web);
}

// Each row's name becomes part of a test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Addresses, WebAddress, ::testing::Values(
    AddressCase{"https", "https://banco.example/envio?a=1", true},
    AddressCase{"http", "http://banco.example/", true},
    AddressCase{"scheme_in_capitals", "HTTPS://banco.example/", true},
    AddressCase{"file", "file:///etc/passwd", false},
    AddressCase{"javascript", "javascript:alert(1)", false},
    AddressCase{"bare_host", "banco.example", false},
    AddressCase{"empty", "", false},
    AddressCase{"scheme_alone", "https://", false},
    AddressCase{"leading_blank", " https://banco.example/", false},
    AddressCase{"option_like", "--help", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Desktop, ScriptedDesktopKeepsTheAddressByteForByte)
{
    ScriptedDesktop scripted;
    Desktop::install(&scripted);
    const QString encoded = QStringLiteral("https://banco.example/a%20b/%C3%91?x=%2F&y=1");
    EXPECT_TRUE(Desktop::current().openUrl(encoded));
    EXPECT_FALSE(Desktop::current().openUrl(QStringLiteral("ftp://banco.example/")));
    // Two addresses were asked for, but the refused ftp one leaves no record.
    ASSERT_EQ(scripted.opened.size(), 1);
    EXPECT_EQ(scripted.opened.first(), encoded);

    scripted.connected = false;
    EXPECT_FALSE(Desktop::current().isConnected());
    scripted.browserStarts = false;
    EXPECT_FALSE(Desktop::current().openUrl(encoded));
    Desktop::install(nullptr);
}

TEST(Desktop, TheSystemDesktopServesWhenNoneIsInstalled)
{
    Desktop::install(nullptr);
    // The pointer form of dynamic_cast yields null for another type instead of throwing.
    EXPECT_NE(dynamic_cast<SystemDesktop*>(&Desktop::current()), nullptr);
    // Refused before anything is started.
    EXPECT_FALSE(Desktop::current().openUrl(QStringLiteral("/usr/bin/xterm")));
}

} // namespace
