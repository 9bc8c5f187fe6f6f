/*
 * Implements the grid editor. The space left after the two title bands is split evenly by the
 * shown counts, and getCellAt and getCellBounds use the same proportional integer mapping, so
 * clicks land on the cells that paint draws. mouseDown opens the entry menu asynchronously through
 * the overridable showCellMenu. The chosen item comes back to cellMenuItemChosen, the only method
 * that writes the matrix or sends a change message; the setters only repaint.
 */
#include "audiopool/ChannelMixerArrayComponent.h"

namespace QxLib
{
// The grid starts 16 matrix rows across with a column count of at least 0, and unset matrix cells
// read -1.
template <typename T>
ChannelMixerArrayComponent<T>::ChannelMixerArrayComponent (int columns, const juce::String& top,
                                                           const juce::String& side, juce::Colour colour)
    : configuredColumns (columns),
      shownRows (juce::jmax (0, defaultConfiguredRows)),
      shownColumns (juce::jmax (0, columns)),
      topTitle (top),
      sideTitle (side),
      textColour (colour),
      matrix (T (-1))
{
}

template <typename T>
ChannelMixerArrayComponent<T>::~ChannelMixerArrayComponent() = default;

template <typename T>
void ChannelMixerArrayComponent<T>::setValueLabels (const juce::Array<NamedValue>& labels)
{
    valueLabels = labels;
    repaint();
}

template <typename T>
void ChannelMixerArrayComponent<T>::setValueOffset (int offset)
{
    valueOffset = offset;
    repaint();
}

template <typename T>
void ChannelMixerArrayComponent<T>::setShownSize (int rows, int columns)
{
    shownRows = juce::jmax (0, rows);
    shownColumns = juce::jmax (0, columns);
    // The old hovered cell may not exist in the new grid, so hover is cleared until the next mouse
    // move sets it again.
    hoverColumn = hoverRow = -1;
    repaint();
}

template <typename T>
void ChannelMixerArrayComponent<T>::setMatrix (const ChannelMixerArray<T>& newMatrix)
{
    matrix = newMatrix;
    repaint();
}

//==============================================================================
template <typename T>
juce::Point<int> ChannelMixerArrayComponent<T>::getCellAt (juce::Point<int> position) const noexcept
{
    const int spanX = getWidth() - headerSize;
    const int spanY = getHeight() - headerSize;

    if (spanX <= 0 || spanY <= 0 || position.x < headerSize || position.y < headerSize)
        return { -1, -1 };

    // Floor division maps the offset proportionally: with width 440 (span 400) and 16 rows, x = 90
    // gives (50 * 16) / 400 = 2. A position past the grid gives an index at or beyond the shown
    // count, and a count of 0 gives 0; the check below rejects both.
    const int i = (position.x - headerSize) * shownRows / spanX;
    const int j = (position.y - headerSize) * shownColumns / spanY;

    if (i < 0 || j < 0 || i >= shownRows || j >= shownColumns)
        return { -1, -1 };

    return { i, j };
}

template <typename T>
juce::Rectangle<int> ChannelMixerArrayComponent<T>::getCellBounds (int gridColumn, int gridRow) const noexcept
{
    if (shownRows <= 0 || shownColumns <= 0)
        return {};

    const int spanX = getWidth() - headerSize;
    const int spanY = getHeight() - headerSize;
    // Each edge is computed from its own index rather than by adding a fixed width, so rounding is
    // spread over the cells and the last edge meets the right side; with span 400 and 3 rows the
    // widths are 133, 133 and 134.
    const int x0 = headerSize + gridColumn * spanX / shownRows;
    const int x1 = headerSize + (gridColumn + 1) * spanX / shownRows;
    const int y0 = headerSize + gridRow * spanY / shownColumns;
    const int y1 = headerSize + (gridRow + 1) * spanY / shownColumns;
    return { x0, y0, x1 - x0, y1 - y0 };
}

template <typename T>
juce::String ChannelMixerArrayComponent<T>::getCellText (int gridColumn, int gridRow) const
{
    // The grid column is the matrix row, so it goes first.
    const T value = matrix.get (gridColumn, gridRow);

    // The first label with an equal value wins; with labels { "", -1 } and offset 1, an unrouted
    // cell shows nothing and value 0 shows "1".
    for (const auto& label : valueLabels)
        if (label.value == value)
            return label.text;

    return juce::String ((int) value + valueOffset);
}

//==============================================================================
template <typename T>
void ChannelMixerArrayComponent<T>::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    g.setColour (textColour);
    g.setFont ((float) headerSize * 0.6f);
    g.drawText (topTitle, headerSize, 0, w - headerSize, headerSize, juce::Justification::centred, true);

