#include <gtest/gtest.h>

#include "AudioFileFixtures.h"
#include "audiopool/AudioPool.h"
#include "audiopool/TriggerActionMapping.h"
#include "audiopool/TriggerActionParameterTable.h"
#include "gui/SliderPopup.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"
#include "support/TimeLimits.h"

using QxLib::AudioPool;
using QxLib::PlayPlanAction;
using QxLib::ScaleValue;
using QxLib::SliderPopup;
using QxLib::Trigger;
using QxLib::TriggerActionMapping;
using Table = QxLib::TriggerActionParameterTable;
using namespace PelmoraTest;

namespace
{
Trigger channel (int k) { return { k, Trigger::ImpulseChannelTriggerType }; }

PlayPlanAction planFor (int poolItemId)
{
    PlayPlanAction plan;
    plan.atype = PlayPlanAction::PlayPoolItemActionType;
    plan.codeNum = poolItemId;
    plan.volume = ScaleValue::fromDouble (-6.0);
    plan.preDelay = 0.25;
    plan.highPassFrequency = 0.5;
    plan.lowPassFrequency = 0.75;
    plan.internalIdentChannelNumber = 1;
    return plan;
}

/** A pool with one file, a mapping, and a table of four impulse channels; channel 0 plays the
    file, channel 2 an item the pool does not have, channels 1 and 3 have no action. */
struct TableTest : ::testing::Test
{
    TemporaryFolder folder;
    AudioPool pool { nullptr };
    TriggerActionMapping mapping { &pool };
    std::unique_ptr<Table> table;
    juce::String path;
    int itemId = -1;

    void SetUp() override
    {
        path = folder.getFile ("hall.wav").getFullPathName();
        ASSERT_TRUE (writeAudioFile (juce::File (path), makeRamp (2, 1000), 44100.0, FixtureFormat::wav16));
        int status = 0;
        itemId = pool.addFile (path, status);
        ASSERT_GT (itemId, 0);

        mapping.setAction (channel (0), planFor (itemId), 0xff112233);
        mapping.setAction (channel (2), planFor (999), 0xffeeeeee);

        table = std::make_unique<Table> (&pool, &mapping);

        for (int k = 0; k < 4; ++k)
            table->addTrigger (channel (k));

        table->setSize (600, 300);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoopUntil ([this] { return table == nullptr || table->getOpenPopup() == nullptr; });
    }

    PlayPlanAction planOf (int k) { return mapping.getAction (channel (k)).getPlayPlan(); }

    juce::Image paintCell (int row, int column, int w = 70, int h = 20)
    {
        return render (w, h, [&] (juce::Graphics& g) { table->paintCell (g, row, column, w, h, false); });
    }

    /** Opens the popup of a value cell and returns its fader. */
    QxLib::Fader* openPopup (int row, int column)
    {
        table->cellClicked (row, column, mouseEventAt (*table, { 10, 10 }, leftButton));
        auto* popup = table->getOpenPopup();
        return popup != nullptr ? popup->getFader() : nullptr;
    }

    /** Moves the fader as the user would, to a position. */
    static void moveTo (QxLib::Fader& fader, double position)
    {
        fader.setScaleValue (fader.getScale().positionToValue (position), true);
    }
};
} // namespace

TEST_F (TableTest, SevenColumnsInOrderAndOneRowPerTrigger)
{
    auto& header = table->getHeader();
    ASSERT_EQ (header.getNumColumns (true), 7);

    struct Column
    {
        int id;
        const char* title;
        int width;
    };

    const Column columns[] = { { 1, "Number", 30 },    { 2, "Name", 100 },     { 3, "Source Channel", 30 },
                               { 4, "Volume", 70 },    { 5, "Pre-delay", 70 }, { 6, "Low-cut", 70 },
                               { 7, "High-cut", 70 } };

    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (header.getColumnIdOfIndex (i, true), columns[i].id);
        EXPECT_EQ (header.getColumnName (columns[i].id), columns[i].title);
        EXPECT_EQ (header.getColumnWidth (columns[i].id), columns[i].width);
    }

    EXPECT_EQ (table->getNumRows(), 4);
    EXPECT_TRUE (table->getRowTrigger (3) == channel (3));
    EXPECT_TRUE (table->getRowTrigger (9) == Trigger()) << "out of range: the empty trigger";
    EXPECT_EQ (table->getDragSourceDescription ({}), juce::var (0));
    EXPECT_EQ (table->getModel(), table.get()) << "the table is its own model";
}

