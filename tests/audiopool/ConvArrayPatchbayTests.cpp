/*
 * Tests for a patch bay that turns a convolution routing parameter into wires between pins, and
 * turns the wires back into a parameter. Type 1 pins are inputs, type 2 pins are rows of impulse
 * channels with a left side and a right side, and type 3 pins are outputs. The describe helpers
 * flatten a parameter or a bay's wires into ordered text, so each expectation is a single
 * StringArray comparison. Most tests call setConnectionsFromParameter first and then read the
 * wires, or call createParameterFromConnections to read the routing back. The last test needs a
 * display and draws the wires with real mouse drags.
 */
#include <gtest/gtest.h>

#include "audiopool/ConvArrayPatchbay.h"
#include "gui/DragableBox.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/TimeLimits.h"

using QxLib::ConvArrayPatchbay;
using QxLib::ConvArrayPatchbayIntern;
using QxLib::ZConvParameter;
using namespace PelmoraTest;

namespace
{
/** Every non-default cell of the three routing matrices, as readable text. */
juce::StringArray describe (const ZConvParameter& p, int numChannels)
{
    // Cells are listed in a fixed order: matrix and loose-input cells input by input, then
    // loose-output cells. Because the expected arrays are compared in order, that order is part of
    // every expectation.
    juce::StringArray cells;
    for (int d = 0; d < 16; ++d)
        for (int ch = 0; ch < numChannels; ++ch)
        {
            // A value of -1 means the cell is unrouted and is skipped. For example, matrix.set (0,
            // 2, 5) is listed as "matrix[0][2]=5".
            if (p.matrix.get (d, ch) != -1)
                cells.add ("matrix[" + juce::String (d) + "][" + juce::String (ch) + "]=" + juce::String (p.matrix.get (d, ch)));
            if (p.looseConnectionsInput.get (d, ch))
                cells.add ("in[" + juce::String (d) + "][" + juce::String (ch) + "]");
        }
    // Loose outputs are indexed by impulse channel first and output second, the reverse of the
    // input side.
    for (int ch = 0; ch < numChannels; ++ch)
        for (int k = 0; k < 16; ++k)
            if (p.looseConnectionsOutput.get (ch, k))
                cells.add ("out[" + juce::String (ch) + "][" + juce::String (k) + "]");
    return cells;
}

juce::StringArray describe (const ConvArrayPatchbayIntern& bay)
{
    juce::StringArray wires;
    // Each wire is written as "fromType:fromIndex>toType:toIndex". For a type 2 pin the index is a
    // row, not a channel, so "1:1>2:3" runs from input 1 to row 3.
    for (auto* c : bay.getConnections())
        wires.add (juce::String (c->fromType) + ":" + juce::String (c->fromIndex) + ">" + juce::String (c->toType) + ":"
                   + juce::String (c->toIndex));
    return wires;
}

// Holds input d, impulse channel ch and output k. The drawn-wire cases reuse it for from type,
// from index and to index.
struct Cell { int d, ch, k; };

// Routes set matrix[d][ch] to k. A loose input uses only d and ch, and a loose output uses only ch
// and k, so the remaining field is ignored.
ZConvParameter makeParameter (std::initializer_list<Cell> routes, std::initializer_list<Cell> looseIn = {},
                              std::initializer_list<Cell> looseOut = {})
{
    ZConvParameter p;
    for (auto c : routes)
        p.matrix.set (c.d, c.ch, c.k);
    for (auto c : looseIn)
        p.looseConnectionsInput.set (c.d, c.ch, true);
    for (auto c : looseOut)
        p.looseConnectionsOutput.set (c.ch, c.k, true);
    return p;
}

struct Counter : juce::ChangeListener
{
    // Counts the change messages the window broadcasts after each edit.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace

TEST (ConvArrayPatchbay, AnEmptyParameterGivesOneRowPerChannelAndNoWires)
{
    ConvArrayPatchbayIntern bay (25, {});
    bay.setSize (600, 800);
    bay.setConnectionsFromParameter (ZConvParameter());

    // With no routes, each of the 25 channels gets exactly one row.
    EXPECT_EQ (bay.getTotalRows(), 25);
    // There are 16 input pins, two pins per row for 25 rows, and 16 output pins: 16 + 50 + 16 =
    // 82.
    EXPECT_EQ (bay.getPins().size(), 16 + 50 + 16);
    EXPECT_EQ (bay.getConnections().size(), 0);

    // The label list is empty, so the last channel's box must be a default one that the bay owns.
    auto* box = dynamic_cast<QxLib::DragableBox*> (bay.getLabelBox (24));
    ASSERT_NE (box, nullptr) << "a missing label box is replaced by a default box";
    EXPECT_EQ (box->getText(), "error");
    EXPECT_EQ (box->getDragDescription(), "Nothing");
    EXPECT_EQ (box->getColour(), juce::Colour (0xffd3d3d3));
    EXPECT_EQ (box->getParentComponent(), &bay);

    // findPin takes a type, an index and a side. Row 3 belongs to channel 3, so its label counted
    // from 1 is "4".
    const auto* rowStart = bay.findPin (2, 3, 0);
    ASSERT_NE (rowStart, nullptr);
    EXPECT_EQ (rowStart->label, "4") << "a row pin is labelled with its channel, counted from 1";
    EXPECT_EQ (bay.findPin (1, 15, 0)->relativePosition, juce::Point<double> (0.0, 1.0));
    EXPECT_EQ (bay.findPin (3, 0, 1)->relativePosition, juce::Point<double> (1.0, 0.0));
    EXPECT_EQ (bay.findPin (2, 24, 1)->relativePosition, juce::Point<double> (0.35, 1.0));
}

TEST (ConvArrayPatchbay, ParametersSurviveTheRoundTripThroughTheWires)
{
    struct Case
    {
        const char* what;
        ZConvParameter in;
        int rows;                  // of 4 channels
        juce::StringArray wires;   // in insertion order
        juce::StringArray back;    // the parameter read back
    };

    // An extra route, loose input or loose output in a channel adds a row for that channel. For
    // example, channel 0 in the fifth case gets three rows, giving 3 + 3 = 6 rows and moving the
    // loose input to row 1. In the last case output 20 has no pin, so its row stays but the cell
    // is lost on read-back.
    const Case cases[] = {
        { "one route", makeParameter ({ { 0, 2, 5 } }), 4, { "1:0>2:2", "2:2>3:5" }, { "matrix[0][2]=5" } },
        { "two inputs through one channel", makeParameter ({ { 0, 2, 5 }, { 1, 2, 6 } }), 5,
          { "1:0>2:2", "2:2>3:5", "1:1>2:3", "2:3>3:6" }, { "matrix[0][2]=5", "matrix[1][2]=6" } },
        { "loose input", makeParameter ({}, { { 3, 1, 0 } }), 4, { "1:3>2:1" }, { "in[3][1]" } },
        { "loose output", makeParameter ({}, {}, { { 0, 3, 7 } }), 4, { "2:3>3:7" }, { "out[3][7]" } },
        { "route, loose input and loose output in one channel",
          makeParameter ({ { 2, 0, 4 } }, { { 5, 0, 0 } }, { { 0, 0, 9 } }), 6,
          { "1:2>2:0", "2:0>3:4", "1:5>2:1", "2:2>3:9" }, { "matrix[2][0]=4", "in[5][0]", "out[0][9]" } },
        { "an output without a pin keeps its row but no wire", makeParameter ({ { 0, 1, 20 }, { 1, 1, 3 } }), 5,
          { "1:1>2:1", "2:1>3:3" }, { "matrix[1][1]=3" } },
    };

    for (const auto& t : cases)
    {
        ConvArrayPatchbayIntern bay (4, {});
        bay.setSize (400, 300);
        bay.setConnectionsFromParameter (t.in);

        EXPECT_EQ (bay.getTotalRows(), t.rows) << t.what;
        EXPECT_EQ (describe (bay), t.wires) << t.what;
        // Wires built from a parameter are not flagged as new.
        for (auto* c : bay.getConnections())
            EXPECT_FALSE (c->isNew) << t.what;

        const auto back = bay.createParameterFromConnections();
        EXPECT_EQ (describe (back, 4), t.back) << t.what;

        // A second bay, left unsized, is given the read-back parameter and must produce the same
        // cells again. This shows the mapping is stable and does not depend on the bay's size.
        ConvArrayPatchbayIntern reloaded (4, {});
        reloaded.setConnectionsFromParameter (back);
        const auto again = reloaded.createParameterFromConnections();
        EXPECT_EQ (describe (again, 4), t.back) << t.what << " (after reload)";
    }
}

TEST (ConvArrayPatchbay, OnlyInputToImpulseAndImpulseToOutputConnect)
{
    ConvArrayPatchbayIntern bay (1, {});

    // Checks every pair of the four pin types, 0 to 3, in both directions.
    for (int from = 0; from <= 3; ++from)
        for (int to = 0; to <= 3; ++to)
            EXPECT_EQ (bay.canConnect (from, 0, to, 0), (from == 1 && to == 2) || (from == 2 && to == 3))
                << from << " -> " << to;
}

TEST (ConvArrayPatchbay, AWireTheUserJustDrewWinsWhereACellCannotHoldEverything)
{
    using Connection = QxLib::PatchBay::Connection;

    struct Case
    {
        const char* what;
        ZConvParameter start;
        std::vector<Cell> drawn;   // { fromType, fromIndex, toType:toIndex packed as d, ch, k }
        juce::StringArray expected;
    };

    // drawn cells are { from type, from index, to index }; the to type is the next type.
    const Case cases[] = {
        { "a second output of a row replaces the older one", makeParameter ({ { 0, 0, 5 } }), { { 2, 0, 6 } },
          { "matrix[0][0]=6" } },
        { "a fresh lower output is kept over the older one", makeParameter ({ { 0, 0, 5 } }), { { 2, 0, 3 } },
          { "matrix[0][0]=3" } },
        { "a new input to an output another input reaches stays loose", makeParameter ({ { 1, 0, 5 } }),
          { { 1, 2, 0 } }, { "matrix[1][0]=5", "in[2][0]" } },
        { "the same through another row of another channel", makeParameter ({ { 1, 0, 5 } }),
          { { 1, 2, 1 }, { 2, 1, 5 } }, { "matrix[1][0]=5", "in[2][1]", "out[1][5]" } },
    };

    // Each case starts from a fresh two-channel bay, so row 0 is channel 0 and row 1 is channel 1.
    for (const auto& t : cases)
    {
        ConvArrayPatchbayIntern bay (2, {});
        bay.setConnectionsFromParameter (t.start);
        for (auto c : t.drawn)
            bay.addConnection (new Connection (c.d, c.ch, c.d + 1, c.k, true), false);

        EXPECT_EQ (describe (bay.createParameterFromConnections(), 2), t.expected) << t.what;
    }
}

TEST (ConvArrayPatchbay, LabelBoxesCoverTheirChannelsRows)
{
    // Safe pointers become null once their component is deleted, which lets the test observe who
    // owns and deletes each box.
    juce::Component::SafePointer<juce::Component> first = new juce::Component(), spare = new juce::Component();
    juce::Component::SafePointer<juce::Component> defaultBox;

    {
        // Three channels are given four boxes. The box past the last channel is deleted at once,
        // and the null slots are filled with default boxes.
        ConvArrayPatchbayIntern bay (3, { first.getComponent(), nullptr, nullptr, spare.getComponent() });
        EXPECT_EQ (spare, nullptr) << "a box beyond the channels is deleted";
        EXPECT_EQ (bay.getLabelBox (0), first.getComponent());
        EXPECT_TRUE (first->isVisible());
        defaultBox = bay.getLabelBox (1);

        bay.setSize (400, 300);
        // With no rows yet, the box has zero width.
        EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (7, -7, 0, 14)) << "no rows yet";

        // Two routes through channel 1 give it two rows, so there are 4 rows in total.
        bay.setConnectionsFromParameter (makeParameter ({ { 0, 1, 2 }, { 1, 1, 3 } }));
        ASSERT_EQ (bay.getTotalRows(), 4);
        // Row pins at x 144 (left) and 255 (right); rows 1 and 2 of channel 1 at y 104 and 195.
        EXPECT_EQ (bay.getLabelBox (1)->getBounds(), juce::Rectangle<int> (151, 97, 97, 105));
        // Channel 0 has a single row, so its box is only 14 pixels high.
        EXPECT_EQ (bay.getLabelBox (0)->getBounds(), juce::Rectangle<int> (151, 7, 97, 14));
    }

