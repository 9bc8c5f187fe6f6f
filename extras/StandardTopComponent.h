// The standard top bar of a product editor: logo, a status line about the processing (version,
// precision, oversampling factor, channel counts), the product text, the name of the processor's
// aux send and a row of buttons laid out from the right edge: options, the item selector with
// previous and next, aux send, the four panel toggles, A/B comparison, analyser, a product button,
// an optional badge and refresh. It is page 1 of StandardBasicGuiElements and opens the other
// pages through their ComponentSwitcher. The product handles its own buttons (options, analyser,
// status, refresh, extra) through buttonCallbacks and tunes the public layout values before the
// first layout. Message thread only.
#pragma once

#include "audiopool/AuxManager.h"
#include "extras/CustomPaintButtons.h"
#include "gui/NonModalInputBox.h"
#include "gui/PanelButton.h"
#include "gui/SVGButton.h"
#include "gui/ScopedButtonListener.h"
#include "gui/SkinColourReference.h"
#include "processor/ScopedChangeListener.h"

#include <memory>

namespace QxLib
{
class QXAudioProcessor;
class StandardBasicGuiElements;

class StandardTopComponent : public juce::Component,
                             public juce::ChangeListener,
                             public juce::Button::Listener,
                             public juce::Timer
{
public:
    /** The logo is not owned and must outlive the bar (null draws none). */
    StandardTopComponent (QXAudioProcessor& processor, StandardBasicGuiElements& basicGui,
                          juce::Drawable* logo = nullptr);
    ~StandardTopComponent() override;

    /** Rebuilds the status text and repaints when it changed. */
    void timerCallback() override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Command 1 (the aux name prompt confirmed) names the processor's aux send. */
    void handleCommandMessage (int commandId) override;

    /** A left press left of freeWidth opens page 2 of the standard elements. */
    void mouseDown (const juce::MouseEvent&) override;

    /** The area of the previous, selector and next buttons (empty when that area is). */
    juce::RectangleList<int> getSelectorArea() const;

    /** Joins the button to its right neighbour when they touch (unless separateButtons is set);
        returns the button when it is visible, else the neighbour, which is the next button's
        right neighbour. */
    juce::Button* connectButtons (juce::Button* button, juce::Button* rightNeighbour);

    const juce::String& getStatusText() const noexcept { return statusText; }
    int getFreeWidth() const noexcept { return freeWidth; }
    int getBadgeX() const noexcept { return badgeX; }
    int getStatusRight() const noexcept { return statusRight; }
    juce::Rectangle<float> getLogoArea() const noexcept { return logoArea; }
    juce::Rectangle<float> getLogoBounds() const noexcept { return logoBounds; }

    /** The bar's change broadcasters: the product may register further callbacks here. */
    ScopedChangeListener& getChangeListeners() noexcept { return changeListeners; }
    /** Where the product registers what its own buttons do. */
    ScopedButtonListener& getButtonCallbacks() noexcept { return buttonCallbacks; }
    NonModalInputBox& getAuxNameInput() noexcept { return auxNameInput; }

    static constexpr int statusTimerIntervalMs = 500;
    /** features: the top bar and the right bar are exclusive. */
    static constexpr int exclusiveTopAndRightBar = 0x80;
    /** features: the status button fills the gap between logo and buttons. */
    static constexpr int wantsStatusButton = 0x2000;

private:
    QXAudioProcessor* processor;
    StandardBasicGuiElements* basicGui;
    juce::Drawable* logoDrawable;
    juce::ComponentAnimator animator;

public:
    // Layout values (pixels) and flags, chosen by the product before the first layout.
    float logoLeft = 8.0f, logoTop = 4.0f, logoHeight = 20.0f;
    int buttonWidth = 30;
    int groupGap = 8;
    int rightMarginOverride = 0, buttonTopOverride = 0, buttonHeightOverride = 0;
    int badgeSpacing = 4;
    bool reserveRefreshSpace = false;
    bool productTextBelowLogo = false;
    bool statusTextAtTop = false;
    bool separateButtons = false;
    bool abSideBySide = false;

    TriangleButton previousButton { "Previous", true };
    juce::TextButton selectorButton { "Select" };
    TriangleButton nextButton { "Next", false };
    OptionsButton optionsButton;
    AnalyzerButton analyzerButton;
    AuxSendButton auxSendButton;
    PanelButton topBarButton { "Top Bar", false, false, true, false };
    PanelButton rightBarButton { "Right Bar", false, true, false, false };
    PanelButton bottomBarButton { "Bottom Bar", false, false, false, true };
    PanelButton leftBarButton { "Left Bar", true, false, false, false };
    juce::TextButton statusButton;
    RefreshButton refreshButton;
    juce::TextButton extraButton { "Extra" };
    CompareButton abSwapButton { "A/B", true };
    CompareCopyButton abStoreButton { "Copy", true };

private:
    juce::Rectangle<float> logoArea;
    juce::Rectangle<float> logoBounds;

public:
    juce::RectanglePlacement logoPlacement { juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid };

    /** An optional badge drawn left of the button row; set it before the layout runs. */
    std::unique_ptr<juce::DrawablePath> badgePath;
    int badgeOffset = 0, badgeWidth = 0, badgeHeight = 0;

private:
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;

public:
    SkinColourReference gradientTopColour;
    SkinColourReference gradientBottomColour;
    SkinColourReference bottomLineColour;
    bool showStatusText = true;

private:
    juce::String statusText;
    int freeWidth = 0;
    int badgeX = 0;
    int statusRight = 0;

public:
    /** Bit set of exclusiveTopAndRightBar and wantsStatusButton. */
    int features = 0;

private:
    AuxManager<float> auxManager;
    NonModalInputBox auxNameInput;
    ScopedChangeListener changeListeners;
    ScopedButtonListener buttonCallbacks;

    void placeButton (juce::Button& button, int x, int y, int width, int height);
    void refreshComparisonFlags();
    void applySkinColours();
    void promptForAuxSendName();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandardTopComponent)
};
} // namespace QxLib
