#include "audiopool/ZConvParameter.h"

#include <gtest/gtest.h>

#include <vector>

using QxLib::ChannelMixerArray;
using QxLib::ZConvParameter;

namespace
{
using IntRows = std::vector<std::vector<int>>;
using FloatRows = std::vector<std::vector<float>>;

void setRows (ChannelMixerArray<int>& m, const IntRows& rows)
{
    m.clear();

    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            m.set ((int) r, (int) c, rows[r][c]);
}

ZConvParameter withMatrix (const IntRows& rows)
{
    ZConvParameter p;
    setRows (p.matrix, rows);
    return p;
}
} // namespace

TEST (ZConvParameter, RemoveInvalidConnections)
{
    auto p = withMatrix ({ { 1, -1, 0 }, { 3 }, { 0 } });
    p.removedConnections.set (5, 5, 1); // stale content is discarded
    p.removeInvalidConnections (2, 2);

    EXPECT_EQ (p.matrix.getRows(), (IntRows { { 1, -1, 0 }, { -1 }, { -1, -1, -1 } }));
    EXPECT_EQ (p.removedConnections.getRows(), (IntRows { {}, { 3 }, { 0, -1, -1 } }));

    p.matrix.trim();
    EXPECT_EQ (p.matrix.getRows(), (IntRows { { 1, -1, 0 } }));

    auto empty = withMatrix ({});
    empty.removeInvalidConnections (2, 2);
    EXPECT_EQ (empty.matrix.getNumRows(), 0);
    EXPECT_EQ (empty.removedConnections.getNumRows(), 0);
}

TEST (ZConvParameter, CompactOutputChannels)
{
    struct Case
    {
        const char* name;
        IntRows matrix;
        IntRows compacted;
        FloatRows outputRerouting;
    };

    const Case cases[] = {
        { "used outputs renumbered in order", { { 2, 5 }, { 5 } }, { { 0, 1 }, { 1 } }, { { 0, 0, 1.0f }, { 0, 0, 0, 0, 0, 1.0f } } },
        { "dense outputs stay", { { 0, -1, 1 } }, { { 0, -1, 1 } }, { { 1.0f }, { 0, 1.0f } } },
        { "empty matrix", {}, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = withMatrix (c.matrix);
        p.compactOutputChannels();
        EXPECT_EQ (p.matrix.getRows(), c.compacted);
        EXPECT_EQ (p.outputRerouting.getRows(), c.outputRerouting);
    }
}

TEST (ZConvParameter, CompactInputChannels)
{
    auto p = withMatrix ({ {}, { -1, -1 }, { 0 } });
    p.compactInputChannels();
    EXPECT_EQ (p.matrix.getRows(), (IntRows { { 0 } }));
    EXPECT_EQ (p.inputRerouting.getRows(), (IntRows { { 2 } }));

    auto empty = withMatrix ({});
    EXPECT_EQ (empty.getNumOutputs(), 0);
    empty.compactOutputChannels();
    empty.compactInputChannels();
    EXPECT_EQ (empty.inputRerouting.getNumRows(), 0);
    EXPECT_EQ (empty.outputRerouting.getNumRows(), 0);
}

TEST (ZConvParameter, ContainerSequenceGivesDenseEngineRouting)
{
    // Host inputs 1 and 2 through impulse channels 0 and 1 to host outputs 1 and 3; input 3
    // lies beyond the host's 3 inputs.
    auto p = withMatrix ({ {}, { -1, 3 }, { 1 }, { 0 } });
    p.trimAll();
    p.removeInvalidConnections (3, 4);
    p.compactOutputChannels();
    p.compactInputChannels();
    p.trimAll();

    EXPECT_EQ (p.matrix.getRows(), (IntRows { { -1, 1 }, { 0 } }));
    EXPECT_EQ (p.inputRerouting.getRows(), (IntRows { { 1, 2 } }));
    EXPECT_EQ (p.outputRerouting.getRows(), (FloatRows { { 0, 1.0f }, { 0, 0, 0, 1.0f } }));
    EXPECT_EQ (p.removedConnections.getRows(), (IntRows { {}, {}, {}, { 0 } }));
}

TEST (ZConvParameter, StoresSixChildrenInOrderAndRoundTrips)
{
    auto p = withMatrix ({ { 1 } });
    p.looseConnectionsInput.set (1, 2, true);
    p.looseConnectionsOutput.set (0, 1, true);
    p.outputRerouting.set (0, 1, 1.0f);
    p.inputRerouting.set (0, 0, 3);
    p.removedConnections.set (2, 0, 7);

    auto tree = p.createStateTree (p.getTypeName());
    const char* const order[] = { "matrix", "looseConnectionsInput", "looseConnectionsOutput",
                                  "outputRerouting", "inputRerouting", "removedConnections" };
    ASSERT_EQ (tree.getNumChildren(), 6);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (tree.getChild (i).getType().toString(), order[i]);

    EXPECT_EQ (tree.getChild (0)["sizeIns"].toString(), "1");
    EXPECT_EQ (tree.getChild (0)["0"].toString(), "1");

    const auto text = p.toXmlString();
    ASSERT_TRUE (text.startsWith ("<ZConvParameter"));

    ZConvParameter restored;
    ASSERT_TRUE (restored.restoreFromXml (text));
    EXPECT_EQ (restored.matrix, p.matrix);
    EXPECT_EQ (restored.looseConnectionsInput, p.looseConnectionsInput);
    EXPECT_EQ (restored.looseConnectionsOutput, p.looseConnectionsOutput);
    EXPECT_EQ (restored.outputRerouting, p.outputRerouting);
    EXPECT_EQ (restored.inputRerouting, p.inputRerouting);
    EXPECT_EQ (restored.removedConnections, p.removedConnections);
}

TEST (ZConvParameter, MissingChildLeavesThatMatrixAsItWas)
{
    ZConvParameter p;
    p.matrix.set (0, 0, 4);
    p.inputRerouting.set (0, 1, 2);

    ASSERT_TRUE (p.restoreFromXml ("<ZConvParameter><matrix sizeIns=\"1\" 0=\"-1;1\"/></ZConvParameter>"));
    EXPECT_EQ (p.matrix.getRows(), (IntRows { { -1, 1 } }));
    EXPECT_EQ (p.inputRerouting.getRows(), (IntRows { { -1, 2 } }));
}

TEST (ZConvParameter, CopiesAreDeep)
{
    auto p = withMatrix ({ { 0, 1 } });
    p.removedConnections.set (0, 0, 5);

    ZConvParameter copy (p);
    ZConvParameter assigned;
    assigned = p;
    p.matrix.set (0, 0, 9);

    EXPECT_EQ (copy.matrix.getRows(), (IntRows { { 0, 1 } }));
    EXPECT_EQ (assigned.matrix.getRows(), (IntRows { { 0, 1 } }));
    EXPECT_EQ (assigned.removedConnections.getRows(), (IntRows { { 5 } }));
}
