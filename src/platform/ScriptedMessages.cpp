/*
 * Takes the front of the answer queue, whatever buttons the box has, or else lets defaultAnswer
 * choose from the style. Each box is then recorded with the answer it got, and hasUnanswered()
 * searches that record.
 */
#include "platform/ScriptedMessages.h"

namespace {

// The third-button flag is tested before the second where a box has three buttons; with neither
// flag the first button answers.
int defaultAnswer(int style)
{
    const bool second = (style & Msg::DefaultButton2) != 0;
    const bool third = (style & Msg::DefaultButton3) != 0;
    switch (Msg::buttonsOf(style)) {
    case Msg::OkCancel: return second ? Msg::Cancel : Msg::Ok;
    case Msg::AbortRetryIgnore: return third ? Msg::Ignore : second ? Msg::Retry : Msg::Abort;
    case Msg::YesNoCancel: return third ? Msg::Cancel : second ? Msg::No : Msg::Yes;
    case Msg::YesNo: return second ? Msg::No : Msg::Yes;
    case Msg::RetryCancel: return second ? Msg::Cancel : Msg::Retry;
    default: return Msg::Ok;
    }
}

} // namespace

int ScriptedMessages::show(const QString& text, int style, const QString& title)
{
    Shown shown{text, style, title, Msg::Ok, false};
    if (!m_answers.empty()) {
        shown.answer = m_answers.front();
        m_answers.pop_front();
    } else {
        shown.answer = defaultAnswer(style);
        shown.unanswered = Msg::buttonsOf(style) != Msg::OkOnly;
    }
    m_shown.append(shown);
    return shown.answer;
}

bool ScriptedMessages::hasUnanswered() const
{
    for (const Shown& shown : m_shown) {
        if (shown.unanswered)
            return true;
    }
    return false;
}

void ScriptedMessages::clear()
{
    // Unused answers go too, so none is left over for a later box.
    m_answers.clear();
    m_shown.clear();
}
