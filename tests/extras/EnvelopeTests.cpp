// Envelope model: clamping and ids, the value function's cases, the operations on pinned points,
// reverse, copy and compare, the strict search, the point order as a strict total order (also on
// malformed and not-a-number input), long random edit runs and a reader on another thread.
#include <gtest/gtest.h>

#include "extras/Envelope.h"
#include "support/ThreadHold.h"
#include "support/TimeLimits.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

using namespace QxLib;

namespace
{
struct PointValues
{
    double x, y;
    bool isStart, isEnd;
};

std::vector<PointValues> snapshot (const Envelope& e)
{
    std::vector<PointValues> result;

    for (int i = 0; i < e.getNumPoints(); ++i)
    {
        const auto* p = e.getPointAt (i);
        result.push_back ({ p->x, p->y, p->isStart, p->isEnd });
    }

    return result;
}

/** Start point first (if any), end point last (if any), the rest by ascending x, ties by id. */
::testing::AssertionResult isInDocumentedOrder (const Envelope& e)
{
    const int n = e.getNumPoints();

    for (int i = 0; i < n; ++i)
    {
        const auto& p = *e.getPointAt (i);

        if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || std::isnan (p.x) || std::isnan (p.y))
            return ::testing::AssertionFailure() << "point " << i << " outside 0..1";

        if (p.isStart && i != 0)
            return ::testing::AssertionFailure() << "start point at " << i;

        if (p.isEnd && i != n - 1)
            return ::testing::AssertionFailure() << "end point at " << i;

        if (i > 0)
        {
            const auto& q = *e.getPointAt (i - 1);

            if (! q.isStart && ! p.isEnd && (q.x > p.x || (q.x == p.x && q.id >= p.id)))
                return ::testing::AssertionFailure() << "points " << i - 1 << " and " << i << " out of order";
        }
    }

    return ::testing::AssertionSuccess();
}
} // namespace

TEST (Envelope, AddPointClampsAndHandsOutIdsInSequence)
{
    Envelope e;
    EXPECT_EQ (e.addPoint (-0.5, 2.0), 1);
    EXPECT_EQ (e.addPoint (0.5, 0.2), 2);
    EXPECT_EQ (e.addPoint (0.5, 0.7), 3);
    EXPECT_EQ (e.addPoint (std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()), 4);

    ASSERT_EQ (e.getNumPoints(), 4);
    EXPECT_EQ (e.getPoint (1)->x, 0.0);
    EXPECT_EQ (e.getPoint (1)->y, 1.0);
    EXPECT_EQ (e.getPoint (4)->x, 0.0) << "not a number is stored as 0";
    EXPECT_EQ (e.getPoint (4)->y, 0.0);

    // Equal x keeps the order of the ids.
    EXPECT_EQ (e.getPointAt (0)->id, 1);
    EXPECT_EQ (e.getPointAt (1)->id, 4);
    EXPECT_EQ (e.getPointAt (2)->id, 2);
    EXPECT_EQ (e.getPointAt (3)->id, 3);
    EXPECT_FALSE (e.getPoint (2)->isStart || e.getPoint (2)->isEnd);
    EXPECT_EQ (e.getPoint (99), nullptr);

    Envelope pinned (0.25, 3.0);
    EXPECT_EQ (pinned.getPoint (1)->y, 0.25);
    EXPECT_TRUE (pinned.getPoint (1)->isStart);
    EXPECT_EQ (pinned.getPoint (2)->y, 1.0);
    EXPECT_TRUE (pinned.getPoint (2)->isEnd);
    EXPECT_EQ (pinned.addPoint (0.5, 0.5), 3);
}

