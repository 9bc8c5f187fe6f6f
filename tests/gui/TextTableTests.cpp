// Text table: header columns, the cell grid (growth, the fixed row count, released cells), column
// widths, what the cell components show, clicks and slider moves reaching the owner and the
// listeners, immediate and asynchronous refreshes, and the painted row backgrounds.
#include <gtest/gtest.h>

#include "gui/TextTable.h"
#include "support/MessageLoop.h"
#include "support/RenderProbe.h"

#include <limits>
#include <utility>
#include <vector>

using namespace QxLib;
using namespace PelmoraTest;

namespace
{
using Cell = TextTable::Cell;

/** A table that lays out its rows: 10 rows of 22 pixels below a 28-pixel header fit in 300. */
struct ShownTable
{
    explicit ShownTable (juce::StringArray names = { "No.", "Preset", "-" }, int height = 300)
        : table (std::move (names))
    {
        table.setBounds (0, 0, 600, height);
        table.getTableListBox().setHeaderHeight (28);
        table.getTableListBox().setRowHeight (22);
    }

    /** Delivers the pending asynchronous refresh now. */
    void refresh() { table.handleUpdateNowIfNeeded(); }

    TextTable::CellContentComponent* content (int column, int row)
    {
        return dynamic_cast<TextTable::CellContentComponent*> (table.getTableListBox().getCellComponent (1000 + column, row));
    }

    TextTable table;
};

struct Log : TextTable::Listener
{
    Log (std::vector<juce::String>& e, juce::String n) : events (e), name (std::move (n)) {}
    void tableChanged (TextTable*) override { events.push_back (name); }

    std::vector<juce::String>& events;
    juce::String name;
};

juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods)
{
    return { juce::Desktop::getInstance().getMainMouseSource(), pos, mods, juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
             &c, &c, juce::Time::getCurrentTime(), pos, juce::Time::getCurrentTime(), 1, false };
}

void click (juce::Button& button)
{
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    auto& component = static_cast<juce::Component&> (button);
    component.mouseEnter (mouseEvent (button, centre, {}));
    component.mouseDown (mouseEvent (button, centre, juce::ModifierKeys::leftButtonModifier));
    component.mouseUp (mouseEvent (button, centre, {}));
}
} // namespace

TEST (TextTable, ColumnsGetIdsFromThousandAndDefaultWidths)
{
    TextTable table ({ "a", "b", "c" });
    auto& header = table.getHeader();

    ASSERT_EQ (header.getNumColumns (true), 3);
    for (int i = 0; i < 3; ++i)
    {
        const int id = header.getColumnIdOfIndex (i, true);
        EXPECT_EQ (id, 1000 + i);
        EXPECT_EQ (header.getColumnName (id), juce::String::charToString ((juce::juce_wchar) ('a' + i)));
        EXPECT_EQ (header.getColumnWidth (id), 200);
    }

    EXPECT_EQ (table.getNumChildComponents(), 1) << "only the scalable container is a child";
    EXPECT_EQ (table.getNumRows(), 0);

    table.setCell (0, 3, "x", juce::Colours::black, juce::Colours::white);
    table.handleUpdateNowIfNeeded();
    table.getTableListBox().selectRow (1);
    table.getTableListBox().selectRow (3, false, false);
    EXPECT_EQ (table.getTableListBox().getNumSelectedRows(), 2) << "multiple selection";
}

