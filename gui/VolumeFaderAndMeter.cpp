/*
 * Holds a label, a StyleFader and an optional meter. The fader sits in a left column with the
 * label under it and the meter to its right. The label follows the fader's scale text on every
 * reported change while it is visible.
 */
#include "gui/VolumeFaderAndMeter.h"

namespace QxLib
{
VolumeFaderAndMeter::VolumeFaderAndMeter (const FaderStyle& style, std::unique_ptr<FaderScale> scale,
                                          std::unique_ptr<juce::Component> meterComponent)
    : label (std::make_unique<juce::Label>())
    , fader (std::make_unique<StyleFader> (style, std::move (scale)))
    , meter (std::move (meterComponent))
{
    addAndMakeVisible (*label);
    addAndMakeVisible (*fader);

    if (meter != nullptr)
        addAndMakeVisible (*meter);

    fader->addListener (this);
    label->setText (fader->getValueText(), juce::dontSendNotification);
}

VolumeFaderAndMeter::~VolumeFaderAndMeter()
{
    meter.reset();
    fader.reset();
    label.reset();
}

void VolumeFaderAndMeter::resized()
{
    const int w = getWidth(), h = getHeight();
    // Fader column width is a third of the width with a 75-pixel minimum; 300 pixels give 100, and
    // 150 give 75.
    const int a = juce::jmax (75, w / 3);

    if (meter != nullptr)
        meter->setBounds (a, 4, w - a, h - 7);

    const int v = h - (label->isVisible() ? 30 : 0);
    // A 120-pixel height with the label shown leaves the fader 90 pixels, so it is hidden; 100 or
    // more shows it.
    fader->setVisible (v > 99);
    fader->setBounds (0, 0, a, v);

    if (label->isVisible())
        label->setBounds (0, v, w / 2 + 3, 30);
}

void VolumeFaderAndMeter::faderValueChanged (Fader* changed)
{
    if (label->isVisible())
        label->setText (changed->getScale().getText (changed->getScaleValue(), true), juce::dontSendNotification);
}
} // namespace QxLib
