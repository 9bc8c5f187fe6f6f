/*
 * Shows a table whose model is a grid of reference-counted cells, each displayed as a label, a
 * text button or a slider. Setters put a cell into the grid and refresh its on-screen component
 * directly. When the cell is not on screen, they schedule one asynchronous updateContent, after
 * which the table calls refreshComponentForCell, reusing one CellContentComponent per slot.
 * Buttons and sliders carry their grid position as properties, so clicks and slider moves map back
 * to a cell, update it and notify listeners.
 */
#include "gui/TextTable.h"

#include "gui/LabColour.h"
#include "gui/ScalableContainer.h"

#include <iterator>

namespace QxLib
{
namespace
{
// Header column ids start here, so grid column c has id 1000 + c.
constexpr int firstColumnId = 1000;
constexpr int rowCount = 10;
constexpr int buttonColumn = 2;

// Yields -1 when the component carries no such property.
int readPosition (const juce::Component& component, const juce::Identifier& key)
{
    return (int) component.getProperties().getWithDefault (key, -1);
}
} // namespace

//==============================================================================
TextTable::Cell::Cell (int cellType, const juce::String& cellText, juce::Colour cellTextColour,
                       juce::Colour cellBackgroundColour, float rangeMinimum, float rangeMaximum, float cellValue,
                       double rangeInterval)
    : type (cellType),
      text (cellText),
      textColour (cellTextColour),
      backgroundColour (cellBackgroundColour),
      value (cellValue),
      minimum (rangeMinimum),
      maximum (rangeMaximum),
      interval (rangeInterval)
{
}

TextTable::Cell::~Cell() = default;

// A single shared blank label, returned for every grid position that holds no cell.
const TextTable::Cell::Ptr TextTable::emptyCell = []
{
    Cell::Ptr cell (new Cell (Cell::label, {}, juce::Colour (0xff000000), juce::Colour (0xffffffff), 0.0f, 0.0f, 0.0f, 0.0));
    cell->x = 0;
    cell->y = 0;
    return cell;
}();

//==============================================================================
void TextTable::CellGrid::setCell (int column, int row, Cell::Ptr cell)
{
    if (column < 0 || row < 0)
    {
        jassertfalse; // no such position: the call changes nothing
        return;
    }

    // Grows the grid on demand. On an empty grid, setCell (3, 5, …) makes four columns with six
    // slots in column 3; all other slots stay null.
    if ((int) columns.size() <= column)
        columns.resize ((size_t) column + 1);

    auto& entries = columns[(size_t) column];

    if ((int) entries.size() <= row)
        entries.resize ((size_t) row + 1);

    entries[(size_t) row] = std::move (cell);
}

// Gives every existing column exactly numRows slots, cutting longer columns and padding shorter
// ones with null slots; a negative count means zero.
void TextTable::CellGrid::resizeColumns (int numRows)
{
    for (auto& entries : columns)
        entries.resize ((size_t) juce::jmax (0, numRows));
}

// Returns null for a position outside the grid or for a slot that was never filled.
TextTable::Cell* TextTable::CellGrid::getCell (int column, int row) const noexcept
{
    if (! juce::isPositiveAndBelow (column, (int) columns.size()))
        return nullptr;

    const auto& entries = columns[(size_t) column];

    if (! juce::isPositiveAndBelow (row, (int) entries.size()))
        return nullptr;

    return entries[(size_t) row].get();
}

int TextTable::CellGrid::getColumnLength (int column) const noexcept
{
    return juce::isPositiveAndBelow (column, (int) columns.size()) ? (int) columns[(size_t) column].size() : 0;
}

// Columns can differ in length; the longest one sets the table's row count.
int TextTable::CellGrid::getLongestColumnLength() const noexcept
{
    size_t longest = 0;

    for (const auto& entries : columns)
        longest = std::max (longest, entries.size());

    return (int) longest;
}

//==============================================================================
TextTable::CellContentComponent::CellContentComponent (TextTable& owningTable)
    : owner (owningTable)
{
    // All three widgets start hidden; showCell makes visible the one that matches the cell type.
    // The owning table listens to the button and the slider.
    addChildComponent (label);
    addChildComponent (button);
    addChildComponent (slider);
    button.addListener (&owner);
    slider.addListener (&owner);
}

TextTable::CellContentComponent::~CellContentComponent()
{
    button.removeListener (&owner);
    slider.removeListener (&owner);
}

void TextTable::CellContentComponent::showCell (const Cell& cell)
{
    x = cell.x;
    y = cell.y;

    label.setVisible (cell.type == Cell::label);
    button.setVisible (cell.type == Cell::textButton);
    slider.setVisible (cell.type == Cell::slider);

    switch (cell.type)
    {
        case Cell::label:
            label.setText (cell.text, juce::dontSendNotification);
            label.setColour (juce::Label::textColourId, cell.textColour);
            label.setColour (juce::Label::backgroundColourId, cell.backgroundColour);
            break;

        case Cell::textButton:
            button.setButtonText (cell.text);
            // The grid position travels with the widget so that the table's button and slider
            // callbacks can find the cell.
            button.getProperties().set ("x", cell.x);
            button.getProperties().set ("y", cell.y);
            break;

        case Cell::slider:
            slider.setRange (cell.minimum, cell.maximum, cell.interval);
            slider.setValue (cell.value, juce::dontSendNotification);

            // Changing the style repaints the slider and re-applies its look-and-feel.
            if ((int) slider.getSliderStyle() != cell.sliderStyle)
                slider.setSliderStyle ((juce::Slider::SliderStyle) cell.sliderStyle);

            slider.getProperties().set ("x", cell.x);
            slider.getProperties().set ("y", cell.y);
            break;

        default:
            break;
    }
}

void TextTable::CellContentComponent::resized()
{
    const auto area = getLocalBounds();
    label.setBounds (area);
    button.setBounds (area);
    slider.setBounds (area);
}

//==============================================================================
TextTable::TextTable (juce::StringArray columnNames)
{
    table.setModel (this);
    table.setMultipleSelectionEnabled (true);

    // The table is displayed through the scaling container at scale 1.0.
    container = std::make_unique<ScalableContainer> (&table, 1.0f, false);
    addAndMakeVisible (*container);

    auto header = std::make_unique<juce::TableHeaderComponent>();

    // Each column starts 200 px wide with a 30 px minimum; -1 sets no maximum width.
    for (int i = 0; i < columnNames.size(); ++i)
        header->addColumn (columnNames[i], firstColumnId + i, 200, 30, -1,
                           juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable
                               | juce::TableHeaderComponent::draggable | juce::TableHeaderComponent::appearsOnColumnMenu);

    table.setHeader (std::move (header));
}

TextTable::~TextTable()
{
    // Cancels any pending update so it cannot reach handleAsyncUpdate during teardown. The
    // container goes first, while the table it shows still exists.
    cancelPendingUpdate();
    container.reset();
}

void TextTable::setCell (int column, int row, const juce::var& text, juce::Colour textColour, juce::Colour backgroundColour)
{
    putCell (column, row, new Cell (Cell::label, text.toString(), textColour, backgroundColour, 0.0f, 0.0f, 0.0f, 0.0));
}

void TextTable::setButtonCell (int row, const juce::var& text)
{
    // Button cells always sit in grid column 2.
    putCell (buttonColumn, row,
             new Cell (Cell::textButton, text.toString(), juce::Colour (0xff000000), juce::Colour (0x00ffffff), 0.0f, 0.0f, 0.0f, 0.0));
}

void TextTable::putCell (int column, int row, Cell::Ptr cell)
{
    jassert (cell != nullptr);

    // Negative positions are dropped. The cell records its own position before it is stored, which
    // showCell and repaintCell rely on.
    if (column < 0 || row < 0)
        return;

    cell->x = column;
    cell->y = row;
    grid.setCell (column, row, cell);
    repaintCell (*cell);
}

void TextTable::setRowCount()
{
    // Does nothing when the longest column already has 10 rows. Otherwise every column is cut or
    // padded to 10 and the table is rebuilt later.
    if (grid.getLongestColumnLength() == rowCount)
        return;

    grid.resizeColumns (rowCount);
    triggerAsyncUpdate();
}

void TextTable::setColumnWidths()
{
    // Widths for the first ten column ids, 1000 to 1009, in order.
    static constexpr int widths[] = { 40, 300, 75, 200, 200, 200, 200, 200, 200, 200 };
    auto& header = table.getHeader();

    for (int i = 0; i < (int) std::size (widths); ++i)
        header.setColumnWidth (firstColumnId + i, widths[i]);
}

// Refreshes the visible component at once. Otherwise an asynchronous updateContent picks up the
// change, and several triggers made before it runs collapse into one.
void TextTable::repaintCell (const Cell& cell)
{
    // getCellComponent finds a component only for a row on screen and a visible column.
    if (auto* content = dynamic_cast<CellContentComponent*> (table.getCellComponent (firstColumnId + cell.x, cell.y)))
        content->showCell (cell);
    else
        triggerAsyncUpdate();
}

void TextTable::addListener (Listener* listener)
{
    listeners.add (listener);
}

void TextTable::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

TextTable::Cell& TextTable::cellAt (int column, int row) const noexcept
{
    if (auto* cell = grid.getCell (column, row))
        return *cell;

    return *emptyCell;
}

//==============================================================================
int TextTable::getNumRows()
{
    // The row count follows the grid's longest column; padded slots in shorter columns show the
    // blank cell.
    return grid.getLongestColumnLength();
}

void TextTable::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected)
{
    const auto background = findColour (juce::TextEditor::backgroundColourId);
    auto colour = background;

    // Selection takes priority over the highlight flag. A row flagged 1 in highlightedRows gets
    // the highlight colour halfway to the background. With alternate shading on, odd rows are then
    // moved 5% toward the colour's contrasting text colour.
    if (rowIsSelected)
        colour = findColour (juce::TextEditor::highlightColourId);
    else if (juce::isPositiveAndBelow (rowNumber, highlightedRows.size()) && highlightedRows[rowNumber] == 1)
        colour = findColour (juce::TextEditor::highlightColourId).interpolatedWith (background, 0.5f);

    if (alternateRowShading && (rowNumber % 2) == 1)
        colour = colour.interpolatedWith (getContrastingTextColour (colour), 0.05f);

    g.setColour (colour);
    g.fillRect (0, 0, width, height);
}

