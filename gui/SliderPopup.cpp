/*
 * Builds the scale for a popup type and wraps it in a line-style StyleFader that fills the popup
 * item. createScale returns the scale with its marks already built, or null for an unknown type;
 * in that case the item stays empty and reports an 80 × 400 size. Types 3 and 4 share one
 * log-frequency range and differ only in the two flags.
 */
#include "gui/SliderPopup.h"
#include "gui/FaderDBScale.h"
#include "gui/FaderScaleLogFrequency.h"
#include "gui/FaderScaleMinMax.h"

namespace QxLib
{
namespace
{
const double popupLowFrequency = std::log (25.991666666666667) / std::log (192000.99166666667);
const double popupHighFrequency = std::log (32000.991666666665) / std::log (192000.99166666667);
} // namespace

std::unique_ptr<FaderScale> SliderPopup::createScale (int type)
{
    std::unique_ptr<FaderScale> scale;

    // An unknown type returns before updateMarks, since there is no scale to mark.
    switch (type)
    {
        case 1:
            scale = FaderDBScale_00_minus64dB_plus24dB::create();
            break;
        case 2:
            scale = std::make_unique<FaderScaleMinMax> (0.0, 0.5, 4, 3, "sec.", ScaleValue (0.0f, false), 0.6);
            break;
        case 3:
            scale = std::make_unique<FaderScaleLogFrequency> (popupLowFrequency, popupHighFrequency, true, false);
            break;
        case 4:
            scale = std::make_unique<FaderScaleLogFrequency> (popupLowFrequency, popupHighFrequency, false, true);
            break;
        default:
            return nullptr;
    }

    scale->updateMarks();
    return scale;
}

SliderPopup::SliderPopup (int type)
    : juce::PopupMenu::CustomComponent (false)
{
    if (auto scale = createScale (type))
    {
        fader = std::make_unique<StyleFader> (FaderStyle::makeLineStyle (true, 45, juce::Colours::black), std::move (scale));
        addAndMakeVisible (*fader);
    }
}

SliderPopup::~SliderPopup()
{
    // Deletes the fader while this component is still whole, before base-class teardown.
    fader.reset();
}

void SliderPopup::getIdealSize (int& idealWidth, int& idealHeight)
{
    const bool horizontal = fader != nullptr && ! fader->getStyle().vertical;
    idealWidth = horizontal ? 400 : 80;
    idealHeight = horizontal ? 80 : 400;
}

void SliderPopup::resized()
{
    if (fader != nullptr)
        fader->setBounds (getLocalBounds());
}
} // namespace QxLib