    // Leaving the scope destroys the bay, which must delete both the box it was handed and the
    // default box it made.
    EXPECT_EQ (first, nullptr) << "the patch bay deletes the boxes it took over";
    EXPECT_EQ (defaultBox, nullptr);
}

TEST (ConvArrayPatchbay, RoutingIsWiredWithTheMouseInAWindow)
{
    PELMORA_REQUIRE_DISPLAY();

    ConvArrayPatchbay window (2, {});
    window.setSize (500, 400);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    auto& bay = window.getPatchbay();
    bay.setConnectionsFromParameter (makeParameter ({ { 1, 0, 5 } }));
    // Runs any pending asynchronous update now, so the pins are in place before their centres are
    // read for the drags.
    bay.handleUpdateNowIfNeeded();

    Counter edits;
    window.addChangeListener (&edits);
    // One clock value is shared by all the drags.
    juce::int64 time = juce::Time::currentTimeMillis();

    const auto drag = [&] (const QxLib::PatchBayPin* from, const QxLib::PatchBayPin* to)
    {
        ASSERT_TRUE (from != nullptr && to != nullptr);
        dragThroughPeer (*peer, from->getCentre (bay).toFloat(), to->getCentre (bay).toFloat(), time);
    };

    struct Step { const char* what; int fromType, fromIndex, fromSide, toType, toIndex, toSide; juce::StringArray routing; };
    // The window has two channels and one route through channel 0, so row 1 is channel 1. Step 2
    // turns step 1's loose input into the route matrix[3][1]=9. Output 5 is already reached from
    // channel 0, so input 2 stays loose. A drag that starts at an output cannot connect and
    // changes nothing.
    const Step steps[] = {
        { "input 3 to the row of channel 1: a loose input", 1, 3, 0, 2, 1, 1, { "matrix[1][0]=5", "in[3][1]" } },
        { "that row to output 9: a route", 2, 1, 0, 3, 9, 1, { "matrix[1][0]=5", "matrix[3][1]=9" } },
        { "input 2 to the row of channel 0, whose output input 1 reaches: stays loose", 1, 2, 0, 2, 0, 1,
          { "matrix[1][0]=5", "in[2][0]", "matrix[3][1]=9" } },
        { "output 9 back to an input: refused", 3, 9, 1, 1, 0, 0, { "matrix[1][0]=5", "in[2][0]", "matrix[3][1]=9" } },
    };

    for (const auto& s : steps)
    {
        const int before = edits.count;
        drag (bay.findPin (s.fromType, s.fromIndex, s.fromSide), bay.findPin (s.toType, s.toIndex, s.toSide));
        // Only the drag that starts at an output pin is expected to be refused.
        const bool refused = s.fromType == 3;
        if (! refused)
            EXPECT_TRUE (runMessageLoopUntil ([&] { return edits.count > before; })) << s.what;
        else
            EXPECT_TRUE (PelmoraTest::deliverPendingMessages());

        EXPECT_EQ (edits.count, before + (refused ? 0 : 1)) << s.what;
        EXPECT_EQ (describe (bay.createParameterFromConnections(), 2), s.routing) << s.what;
        for (auto* c : bay.getConnections())
            EXPECT_FALSE (c->isNew) << s.what << ": the wires are redrawn from the parameter";
    }

    // The listener is removed because the counter is declared after the window and is destroyed
    // before it.
    window.removeChangeListener (&edits);
}
