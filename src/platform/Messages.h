#pragma once

#include <QString>

// Message boxes. Windows and the few helpers that talk to the user go through the installed
// Messages object: the program installs one over QMessageBox, tests a ScriptedMessages.
// Styles and answers keep the numbers the program's messages were written with (MsgBox).
namespace Msg {
enum Style : int {
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton2 = 256,
    DefaultButton3 = 512,
};
enum Answer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

constexpr int buttonsOf(int style) { return style & 0x0F; }
constexpr int iconOf(int style) { return style & 0x70; }
}

class Messages
{
public:
    virtual ~Messages() = default;

    // Shows the text with the buttons and icon of `style` and gives the answer (Msg::Answer).
    virtual int show(const QString& text, int style, const QString& title) = 0;

    // The installed object (not owned). Showing a message with none installed is a programming
    // error and aborts.
    static Messages& current();
    static void install(Messages* messages);
};

// The program's title, used for boxes shown without a title of their own.
inline const QString& programTitle()
{
    static const QString title = QStringLiteral("Quelmar");
    return title;
}

// Shows a message through the installed Messages; an empty title becomes the program's title.
int MsgBox(const QString& text, int style = Msg::OkOnly, const QString& title = {});
