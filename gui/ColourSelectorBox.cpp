/*
 * Implements the colour swatch. A plain click opens the selector pop-up, and a right click opens a
 * menu whose choice reaches menuItemChosen asynchronously. User edits from the selector or from a
 * paste pass through colourChangedByUser, which stores the colour, repaints and broadcasts.
 * endChange then flushes the pending change messages and fires onChangeEnded only if the colour
 * moved. The box holds at most one selector at a time and listens to it as a change listener.
 */
#include "gui/ColourSelectorBox.h"

namespace QxLib
{
namespace
{
// The custom item's id is arbitrary because the callback ignores the result. The sizes are the
// selector's pop-up area in pixels.
constexpr int selectorItemId = 1234;
constexpr int selectorWidth = 300;
constexpr int selectorHeight = 500;
} // namespace

ColourSelectorBox::ColourSelectorBox (juce::Colour initialColour, const juce::Identifier& colourId, bool withAlpha)
    : colour (initialColour), id (colourId), showAlpha (withAlpha)
{
}

ColourSelectorBox::~ColourSelectorBox() = default;

void ColourSelectorBox::setColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void ColourSelectorBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    // Both checker shades are overlaid with the colour. An opaque colour looks flat, a translucent
    // one shows the pattern, and the black fill remains as a 1-pixel rim.
    g.fillCheckerBoard (getLocalBounds().reduced (1).toFloat(), 10.0f, 10.0f,
                        juce::Colour (0xffdddddd).overlaidWith (colour), juce::Colours::white.overlaidWith (colour));
}

void ColourSelectorBox::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown())
    {
        showColourSelector (showAlpha);
        return;
    }

    juce::PopupMenu menu;
    menu.addItem (copyItem, "Copy");
    menu.addItem (pasteItem, "Paste");
    menu.addItem (openArgbSelectorItem, "Open ARGB Selector");

    // The SafePointer guards against the box being deleted while the asynchronous menu is open.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safeThis = juce::Component::SafePointer<ColourSelectorBox> (this)] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->menuItemChosen (result);
                        });
}

void ColourSelectorBox::menuItemChosen (int itemId)
{
    switch (itemId)
    {
        case copyItem:
            juce::SystemClipboard::copyTextToClipboard (juce::String::toHexString (colour.getARGB()));
            break;
        case pasteItem:
        {
            const auto before = colour;
            // Reads back the hexadecimal ARGB text that Copy writes. The colour from before the
            // paste is kept so endChange can tell whether anything changed.
            colourChangedByUser (juce::Colour ((juce::uint32) juce::SystemClipboard::getTextFromClipboard().getHexValue32()));
            endChange (before);
            break;
        }
        case openArgbSelectorItem:
            showColourSelector (true);
            break;
        default:
            break;
    }
}

void ColourSelectorBox::showColourSelector (bool withAlpha)
{
    int selectorFlags = juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders
                | juce::ColourSelector::showColourspace;

    if (withAlpha)
        selectorFlags |= juce::ColourSelector::showAlphaChannel;

    selector = std::make_unique<juce::ColourSelector> (selectorFlags);
    selectorShowsAlpha = withAlpha;
    // Without alpha the selector starts fully opaque, and changeListenerCallback forces alpha 255
    // again on every pick.
    selector->setCurrentColour (withAlpha ? colour : colour.withAlpha ((juce::uint8) 255), juce::dontSendNotification);
    selector->setName ("KeyColourSelector");
    selector->addChangeListener (this);

    juce::PopupMenu menu;
    menu.addCustomItem (selectorItemId, *selector, selectorWidth, selectorHeight, false);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safeThis = juce::Component::SafePointer<ColourSelectorBox> (this),
                         shown = selector.get(), before = colour] (int)
                        {
                            // If a newer selector has replaced this one in the meantime, this
                            // stale callback must neither reset it nor end its change.
                            if (safeThis == nullptr || safeThis->selector.get() != shown)
                                return;

                            // The selector's last change reaches the box before it goes.
                            shown->dispatchPendingMessages();

                            // dispatchPendingMessages can run listeners that delete the box, so
                            // the pointer is checked again.
                            if (safeThis != nullptr)
                            {
                                safeThis->selector.reset();
                                safeThis->endChange (before);
                            }
                        });
}

void ColourSelectorBox::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (selector == nullptr || source != selector.get())
        return;

    const auto picked = selector->getCurrentColour();
    colourChangedByUser (selectorShowsAlpha ? picked : picked.withAlpha ((juce::uint8) 255));
}

void ColourSelectorBox::colourChangedByUser (juce::Colour newColour)
{
    colour = newColour;
    repaint();
    sendChangeMessage();
}

void ColourSelectorBox::endChange (juce::Colour colourBefore)
{
    const juce::Component::SafePointer<ColourSelectorBox> safeThis (this);
    // Queued change messages are delivered first so listeners hold the final colour before
    // onChangeEnded runs. The SafePointer covers a listener that deletes the box meanwhile.
    dispatchPendingMessages();

    if (safeThis != nullptr && colour != colourBefore && onChangeEnded)
        onChangeEnded();
}
} // namespace QxLib