TEST_F (TableTest, CellTextsFollowTheAction)
{
    struct Case
    {
        std::function<void (PlayPlanAction&)> edit;
        int column;
        const char* text;
    };

    const Case cases[] = {
        { {}, 1, "1" },
        { {}, 3, "1" },
        { {}, 4, "-6dB" },
        { [] (PlayPlanAction& p) { p.volume = ScaleValue::minusInfinityValue(); }, 4, "-oodB" },
        { [] (PlayPlanAction& p) { p.volume = ScaleValue::fromDouble (0.0); }, 4, "0dB" },
        { {}, 5, "250ms" },
        { [] (PlayPlanAction& p) { p.preDelay = 0.5; }, 5, "500ms" },
        { [] (PlayPlanAction& p) { p.highPassFrequency = 0.0; }, 6, "0Hz" },
        { [] (PlayPlanAction& p) { p.lowPassFrequency = 1.0; }, 7, "192000Hz" },
        { [] (PlayPlanAction& p) { p.lowPassFrequency = 0.5; }, 7, "437Hz" }, // sqrt (192001) - 1
        { [] (PlayPlanAction& p) { p.internalIdentChannelNumber = 0; }, 3, "0" },
    };

    for (const auto& c : cases)
    {
        auto plan = planFor (itemId);

        if (c.edit)
            c.edit (plan);

        mapping.setAction (channel (0), plan, 0xff112233);
        EXPECT_EQ (table->getCellText (0, c.column), c.text) << "column " << c.column;
    }

    EXPECT_EQ (table->getCellText (0, 2), path);
    EXPECT_EQ (table->getCellText (2, 1), "3");
    EXPECT_EQ (table->getCellText (2, 2), "") << "an unknown pool item has no name";
    EXPECT_EQ (table->getCellText (1, 1), "") << "a row without an action";
}

TEST_F (TableTest, RowsPaintTheirBackgroundAndActionCells)
{
    auto background = render (10, 10, [&] (juce::Graphics& g) { table->paintRowBackground (g, 0, 10, 10, true); });
    EXPECT_EQ (background.getPixelAt (5, 5).getARGB(), 0xffadd8e6u);
    background = render (10, 10, [&] (juce::Graphics& g) { table->paintRowBackground (g, 0, 10, 10, false); });
    EXPECT_EQ (background.getPixelAt (5, 5).getARGB(), 0xffffffffu);

    // The name cell is filled with the action's colour; a dark colour gets white text.
    auto name = paintCell (0, 2, 200, 20);
    EXPECT_EQ (name.getPixelAt (199, 0).getARGB(), 0xff112233u);
    EXPECT_GT (countPixels (name, name.getBounds(), [] (int, int, juce::Colour c) { return c.getBrightness() > 0.9f; }), 20);

    mapping.setAction (channel (0), planFor (itemId), 0xffffff00); // bright: black text
    name = paintCell (0, 2, 200, 20);
    EXPECT_GT (countPixels (name, name.getBounds(), [] (int, int, juce::Colour c) { return c.getBrightness() < 0.1f; }), 20);

    // Value cells sit on a grey lozenge; the number cell has none.
    const auto volume = paintCell (0, 4);
    EXPECT_FALSE (paintedBounds (volume).isEmpty());
    EXPECT_GE (paintedBounds (volume).getWidth(), 60) << "the lozenge spans the cell";
    const auto number = paintCell (0, 1);
    EXPECT_LT (paintedBounds (number, 100).getWidth(), 20) << "only the digit";

    // A row without an action paints nothing at all.
    for (int column = 1; column <= 7; ++column)
        EXPECT_TRUE (paintedBounds (paintCell (1, column)).isEmpty()) << column;
}

TEST_F (TableTest, ClicksOnRowsWithoutActionOrOnTextColumnsOpenNothing)
{
    PELMORA_REQUIRE_DISPLAY();

    for (int column = 1; column <= 7; ++column)
        EXPECT_EQ (openPopup (1, column), nullptr) << column;

    for (int column = 1; column <= 3; ++column)
        EXPECT_EQ (openPopup (0, column), nullptr) << column;

    EXPECT_EQ (table->getEditedAction().getTrigger().ttype, 0);
}

