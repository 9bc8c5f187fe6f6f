/*
 * Implements the About page and the painting and layout helpers that other panels share. The box
 * paints the processor's version and About text through paintOverlay, places its two buttons by
 * fractions of its own size, and handles their clicks as their listener. A mouse press hands the
 * box to its switcher. paintTextPanel draws any TextPanelComponent, and layoutButtonPair places
 * two components on the same grid of 1/32 heights that resized uses.
 */
#include "editor/AboutBox.h"

#include "extras/ComponentSwitcher.h"
#include "processor/QXAudioProcessor.h"

namespace QxLib
{
TextPanelComponent::TextPanelComponent (juce::String textToShow) : text (std::move (textToShow)) {}

void TextPanelComponent::paint (juce::Graphics& g) { AboutBox::paintTextPanel (g, *this); }

AboutBox::AboutBox (ComponentSwitcher* switcherToUse, juce::DrawablePath* logo, QXAudioProcessor* processorToUse,
                    UpdateService service, juce::String webPageAddress)
    : switcher (switcherToUse),
      logoPath (logo),
      processor (processorToUse),
      updateButton ("Check for Updates"),
      webButton ("Visit Web Page"),
      updateService (std::move (service)),
      webPage (std::move (webPageAddress))
{
    // The box listens to both buttons. The destructor removes the same two listeners, so a click
    // cannot reach a destroyed box.
    updateButton.addListener (this);
    webButton.addListener (this);
    addAndMakeVisible (updateButton);
    addAndMakeVisible (webButton);
}

AboutBox::~AboutBox()
{
    webButton.removeListener (this);
    updateButton.removeListener (this);
}

void AboutBox::paint (juce::Graphics& g)
{
    // Without a processor nothing is painted at all, not even the gradient, because paintOverlay
    // is only reached below.
    if (processor == nullptr)
        return;

    const auto text = processor->getVersionString() + processor->getAdditionalAboutText();
    paintOverlay (g, getLocalBounds(), logoPath, text);
}

void AboutBox::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Heights are whole multiples of h/32. For example, with w = 400 and h = 320 the update button
    // is 100 x 20 at (150, 190) and the web button is 200 x 30 at (100, 270).
    updateButton.setBounds (3 * w / 8, 19 * h / 32, w / 4, 2 * (h / 32));
    webButton.setBounds (w / 4, 27 * h / 32, w / 2, 3 * (h / 32));
}

void AboutBox::buttonClicked (juce::Button* button)
{
    if (button == &updateButton)
    {
        // The check gets the product identifier as text, the processor's version and an empty
        // third field, together with the box and the update service.
        if (processor != nullptr)
            checkForUpdates ({ processor->getProductIdentifier().toString(), processor->getVersion(), {} }, this,
                             updateService);
    }
    else if (button == &webButton)
    {
        // The page opens only through the service's launch function. With no launch function, or
        // with an empty address, the click does nothing.
        if (updateService.launch != nullptr && webPage.isNotEmpty())
            updateService.launch (juce::URL::createWithoutParsing (webPage));
    }
}

void AboutBox::mouseDown (const juce::MouseEvent&)
{
    // Without a switcher a press on the box does nothing.
    if (switcher != nullptr)
        switcher->showComponent (this);
}

void AboutBox::paintOverlay (juce::Graphics& g, juce::Rectangle<int> area, juce::Drawable* logo,
                             const juce::String& text)
{
    // Only the area's size is used, so drawing starts at the graphics origin. The gradient runs
    // from top to bottom over the full height under a one-pixel outline.
    const auto w = area.getWidth(), h = area.getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xe660bcff), 0.0f, 0.0f,
                                             juce::Colour (0xe66048ff), 0.0f, (float) h, false));
    g.fillRect (0, 0, w, h);
    g.drawRect (0, 0, w, h, 1);

    // The logo is fitted centred into x = w/8, width 3w/4, height h/3. For example, w = 400 and h
    // = 300 give x = 50, width 300, height 100.
    if (logo != nullptr)
        logo->drawWithin (g, { (float) w * 0.125f, 0.0f, (float) w - (float) w * 0.25f, (float) (h / 3) },
                          juce::RectanglePlacement::centred, 1.0f);

    // For h = 300, t = 300 - 100 - 75 = 125, so the text box spans y = 75 to 200 and the font is
    // 12.5 high.
    const auto t = h - h / 3 - h / 4;
    g.setColour (juce::Colours::white);
    g.setFont ((float) t / 10.0f);
    g.drawFittedText (text, 0, h / 4, w, t, juce::Justification::centred, 0, 0.0f);
}

void AboutBox::paintTextPanel (juce::Graphics& g, TextPanelComponent& panel)
{
    const auto w = panel.getWidth(), h = panel.getHeight();

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xe6));
    g.fillAll();
    g.drawRect (0, 0, w, h, 1);

    juce::AttributedString attributed (panel.text);
    attributed.setColour (juce::Colours::black);
    attributed.setJustification (juce::Justification::centred);
    // The text is inset 10 px on each side, and jmax keeps the width at zero rather than negative
    // for panels narrower than 20 px.
    attributed.draw (g, { 10.0f, 0.0f, (float) juce::jmax (w - 20, 0), (float) juce::jmax (h, 0) });
}

void AboutBox::layoutButtonPair (juce::Rectangle<int> area, juce::Component& first, juce::Component& second)
{
    const auto w = area.getWidth(), h = area.getHeight();
    // The second component sits where resized puts the web button, and the first sits directly
    // above it at 23/32 of the height, 4/32 higher.
    first.setBounds (w / 4, 23 * h / 32, w / 2, 3 * (h / 32));
    second.setBounds (w / 4, 27 * h / 32, w / 2, 3 * (h / 32));
}
} // namespace QxLib
