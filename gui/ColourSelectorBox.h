// A colour swatch that edits one colour: a plain click opens the framework's colour selector in a
// pop-up, a right click offers "Copy", "Paste" and "Open ARGB Selector" (the clipboard carries the
// colour as lower-case hexadecimal ARGB). Every change is announced through a change message, and
// the end of a change (the selector closed, a paste) through onChangeEnded. The skin editor shows
// one swatch per skin colour and reads the identifier it stands for.
// Message thread only; the pop-ups are asynchronous.
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

namespace QxLib
{
class ColourSelectorBox : public juce::Component,
                          public juce::ChangeListener,
                          public juce::ChangeBroadcaster
{
public:
    enum MenuItem
    {
        copyItem = 1,
        pasteItem = 2,
        openArgbSelectorItem = 3
    };

    ColourSelectorBox (juce::Colour colour, const juce::Identifier& id, bool showAlpha);
    ~ColourSelectorBox() override;

    juce::Colour getColour() const noexcept { return colour; }

    /** Shows the colour and repaints; sends no change message. */
    void setColour (juce::Colour newColour);
    using juce::Component::setColour;

    const juce::Identifier& getIdentifier() const noexcept { return id; }

    /** Opens the framework's colour selector in a pop-up menu below the box; every change in it
        updates the box at once. The box owns the selector until the menu closes. */
    void showColourSelector (bool withAlpha);

    /** The selector open for this box, if any. */
    juce::ColourSelector* getOpenSelector() const noexcept { return selector.get(); }

    /** Carries out a choice of the right-click menu; other ids (a dismissed menu) do nothing. */
    void menuItemChosen (int itemId);

    /** Called once a change by the user has ended, when the colour differs from the one before it:
        when the colour selector closes, and after a paste. The change messages of the change have
        been delivered by then. */
    std::function<void()> onChangeEnded;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void colourChangedByUser (juce::Colour newColour);
    void endChange (juce::Colour colourBefore);

    std::unique_ptr<juce::ColourSelector> selector;
    bool selectorShowsAlpha = false;
    juce::Colour colour;
    const juce::Identifier id;
    const bool showAlpha;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourSelectorBox)
};
} // namespace QxLib