TEST (TextTable, GridGrowsToTheCellAndReleasesReplacedCells)
{
    TextTable table ({});
    table.setCell (3, 5, 42, juce::Colours::black, juce::Colour (0x00ffffff));

    const auto& grid = table.getGrid();
    EXPECT_EQ (grid.getNumColumns(), 4);
    EXPECT_EQ (grid.getColumnLength (3), 6);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ (grid.getColumnLength (column), 0);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ (grid.getCell (3, row), nullptr);
    EXPECT_EQ (table.getNumRows(), 6);

    Cell::Ptr placed (grid.getCell (3, 5));
    ASSERT_NE (placed, nullptr);
    EXPECT_EQ (placed->type, 1);
    EXPECT_EQ (placed->text, "42");
    EXPECT_EQ (placed->x, 3);
    EXPECT_EQ (placed->y, 5);
    EXPECT_EQ (placed->getReferenceCount(), 2);

    table.setButtonCell (5, "select");
    EXPECT_EQ (grid.getCell (2, 5)->type, 2);
    EXPECT_EQ (grid.getCell (2, 5)->textColour, juce::Colour (0xff000000));
    EXPECT_EQ (grid.getCell (2, 5)->backgroundColour, juce::Colour (0x00ffffff));

    table.setCell (3, 5, "new", juce::Colours::black, juce::Colours::white);
    EXPECT_EQ (placed->getReferenceCount(), 1) << "the replaced cell is released";
    EXPECT_EQ (grid.getCell (3, 5)->text, "new");
}

TEST (TextTable, NegativePositionsChangeNothing)
{
    TextTable table ({ "a", "b" });
    table.setCell (1, 2, "kept", juce::Colours::black, juce::Colours::white);
    table.handleUpdateNowIfNeeded();

    Cell::Ptr unplaced (new Cell (Cell::label, "lost", juce::Colours::black, juce::Colours::white, 0.0f, 0.0f, 0.0f, 0.0));
    const std::pair<int, int> positions[] { { -1, 0 }, { 0, -1 }, { -1, -1 }, { 1, -2 }, { std::numeric_limits<int>::min(), 3 } };

    for (const auto& [column, row] : positions)
    {
        SCOPED_TRACE (testing::Message() << column << ", " << row);
        table.getGrid().setCell (column, row, unplaced);
        table.setCell (column, row, "lost", juce::Colours::black, juce::Colours::white);

        EXPECT_EQ (table.getGrid().getNumColumns(), 2);
        EXPECT_EQ (table.getGrid().getColumnLength (0), 0);
        EXPECT_EQ (table.getGrid().getColumnLength (1), 3);
        EXPECT_EQ (table.getGrid().getCell (1, 2)->text, "kept");
        EXPECT_EQ (unplaced->getReferenceCount(), 1) << "not stored anywhere";
        EXPECT_EQ (table.getNumRows(), 3);
    }
}