TEST (Envelope, ValueAtPosition)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<double, double>> points;
        double x, expected;
    };

    const std::vector<Case> cases {
        { "empty", {}, 0.3, 1.0 },
        { "single point, left", { { 0.3, 0.2 } }, 0.0, 0.2 },
        { "single point, right", { { 0.3, 0.2 } }, 0.9, 0.2 },
        { "line, quarter", { { 0.0, 0.0 }, { 1.0, 1.0 } }, 0.25, 0.25 },
        { "line, falling", { { 0.2, 1.0 }, { 0.6, 0.0 } }, 0.5, 0.25 },
        { "left of the points", { { 0.2, 0.4 }, { 0.6, 0.8 } }, 0.1, 0.4 },
        { "right of the points", { { 0.2, 0.4 }, { 0.6, 0.8 } }, 0.9, 0.8 },
        { "at an inner point", { { 0.0, 0.0 }, { 0.5, 0.6 }, { 1.0, 0.0 } }, 0.5, 0.6 },
        { "shared x alone", { { 0.5, 0.2 }, { 0.5, 0.8 } }, 0.5, 0.2 },
        { "shared x inside", { { 0.0, 0.0 }, { 0.5, 0.2 }, { 0.5, 0.8 }, { 1.0, 1.0 } }, 0.5, 0.2 },
        { "jump, just after", { { 0.0, 0.0 }, { 0.5, 0.2 }, { 0.5, 0.8 }, { 1.0, 0.8 } }, 0.75, 0.8 },
        { "position not a number", { { 0.0, 0.3 }, { 1.0, 0.6 } }, std::numeric_limits<double>::quiet_NaN(), 1.0 },
    };

    for (const auto& c : cases)
    {
        Envelope e;

        for (const auto& [x, y] : c.points)
            e.addPoint (x, y);

        EXPECT_NEAR (e.getValueAt (c.x), c.expected, 1e-12) << c.what;
    }

    // The pinned points take part like any other.
    Envelope pinned (0.0, 1.0);
    EXPECT_NEAR (pinned.getValueAt (0.75), 0.75, 1e-12);
    EXPECT_EQ (pinned.getValueAt (-3.0), 0.0);
    EXPECT_EQ (pinned.getValueAt (3.0), 1.0);
}

TEST (Envelope, PinnedPointsSurviveRemovalAndKeepTheirPositions)
{
    Envelope e (0.2, 0.8);
    const int middle = e.addPoint (0.5, 0.5);

    Envelope before;
    before.copyFrom (e);

    for (int id : { 1, 2, 42, -1 })
    {
        e.removePoint (id);
        EXPECT_TRUE (e.equals (before)) << "removing " << id;
    }

    e.movePoint (0.7, 0.1, 1);
    EXPECT_EQ (e.getPoint (1)->x, 0.0);
    EXPECT_EQ (e.getPoint (1)->y, 0.1);
    e.movePoint (0.3, -4.0, 2);
    EXPECT_EQ (e.getPoint (2)->x, 1.0);
    EXPECT_EQ (e.getPoint (2)->y, 0.0);

    // An ordinary point moved past the right edge is stored at 1 and still sorts before the end.
    e.movePoint (1.4, 0.9, middle);
    EXPECT_EQ (e.getPoint (middle)->x, 1.0);
    EXPECT_EQ (e.getPointAt (1)->id, middle);
    EXPECT_TRUE (e.getPointAt (2)->isEnd);

    const int early = e.addPoint (0.1, 0.4);
    EXPECT_EQ (e.getPointAt (1)->id, early);
    e.removePoint (early);
    EXPECT_EQ (e.getPoint (early), nullptr);
    EXPECT_EQ (e.getNumPoints(), 3);

    e.setEndValue (0.35);
    EXPECT_EQ (e.getPoint (2)->y, 0.35);
    EXPECT_EQ (e.getPoint (1)->y, 0.1);
    EXPECT_TRUE (isInDocumentedOrder (e));
}

