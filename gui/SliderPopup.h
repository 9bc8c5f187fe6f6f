// A popup-menu item holding one vertical StyleFader: the trigger table edits a volume (type 1,
// -64..+24 dB), a time (2, 0..0.5 s), a low cut (3, 25 Hz..32 kHz, "Off" at the bottom) or a high
// cut (4, "Off" at the top) with it. Any other type gives an item without a fader.
#pragma once

#include "gui/StyleFader.h"

namespace QxLib
{
class SliderPopup : public juce::PopupMenu::CustomComponent
{
public:
    explicit SliderPopup (int type);
    ~SliderPopup() override;

    /** The fader, or null for an unknown type. */
    Fader* getFader() const noexcept { return fader.get(); }

    /** The scale of a type (marks built), or null for an unknown type. */
    static std::unique_ptr<FaderScale> createScale (int type);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void resized() override;

private:
    std::unique_ptr<StyleFader> fader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderPopup)
};
} // namespace QxLib