TEST (TextTable, RowCountMakesEveryColumnTenEntriesOnce)
{
    struct Case
    {
        const char* name;
        std::vector<int> lengths; // entries per column before
        bool changes;
    };

    const Case cases[] = {
        { "3 and 12", { 3, 12 }, true },
        { "empty columns too", { 0, 4, 1 }, true },
        { "longest already 10", { 2, 10 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TextTable table ({});
        for (int column = 0; column < (int) c.lengths.size(); ++column)
            if (c.lengths[(size_t) column] > 0)
                table.setCell (column, c.lengths[(size_t) column] - 1, "x", juce::Colours::black, juce::Colours::white);

        Cell::Ptr last (table.getGrid().getCell (1, c.lengths[1] - 1));
        table.handleUpdateNowIfNeeded();

        table.setRowCount();
        EXPECT_EQ (table.isUpdatePending(), c.changes);

        for (int column = 0; column < (int) c.lengths.size(); ++column)
            EXPECT_EQ (table.getGrid().getColumnLength (column), c.changes ? 10 : c.lengths[(size_t) column]);

        if (c.lengths[1] > 10)
        {
            EXPECT_EQ (last->getReferenceCount(), 1) << "entries beyond the tenth are released";
        }

        table.handleUpdateNowIfNeeded();
        table.setRowCount();
        EXPECT_FALSE (table.isUpdatePending()) << "a second call changes nothing";
        EXPECT_EQ (table.getNumRows(), c.changes ? 10 : c.lengths[1]);
    }
}

TEST (TextTable, ColumnWidthsForTheFirstTenColumnIds)
{
    juce::StringArray names;
    for (int i = 0; i < 12; ++i)
        names.add (juce::String (i));

    TextTable table (names);
    table.setColumnWidths();

    const int expected[] = { 40, 300, 75, 200, 200, 200, 200, 200, 200, 200, 200, 200 };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (table.getHeader().getColumnWidth (1000 + i), expected[i]) << "column " << i;

    TextTable narrow ({ "No.", "Preset" });
    narrow.setColumnWidths(); // ids without a column are passed over
    EXPECT_EQ (narrow.getHeader().getColumnWidth (1001), 300);
}

TEST (TextTable, CellsShowTheirTypeAndEmptyPositionsShowTheEmptyCell)
{
    ShownTable shown;
    auto& table = shown.table;
    table.setCell (0, 2, "Hall", juce::Colour (0xffff0000), juce::Colour (0xff00ff00));
    table.setButtonCell (1, "select");
    table.putCell (1, 0, new Cell (3, {}, {}, {}, 0.0f, 10.0f, 2.5f, 0.5));
    table.setRowCount();
    shown.refresh();

    auto* label = shown.content (0, 2);
    ASSERT_NE (label, nullptr);
    EXPECT_TRUE (label->getLabel().isVisible());
    EXPECT_FALSE (label->getButton().isVisible());
    EXPECT_FALSE (label->getSlider().isVisible());
    EXPECT_EQ (label->getLabel().getText(), "Hall");
    EXPECT_EQ (label->getLabel().findColour (juce::Label::textColourId), juce::Colour (0xffff0000));
    EXPECT_EQ (label->getLabel().findColour (juce::Label::backgroundColourId), juce::Colour (0xff00ff00));
    EXPECT_EQ (label->getBounds().getHeight(), 22);
    EXPECT_EQ (label->getLabel().getBounds(), label->getLocalBounds());

    auto* button = shown.content (2, 1);
    ASSERT_NE (button, nullptr);
    EXPECT_TRUE (button->getButton().isVisible());
    EXPECT_FALSE (button->getLabel().isVisible());
    EXPECT_EQ (button->getButton().getButtonText(), "select");
    EXPECT_EQ ((int) button->getButton().getProperties()["x"], 2);
    EXPECT_EQ ((int) button->getButton().getProperties()["y"], 1);

    auto* slider = shown.content (1, 0);
    ASSERT_NE (slider, nullptr);
    EXPECT_TRUE (slider->getSlider().isVisible());
    EXPECT_EQ (slider->getSlider().getValue(), 2.5);
    EXPECT_EQ (slider->getSlider().getMaximum(), 10.0);
    EXPECT_EQ (slider->getSlider().getInterval(), 0.5);
    EXPECT_EQ (slider->getSlider().getSliderStyle(), juce::Slider::LinearHorizontal);

    // Outside the grid (column 1 row 5) and an empty entry inside it (column 0 row 0).
    for (auto [column, row] : { std::pair (1, 5), std::pair (0, 0) })
    {
        SCOPED_TRACE (juce::String (column) + "/" + juce::String (row));
        auto* empty = shown.content (column, row);
        ASSERT_NE (empty, nullptr);
        EXPECT_TRUE (empty->getLabel().isVisible());
        EXPECT_FALSE (empty->getButton().isVisible());
        EXPECT_FALSE (empty->getSlider().isVisible());
        EXPECT_EQ (empty->getLabel().getText(), "");
        EXPECT_EQ (empty->getLabel().findColour (juce::Label::textColourId), juce::Colour (0xff000000));
        EXPECT_EQ (empty->getLabel().findColour (juce::Label::backgroundColourId), juce::Colour (0xffffffff));
        EXPECT_EQ (empty->getCellX(), 0);
        EXPECT_EQ (empty->getCellY(), 0);

        const auto image = empty->createComponentSnapshot (empty->getLocalBounds());
        EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2), juce::Colour (0xffffffff));
    }

    // A type without a child shows nothing.
    table.putCell (0, 3, new Cell (7, "none", {}, {}, 0.0f, 1.0f, 0.0f, 0.0));
    auto* nothing = shown.content (0, 3);
    EXPECT_FALSE (nothing->getLabel().isVisible() || nothing->getButton().isVisible() || nothing->getSlider().isVisible());
}