    {
        // Rotated by -90 degrees, the band (0 .. header, header .. h) is (-h .. -header, 0 .. header).
        const juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi));
        g.drawText (sideTitle, -h, 0, h - headerSize, headerSize, juce::Justification::centred, true);
    }

    for (int i = 0; i < shownRows; ++i)
    {
        for (int j = 0; j < shownColumns; ++j)
        {
            const auto cell = getCellBounds (i, j);

            // With no hovered cell both values are -1, which no loop index matches.
            if (i == hoverColumn && j == hoverRow)
            {
                g.setColour (juce::Colour (hoverColour));
                g.fillRect (cell);
            }

            g.setColour (textColour);
            g.drawRect (cell, 1);
            g.setFont ((float) cell.getHeight() * 0.8f);
            g.drawText (getCellText (i, j), cell, juce::Justification::centred, true);
        }
    }
}

template <typename T>
void ChannelMixerArrayComponent<T>::updateHover (juce::Point<int> position)
{
    const auto cell = getCellAt (position);

    // Repaints only when the hovered cell changes; on mouseExit the position usually lies outside
    // the grid, maps to (-1, -1) and clears the highlight.
    if (cell.x != hoverColumn || cell.y != hoverRow)
    {
        hoverColumn = cell.x;
        hoverRow = cell.y;
        repaint();
    }
}

template <typename T>
void ChannelMixerArrayComponent<T>::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e.getPosition());
}

template <typename T>
void ChannelMixerArrayComponent<T>::mouseEnter (const juce::MouseEvent& e)
{
    updateHover (e.getPosition());
}

template <typename T>
void ChannelMixerArrayComponent<T>::mouseExit (const juce::MouseEvent& e)
{
    updateHover (e.getPosition());
}

template <typename T>
void ChannelMixerArrayComponent<T>::mouseDown (const juce::MouseEvent& e)
{
    updateHover (e.getPosition());
    const auto cell = getCellAt (e.getPosition());

    if (cell.x < 0 || menuEntries.isEmpty())
        return;

    juce::PopupMenu menu;
    const T current = matrix.get (cell.x, cell.y);
    int currentItem = 0;

    // If several entries share the cell's value, the last of them is the one kept visible.
    for (int k = 0; k < menuEntries.size(); ++k)
    {
        menu.addItem (k + 1, menuEntries.getReference (k).text);

        if (menuEntries.getReference (k).value == current)
            currentItem = k + 1;
    }

    auto options = juce::PopupMenu::Options().withMousePosition();

    if (currentItem != 0)
        options = options.withItemThatMustBeVisible (currentItem);

    // The menu answers after mouseDown has returned; the SafePointer drops the result if the grid
    // was deleted meanwhile, and the cell is captured by value because the hover may move on.
    showCellMenu (menu, options,
                  [safeThis = juce::Component::SafePointer<ChannelMixerArrayComponent> (this), cell] (int result)
                  {
                      if (safeThis != nullptr)
                          safeThis->cellMenuItemChosen (cell.x, cell.y, result);
                  });
}

template <typename T>
void ChannelMixerArrayComponent<T>::showCellMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                                                  std::function<void (int)> callback)
{
    // showMenuAsync is a non-const member, so a copy of the const menu is shown.
    juce::PopupMenu copy (menu);
    copy.showMenuAsync (options, std::move (callback));
}

template <typename T>
void ChannelMixerArrayComponent<T>::cellMenuItemChosen (int gridColumn, int gridRow, int itemId)
{
    // The entry list may have changed while the menu was open, so the id is checked against the
    // current list; the 0 of a dismissed menu fails the first test.
    if (itemId < 1 || itemId > menuEntries.size() || gridColumn < 0 || gridRow < 0)
        return;

    const T value = menuEntries.getReference (itemId - 1).value;

    // Choosing the value already stored sends nothing, so listeners hear only of real edits.
    if (value == matrix.get (gridColumn, gridRow))
        return;

    matrix.set (gridColumn, gridRow, value);
    repaint();
    sendChangeMessage();
}

template class ChannelMixerArrayComponent<int>;
} // namespace QxLib
