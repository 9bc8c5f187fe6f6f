/*
 * Tests the grid component for ChannelMixerArray<int>. TestGrid overrides showCellMenu so that it
 * stores the menu, its options and the callback instead of opening it, and a test then calls that
 * callback with an item ID, as a user's choice would. GridTest configures 16 outputs plus "Empty",
 * an empty label for -1, an offset of 1 and a size of 200 x 140 with a 40-pixel header, and it
 * counts change messages through a listener. Hit testing is checked against cell arithmetic. Hover
 * fill, outlines, cell text and title placement are checked by rendering paint() into an image and
 * locating dark pixels.
 */
#include <gtest/gtest.h>

#include "audiopool/ChannelMixerArrayComponent.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"

using QxLib::ChannelMixerArray;
using namespace PelmoraTest;

namespace
{
using Grid = QxLib::ChannelMixerArrayComponent<int>;

/** A grid whose cell menu is captured instead of shown. */
struct TestGrid : Grid
{
    using Grid::Grid;

    // Keeps what the grid would have shown, so a test can read the items and later call callback
    // with an item ID, where 0 means the menu was dismissed.
    void showCellMenu (const juce::PopupMenu& m, const juce::PopupMenu::Options& o, std::function<void (int)> cb) override
    {
        menu = m;
        options = o;
        callback = std::move (cb);
        ++menusShown;
    }

    // Writes each item as "id:text", e.g. "2:1" for the first output, so IDs and labels are
    // checked together.
    juce::StringArray menuTexts() const
    {
        juce::StringArray texts;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            texts.add (juce::String (it.getItem().itemID) + ":" + it.getItem().text);

        return texts;
    }

    juce::PopupMenu menu;
    juce::PopupMenu::Options options;
    std::function<void (int)> callback;
    int menusShown = 0;
};

struct ChangeCount : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** The editor's set-up: outputs "1" .. "16" and "Empty", -1 shown as nothing, others plus one. */
struct GridTest : ::testing::Test
{
    TestGrid grid { 5, "Inputs", "Impulse Response", juce::Colours::black };
    ChangeCount changes;

    void SetUp() override
    {
        juce::Array<Grid::NamedValue> entries { { "Empty", -1 } };

        for (int output = 0; output < 16; ++output)
            entries.add ({ juce::String (output + 1), output });

        grid.setMenuEntries (entries);
        grid.setValueLabels ({ { "", -1 } });
        grid.setValueOffset (1);
        // After the 40-pixel header, 160 pixels across hold 16 cells of 10 and 100 pixels down
        // hold 5 cells of 20; x picks the first cell index and y the second.
        grid.setSize (40 + 160, 40 + 100); // cells of 10 x 20 pixels
        grid.addChangeListener (&changes);
    }

    void TearDown() override { grid.removeChangeListener (&changes); }

    // Pending change messages are delivered before reading, and std::exchange returns the count
    // while resetting it to 0, so each call sees only changes made since the last call.
    int deliveredChanges()
    {
        grid.dispatchPendingMessages();
        return std::exchange (changes.count, 0);
    }

    // Presses the left button at a point given in grid coordinates.
    void press (juce::Point<int> p) { grid.mouseDown (mouseEventAt (grid, p.toFloat(), leftButton)); }

    // Renders paint() into an image of the grid's size for the pixel checks.
    juce::Image snapshot() { return render (grid.getWidth(), grid.getHeight(), [this] (juce::Graphics& g) { grid.paint (g); }); }
};

/** The smallest rectangle of dark pixels inside the area. */
juce::Rectangle<int> darkBounds (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::RectangleList<int> dark;
    // Each mostly opaque, dark pixel is added as a 1 x 1 rectangle; the union's bounds is the
    // result, and it is empty when no pixel qualifies.
    countPixels (image, area, [&] (int x, int y, juce::Colour c)
                 {
                     if (c.getAlpha() > 128 && c.getBrightness() < 0.5f)
                         dark.add ({ x, y, 1, 1 });
                     return true;
                 });
    return dark.getBounds();
}
} // namespace

