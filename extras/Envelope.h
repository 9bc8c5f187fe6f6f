// A breakpoint curve over the unit square: points with a position and a value in 0..1 and a value
// function that interpolates linearly between them. The envelope editor edits one while another
// thread (an audio thread, say) reads values from it; every operation takes the envelope's own
// re-entrant lock. Two points may be pinned: a start point that always comes first and an end
// point that always comes last; they cannot be removed and keep their positions when moved.
#pragma once

#include <functional>

#include <juce_core/juce_core.h>

namespace QxLib
{
/** Holds two envelopes' locks, always taken in the order of their addresses, so that a.copyFrom (b)
    and b.copyFrom (a) on two threads cannot deadlock. Code that holds an envelope's lock while it
    copies or compares another envelope takes both through this, in the same order. */
class ScopedLockOfTwo
{
public:
    ScopedLockOfTwo (const juce::CriticalSection& a, const juce::CriticalSection& b)
        : first (std::less<const juce::CriticalSection*>() (&a, &b) ? a : b), second (&first == &a ? b : a)
    {
        first.enter();
        second.enter();
    }

    ~ScopedLockOfTwo()
    {
        second.exit();
        first.exit();
    }

private:
    const juce::CriticalSection& first;
    const juce::CriticalSection& second;
};

/** One point of an envelope. */
class EnvelopePoint
{
public:
    EnvelopePoint (double xValue, double yValue, int pointId, bool startPoint, bool endPoint) noexcept
        : x (xValue), y (yValue), id (pointId), isStart (startPoint), isEnd (endPoint) {}
    virtual ~EnvelopePoint() = default;

    double x = 0.0;
    double y = 0.0;
    int id = 0;
    bool isStart = false;
    bool isEnd = false;
};

/** The points are kept in this order: the start point first, then the ordinary points by ascending
    x (equal x by ascending id), the end point last. Positions and values are limited to 0..1 when
    stored (a value that is not a number is stored as 0). */
class Envelope
{
public:
    /** An empty envelope without pinned points. */
    Envelope();

    /** An envelope holding a pinned start point at x 0 and a pinned end point at x 1 with the
        given values (ids 1 and 2). */
    Envelope (double startValue, double endValue);

    virtual ~Envelope();

    /** Adds an ordinary point and returns its id, which is never handed out again by this
        envelope. */
    int addPoint (double x, double y);

    /** The first point with that id, or null. The pointer stays valid only until the point is
        removed or the envelope is copied over or deleted; another thread must not keep it. */
    EnvelopePoint* getPoint (int id) const;

    /** Removes the first point with that id unless it is a start or end point. */
    void removePoint (int id);

    /** Moves every point with that id; start and end points keep their x and take only y. */
    void movePoint (double x, double y, int id);

    /** Gives every end point the value y. */
    void setEndValue (double y);

    /** Mirrors the curve in time (x becomes 1 - x); start and end points swap their roles. */
    void reverse();

    /** Makes this envelope a copy of the other, ids and id counter included. Locks this envelope
        first, then the other. */
    void copyFrom (const Envelope& other);

    /** Whether both hold the same points (position, value, id and flags, compared exactly) in the
        same order. Locks this envelope first, then the other. */
    bool equals (const Envelope& other) const;

    /** The id of the first point lying strictly within the radii around (x, y), or -1. */
    int findPointNear (double x, double y, double radiusX, double radiusY) const;

    /** The value of the curve at x: 1 when empty, the first (last) point's value left (right) of
        the points, else the straight line between the two enclosing points, limited to 0..1. */
    double getValueAt (double x) const;

    int getNumPoints() const;

    /** The point at an index of the order above, or null; valid as long as getPoint's result. */
    EnvelopePoint* getPointAt (int index) const;

    /** The lock guarding the envelope; an owner may hold it across several operations. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

private:
    void insertSorted (EnvelopePoint* point);
    void sortPoints();

    juce::CriticalSection lock;
    int idCounter = 0;
    juce::OwnedArray<EnvelopePoint> points;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Envelope)
};

/** The order of the points as a strict total order: start points, ordinary points, end points;
    within each group by x, then by id. */
bool envelopePointGoesBefore (const EnvelopePoint& a, const EnvelopePoint& b) noexcept;
} // namespace QxLib
