#pragma once

#include "platform/Messages.h"

#include <QList>
#include <deque>

// Messages for tests: records every box and answers from a queue filled beforehand. A box that
// offers a choice and finds no queued answer is recorded as unanswered (tests fail on it) and
// gets its default button; an OK-only box needs no answer.
class ScriptedMessages : public Messages
{
public:
    struct Shown
    {
        QString text;
        int style = 0;
        QString title;
        int answer = 0;
        bool unanswered = false;

        int buttons() const { return Msg::buttonsOf(style); }
        int icon() const { return Msg::iconOf(style); }
    };

    int show(const QString& text, int style, const QString& title) override;

    void queueAnswer(int answer) { m_answers.push_back(answer); }
    const QList<Shown>& shown() const { return m_shown; }
    const Shown& last() const { return m_shown.back(); }
    bool hasUnanswered() const;
    int pendingAnswers() const { return static_cast<int>(m_answers.size()); }
    void clear();

private:
    std::deque<int> m_answers;
    QList<Shown> m_shown;
};
