#include "core/ui/MostrarError.h"
#include "platform/DatabaseErrors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(MostrarError, WithTheSourceAsTitle)
{
    ScopedScriptedUi ui;
    MostrarError(AppError(3022, QStringLiteral("CConexion.Execute"), QStringLiteral("Clave duplicada.")));

    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("Clave duplicada."));
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("CConexion.Execute"));
    EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);
    EXPECT_EQ(ui.messages.last().buttons(), Msg::OkOnly);
}

TEST(MostrarError, WithoutTheSourceTheNumberLeadsTheText)
{
    ScopedScriptedUi ui;
    MostrarError(AppError(53, QStringLiteral("CPaisesDb.Leer"), QStringLiteral("No se encuentra el archivo.")),
                 QStringLiteral("Quelmar"));

    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("53 No se encuentra el archivo."));
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Quelmar"));
    EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);
}

// A window that words its own failures leaves a refusal by the database file to the one refusal
// box, ending with what the window did not do; any other error in the window's words.
TEST(MostrarError, TheWindowsWordsOrTheRefusalWithWhatWasNotDone)
{
    ScopedScriptedUi ui;
    const QString noHecho = QStringLiteral("No se ha activado la orden.");
    const AppError rechazo = platform::changeRefusedForMove(QStringLiteral("/datos/q.mcr"));
    MostrarFalloOTexto(rechazo, QStringLiteral("Quelmar - ANA"), QStringLiteral("no se ve"), Msg::OkOnly | Msg::Information, noHecho);
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, platform::refusalText(rechazo, noHecho));
    EXPECT_TRUE(ui.messages.last().text.endsWith(noHecho)) << ui.messages.last().text.toStdString();
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Quelmar - ANA"));
    EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);

    MostrarFalloOTexto(AppError(3146, QStringLiteral("COrdenesDB.UpdateEstado"), QStringLiteral("disk I/O error")),
                       QStringLiteral("Quelmar - ANA"), QStringLiteral("disk I/O error\r\n") + noHecho, Msg::OkOnly | Msg::Information, noHecho);
    ASSERT_EQ(ui.messages.shown().size(), 2);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("disk I/O error\r\n") + noHecho);
    EXPECT_EQ(ui.messages.last().icon(), Msg::Information);
}

} // namespace