TEST (TextTable, ButtonClickCallsTheOwnerThenTheListenersLastRegisteredFirst)
{
    ShownTable shown;
    auto& table = shown.table;
    std::vector<juce::String> events;
    Log first (events, "first"), second (events, "second");
    table.addListener (&first);
    table.addListener (&second);
    table.addListener (&first); // once only
    table.onCellClicked = [&] (int x, int y) { events.push_back ("cell " + juce::String (x) + "," + juce::String (y)); };

    for (int row = 0; row < 10; ++row)
        table.setButtonCell (row, "select");
    shown.refresh();

    auto* content = shown.content (2, 4);
    ASSERT_NE (content, nullptr);
    click (content->getButton());

    EXPECT_EQ (events, (std::vector<juce::String> { "cell 2,4", "second", "first" }));

    events.clear();
    table.removeListener (&second);
    table.onCellClicked = nullptr;
    click (shown.content (2, 7)->getButton());
    EXPECT_EQ (events, (std::vector<juce::String> { "first" }));
}

TEST (TextTable, SliderMoveStoresTheValueBeforeTheListenersRun)
{
    ShownTable shown;
    auto& table = shown.table;
    Cell::Ptr cell (new Cell (3, {}, {}, {}, 0.0f, 10.0f, 2.0f, 0.25));
    cell->sliderStyle = juce::Slider::LinearVertical;
    table.putCell (1, 2, cell);
    shown.refresh();

    struct Reader : TextTable::Listener
    {
        void tableChanged (TextTable* t) override { seen.push_back (t->getGrid().getCell (1, 2)->value); }
        std::vector<float> seen;
    } reader;
    table.addListener (&reader);

    auto* content = shown.content (1, 2);
    ASSERT_NE (content, nullptr);
    auto& slider = content->getSlider();
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (slider.getValue(), 2.0);

    slider.setValue (7.25, juce::sendNotificationSync);
    EXPECT_EQ (reader.seen, std::vector<float> { 7.25f });
    EXPECT_EQ (cell->value, 7.25f);
}

TEST (TextTable, VisibleCellsChangeAtOnceOthersAfterTheAsynchronousRefresh)
{
    // 100 pixels: the header and three rows are on screen.
    ShownTable shown ({ "No.", "Preset", "-" }, 100);
    auto& table = shown.table;
    for (int row = 0; row < 10; ++row)
        table.setCell (1, row, "old", juce::Colours::black, juce::Colours::white);
    shown.refresh();
    ASSERT_NE (shown.content (1, 0), nullptr);
    ASSERT_EQ (shown.content (1, 9), nullptr) << "row 9 is off screen";

    table.setCell (1, 0, "now", juce::Colours::black, juce::Colours::white);
    EXPECT_EQ (shown.content (1, 0)->getLabel().getText(), "now");
    EXPECT_FALSE (table.isUpdatePending());

    table.setCell (1, 9, "later", juce::Colours::black, juce::Colours::white);
    EXPECT_TRUE (table.isUpdatePending());

    table.getHeader().setColumnVisible (1001, false);
    shown.refresh();
    table.setCell (1, 1, "hidden", juce::Colours::black, juce::Colours::white);
    EXPECT_TRUE (table.isUpdatePending()) << "a hidden column is refreshed later";
    table.getHeader().setColumnVisible (1001, true);

    // A new row on screen gets its components from the refresh run by the message loop.
    ShownTable grow;
    grow.table.setCell (0, 0, "first", juce::Colours::black, juce::Colours::white);
    grow.refresh();
    grow.table.setCell (0, 3, "fourth", juce::Colours::black, juce::Colours::white);
    EXPECT_EQ (grow.content (0, 3), nullptr);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! grow.table.isUpdatePending(); }));
    ASSERT_NE (grow.content (0, 3), nullptr);
    EXPECT_EQ (grow.content (0, 3)->getLabel().getText(), "fourth");
}

