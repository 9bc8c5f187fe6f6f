/*
 * Holds the six routing matrices of a convolution setup, copies them cell by cell, and stores or
 * restores them under fixed names. It also reshapes the routing for an engine.
 * removeInvalidConnections clears cells that the given channel counts cannot serve.
 * compactOutputChannels renumbers the outputs densely, and compactInputChannels drops unconnected
 * rows. Each of the three first trims "matrix" and then clears its own record matrix, so the
 * record holds only what that call changed.
 */
#include "audiopool/ZConvParameter.h"

#include <array>
#include <utility>

namespace QxLib
{
namespace
{
/** The six matrices with their persisted names, in the stored order. */
std::array<std::pair<juce::Identifier, RestoreableObject*>, 6> childrenOf (ZConvParameter& p)
{
    // storeState and restoreState both take their names and order from this table, so the two
    // always agree on which name holds which matrix.
    static const juce::Identifier names[] = { "matrix", "looseConnectionsInput", "looseConnectionsOutput",
                                              "outputRerouting", "inputRerouting", "removedConnections" };
    // The pointers point into p, so they are only valid while p lives; both callers use them
    // within a single loop.
    return { { { names[0], &p.matrix },
               { names[1], &p.looseConnectionsInput },
               { names[2], &p.looseConnectionsOutput },
               { names[3], &p.outputRerouting },
               { names[4], &p.inputRerouting },
               { names[5], &p.removedConnections } } };
}
} // namespace

ZConvParameter::ZConvParameter() = default;

// The RestoreableObject base is default-constructed rather than copied, so only the six matrices
// carry over.
ZConvParameter::ZConvParameter (const ZConvParameter& other)
    : RestoreableObject(),
      matrix (other.matrix),
      looseConnectionsInput (other.looseConnectionsInput),
      looseConnectionsOutput (other.looseConnectionsOutput),
      outputRerouting (other.outputRerouting),
      inputRerouting (other.inputRerouting),
      removedConnections (other.removedConnections)
{
}

ZConvParameter& ZConvParameter::operator= (const ZConvParameter& other)
{
    matrix = other.matrix;
    looseConnectionsInput = other.looseConnectionsInput;
    looseConnectionsOutput = other.looseConnectionsOutput;
    outputRerouting = other.outputRerouting;
    inputRerouting = other.inputRerouting;
    removedConnections = other.removedConnections;
    return *this;
}

ZConvParameter::~ZConvParameter() = default;

juce::Identifier ZConvParameter::getTypeName() const
{
    static const juce::Identifier type ("ZConvParameter");
    return type;
}

void ZConvParameter::storeState()
{
    // Each matrix is stored under its persisted name, in the same order that restoreState reads
    // them.
    for (auto& [name, child] : childrenOf (*this))
        storeChild (name, *child);
}

void ZConvParameter::restoreState()
{
    for (auto& [name, child] : childrenOf (*this))
        restoreChild (name, *child);
}

void ZConvParameter::trimAll()
{
    matrix.trim();
    looseConnectionsInput.trim();
    looseConnectionsOutput.trim();
    outputRerouting.trim();
    inputRerouting.trim();
    removedConnections.trim();
}

int ZConvParameter::getNumOutputs() const noexcept
{
    if (matrix.getNumRows() == 0)
        return 0;

    // Example: if the highest output in any cell is 3, there are 4 outputs. If the largest value
    // is -1, the result is 0, and jmax keeps the count from going below 0.
    return juce::jmax (0, matrix.getLargestValue (matrix.getDefaultValue()) + 1);
}

void ZConvParameter::removeInvalidConnections (int numInputs, int numOutputs)
{
    matrix.trim();
    removedConnections.clear();

    const int numRows = matrix.getNumRows();

    if (numRows == 0)
        return;

    // Every row is scanned to the length of the longest row.
    const int width = matrix.getLongestRowLength();

    for (int row = 0; row < numRows; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            const int cell = matrix.get (row, column);

            // In rows below numInputs, cells holding -1 pass because -1 < numOutputs. Example with
            // 2 inputs and 2 outputs: a cell (0,1) holding 3 is recorded as 3 and cleared, and
            // every cell of row 3 is recorded and cleared.
            if (cell < numOutputs && row < numInputs)
                continue;

            removedConnections.set (row, column, cell);
            matrix.set (row, column, -1);
        }
    }
}

void ZConvParameter::compactOutputChannels()
{
    matrix.trim();
    outputRerouting.clear();

    // The count is taken once, before any renumbering. This still works because a cell is only
    // ever lowered to engineOutput ≤ output, so a renumbered cell never matches a later output.
    const int numOutputs = getNumOutputs();
    const int numRows = matrix.getNumRows();
    int engineOutput = 0;

    for (int output = 0; output < numOutputs; ++output)
    {
        bool used = false;

        for (int row = 0; row < numRows; ++row)
        {
            for (int column = 0; column < matrix.getRowLength (row); ++column)
            {
                if (matrix.get (row, column) != output)
                    continue;

                used = true;

                if (output != engineOutput)
                    matrix.set (row, column, engineOutput);
            }
        }

        if (used)
        {
            // Example: if only outputs 0 and 3 are used, cells holding 3 become 1, and
            // outputRerouting gets (0,0) = 1 and (1,3) = 1.
            outputRerouting.set (engineOutput, output, 1.0f);
            ++engineOutput;
        }
    }
}

void ZConvParameter::compactInputChannels()
{
    matrix.trim();
    inputRerouting.clear();

    const int width = matrix.getLongestRowLength();
    // The new matrix is built apart from the old one so that kept rows can move up without
    // overwriting rows still to be read.
    ChannelMixerArray<int> compacted (-1);
    int engineInput = 0;

    for (int row = 0; row < matrix.getNumRows(); ++row)
    {
        if (! matrix.rowHasNonDefaultCell (row))
            continue;

        for (int column = 0; column < width; ++column)
            compacted.set (engineInput, column, matrix.get (row, column));

        // Example: if only rows 1 and 4 have connections, they become rows 0 and 1, and row 0 of
        // inputRerouting holds 1 and 4.
        inputRerouting.set (0, engineInput, row);
        ++engineInput;
    }

    matrix = compacted;
}
} // namespace QxLib
