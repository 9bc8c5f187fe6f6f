// The information page of a product editor: the product logo, the processor's version text and
// the product's About text on a translucent blue gradient, a button that runs the update check
// and one that opens the maker's web page. It is a page of a component switcher; a press on the
// box itself hides it again. The painting routines are shared with other panels. Message thread
// only.
#pragma once

#include "editor/UpdateCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class ComponentSwitcher;
class QXAudioProcessor;

/** A component that carries the text paintTextPanel draws. */
class TextPanelComponent : public juce::Component
{
public:
    explicit TextPanelComponent (juce::String textToShow = {});

    void paint (juce::Graphics& g) override;

    juce::String text;
};

class AboutBox : public juce::Component,
                 public juce::Button::Listener
{
public:
    /** The update service and the web page address are product settings; the logo and the
        processor (which may be null) must outlive the box. */
    AboutBox (ComponentSwitcher* switcher, juce::DrawablePath* logoPath, QXAudioProcessor* processor,
              UpdateService updateService, juce::String webPageAddress);
    ~AboutBox() override;

    /** The version text and the About text over the logo; nothing without a processor. */
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The update button runs the update check, the web button opens the web page. */
    void buttonClicked (juce::Button* button) override;

    /** Hides the box through its switcher. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** The translucent gradient, the logo in the upper third and the text in white below it, in an
        area of the given size (its position is not used). */
    static void paintOverlay (juce::Graphics& g, juce::Rectangle<int> area, juce::Drawable* logo,
                              const juce::String& text);

    /** White at alpha 0xe6 with an outline, and the panel's text in black, centred. */
    static void paintTextPanel (juce::Graphics& g, TextPanelComponent& panel);

    /** Two components one above the other in the lower part of an area of the given size. */
    static void layoutButtonPair (juce::Rectangle<int> area, juce::Component& first, juce::Component& second);

    juce::TextButton& getUpdateButton() noexcept { return updateButton; }
    juce::TextButton& getWebButton() noexcept { return webButton; }

private:
    ComponentSwitcher* switcher;
    juce::DrawablePath* logoPath;
    QXAudioProcessor* processor;
    juce::TextButton updateButton;
    juce::TextButton webButton;

    UpdateService updateService;
    juce::String webPage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutBox)
};
} // namespace QxLib