TEST (Envelope, ReverseMirrorsAndSwapsPinnedRoles)
{
    Envelope e (0.1, 0.9);
    e.addPoint (0.25, 0.3);
    e.addPoint (0.75, 0.6);
    e.addPoint (0.75, 0.7);
    const auto original = snapshot (e);

    e.reverse();
    ASSERT_EQ (e.getNumPoints(), 5);
    EXPECT_TRUE (e.getPointAt (0)->isStart);
    EXPECT_EQ (e.getPointAt (0)->y, 0.9) << "the old end point now starts the curve";
    EXPECT_EQ (e.getPointAt (0)->x, 0.0);
    EXPECT_TRUE (e.getPointAt (4)->isEnd);
    EXPECT_EQ (e.getPointAt (4)->y, 0.1);
    EXPECT_NEAR (e.getPointAt (1)->x, 0.25, 1e-15);
    EXPECT_NEAR (e.getValueAt (0.75), 0.3, 1e-12);
    EXPECT_TRUE (isInDocumentedOrder (e));

    e.reverse();
    const auto restored = snapshot (e);
    ASSERT_EQ (restored.size(), original.size());

    for (size_t i = 0; i < original.size(); ++i)
    {
        EXPECT_NEAR (restored[i].x, original[i].x, 1e-15) << i;
        EXPECT_EQ (restored[i].y, original[i].y) << i;
        EXPECT_EQ (restored[i].isStart, original[i].isStart) << i;
        EXPECT_EQ (restored[i].isEnd, original[i].isEnd) << i;
    }
}

TEST (Envelope, CopyAndCompare)
{
    Envelope source (0.5, 0.5);
    source.addPoint (0.3, 0.6);
    source.addPoint (0.6, 0.2);

    Envelope copy;
    copy.addPoint (0.9, 0.9);
    EXPECT_FALSE (copy.equals (source));

    copy.copyFrom (source);
    EXPECT_TRUE (copy.equals (source));
    EXPECT_TRUE (source.equals (copy));
    EXPECT_EQ (copy.addPoint (0.1, 0.1), 5) << "ids continue those of the source";
    EXPECT_FALSE (copy.equals (source));

    // Each field counts.
    Envelope other;
    other.copyFrom (source);
    other.movePoint (0.3, 0.6000001, 3);
    EXPECT_FALSE (other.equals (source));
    other.copyFrom (source);
    other.reverse();
    other.reverse();
    EXPECT_FALSE (other.equals (source)) << "mirrored twice, x is only nearly the same";

    // Copying an envelope onto itself keeps it.
    source.copyFrom (source);
    EXPECT_EQ (source.getNumPoints(), 4);
    EXPECT_TRUE (source.equals (source));
}

TEST (Envelope, FindPointNearIsStrict)
{
    Envelope e;
    const int a = e.addPoint (0.5, 0.5);
    const int b = e.addPoint (0.5, 0.5);

    EXPECT_EQ (e.findPointNear (0.5, 0.5, 0.0, 0.0), -1);
    EXPECT_EQ (e.findPointNear (0.5, 0.5, 0.1, 0.1), a) << "the first in order wins";
    EXPECT_NE (a, b);
    EXPECT_EQ (e.findPointNear (0.6, 0.5, 0.1, 0.1), -1) << "the edge itself is outside";
    EXPECT_EQ (e.findPointNear (0.59, 0.41, 0.1, 0.1), a);
    EXPECT_EQ (e.findPointNear (0.59, 0.39, 0.1, 0.1), -1);
}

