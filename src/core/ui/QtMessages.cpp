/*
 * Turns a Msg style into a modal QMessageBox and the button pressed back into a Msg answer. One
 * list pairs each caption with its answer and a parallel list holds the buttons made from it, so
 * the same index links caption, widget and result throughout.
 */
#include "core/ui/QtMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

int QtMessages::show(const QString& text, int style, const QString& title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    switch (Msg::iconOf(style)) {
    case Msg::Critical: box.setIcon(QMessageBox::Critical); break;
    case Msg::Question: box.setIcon(QMessageBox::Question); break;
    case Msg::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Msg::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }

    std::vector<std::pair<QString, int>> buttons;
    switch (Msg::buttonsOf(style)) {
    case Msg::OkCancel: buttons = {{QStringLiteral("Aceptar"), Msg::Ok}, {QStringLiteral("Cancelar"), Msg::Cancel}}; break;
    case Msg::AbortRetryIgnore:
        buttons = {{QStringLiteral("&Anular"), Msg::Abort}, {QStringLiteral("&Reintentar"), Msg::Retry}, {QStringLiteral("&Omitir"), Msg::Ignore}};
        break;
    case Msg::YesNoCancel: buttons = {{QStringLiteral("&Sí"), Msg::Yes}, {QStringLiteral("&No"), Msg::No}, {QStringLiteral("Cancelar"), Msg::Cancel}}; break;
    case Msg::YesNo: buttons = {{QStringLiteral("&Sí"), Msg::Yes}, {QStringLiteral("&No"), Msg::No}}; break;
    case Msg::RetryCancel: buttons = {{QStringLiteral("&Reintentar"), Msg::Retry}, {QStringLiteral("Cancelar"), Msg::Cancel}}; break;
    default: buttons = {{QStringLiteral("Aceptar"), Msg::Ok}}; break;
    }

    // DefaultButton3 is tested first, so it wins if both bits are set. An index past the last
    // button, say 2 in a Yes/No box, sets no default here.
    const std::size_t defaultIndex = (style & Msg::DefaultButton3) ? 2 : (style & Msg::DefaultButton2) ? 1 : 0;
    std::vector<QPushButton*> pushButtons;
    for (const auto& [caption, answer] : buttons)
        pushButtons.push_back(box.addButton(caption, QMessageBox::AcceptRole));
    if (defaultIndex < pushButtons.size())
        box.setDefaultButton(pushButtons[defaultIndex]);
    // Esc answers Cancel or No where the box has one, as the system boxes do.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // No counts only among two buttons: with Yes, No and Cancel, Esc must mean Cancel. Abort,
        // Retry and Ignore match neither test, so that box gets no escape button here.
        if (buttons[i].second == Msg::Cancel || (buttons[i].second == Msg::No && buttons.size() == 2))
            box.setEscapeButton(pushButtons[i]);
    }
    if (buttons.size() == 1)
        box.setEscapeButton(pushButtons[0]);

    box.exec();
    for (std::size_t i = 0; i < pushButtons.size(); ++i) {
        if (box.clickedButton() == pushButtons[i])
            return buttons[i].second;
    }
    // Reached when none of the listed buttons was clicked, as when code closes the box; the last
    // answer stands in: No for Yes/No, Cancel for Yes/No/Cancel.
    return buttons.back().second;
}
