/*
 * Implements the envelope's point list and its order. Every public operation takes the re-entrant
 * lock. addPoint inserts at the searched place, while edits that change x or flags re-sort the
 * whole list, so a reader holding the lock always sees the order envelopePointGoesBefore defines.
 * getValueAt relies on that order when it walks adjacent pairs; copyFrom and equals take both
 * envelopes' locks through ScopedLockOfTwo.
 */
#include "extras/Envelope.h"

#include <functional>

#include <algorithm>
#include <cmath>

namespace QxLib
{
namespace
{
double clampUnit (double v) noexcept
{
    // Examples: -0.2 and NaN give 0, 1.7 gives 1, 0.4 stays 0.4.
    if (! (v >= 0.0)) // negative or not a number
        return 0.0;

    return v > 1.0 ? 1.0 : v;
}

int rankOf (const EnvelopePoint& p) noexcept
{
    // Group rank: start 0, ordinary 1, end 2; a point flagged both start and end ranks as a start.
    if (p.isStart)
        return 0;

    return p.isEnd ? 2 : 1;
}

// x order in which a value that is not a number comes before every number.
bool xGoesBefore (double a, double b) noexcept
{
    // Two NaNs count as equal, which keeps this a strict weak order that std::sort and
    // std::upper_bound can use.
    const bool aNaN = std::isnan (a), bNaN = std::isnan (b);

    if (aNaN || bNaN)
        return aNaN && ! bNaN;

    return a < b;
}
} // namespace

bool envelopePointGoesBefore (const EnvelopePoint& a, const EnvelopePoint& b) noexcept
{
    const int ra = rankOf (a), rb = rankOf (b);

    if (ra != rb)
        return ra < rb;

    if (xGoesBefore (a.x, b.x))
        return true;

    if (xGoesBefore (b.x, a.x))
        return false;

    // Ties on group and x fall back to id, so points with distinct ids never compare equal.
    return a.id < b.id;
}

Envelope::Envelope() = default;

Envelope::Envelope (double startValue, double endValue)
{
    // Ids 1 and 2 are taken here, so the first addPoint on such an envelope returns 3.
    points.add (new EnvelopePoint (0.0, clampUnit (startValue), ++idCounter, true, false));
    points.add (new EnvelopePoint (1.0, clampUnit (endValue), ++idCounter, false, true));
}

Envelope::~Envelope()
{
    const juce::ScopedLock sl (lock);
    points.clear();
}

void Envelope::insertSorted (EnvelopePoint* point)
{
    // The list is sorted whenever the lock is free, so the new point's place is found by search;
    // long runs of additions (the editor's patterns) then stay linear instead of sorting each time.
    const auto position = std::upper_bound (points.begin(), points.end(), point,
                                            [] (const EnvelopePoint* a, const EnvelopePoint* b)
                                            { return envelopePointGoesBefore (*a, *b); });
    // upper_bound places the new point after any it ties with. Example: ordinary points at x 0.2
    // and 0.6 and a new one at 0.4 give index 2 after the start point.
    points.insert ((int) (position - points.begin()), point);
}

void Envelope::sortPoints()
{
    std::sort (points.begin(), points.end(),
               [] (const EnvelopePoint* a, const EnvelopePoint* b) { return envelopePointGoesBefore (*a, *b); });
}

int Envelope::addPoint (double x, double y)
{
    const juce::ScopedLock sl (lock);
    const int id = ++idCounter;
    // Clamped before insertion so the sort key is in range; an ordinary point at x 0 or 1 still
    // orders after the start point and before the end point by rank.
    insertSorted (new EnvelopePoint (clampUnit (x), clampUnit (y), id, false, false));
    return id;
}

EnvelopePoint* Envelope::getPoint (int id) const
{
    const juce::ScopedLock sl (lock);

    for (auto* p : points)
        if (p->id == id)
            return p;

    return nullptr;
}

void Envelope::removePoint (int id)
{
    const juce::ScopedLock sl (lock);

    for (int i = 0; i < points.size(); ++i)
    {
        const auto* p = points.getUnchecked (i);

        if (p->id != id)
            continue;

        // A pinned point is found but kept; the search still stops at it.
        if (! p->isStart && ! p->isEnd)
            points.remove (i);

        return;
    }
}

void Envelope::movePoint (double x, double y, int id)
{
    const juce::ScopedLock sl (lock);

    // The loop goes on past the first match, so every point with this id is changed; the re-sort
    // afterwards restores the order a new x may have broken.
    for (auto* p : points)
    {
        if (p->id != id)
            continue;

        if (! p->isStart && ! p->isEnd)
            p->x = clampUnit (x);

        p->y = clampUnit (y);
    }

    sortPoints();
}

void Envelope::setEndValue (double y)
{
    const juce::ScopedLock sl (lock);

    for (auto* p : points)
        if (p->isEnd)
            p->y = clampUnit (y);

    sortPoints();
}

void Envelope::reverse()
{
    const juce::ScopedLock sl (lock);

    for (auto* p : points)
    {
        // Example: an ordinary point at 0.3 moves to 0.7, and the start point at 0 becomes the end
        // point at 1, so swapping the flags keeps pinned points at the ends after the re-sort.
        p->x = 1.0 - p->x;
        std::swap (p->isStart, p->isEnd);
    }

    sortPoints();
}

void Envelope::copyFrom (const Envelope& other)
{
    if (&other == this)
        return; // clearing first would lose every point

    const ScopedLockOfTwo locks (lock, other.lock);

    // The counter is copied too, so ids handed out afterwards continue past the source's highest.
    idCounter = other.idCounter;
    points.clear (true);
    points.ensureStorageAllocated (other.points.size());

    for (const auto* p : other.points)
        points.add (new EnvelopePoint (p->x, p->y, p->id, p->isStart, p->isEnd));
}

bool Envelope::equals (const Envelope& other) const
{
    const ScopedLockOfTwo locks (lock, other.lock);

    if (points.size() != other.points.size())
        return false;

    for (int i = 0; i < points.size(); ++i)
    {
        const auto& a = *points.getUnchecked (i);
        const auto& b = *other.points.getUnchecked (i);

        // Values are compared exactly, so points equal only after rounding count as different.
        if (a.x != b.x || a.y != b.y || a.id != b.id || a.isStart != b.isStart || a.isEnd != b.isEnd)
            return false;
    }

    return true;
}

int Envelope::findPointNear (double x, double y, double radiusX, double radiusY) const
{
    const juce::ScopedLock sl (lock);

    // Points are tested in list order, so with overlapping radii the earliest wins, the start
    // point before ordinary ones; the bounds are strict, so a radius of 0 matches nothing.
    for (const auto* p : points)
        if (p->x - radiusX < x && x < p->x + radiusX && p->y - radiusY < y && y < p->y + radiusY)
            return p->id;

    return -1;
}

double Envelope::getValueAt (double x) const
{
    const juce::ScopedLock sl (lock);
    const int n = points.size();

    if (n == 0)
        return 1.0;

    const auto& first = *points.getUnchecked (0);

    if (n == 1)
        return first.y;

    if (x <= first.x)
        return first.y;

    const auto& last = *points.getUnchecked (n - 1);

    if (x >= last.x)
        return last.y;

    for (int i = 0; i + 1 < n; ++i)
    {
        const auto& a = *points.getUnchecked (i);
        const auto& b = *points.getUnchecked (i + 1);

        // Example: a at (0.2, 0.0), b at (0.6, 1.0) and x 0.3 give 0.1 / 0.4 * 1.0 + 0.3 / 0.4 *
        // 0.0 = 0.25.
        if (a.x <= x && x <= b.x)
        {
            const double span = b.x - a.x;

            // Two points at the same x form a vertical step; the left one's value avoids a
            // division by zero.
            if (span == 0.0)
                return a.y;

            return clampUnit ((x - a.x) / span * b.y + (b.x - x) / span * a.y);
        }
    }

    // Reached only if no pair encloses x, for instance a NaN x that fails every comparison.
    return 1.0;
}

int Envelope::getNumPoints() const
{
    const juce::ScopedLock sl (lock);
    return points.size();
}

EnvelopePoint* Envelope::getPointAt (int index) const
{
    const juce::ScopedLock sl (lock);
    // OwnedArray's operator[] gives null for an index out of range.
    return points[index];
}
} // namespace QxLib
