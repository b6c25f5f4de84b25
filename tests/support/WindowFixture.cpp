/*
 * Sets up and takes down the program-wide state around a window test, and turns unused or missing
 * scripted answers into one text.
 */
#include "support/WindowFixture.h"

#include "core/Globales.h"

#include <QLocale>

WindowFixture::WindowFixture(Database database)
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    ResetGlobales();
    // Has to follow ResetGlobales(), which would put the language back.
    gintIdioma = 1;
    if (database == Database::Scratch)
        m_database = std::make_unique<TestDatabase>();
}

WindowFixture::~WindowFixture()
{
    // Dropped by hand because members otherwise outlive this body, and with it ResetGlobales().
    m_database.reset();
    ResetGlobales();
}

QString WindowFixture::leftOver() const
{
    QStringList left;
    if (messages.hasUnanswered())
        left << QStringLiteral("a question was left without an answer");
    if (messages.pendingAnswers() > 0)
        left << QStringLiteral("%1 queued answer(s) left over").arg(messages.pendingAnswers());
    if (files.hasUnanswered())
        left << QStringLiteral("a file dialog was left without an answer");
    return left.join(QStringLiteral("; "));
}
