// The filter order of a band as slopes in dB per octave: buttons "Off", "6" to "42" and "more",
// whose menu offers the slopes that have no button (the higher ones, and those whose buttons a
// small selecter hides) and notes the order from which the band's type cross-fades on automation.
// Index i means order i, a slope of 6 i dB/oct; 0 means the band is bypassed. A click changes the
// selection at once and sends a change message; the owning ParameterSlider applies the choice to
// the host parameters and later sets the selection back to what the band holds. Message thread only.
#pragma once

#include "equalizer/gui/FilterBandParameterSlider.h"
#include "gui/QLayout.h"

namespace QxLib::Equalizer::GUI
{
class FilterBandParameterPanel::ParameterSlider::SteepnessSelecter : public juce::Component,
                                                                     public juce::Button::Listener,
                                                                     public juce::ChangeBroadcaster,
                                                                     public juce::ChangeListener
{
public:
    static constexpr int numButtons = 9;
    /** Buttons 0 to 7 choose orders 0 to 7; button 8 opens the menu of the others. */
    static constexpr int moreButton = 8;
    /** Menu identifier of the cross-fade note, never chosen. */
    static constexpr int crossFadeNoteItem = 1000;

    SteepnessSelecter (Core* core, int bandIndex);
    ~SteepnessSelecter() override;

    /** Stores selection and order count and shows them, with a change message when notify is
        set; nothing when both are unchanged. Orders 1 to orderCount - 1 can be chosen. */
    void setSelection (int index, int orderCount, bool notify);
    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getNumOrders() const noexcept { return numOrders; }

    /** Toggle states and enablement of the buttons from the selection and the order count. */
    void updateButtons();

    /** Applies the current skin colours to the buttons. */
    void updateColours();

    /** The menu of the "more" button for the current size, selection and band type. */
    juce::PopupMenu createMoreMenu() const;

    /** Result handler of the "more" menu: an order other than the selected one becomes the
        selection (change message). Nothing for a dismissed menu or when the selecter is gone. */
    static void moreMenuChosen (int result, SteepnessSelecter* selecter);

    /** The smallest order from which the band's type cross-fades its kernels on every change
        instead of gliding, or 0 when it never does (or the band does not exist). */
    int getFirstCrossFadeOrder() const;

    juce::TextButton& getButton (int index) noexcept { return *buttons.getUnchecked (index); }

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    void choose (int index);

    juce::OwnedArray<juce::TextButton> buttons;
    QLayout layout;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;
    juce::int32 selectedIndex = 0;
    juce::int32 numOrders = 0;
    Core* core = nullptr;
    juce::int32 bandIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SteepnessSelecter)
};
} // namespace QxLib::Equalizer::GUI
