// A level fader with a value label under it and a meter beside it. A library component that this
// plug-in does not build; the caller supplies the fader's style and scale and the meter.
#pragma once

#include "gui/StyleFader.h"

namespace QxLib
{
class VolumeFaderAndMeter : public juce::Component,
                            public Fader::Listener
{
public:
    /** Builds the label and a fader of the style and scale, takes over the meter and listens to
        the fader. */
    VolumeFaderAndMeter (const FaderStyle& style, std::unique_ptr<FaderScale> scale, std::unique_ptr<juce::Component> meter);
    ~VolumeFaderAndMeter() override;

    Fader& getFader() noexcept { return *fader; }
    juce::Label& getLabel() noexcept { return *label; }
    juce::Component* getMeter() noexcept { return meter.get(); }

    void resized() override;
    void paint (juce::Graphics&) override {}
    void faderValueChanged (Fader* changed) override;

private:
    std::unique_ptr<juce::Label> label;
    std::unique_ptr<Fader> fader;
    std::unique_ptr<juce::Component> meter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VolumeFaderAndMeter)
};
} // namespace QxLib
