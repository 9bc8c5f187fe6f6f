/*
 * Converts between a routing parameter and patch-bay wires. setConnectionsFromParameter gives each
 * route and each loose end its own pin row, so the row layout is rebuilt with every parameter.
 * createParameterFromConnections reads the wires back into matrix cells and loose flags, using
 * rowChannel to find each row's impulse channel.
 */
#include "audiopool/ConvArrayPatchbayIntern.h"

#include "gui/DragableBox.h"

#include <vector>

namespace QxLib
{
// The patch bay keeps and owns the boxes it uses and deletes the surplus, so the caller must not
// delete any box it passed.
ConvArrayPatchbayIntern::ConvArrayPatchbayIntern (int numChannels, juce::Array<juce::Component*> boxes)
    : numImpulseChannels (juce::jmax (0, numChannels))
{
    for (int ch = 0; ch < numImpulseChannels; ++ch)
    {
        auto* box = ch < boxes.size() ? boxes.getUnchecked (ch) : nullptr;

        if (box == nullptr)
            box = new DragableBox ("error", "Nothing", juce::Colour (0xffd3d3d3));

        labelBoxes.add (box);
        addAndMakeVisible (box);
    }

    for (int i = numImpulseChannels; i < boxes.size(); ++i)
        delete boxes.getUnchecked (i);
}

ConvArrayPatchbayIntern::~ConvArrayPatchbayIntern()
{
    // The boxes leave the patch bay as they are deleted here, so the base deletes only the wires.
    labelBoxes.clear();
}

bool ConvArrayPatchbayIntern::canConnect (int fromType, int, int toType, int)
{
    return (fromType == inputPin && toType == impulseRowPin) || (fromType == impulseRowPin && toType == outputPin);
}

juce::Point<double> ConvArrayPatchbayIntern::rowPosition (int row, bool rightPin) const
{
    // Row pins sit at 0.35 and 0.65 of the width, spread evenly downwards: with 5 rows, row 2 sits
    // at 0.5, and a single row sits at 0 instead of dividing by zero.
    return { rightPin ? 0.65 : 0.35, (double) row / (double) juce::jmax (totalRows - 1, 1) };
}

void ConvArrayPatchbayIntern::setConnectionsFromParameter (const ZConvParameter& p)
{
    rowsPerChannel.clear();
    rowChannel.clear();
    totalRows = 0;
    clear();

    for (int ch = 0; ch < numImpulseChannels; ++ch)
    {
        // Each channel gets one row per routed input, per loose input and per loose output, and at
        // least one. For example, input 0 routed to output 3 plus input 2 loose gives 2 rows, an
        // empty channel gives 1, and rowChannel reads [0, 0, 1].
        int n = 0;

        for (int d = 0; d < numInputs; ++d)
        {
            if (p.matrix.get (d, ch) != -1)
                ++n;
            if (p.looseConnectionsInput.get (d, ch))
                ++n;
        }

        for (int k = 0; k < numOutputs; ++k)
            if (p.looseConnectionsOutput.get (ch, k))
                ++n;

        const int rows = juce::jmax (n, 1);
        rowChannel.insertMultiple (-1, ch, rows);
        rowsPerChannel.add (rows);
        totalRows += rows;
    }

    for (int j = 0; j < numInputs; ++j)
        addPin (new PatchBayPin (j, inputPin, 0, { 0.0, (double) j / (double) juce::jmax (numInputs - 1, 1) },
                                 juce::String (j + 1), this));

    for (int r = 0; r < totalRows; ++r)
    {
        const auto label = juce::String (rowChannel[r] + 1);
        addPin (new PatchBayPin (r, impulseRowPin, 1, rowPosition (r, false), label, this));
        addPin (new PatchBayPin (r, impulseRowPin, 0, rowPosition (r, true), label, this));
    }

    for (int k = 0; k < numOutputs; ++k)
        addPin (new PatchBayPin (k, outputPin, 1, { 1.0, (double) k / (double) juce::jmax (numOutputs - 1, 1) },
                                 juce::String (k + 1), this));

    int first = 0;

    for (int ch = 0; ch < numImpulseChannels; ++ch)
    {
        int used = 0;

        for (int d = 0; d < numInputs; ++d)
        {
            const int k = p.matrix.get (d, ch);

            // A cell holding an output outside the range still counted a row above but gets no
            // wire here.
            if (k != -1 && juce::isPositiveAndBelow (k, numOutputs))
            {
                // A route puts its input wire and its output wire on the same row, which is what
                // is read back as a matrix cell.
                addConnection (new Connection (inputPin, d, impulseRowPin, first + used), false);
                addConnection (new Connection (impulseRowPin, first + used, outputPin, k), false);
                ++used;
            }

            if (p.looseConnectionsInput.get (d, ch))
            {
                addConnection (new Connection (inputPin, d, impulseRowPin, first + used), false);
                ++used;
            }
        }

        for (int k = 0; k < numOutputs; ++k)
        {
            if (p.looseConnectionsOutput.get (ch, k))
            {
                addConnection (new Connection (impulseRowPin, first + used, outputPin, k), false);
                ++used;
            }
        }

        // Moves to the first row of the next channel's block.
        first += juce::jmax (rowsPerChannel[ch], used);
    }

    // Without this, the wires rebuilt from the parameter would count as newly drawn.
    clearNewFlags();
    repaint();
    resized();
}

ZConvParameter ConvArrayPatchbayIntern::createParameterFromConnections() const
{
    ZConvParameter p;
    // Marks the row -> output wires that a matrix cell accounts for; every other row -> output
    // wire becomes a loose output at the end.
    std::vector<std::vector<bool>> usedCells ((size_t) totalRows, std::vector<bool> ((size_t) numOutputs, false));

    const auto otherInputReaches = [this] (int input, int output)
    {
        for (int u = 0; u < numInputs; ++u)
            if (u != input)
                for (int g = 0; g < totalRows; ++g)
                    if (hasConnection (inputPin, u, impulseRowPin, g) && hasConnection (impulseRowPin, g, outputPin, output))
                        return true;

        return false;
    };

    for (int d = 0; d < numInputs; ++d)
    {
        for (int r = 0; r < totalRows; ++r)
        {
            if (! hasConnection (inputPin, d, impulseRowPin, r))
                continue;

            const int ch = rowChannel[r];
            const bool inputWireIsNew = isConnected (inputPin, d, impulseRowPin, r);
            int assigned = 0;

            for (int k = 0; k < numOutputs; ++k)
            {
                if (! hasConnection (impulseRowPin, r, outputPin, k))
                    continue;

                // When isConnected holds for this input wire, an output that another input already
                // reaches is skipped; its wire stays unmarked and ends up loose unless another
                // input on this row marks it.
                if (inputWireIsNew && otherInputReaches (d, k))
                    continue;

                const int h = p.matrix.get (d, ch);

                // The cell keeps an output h whose wire on this row passes isConnected, yet the
                // wire to k still counts as accounted for, so it does not become loose.
                if (h != -1 && isConnected (impulseRowPin, r, outputPin, h))
                {
                    usedCells[(size_t) r][(size_t) k] = true;
                    continue;
                }

                // Otherwise the cell takes k, and later outputs overwrite it: with wires to
                // outputs 2 and then 5, the cell ends at 5.
                p.matrix.set (d, ch, k);
                usedCells[(size_t) r][(size_t) k] = true;
                ++assigned;
            }

            // assigned counts only the cells this row wrote, so an input wire whose outputs were
            // all skipped or kept, or that has none, becomes a loose input.
            if (assigned == 0)
                p.looseConnectionsInput.set (d, ch, true);
        }
    }

    for (int r = 0; r < totalRows; ++r)
        for (int k = 0; k < numOutputs; ++k)
            if (hasConnection (impulseRowPin, r, outputPin, k) && ! usedCells[(size_t) r][(size_t) k])
                p.looseConnectionsOutput.set (rowChannel[r], k, true);

    return p;
}

void ConvArrayPatchbayIntern::resized()
{
    PatchBay::resized();

    const int h = getPinSize() / 2;

    for (int ch = 0; ch < labelBoxes.size(); ++ch)
    {
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool any = false;

        // The box spans the pin centres of all rows of its channel, inset by half a pin at the
        // sides and grown by half a pin at top and bottom. With centres at x 100 and 200 and pin
        // size 20, it starts at 110 and is 80 wide.
        for (int r = 0; r < totalRows; ++r)
        {
            if (rowChannel[r] != ch)
                continue;

            for (const bool right : { false, true })
            {
                const auto c = getPinCentre (rowPosition (r, right), *this);
                minX = any ? juce::jmin (minX, c.x) : c.x;
                minY = any ? juce::jmin (minY, c.y) : c.y;
                maxX = any ? juce::jmax (maxX, c.x) : c.x;
                maxY = any ? juce::jmax (maxY, c.y) : c.y;
                any = true;
            }
        }

        auto* box = labelBoxes.getUnchecked (ch);

        // Before the first setConnectionsFromParameter no channel has rows, so each box gets zero
        // width at the top.
        if (! any)
            box->setBounds (h, -h, 0, 2 * h);
        else
            box->setBounds (minX + h, minY - h, juce::jmax (maxX - minX - 2 * h, 0), juce::jmax (maxY - minY + 2 * h, 0));
    }
}
} // namespace QxLib