TEST (TextTable, RowBackgroundsForSelectionHighlightAndShading)
{
    const juce::Colour white (0xffffffff), black (0xff000000), highlight (0xff3366cc);

    struct Case
    {
        const char* name;
        juce::Colour background;
        bool shading;
        int row;
        bool selected;
        juce::Colour expected;
    };

    const auto half = highlight.interpolatedWith (white, 0.5f);
    const Case cases[] = {
        { "plain row", white, false, 2, false, white },
        { "selected row", white, false, 2, true, highlight },
        { "half-highlighted row", white, false, 1, false, half },
        { "row flag other than 1", white, false, 3, false, white },
        { "row beyond the flags", white, false, 6, false, white },
        { "even row with shading", white, true, 2, false, white },
        { "odd row on white", white, true, 5, false, juce::Colour (0xfff2f2f2) },
        { "odd row on black", black, true, 5, false, juce::Colour (0xff0d0d0d) },
        { "odd selected row", white, true, 5, true, highlight.interpolatedWith (juce::Colours::white, 0.05f) },
        { "odd half-highlighted row", white, true, 1, false, half.interpolatedWith (juce::Colours::black, 0.05f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TextTable table ({ "a" });
        table.setColour (juce::TextEditor::backgroundColourId, c.background);
        table.setColour (juce::TextEditor::highlightColourId, highlight);
        table.highlightedRows = { 0, 1, 0, 2 };
        table.alternateRowShading = c.shading;

        const auto image = render (40, 12, [&] (juce::Graphics& g) { table.paintRowBackground (g, c.row, 30, 10, c.selected); });
        EXPECT_TRUE (nearlyEqual (image.getPixelAt (15, 5), c.expected))
            << image.getPixelAt (15, 5).toDisplayString (true) << " instead of " << c.expected.toDisplayString (true);
        EXPECT_EQ (image.getPixelAt (29, 9).getAlpha(), 255);
        EXPECT_EQ (image.getPixelAt (30, 5).getAlpha(), 0) << "only (0, 0, width, height) is filled";
    }
}

TEST (TextTable, RendersThePresetSlotLayout)
{
    ShownTable shown;
    auto& table = shown.table;
    table.setColumnWidths();
    table.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    table.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff3366cc));
    table.alternateRowShading = true;
    for (int row = 0; row < 10; ++row)
    {
        table.setCell (0, row, row + 1, juce::Colours::black, juce::Colour (0x00ffffff));
        table.setCell (1, row, row == 2 ? "Hall" : "", juce::Colours::black, juce::Colour (0x00ffffff));
        table.setButtonCell (row, "select");
    }
    table.setRowCount();
    shown.refresh();
    table.getTableListBox().selectRow (4);

    const auto image = table.createComponentSnapshot (table.getLocalBounds());

    // Row r spans 28 + 22 r .. 28 + 22 (r + 1); the name column runs from x = 40 to 340.
    const auto rowCentre = [] (int row) { return 28 + 22 * row + 11; };
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (300, rowCentre (0)), juce::Colours::white));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (300, rowCentre (1)), juce::Colour (0xfff2f2f2)));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (300, rowCentre (4)), juce::Colour (0xff3366cc)));

    // The name "Hall" is drawn dark in row 2, inside the name column.
    const auto dark = [] (int, int, juce::Colour c) { return c.getBrightness() < 0.4f; };
    EXPECT_GT (countPixels (image, { 40, 28 + 44, 100, 22 }, dark), 10);
    EXPECT_EQ (countPixels (image, { 40, 28 + 22, 100, 22 }, dark), 0) << "row 1 has no name";
}
