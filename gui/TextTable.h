// A small editable grid on top of the framework's table list box: every cell is a
// reference-counted TextTable::Cell shown as a label, a text button or a slider. The owner fills
// cells by column and row, is told when a cell button is clicked or a cell slider is moved, and
// reads slider values back from the cells. The editor's preset panel builds its ten-row
// preset-slot table from it (slot number, preset name, a "select" button per row).
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace QxLib
{
class ScalableContainer;

/** Columns are numbered from 0; column n is the header column with id 1000 + n. Rows are the list
    box's rows; getNumRows() is the length of the longest column.

    @code
    TextTable table ({ "No.", "Preset", "-" });
    table.setColumnWidths();
    for (int row = 0; row < 10; ++row)
    {
        table.setCell (0, row, row + 1, juce::Colours::black, juce::Colour (0x00ffffff));
        table.setButtonCell (row, "select");
    }
    table.setRowCount();
    table.onCellClicked = [] (int column, int row) { ... };
    @endcode

    Row backgrounds use the juce::TextEditor::backgroundColourId and highlightColourId colours of
    this component (its own colours first, then the look-and-feel). */
class TextTable : public juce::Component,
                  public juce::TableListBoxModel,
                  public juce::AsyncUpdater,
                  public juce::Button::Listener,
                  public juce::Slider::Listener
{
public:
    //==============================================================================
    /** One cell: what it shows and, for sliders, the value the user set. */
    class Cell : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Cell>;

        enum Type
        {
            label = 1,
            textButton = 2,
            slider = 3 // any other type shows nothing
        };

        Cell (int type, const juce::String& text, juce::Colour textColour, juce::Colour backgroundColour,
              float minimum, float maximum, float value, double interval);
        ~Cell() override;

        int type;
        juce::String text;             ///< label or button text
        juce::Colour textColour;       ///< label text colour
        juce::Colour backgroundColour; ///< label background colour
        float value;                   ///< slider value, kept up to date while the user moves the slider
        float minimum;
        float maximum;
        double interval;
        int sliderStyle = 0;           ///< a juce::Slider::SliderStyle; 0 is linear horizontal
        int x = -1;                    ///< column index, -1 until placed
        int y = -1;                    ///< row index, -1 until placed
    };

    /** The cell shown wherever the grid holds none: an empty label, opaque black on opaque white,
        at (0, 0). One instance for the whole process. */
    static const Cell::Ptr emptyCell;

    //==============================================================================
    /** Columns of cell references indexed by row; entries may be null. */
    class CellGrid
    {
    public:
        /** Appends empty columns until the column exists and empty entries to that column until
            the row exists, then replaces the entry (releasing the old cell). A negative column or
            row changes nothing. */
        void setCell (int column, int row, Cell::Ptr cell);

        /** Gives every column exactly numRows entries: missing ones are added empty at the end,
            those beyond are released. */
        void resizeColumns (int numRows);

        /** The cell at the position; null outside the grid or for an empty entry. */
        Cell* getCell (int column, int row) const noexcept;

        int getNumColumns() const noexcept { return (int) columns.size(); }

        /** Number of entries (empty ones included) in the column; 0 outside the grid. */
        int getColumnLength (int column) const noexcept;

        /** The length of the longest column; 0 with no columns. */
        int getLongestColumnLength() const noexcept;

    private:
        std::vector<std::vector<Cell::Ptr>> columns;
    };

    //==============================================================================
    /** Told after every click on a cell button and every move of a cell slider. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void tableChanged (TextTable* table) = 0;
    };

    //==============================================================================
    /** The component the list box shows in every cell: a label, a text button and a slider, of
        which showCell() makes the one matching the cell's type visible. The owning table listens
        to the button and the slider. */
    class CellContentComponent : public juce::Component
    {
    public:
        explicit CellContentComponent (TextTable& owner);
        ~CellContentComponent() override;

        /** Shows the cell: its position, the child for its type (the others hidden) and its texts,
            colours or slider range and value (without notification). Button and slider carry the
            position in their "x" and "y" component properties. */
        void showCell (const Cell& cell);

        void resized() override;

        juce::Label& getLabel() noexcept { return label; }
        juce::TextButton& getButton() noexcept { return button; }
        juce::Slider& getSlider() noexcept { return slider; }
        int getCellX() const noexcept { return x; }
        int getCellY() const noexcept { return y; }

    private:
        juce::Label label { {}, {} };
        juce::TextButton button;
        juce::Slider slider;
        int x = -1;
        int y = -1;
        TextTable& owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CellContentComponent)
    };

    //==============================================================================
    /** One header column per name (ids 1000, 1001, ...; 200 pixels wide, at least 30). */
    explicit TextTable (juce::StringArray columnNames);
    ~TextTable() override;

    /** Places a new label cell showing the value as text. */
    void setCell (int column, int row, const juce::var& text, juce::Colour textColour, juce::Colour backgroundColour);

    /** Places a new text-button cell (black text on transparent white) in column 2 of the row. */
    void setButtonCell (int row, const juce::var& text);

    /** Stores the cell at the position (setting its x and y) and brings it to the screen. */
    void putCell (int column, int row, Cell::Ptr cell);

    /** Makes every column exactly 10 entries long, unless the longest already is. */
    void setRowCount();

    /** Column widths 40, 300, 75, then 200 for the column ids 1000 to 1009 that exist. For single
        widths use getHeader().setColumnWidth (1000 + column, width). */
    void setColumnWidths();

    /** Shows the cell in its component at once when its row is on screen and its column visible,
        otherwise through the asynchronous refresh. */
    void repaintCell (const Cell& cell);

    /** Adds a listener (once); listeners are told last registered first. Not owned. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    CellGrid& getGrid() noexcept { return grid; }
    const CellGrid& getGrid() const noexcept { return grid; }
    juce::TableListBox& getTableListBox() noexcept { return table; }
    juce::TableHeaderComponent& getHeader() const noexcept { return table.getHeader(); }

    //==============================================================================
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;
    void handleAsyncUpdate() override;
    void resized() override;

    /** A cell button was clicked: onCellClicked (x, y) from its "x"/"y" properties (-1 when
        missing), then the listeners. */
    void buttonClicked (juce::Button* button) override;

    /** A cell slider moved: the value (as float) goes into the cell at its "x"/"y" properties (the
        shared emptyCell when that position holds none), then the listeners are told. */
    void sliderValueChanged (juce::Slider* slider) override;

    //==============================================================================
    /** Called with (column, row) when a cell button is clicked, before the listeners. */
    std::function<void (int x, int y)> onCellClicked;
    /** Odd rows are drawn 5 % towards the contrasting text colour of their background. */
    bool alternateRowShading = false;
    /** A row whose entry is 1 gets a background halfway between highlight and background. */
    juce::Array<juce::uint8> highlightedRows;

private:
    Cell& cellAt (int column, int row) const noexcept;

    juce::ListenerList<Listener> listeners;
    CellGrid grid;
    juce::TableListBox table;
    std::unique_ptr<ScalableContainer> container;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextTable)
};
} // namespace QxLib