TEST_F (GridTest, StartsWithTheConfiguredSizeAndAnEmptyMatrix)
{
    // The 5 passed to the constructor is the column count; no rows are stored until a matrix is
    // set, so every cell reads as the default -1.
    EXPECT_EQ (grid.getConfiguredRows(), 16);
    EXPECT_EQ (grid.getConfiguredColumns(), 5);
    EXPECT_EQ (grid.getShownRows(), 16);
    EXPECT_EQ (grid.getShownColumns(), 5);
    EXPECT_EQ (grid.getHeaderSize(), 40);
    EXPECT_EQ (grid.getMatrix().getNumRows(), 0);
    EXPECT_EQ (grid.getMatrix().getDefaultValue(), -1);

    // A negative column count shows as 0, and setShownSize clamps only its negative argument: -1
    // rows gives 0 while 7 columns stays 7.
    TestGrid negative (-3, "a", "b", juce::Colours::black);
    EXPECT_EQ (negative.getShownColumns(), 0);
    negative.setShownSize (-1, 7);
    EXPECT_EQ (negative.getShownRows(), 0);
    EXPECT_EQ (negative.getShownColumns(), 7);
}

TEST_F (GridTest, HitTestFindsCellsOnlyInsideTheGrid)
{
    struct Case
    {
        int width, height, x, y, column, row;
    };

    // Trace: at 200 x 140, (50, 60) gives ((50 - 40) / 10, (60 - 40) / 20) = (1, 1), while (49,
    // 59) still falls in (0, 0); at 360 x 90 the cells are 20 x 10, so (60, 45) gives (1, 0); a
    // width of 40 leaves no cells at all.
    const Case cases[] = {
        // 200 x 140: cells of 10 x 20
        { 200, 140, 10, 10, -1, -1 },   // corner
        { 200, 140, 100, 20, -1, -1 },  // top title band
        { 200, 140, 20, 100, -1, -1 },  // side title band
        { 200, 140, 40, 40, 0, 0 },
        { 200, 140, 49, 59, 0, 0 },
        { 200, 140, 50, 60, 1, 1 },
        { 200, 140, 199, 139, 15, 4 },
        { 200, 140, 200, 100, -1, -1 }, // right of the grid
        { 200, 140, 100, 140, -1, -1 }, // below the grid
        { 200, 140, -5, 60, -1, -1 },
        // 360 x 90: cells of 20 x 10
        { 360, 90, 60, 45, 1, 0 },
        { 360, 90, 359, 89, 15, 4 },
        { 360, 90, 355, 50, 15, 1 },
        // no grid area at all
        { 40, 300, 39, 100, -1, -1 },
        { 30, 30, 35, 35, -1, -1 },
    };

    for (const auto& c : cases)
    {
        grid.setSize (c.width, c.height);
        const auto cell = grid.getCellAt ({ c.x, c.y });
        EXPECT_EQ (cell, juce::Point<int> (c.column, c.row)) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
    }

    // With no shown cells, every point misses, even one past the header.
    grid.setShownSize (0, 0);
    grid.setSize (200, 140);
    EXPECT_EQ (grid.getCellAt ({ 100, 100 }), juce::Point<int> (-1, -1)) << "a grid without cells";
}

TEST_F (GridTest, ClickOutsideTheGridOrWithoutEntriesOpensNothing)
{
    // These three presses land in the corner and in the two title bands, where there is no cell.
    press ({ 20, 20 });
    press ({ 100, 10 });
    press ({ 10, 100 });
    EXPECT_EQ (grid.menusShown, 0);

    // With no entries, even a press on a cell opens nothing and sends no change.
    grid.setMenuEntries ({});
    press ({ 100, 100 });
    EXPECT_EQ (grid.menusShown, 0);
    EXPECT_EQ (deliveredChanges(), 0);
}