// Draws nothing, because every cell is drawn by its component.
void TextTable::paintCell (juce::Graphics&, int, int, int, int, bool)
{
}

juce::Component* TextTable::refreshComponentForCell (int rowNumber, int columnId, bool, juce::Component* existing)
{
    // A new slot gets a CellContentComponent; a component of any other type is handed back
    // unchanged.
    if (existing == nullptr)
        existing = new CellContentComponent (*this);

    if (auto* content = dynamic_cast<CellContentComponent*> (existing))
    {
        // Holds the cell while it is shown, whatever the grid does meanwhile.
        const Cell::Ptr cell (&cellAt (columnId - firstColumnId, rowNumber));
        content->showCell (*cell);
    }

    return existing;
}

void TextTable::handleAsyncUpdate()
{
    table.updateContent();
}

void TextTable::resized()
{
    container->setBounds (getLocalBounds());
}

//==============================================================================
void TextTable::buttonClicked (juce::Button* button)
{
    const int x = readPosition (*button, "x");
    const int y = readPosition (*button, "y");

    // The callback receives the grid position before listeners hear of the change.
    if (onCellClicked)
        onCellClicked (x, y);

    listeners.call ([this] (Listener& l) { l.tableChanged (this); });
}

void TextTable::sliderValueChanged (juce::Slider* slider)
{
    const int x = readPosition (*slider, "x");
    const int y = readPosition (*slider, "y");

    // Writes the slider's value back into the cell so that a later refresh shows it.
    cellAt (x, y).value = (float) slider->getValue();

    listeners.call ([this] (Listener& l) { l.tableChanged (this); });
}
} // namespace QxLib