TEST (Envelope, PointOrderIsAStrictWeakOrder)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<EnvelopePoint> points {
        // Ties with pinned points' x and lower ids, malformed double flags and not-a-number x.
        { 0.0, 0.5, 5, true, false }, { 0.0, 0.5, 1, false, false }, { 1.0, 0.5, 2, false, false },
        { 1.0, 0.5, 6, false, true }, { 1.0, 0.5, 3, false, false }, { 0.5, 0.5, 7, true, true },
        { 0.5, 0.5, 8, true, false }, { nan, 0.5, 9, false, false }, { nan, 0.5, 10, false, true },
        { 0.2, 0.5, 11, false, true },
    };

    std::mt19937 rng (7);
    std::uniform_real_distribution<double> unit (0.0, 1.0);

    for (int i = 0; i < 60; ++i)
        points.push_back ({ std::round (unit (rng) * 4.0) / 4.0, unit (rng), 20 + i % 9, unit (rng) < 0.2,
                            unit (rng) < 0.2 });

    const auto before = [] (const EnvelopePoint& a, const EnvelopePoint& b) { return envelopePointGoesBefore (a, b); };

    for (const auto& a : points)
    {
        EXPECT_FALSE (before (a, a)) << "irreflexive, id " << a.id;

        for (const auto& b : points)
        {
            EXPECT_FALSE (before (a, b) && before (b, a)) << "asymmetric, ids " << a.id << ", " << b.id;

            for (const auto& c : points)
            {
                if (before (a, b) && before (b, c))
                {
                    ASSERT_TRUE (before (a, c)) << "transitive, ids " << a.id << ", " << b.id << ", " << c.id;
                }

                // Incomparability is transitive too (a strict weak order).
                const bool abEquivalent = ! before (a, b) && ! before (b, a);
                const bool bcEquivalent = ! before (b, c) && ! before (c, b);

                if (abEquivalent && bcEquivalent)
                {
                    ASSERT_TRUE (! before (a, c) && ! before (c, a));
                }
            }
        }
    }
}

TEST (Envelope, RandomEditsKeepTheOrder)
{
    std::mt19937 rng (12345);
    std::uniform_real_distribution<double> value (-0.3, 1.3);
    std::uniform_int_distribution<int> operation (0, 9);

    Envelope e (0.5, 0.5);
    Envelope neutral (0.5, 0.5);
    std::vector<int> ids { 1, 2 };

    auto anyId = [&] { return ids[std::uniform_int_distribution<size_t> (0, ids.size() - 1) (rng)]; };

    for (int step = 0; step < 10000; ++step)
    {
        switch (operation (rng))
        {
            case 0: case 1: case 2:
            {
                // Often onto the pinned points' x, the ties that a looser order gets wrong.
                const double x = step % 3 == 0 ? std::round (value (rng)) : value (rng);
                ids.push_back (e.addPoint (x, value (rng)));
                break;
            }
            case 3: case 4: case 5:
                e.movePoint (step % 4 == 0 ? std::round (value (rng)) : value (rng), value (rng), anyId());
                break;
            case 6: e.removePoint (anyId()); break;
            case 7: e.reverse(); break;
            case 8: e.setEndValue (value (rng)); break;
            default:
                if (step % 50 == 0)
                    e.copyFrom (neutral);
                break;
        }

        ASSERT_TRUE (isInDocumentedOrder (e)) << "after step " << step;
    }

    EXPECT_TRUE (e.getPointAt (0)->isStart);
    EXPECT_TRUE (e.getPointAt (e.getNumPoints() - 1)->isEnd);
}

TEST (Envelope, ReaderOnAnotherThreadWhileEdited)
{
    Envelope e (0.0, 1.0);
    std::atomic<bool> stop { false };
    std::atomic<int> outOfRange { 0 };
    std::atomic<long> reads { 0 };

    std::thread reader ([&]
    {
        double x = 0.0;

        while (! stop.load())
        {
            const double v = e.getValueAt (x);

            if (! (v >= 0.0 && v <= 1.0))
                ++outOfRange;

            x = x > 1.0 ? 0.0 : x + 0.001;
            ++reads;
        }
    });

    Envelope neutral (0.0, 1.0);
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> unit (0.0, 1.0);

    // Edit until the reader has read plenty (it may start late on a busy machine).
    const auto giveUp = PelmoraTest::hangBoundFromNow();

    for (int round = 0; round < 300 || (reads.load() < 10000 && juce::Time::getMillisecondCounter() < giveUp); ++round)
    {
        for (int i = 0; i < 30; ++i)
            e.movePoint (unit (rng), unit (rng), e.addPoint (unit (rng), unit (rng)));

        e.reverse();
        e.removePoint (e.getPointAt (1)->id);
        e.copyFrom (neutral);
    }

    stop = true;
    reader.join();
    EXPECT_EQ (outOfRange.load(), 0);
    EXPECT_GE (reads.load(), 10000);
}