TEST_F (GridTest, MenuSetsTheClickedCellOnlyWhenTheValueChanges)
{
    auto matrix = ChannelMixerArray<int> (-1);
    matrix.set (2, 1, 3); // matrix row 2 = grid column 2, matrix column 1 = grid row 1
    grid.setMatrix (matrix);
    EXPECT_EQ (deliveredChanges(), 0) << "setMatrix sends nothing";

    // (65, 70) lands in cell (2, 1), the one set above.
    press ({ 40 + 25, 40 + 30 });
    ASSERT_EQ (grid.menusShown, 1);
    const auto texts = grid.menuTexts();
    // Item IDs are the entry index plus one: ID 1 is "Empty", and value 3, the fifth entry "4",
    // has ID 5; ID 17 is the output "16".
    ASSERT_EQ (texts.size(), 17);
    EXPECT_EQ (texts[0], "1:Empty");
    EXPECT_EQ (texts[1], "2:1");
    EXPECT_EQ (texts[16], "17:16");
    EXPECT_EQ (grid.options.getItemThatMustBeVisible(), 5) << "the entry of the value the cell holds";

    grid.callback (5); // "4": the value 3 the cell already holds
    EXPECT_EQ (deliveredChanges(), 0);
    EXPECT_EQ (grid.getMatrix().get (2, 1), 3);

    grid.callback (0); // dismissed
    EXPECT_EQ (deliveredChanges(), 0);

    grid.callback (1); // "Empty"
    EXPECT_EQ (grid.getMatrix().get (2, 1), -1);
    EXPECT_EQ (deliveredChanges(), 1);

    // An unset cell beyond the stored rows takes a value and grows the matrix.
    press ({ 40 + 155, 40 + 90 });
    // (195, 130) is cell (15, 4); ID 17 is the output "16" with value 15, and writing matrix row
    // 15 grows the matrix to 16 rows.
    grid.callback (17);
    EXPECT_EQ (grid.getMatrix().get (15, 4), 15);
    EXPECT_EQ (grid.getMatrix().getNumRows(), 16);
    EXPECT_EQ (deliveredChanges(), 1);

    // The menu of an unset cell points at "Empty" (the default -1).
    press ({ 40 + 5, 40 + 5 });
    EXPECT_EQ (grid.options.getItemThatMustBeVisible(), 1);
}

TEST_F (GridTest, MenuResultAfterTheGridHasGoneDoesNothing)
{
    auto other = std::make_unique<TestGrid> (5, "Inputs", "Impulse Response", juce::Colours::black);
    other->setMenuEntries ({ Grid::NamedValue { "Empty", -1 }, Grid::NamedValue { "1", 0 } });
    other->setSize (200, 140);
    other->mouseDown (mouseEventAt (*other, { 100.0f, 100.0f }, leftButton));
    // The callback is copied out because reset() destroys the grid together with the member
    // holding it.
    auto callback = other->callback;
    ASSERT_TRUE (callback);
    other.reset();
    callback (2); // must not touch the deleted grid
}

