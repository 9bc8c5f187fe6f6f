// The plug-in editor's look-and-feel: the library look-and-feel with flat, unoutlined button
// shapes, a skinned rotary knob, larger alert windows and tabs drawn as one joined bar. The
// editor's shared resources install one instance as the process default while an editor is open
// (through installDefaultLookAndFeel, so the skin's colour bindings reach it). Callers tune single
// widgets with component properties: DrawToggleButtonCentredTick on a toggle button,
// TabbedButtonBarInactiveColour on a tab bar, FontSize on a button. Message thread only.
#pragma once

#include "gui/QXLookAndFeel.h"
#include "gui/SkinColourReference.h"

namespace QxLib
{
class FlatLookAndFeel : public QXLookAndFeel
{
public:
    FlatLookAndFeel();
    ~FlatLookAndFeel() override;

    //==============================================================================
    /** A plain font of height min (0.6 height, the button's FontSize property, default 18). */
    juce::Font getSizedButtonFont (juce::Button& button, int height);

    /** drawButtonBackground with a corner size of 7. */
    void drawRoundButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                    bool highlighted, bool pressed);

    /** The body of the shaded lozenge filled in the plain colour (outlined and pressed are ignored). */
    void fillButtonShape (juce::Graphics& g, float x, float y, float width, float height, const juce::Colour& colour,
                          bool outlined, float cornerSize, bool connectedLeft, bool connectedRight,
                          bool connectedTop, bool connectedBottom, bool pressed);

    /** A text button with a 26-pixel "On"/"Off" part on its right. */
    void drawOnOffButton (juce::Graphics& g, juce::Button& button, bool highlighted, bool pressed);

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;

    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    int getTabButtonSpaceAroundImage() override;
    int getTabButtonOverlap (int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar, bool isMouseOver,
                                          bool isMouseDragging) override;

private:
    SkinColourReference sliderColour;
    SkinColourReference sliderIndicatorColour;
    SkinColourReference sliderMarkerColour;
    SkinColourReference defaultBackgroundColour;
    SkinColourReference textColour;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> store;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlatLookAndFeel)
};
} // namespace QxLib
