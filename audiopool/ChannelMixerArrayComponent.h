// A grid editor for a channel matrix: one cell per matrix cell, a title above the grid and one
// rotated along its left side, and a popup menu of named values that sets the clicked cell. The
// matrix row runs along the grid's horizontal axis, the matrix column down it. The editor's left
// panel shows the routing matrix with it (16 input columns titled "Inputs", one row per impulse
// channel titled "Impulse Response"); the owner fills the entry lists and the matrix, and reads the
// matrix back when the grid announces a change. Message thread only.
//
// Typical use:
//     ChannelMixerArrayComponent<int> grid (numImpulseChannels, "Inputs", "Impulse Response",
//                                           juce::Colours::black);
//     grid.setMenuEntries ({ { "Empty", -1 }, { "1", 0 }, { "2", 1 } });
//     grid.setValueLabels ({ { "", -1 } });
//     grid.setValueOffset (1);
//     grid.setMatrix (routing);                 // and setShownSize to fit a larger matrix
//     grid.addChangeListener (this);            // then read grid.getMatrix() on a change
#pragma once

#include "audiopool/ChannelMixerArray.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace QxLib
{
template <typename T>
class ChannelMixerArrayComponent : public juce::Component,
                                   public juce::ChangeBroadcaster
{
public:
    /** A text and the value it stands for: a menu entry or a cell label. */
    struct NamedValue
    {
        juce::String text;
        T value;
    };

    /** Matrix rows shown before the owner raises the count (the host's inputs). */
    static constexpr int defaultConfiguredRows = 16;

    /** Height of the top title band and width of the left one, in pixels. */
    static constexpr int defaultHeaderSize = 40;

    /** Fill of the cell under the mouse (light sky blue). */
    static constexpr juce::uint32 hoverColour = 0xff87cefa;

    /** The grid shows 16 matrix rows across and configuredColumns matrix columns down (a negative
        count shows none); the embedded matrix starts empty with the default -1. */
    ChannelMixerArrayComponent (int configuredColumns, const juce::String& topTitle, const juce::String& sideTitle,
                                juce::Colour textColour);
    ~ChannelMixerArrayComponent() override;

    //==============================================================================
    /** The values the cell menu offers, in menu order (item id = position + 1). An empty list
        makes clicks do nothing. */
    void setMenuEntries (const juce::Array<NamedValue>& entries) { menuEntries = entries; }
    const juce::Array<NamedValue>& getMenuEntries() const noexcept { return menuEntries; }

    /** Texts shown instead of numbers: a cell shows the text of the first label of its value. */
    void setValueLabels (const juce::Array<NamedValue>& labels);
    const juce::Array<NamedValue>& getValueLabels() const noexcept { return valueLabels; }

    /** Added to a value without a label before it is shown as a number. */
    void setValueOffset (int offset);
    int getValueOffset() const noexcept { return valueOffset; }

    /** The grid's size in cells: matrix rows across, matrix columns down (negative becomes 0). */
    void setShownSize (int rows, int columns);
    int getShownRows() const noexcept { return shownRows; }
    int getShownColumns() const noexcept { return shownColumns; }
    int getConfiguredRows() const noexcept { return configuredRows; }
    int getConfiguredColumns() const noexcept { return configuredColumns; }
    int getHeaderSize() const noexcept { return headerSize; }

    /** Replaces the shown matrix (rows and default value) and repaints; sends no change message. */
    void setMatrix (const ChannelMixerArray<T>& newMatrix);
    const ChannelMixerArray<T>& getMatrix() const noexcept { return matrix; }

    const juce::String& getTopTitle() const noexcept { return topTitle; }
    const juce::String& getSideTitle() const noexcept { return sideTitle; }
    juce::Colour getTextColour() const noexcept { return textColour; }

    //==============================================================================
    /** The cell (grid column = matrix row, grid row = matrix column) at a position, or (-1, -1)
        in the title bands, outside the grid or when the grid has no cells. */
    juce::Point<int> getCellAt (juce::Point<int> position) const noexcept;

    /** Where cell (gridColumn, gridRow) is drawn. */
    juce::Rectangle<int> getCellBounds (int gridColumn, int gridRow) const noexcept;

    /** The cell's text: its value's label, else the value plus the offset as a number. */
    juce::String getCellText (int gridColumn, int gridRow) const;

    /** The cell under the mouse, (-1, -1) when none. */
    int getHoverColumn() const noexcept { return hoverColumn; }
    int getHoverRow() const noexcept { return hoverRow; }

    /** What choosing menu item itemId for the cell does: when the entry's value differs from the
        cell's value, sets the cell, repaints and sends a change message. Other ids (a dismissed
        menu, an entry that no longer exists) do nothing. */
    void cellMenuItemChosen (int gridColumn, int gridRow, int itemId);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

protected:
    /** Shows the cell menu; the callback gets the chosen item id (0 when dismissed) and may be
        called after the grid has gone. */
    virtual void showCellMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                               std::function<void (int)> callback);

private:
    void updateHover (juce::Point<int> position);

    const int configuredRows = defaultConfiguredRows;
    const int configuredColumns;
    int shownRows = 0;
    int shownColumns = 0;
    const int headerSize = defaultHeaderSize;
    const juce::String topTitle, sideTitle;
    juce::Array<NamedValue> menuEntries;
    juce::Array<NamedValue> valueLabels;
    int valueOffset = 0;
    const juce::Colour textColour;
    ChannelMixerArray<T> matrix;
    int hoverColumn = -1;
    int hoverRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelMixerArrayComponent)
};

extern template class ChannelMixerArrayComponent<int>;
} // namespace QxLib