TEST_F (GridTest, CellsShowLabelsOrTheValuePlusTheOffset)
{
    auto matrix = ChannelMixerArray<int> (-1);
    matrix.set (0, 0, 0);
    matrix.set (1, 0, 7);
    grid.setMatrix (matrix);

    // The values 0 and 7 read as "1" and "8" through the offset of 1; cell (2, 0) is unset, so it
    // holds the default -1.
    EXPECT_EQ (grid.getCellText (0, 0), "1");
    EXPECT_EQ (grid.getCellText (1, 0), "8");
    EXPECT_EQ (grid.getCellText (2, 0), "") << "-1 has the empty label";

    grid.setValueLabels ({});
    EXPECT_EQ (grid.getCellText (2, 0), "0") << "without a label -1 + 1 reads 0";

    // When two labels name 7, the first one is used.
    grid.setValueLabels ({ Grid::NamedValue { "x", 7 }, Grid::NamedValue { "y", 7 } });
    EXPECT_EQ (grid.getCellText (1, 0), "x") << "the first label of the value";

    grid.setValueLabels ({ { "", -1 } });
    const auto image = snapshot();
    // Shrinking each cell by 2 pixels keeps its outline out of the dark-pixel search.
    const auto cellInside = [&] (int column, int row) { return grid.getCellBounds (column, row).reduced (2); };
    EXPECT_FALSE (darkBounds (image, cellInside (0, 0)).isEmpty()) << "the cell holding 0 shows 1";
    EXPECT_TRUE (darkBounds (image, cellInside (2, 0)).isEmpty()) << "the cell holding -1 shows nothing";

    // The outline of every cell is drawn in the text colour.
    EXPECT_EQ (image.getPixelAt (40, 50), juce::Colours::black);
    // (40, 50) lies on the left edge of the cell area and (50, 139) on its bottom edge.
    EXPECT_EQ (image.getPixelAt (50, 40 + 100 - 1), juce::Colours::black);
}

TEST_F (GridTest, HoverCellIsFilledLightSkyBlue)
{
    // (75, 90) is cell (3, 2), since (75 - 40) / 10 = 3 and (90 - 40) / 20 = 2.
    grid.mouseMove (mouseEventAt (grid, { 40 + 35.0f, 40 + 50.0f }));
    EXPECT_EQ (grid.getHoverColumn(), 3);
    EXPECT_EQ (grid.getHoverRow(), 2);

    auto image = snapshot();
    const auto cell = grid.getCellBounds (3, 2);
    // A pixel 2 in from the cell's corner lies inside the fill and off the outline; the next cell
    // along x must keep another colour.
    EXPECT_EQ (image.getPixelAt (cell.getX() + 2, cell.getY() + 2).getARGB(), 0xff87cefau);
    EXPECT_NE (image.getPixelAt (grid.getCellBounds (4, 2).getX() + 2, cell.getY() + 2).getARGB(), 0xff87cefau);

    // Leaving the component clears the hover cell to -1.
    grid.mouseExit (mouseEventAt (grid, { 250.0f, 50.0f }));
    EXPECT_EQ (grid.getHoverColumn(), -1);
    image = snapshot();
    EXPECT_NE (image.getPixelAt (cell.getX() + 2, cell.getY() + 2).getARGB(), 0xff87cefau);

    grid.mouseEnter (mouseEventAt (grid, { 45.0f, 45.0f }));
    EXPECT_EQ (grid.getHoverColumn(), 0);
    EXPECT_EQ (grid.getHoverRow(), 0);
}

TEST_F (GridTest, TitlesAreDrawnAboveAndRotatedAlongTheLeft)
{
    // With no cells only the titles are drawn; at 400 x 400 the area past the header is 360 pixels
    // each way, so its centre lies at 220.
    grid.setShownSize (0, 0);
    grid.setSize (400, 400);
    const auto image = snapshot();

    const auto top = darkBounds (image, { 40, 0, 360, 40 });
    ASSERT_FALSE (top.isEmpty());
    EXPECT_GT (top.getWidth(), top.getHeight()) << "the top title reads across";
    EXPECT_NEAR (top.getCentreX(), 40 + 180, 6) << "centred over the grid";

    const auto side = darkBounds (image, { 0, 40, 40, 360 });
    ASSERT_FALSE (side.isEmpty());
    // Rotated text is tall and narrow, hence the height must be over three times the width.
    EXPECT_GT (side.getHeight(), side.getWidth() * 3) << "the side title is rotated";
    EXPECT_NEAR (side.getCentreY(), 40 + 180, 6) << "centred along the grid";

    EXPECT_TRUE (darkBounds (image, { 0, 0, 40, 40 }).isEmpty()) << "the corner stays empty";
}
