/*
 * Checks when toca() answers true: on a new object, after reiniciar(), and otherwise once the
 * interval has passed since hecho().
 */
#include "core/RitmoRefresco.h"

#include <gtest/gtest.h>

#include <QThread>

TEST(RitmoRefresco, TheFirstCallIsDueAndThenOnlyOnceTheIntervalHasPassed)
{
    RitmoRefresco ritmo;
    ritmo.setIntervalo(60 * 60 * 1000);
    EXPECT_TRUE(ritmo.toca());
    ritmo.hecho();
    for (int i = 0; i < 100; ++i)
        ASSERT_FALSE(ritmo.toca()) << i;

    ritmo.reiniciar();
    EXPECT_TRUE(ritmo.toca());
}

TEST(RitmoRefresco, AnIntervalOfZeroMakesEveryCallDue)
{
    RitmoRefresco ritmo;
    ritmo.setIntervalo(0);
    ritmo.hecho();
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(ritmo.toca()) << i;
}

TEST(RitmoRefresco, ARefreshFallsDueWithinAFewCallsOfTheInterval)
{
    RitmoRefresco ritmo;
    ritmo.setIntervalo(1);
    ritmo.hecho();
    QThread::msleep(5);
    int llamadas = 1;
    while (!ritmo.toca() && llamadas < 1000)
        ++llamadas;
    // llamadas counts the calls up to the first true one, so at most fifteen may miss the elapsed
    // interval.
    EXPECT_LE(llamadas, 16);
}
