/*
 * Shares one fixed moment across the program; while it is invalid, as it is at the start, now()
 * reads the system clock.
 */
#include "core/Clock.h"

namespace {

QDateTime& momentoFijado()
{
    static QDateTime momento;
    return momento;
}

} // namespace

QDateTime Clock::now()
{
    const QDateTime& fijado = momentoFijado();
    return fijado.isValid() ? fijado : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

void Clock::set(const QDateTime& moment)
{
    momentoFijado() = moment;
}

void Clock::reset()
{
    momentoFijado() = QDateTime();
}
