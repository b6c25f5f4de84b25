#include "core/MostrarError.h"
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

} // namespace
