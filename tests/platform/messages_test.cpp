/*
 * Exercises the scripted message boxes both through the global MsgBox call and directly, checking
 * queued answers, default buttons and the record of what was shown.
 */
#include "platform/ScriptedMessages.h"

#include <gtest/gtest.h>

TEST(ScriptedMessages, AnswersFromTheQueueAndRecordsEveryBox)
{
    ScriptedMessages messages;
    Messages::install(&messages);
    messages.queueAnswer(Msg::No);
    EXPECT_EQ(MsgBox(QStringLiteral("¿Seguro?"), Msg::YesNo | Msg::Question, QStringLiteral("Título")), Msg::No);
    EXPECT_EQ(MsgBox(QStringLiteral("Hecho")), Msg::Ok);
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Título"));
    EXPECT_EQ(messages.shown()[0].icon(), Msg::Question);
    EXPECT_EQ(messages.shown()[1].title, QStringLiteral("Quelmar"));
    EXPECT_FALSE(messages.hasUnanswered());
    // The installed pointer refers to a local object, so it is cleared before that object is
    // destroyed.
    Messages::install(nullptr);
}

TEST(ScriptedMessages, AChoiceWithoutQueuedAnswerIsFlaggedAndGetsTheDefaultButton)
{
    ScriptedMessages messages;
    EXPECT_EQ(messages.show(QStringLiteral("x"), Msg::YesNo | Msg::DefaultButton2, QString()), Msg::No);
    EXPECT_TRUE(messages.hasUnanswered());
}