TEST_F (TableTest, PopupMovesWriteTheSnapshotWithOneChangedValue)
{
    PELMORA_REQUIRE_DISPLAY();

    struct Case
    {
        int column;
        double position;
        const char* text;
    };

    const Case cases[] = {
        { 5, 1.0, "500ms" },    // pre-delay popup at its top: 0.5 s
        { 6, 0.0, "0Hz" },      // low cut at its bottom: off
        { 7, 1.0, "192000Hz" }, // high cut at its top: off
        { 4, 0.0, "-oodB" },    // volume at its bottom: off
    };

    for (const auto& c : cases)
    {
        mapping.setAction (channel (0), planFor (itemId), 0xff112233);
        auto* fader = openPopup (0, c.column);
        ASSERT_NE (fader, nullptr) << c.column;
        EXPECT_EQ ((int) table->getOpenPopup()->getProperties()["columnId"], c.column);

        moveTo (*fader, c.position);
        EXPECT_EQ (table->getCellText (0, c.column), c.text) << c.column;

        // Only that one value changed.
        const auto plan = planOf (0);
        const auto original = planFor (itemId);
        EXPECT_EQ (plan.codeNum, original.codeNum);
        EXPECT_EQ (plan.preDelay, c.column == 5 ? 0.5 : original.preDelay);
        EXPECT_EQ (plan.highPassFrequency, c.column == 6 ? 0.0 : original.highPassFrequency);
        EXPECT_EQ (plan.lowPassFrequency, c.column == 7 ? 1.0 : original.lowPassFrequency);
        EXPECT_EQ (plan.volume.isMinusInfinity(), c.column == 4);
        EXPECT_EQ (mapping.getAction (channel (0)).getColour(), 0xff112233u);

        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (runMessageLoopUntil ([this] { return table->getOpenPopup() == nullptr; }));
    }
}

TEST_F (TableTest, PopupStartsAtTheCurrentValue)
{
    PELMORA_REQUIRE_DISPLAY();

    auto* fader = openPopup (0, 5);
    ASSERT_NE (fader, nullptr);
    EXPECT_NEAR (fader->getScaleValue().value, 0.25, 1e-6);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return table->getOpenPopup() == nullptr; }));

    fader = openPopup (0, 4);
    ASSERT_NE (fader, nullptr);
    EXPECT_NEAR (fader->getScaleValue().value, -6.0, 1e-6);
}

TEST_F (TableTest, MovesAreDroppedOnceTheActionIsDeletedOrAnotherCellWasClicked)
{
    PELMORA_REQUIRE_DISPLAY();

    auto* fader = openPopup (0, 5);
    ASSERT_NE (fader, nullptr);
    mapping.removeAction (channel (0));
    moveTo (*fader, 1.0);
    EXPECT_FALSE (mapping.getAction (channel (0)).isValid()) << "the deleted action is not brought back";

    mapping.setAction (channel (0), planFor (itemId), 0xff112233);
    table->cellClicked (0, 1, mouseEventAt (*table, { 5, 5 }, leftButton)); // a text column
    moveTo (*fader, 0.5);
    EXPECT_EQ (planOf (0).preDelay, 0.25) << "the earlier popup no longer writes";
}

TEST_F (TableTest, TableDestroyedWhileItsPopupIsOpen)
{
    PELMORA_REQUIRE_DISPLAY();

    auto* fader = openPopup (0, 5);
    ASSERT_NE (fader, nullptr);
    juce::Component::SafePointer<SliderPopup> popup (table->getOpenPopup());
    EXPECT_EQ (fader->getNumListeners(), 1);

    table.reset();
    ASSERT_NE (popup, nullptr) << "the menu still holds the popup";
    EXPECT_EQ (fader->getNumListeners(), 0) << "the table unregistered";
    moveTo (*fader, 1.0);
    EXPECT_EQ (planOf (0).preDelay, 0.25);
}

TEST_F (TableTest, DeadPoolOrMappingShowsAndOpensNothing)
{
    auto otherPool = std::make_unique<AudioPool> (nullptr);
    auto otherMapping = std::make_unique<TriggerActionMapping> (nullptr);
    otherMapping->setAction (channel (0), planFor (itemId), 0xff112233);
    Table other (otherPool.get(), otherMapping.get());
    other.addTrigger (channel (0));
    EXPECT_EQ (other.getCellText (0, 4), "-6dB");

    otherPool.reset();
    EXPECT_EQ (other.getCellText (0, 4), "");
    EXPECT_TRUE (paintedBounds (render (70, 20, [&] (juce::Graphics& g) { other.paintCell (g, 0, 4, 70, 20, false); })).isEmpty());
    other.cellClicked (0, 4, mouseEventAt (other, { 5, 5 }, leftButton));
    EXPECT_EQ (other.getOpenPopup(), nullptr);

    otherMapping.reset();
    other.repaint();
}

TEST_F (TableTest, HeaderClicksNeverReorderRows)
{
    table->handleUpdateNowIfNeeded();
    auto& header = table->getHeader();
    header.setSortColumnId (4, false);
    header.setSortColumnId (1, true);

    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE (table->getRowTrigger (k) == channel (k));

    EXPECT_EQ (table->getCellText (0, 1), "1");
    EXPECT_EQ (table->getCellText (2, 1), "3");
}
