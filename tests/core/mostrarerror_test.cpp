/*
 * Checks which words, title and icon reach the user when an error is shown, through three entry
 * points: a plain error box, one for windows with their own wording, and one for a stopped import.
 * A ScopedScriptedUi must exist before the call, as it records the boxes that the assertions then
 * read. The recurring distinction is between errors that keep their own words, such as a refusal
 * by the database file, and errors worded by the calling window.
 */
#include "core/ui/MostrarError.h"
#include "core/ParadaImportacion.h"
#include "platform/DatabaseErrors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(MostrarError, WithTheSourceAsTitle)
{
    ScopedScriptedUi ui;
    // With no title argument the error's source becomes the title, and the number 3022 does not
    // appear in the text.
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
    // Passing a title displaces the source, which is then shown nowhere; the number 53 goes in
    // front of the description instead.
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
    // For a refusal both the window's text and its Information icon are passed over: "no se ve"
    // must not appear, and the box carries the warning icon.
    MostrarFalloOTexto(rechazo, QStringLiteral("Quelmar - ANA"), QStringLiteral("no se ve"), Msg::OkOnly | Msg::Information, noHecho);
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, platform::refusalText(rechazo, noHecho));
    // The comparison above takes its expected text from refusalText itself; this one checks
    // independently that the sentence on what was not done comes last.
    EXPECT_TRUE(ui.messages.last().text.endsWith(noHecho)) << ui.messages.last().text.toStdString();
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Quelmar - ANA"));
    EXPECT_EQ(ui.messages.last().icon(), Msg::Exclamation);

    // The window's text already ends with noHecho and must be shown exactly as given, without the
    // sentence being added a second time.
    MostrarFalloOTexto(AppError(3146, QStringLiteral("COrdenesDB.UpdateEstado"), QStringLiteral("disk I/O error")),
                       QStringLiteral("Quelmar - ANA"), QStringLiteral("disk I/O error\r\n") + noHecho, Msg::OkOnly | Msg::Information, noHecho);
    // Two, because the same scripted UI still holds the refusal box from above.
    ASSERT_EQ(ui.messages.shown().size(), 2);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("disk I/O error\r\n") + noHecho);
    EXPECT_EQ(ui.messages.last().icon(), Msg::Information);
}

// The box of a stopped import: a stop made on purpose and a refusal of the database file in their
// own words with the warning icon and the window's title; any other failure after the window's
// prefix, with its style and the title it gives its own failures.
TEST(MostrarError, AStoppedImportInItsOwnWordsOrAfterTheWindowsPrefix)
{
    const QString detenida = QStringLiteral("La importación se ha detenido: no se ha guardado ningún documento más.");
    const QString prefijo = QStringLiteral("Error 3146: ");
    // A plain AppError and not a ParadaPrevista, so its C++ type does not mark it as a planned
    // stop.
    const AppError prevista(ErrorNumber::DataFileChanged, QStringLiteral("cImportSecuencial.ImportacionSecuencial"),
                            QStringLiteral("El fichero de datos d.txt ha cambiado mientras se importaba."));
    const AppError rechazo = platform::changeRefusedForMove(QStringLiteral("/datos/q.mcr"));
    const AppError otro(3146, QStringLiteral("COrdenesDB.UpdateEstado"), QStringLiteral("disk I/O error"));
    struct Caso
    {
        const char* nombre;
        // Refers to the local errors above, which outlive the table.
        const AppError& error;
        QString texto;
        int icono;
        QString titulo;
    };
    // The third case reads "Error 3146: disk I/O error", a line break and then the sentence in
    // detenida. The first two must not show the prefix, the Information icon or the title
    // "Quelmar", though the call passes them every time.
    const Caso casos[] = {
        {"planned stop", prevista, prevista.description() + QStringLiteral("\r\n") + detenida, Msg::Exclamation,
         QStringLiteral("Importación")},
        {"refusal", rechazo, platform::refusalText(rechazo, detenida), Msg::Exclamation, QStringLiteral("Importación")},
        {"other failure", otro, prefijo + otro.description() + QStringLiteral("\r\n") + detenida, Msg::Information,
         QStringLiteral("Quelmar")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A new recorder on each pass keeps the expected count at one box per case.
        ScopedScriptedUi ui;
        MostrarParadaImportacion(caso.error, QStringLiteral("Importación"), detenida, prefijo, Msg::OkOnly | Msg::Information,
                                 QStringLiteral("Quelmar"));
        ASSERT_EQ(ui.messages.shown().size(), 1);
        EXPECT_EQ(ui.messages.last().text, caso.texto);
        EXPECT_EQ(ui.messages.last().icon(), caso.icono);
        EXPECT_EQ(ui.messages.last().title, caso.titulo);
        EXPECT_EQ(ui.messages.last().buttons(), Msg::OkOnly);
    }
}

} // namespace
