#include "plugin/DspMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorna;

// The audio path's base-2 forms must agree with the library's pow and log10 to far better than
// the 1e-6 the processor's output is held to.
TEST (DspMath, BaseTwoFormsMatchTheLibrary)
{
    for (double db = -240.0; db <= 60.0; db += 0.37)
        EXPECT_NEAR (decibelsToGain (db), std::pow (10.0, db / 20.0), 1e-13 * std::pow (10.0, db / 20.0)) << db;

    for (double x = 1e-12; x < 1e6; x *= 1.731)
    {
        EXPECT_NEAR (gainToDb (x), 20.0 * std::log10 (x), 1e-12) << x;
        EXPECT_NEAR (powerRatioToDb (x), 10.0 * std::log10 (x), 1e-12) << x;
        for (const double e : { -7.5, -0.5, 0.25, 0.93, 1.0, 2.0 })
        {
            const double expected = std::pow (x, e);
            EXPECT_NEAR (positivePow (x, e), expected, 1e-12 * expected) << x << "^" << e;
        }
    }
}

TEST (DspMath, FloorsAndEdges)
{
    EXPECT_DOUBLE_EQ (gainToDb (0.0), -240.0);
    EXPECT_DOUBLE_EQ (gainToDb (-1.0), -240.0);
    EXPECT_DOUBLE_EQ (gainToDb (1.0), 0.0);
    EXPECT_DOUBLE_EQ (powerToDb (0.0), -120.0);
    EXPECT_DOUBLE_EQ (decibelsToGain (0.0), 1.0);
    EXPECT_DOUBLE_EQ (positivePow (1.0, 7.0), 1.0);
    EXPECT_EQ (positivePow (0.0, 0.5), 0.0);
}
