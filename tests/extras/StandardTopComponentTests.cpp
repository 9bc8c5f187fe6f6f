// The standard top bar: its status text, the button row's layout and joining, the panel toggles,
// the item selector buttons, the aux send prompt and removal, A/B comparison, skinning, the press
// that opens the logo page and what it paints.
#include "extras/StandardGuiFixture.h"
#include "gui/LabColour.h"
#include "processor/Identifiers.h"
#include "processor/SkinColourIdentifiers.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"
#include "support/RepaintRequests.h"

using namespace PelmoraTest;
using QxLib::StandardTopComponent;
namespace Ids = QxLib::Ids;
namespace SkinIds = QxLib::SkinColourIds;

namespace
{
void prepare (TopBarTestProcessor& p)
{
    p.setRateAndBufferSizeDetails (44100.0, 512);
    p.prepareToPlay (44100.0, 512);
}

bool joinedRight (const juce::Button& b) { return (b.getConnectedEdgeFlags() & juce::Button::ConnectedOnRight) != 0; }
bool joinedLeft (const juce::Button& b) { return (b.getConnectedEdgeFlags() & juce::Button::ConnectedOnLeft) != 0; }

using TopBar = StandardGuiFixture;
} // namespace

//==============================================================================
TEST_F (TopBar, StatusTextNamesVersionPrecisionFactorAndChannels)
{
    processor.processed = 4;
    bar().timerCallback();
    EXPECT_EQ (bar().getStatusText(), processor.getVersionString() + " AP32 x1 16/16/4/-1")
        << "before the first preparation the factor shows as x1";
    EXPECT_TRUE (processor.getVersionString().endsWith ("J v" + juce::String (JUCE_MAJOR_VERSION) + "." + juce::String (JUCE_MINOR_VERSION)
                                                        + "." + juce::String (JUCE_BUILDNUMBER)));

    processor.getOverSamplingConfiguration().setOversamplingFactor (2);
    prepare (processor);
    processor.setChannelLimit (-1, false);
    bar().timerCallback();
    EXPECT_EQ (bar().getStatusText(), processor.getVersionString() + " AP32 x2 16/16/4/-1");

    processor.setChannelLimit (6, false);
    bar().timerCallback();
    EXPECT_TRUE (bar().getStatusText().endsWith (" 16/16/4/6"));

    // Double precision reads the double manager, prepared here at factor 1 while the float one
    // stays at 2.
    processor.releaseResources();
    processor.doublePrecisionSupported = true;
    processor.setProcessingPrecision (juce::AudioProcessor::doublePrecision);
    processor.getOverSamplingConfiguration().setOversamplingFactor (1);
    prepare (processor);
    processor.setChannelLimit (6, false);
    ASSERT_EQ (processor.getFloatOversamplingManager().factor, 2);
    bar().timerCallback();
    EXPECT_EQ (bar().getStatusText(), processor.getVersionString() + " AP64 x1 16/16/4/6");
}

TEST_F (TopBar, StatusTextRepaintsOnlyWhenItChanges)
{
    // Counted as requests to repaint the bar, whatever other windows or a busy machine do to its
    // painting; the bar's own timer does not run in between.
    bar().setVisible (true);
    bar().timerCallback();
    RepaintRequests requests (bar());

    bar().timerCallback();
    EXPECT_EQ (requests.total(), 0) << "the same text again";

    processor.processed = 3;
    bar().timerCallback();
    EXPECT_GT (requests.total(), 0);
}

//==============================================================================
TEST_F (TopBar, ButtonRowIsLaidOutFromTheRightEdge)
{
    // margin 4, bar height 40: buttons at y 5, 30 high; 30-pixel buttons, 8-pixel group gaps.
    auto& b = bar();
    ASSERT_EQ (b.getWidth(), 800);

    const struct
    {
        juce::Button* button;
        juce::Rectangle<int> bounds;
    } cases[] = {
        { &b.optionsButton, { 766, 5, 30, 30 } },   { &b.nextButton, { 738, 5, 20, 30 } },
        { &b.selectorButton, { 618, 5, 120, 30 } }, { &b.previousButton, { 598, 5, 20, 30 } },
        { &b.auxSendButton, { 560, 5, 30, 30 } },   { &b.rightBarButton, { 530, 5, 30, 30 } },
        { &b.bottomBarButton, { 500, 5, 30, 30 } }, { &b.topBarButton, { 470, 5, 30, 30 } },
        { &b.leftBarButton, { 440, 5, 30, 30 } },   { &b.abSwapButton, { 410, 5, 30, 15 } },
        { &b.abStoreButton, { 410, 20, 30, 15 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.button->getBounds(), c.bounds) << c.button->getName();

    EXPECT_EQ (b.getFreeWidth(), 410);
    EXPECT_EQ (b.getStatusRight(), 410);
    EXPECT_EQ (b.getBadgeX(), 406);

    // Touching buttons are joined; a group gap separates.
    EXPECT_TRUE (joinedRight (b.previousButton) && joinedLeft (b.selectorButton));
    EXPECT_TRUE (joinedRight (b.selectorButton) && joinedLeft (b.nextButton));
    EXPECT_FALSE (joinedRight (b.nextButton) || joinedLeft (b.optionsButton));
    EXPECT_FALSE (joinedRight (b.auxSendButton));
    EXPECT_TRUE (joinedLeft (b.auxSendButton) && joinedRight (b.rightBarButton));
    EXPECT_TRUE (joinedRight (b.topBarButton) && joinedLeft (b.leftBarButton));
    EXPECT_EQ (b.abSwapButton.getConnectedEdgeFlags(), juce::Button::ConnectedOnBottom | juce::Button::ConnectedOnRight);
    EXPECT_EQ (b.abStoreButton.getConnectedEdgeFlags(), juce::Button::ConnectedOnTop | juce::Button::ConnectedOnRight);

    // The analyser joins both stacked halves; the product button, the badge and refresh follow
    // with their gaps.
    b.analyzerButton.setVisible (true);
    b.extraButton.setVisible (true);
    b.refreshButton.setVisible (true);
    b.badgePath = std::make_unique<juce::DrawablePath>();
    b.badgeWidth = 40;
    b.badgeHeight = 20;
    b.resized();
    EXPECT_EQ (b.analyzerButton.getBounds(), juce::Rectangle<int> (380, 5, 30, 30));
    EXPECT_TRUE (joinedRight (b.analyzerButton) && joinedLeft (b.abSwapButton) && joinedLeft (b.abStoreButton));
    EXPECT_EQ (b.extraButton.getX(), 342);
    EXPECT_EQ (b.getBadgeX(), 800 - 4 - 40 - 458);
    EXPECT_EQ (b.refreshButton.getX(), 800 - 458 - 48 - 30) << "no group gap beside a badge";
    EXPECT_EQ (b.getFreeWidth(), b.refreshButton.getX());
}

TEST_F (TopBar, SideBySideComparisonButtons)
{
    bar().abSideBySide = true;
    bar().resized();
    EXPECT_EQ (bar().abStoreButton.getBounds(), juce::Rectangle<int> (410, 5, 30, 30));
    EXPECT_EQ (bar().abSwapButton.getBounds(), juce::Rectangle<int> (380, 5, 30, 30));
    EXPECT_TRUE (joinedRight (bar().abSwapButton) && joinedLeft (bar().abStoreButton));
    EXPECT_FALSE ((bar().abSwapButton.getConnectedEdgeFlags() & juce::Button::ConnectedOnBottom) != 0);
}

TEST_F (TopBar, HiddenButtonsAndSeparateButtonsBreakTheJoining)
{
    auto& b = bar();
    b.selectorButton.setVisible (false);
    b.bottomBarButton.setVisible (false);
    b.resized();
    EXPECT_FALSE (joinedRight (b.previousButton) || joinedLeft (b.nextButton)) << "the hidden selector's place stays";
    EXPECT_EQ (b.topBarButton.getX(), 500) << "a hidden panel toggle gives its place up";
    EXPECT_TRUE (joinedRight (b.topBarButton) && joinedLeft (b.rightBarButton));

    b.selectorButton.setVisible (true);
    b.separateButtons = true;
    b.resized();

    for (auto* button : b.getChildren())
        if (auto* asButton = dynamic_cast<juce::Button*> (button); asButton != nullptr && asButton->isVisible())
            EXPECT_FALSE (joinedLeft (*asButton) || joinedRight (*asButton)) << asButton->getName();
}

TEST_F (TopBar, StatusButtonShowsOnlyWhenWantedAndTheGapIsWideEnough)
{
    const struct
    {
        int width, features;
        bool visible;
    } cases[] = {
        { 800, StandardTopComponent::wantsStatusButton, true },
        { 800, 0, false },
        { 536, StandardTopComponent::wantsStatusButton, false }, // gap of exactly 130
        { 537, StandardTopComponent::wantsStatusButton, true },
    };

    for (const auto& c : cases)
    {
        bar().features = c.features;
        bar().setSize (c.width, 40);
        bar().resized();
        EXPECT_EQ (bar().statusButton.isVisible(), c.visible) << c.width << " " << c.features;

        if (c.visible)
            EXPECT_EQ (bar().statusButton.getBounds(), juce::Rectangle<int> (8, 5, c.width - 8 - 390 - 8, 30));
    }
}

//==============================================================================
TEST_F (TopBar, PanelTogglesFlipTheProcessorFlags)
{
    const struct
    {
        int features;
        bool top, right;
        bool clickTop;
        bool topAfter, rightAfter;
    } cases[] = {
        { StandardTopComponent::exclusiveTopAndRightBar, false, true, true, true, false },
        { StandardTopComponent::exclusiveTopAndRightBar, true, true, true, false, false },
        { StandardTopComponent::exclusiveTopAndRightBar, true, false, false, false, true },
        { StandardTopComponent::exclusiveTopAndRightBar, false, false, false, false, true },
        { 0, false, true, true, true, true },
        { 0, true, false, false, true, true },
    };

    for (const auto& c : cases)
    {
        bar().features = c.features;
        processor.setPermanentFlag (Ids::topBarVisible, c.top);
        processor.setPermanentFlag (Ids::rightBarVisible, c.right);
        click (c.clickTop ? static_cast<juce::Button&> (bar().topBarButton) : bar().rightBarButton);
        EXPECT_EQ (processor.isTopBarVisible(), c.topAfter) << c.features << c.top << c.right << c.clickTop;
        EXPECT_EQ (processor.isRightBarVisible(), c.rightAfter) << c.features << c.top << c.right << c.clickTop;

        deliverChanges();
        EXPECT_EQ (bar().topBarButton.getToggleState(), c.topAfter);
        EXPECT_EQ (bar().rightBarButton.getToggleState(), c.rightAfter);
    }

    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;
    processor.getLayoutFlagsBroadcaster().addChangeListener (&counter);

    click (bar().leftBarButton);
    click (bar().bottomBarButton);
    click (bar().bottomBarButton);
    EXPECT_TRUE (processor.getPermanentFlag (Ids::leftBarVisible));
    EXPECT_FALSE (processor.getPermanentFlag (Ids::bottomBarVisible));
    deliverChanges();
    EXPECT_GE (counter.count, 1);
    EXPECT_TRUE (bar().leftBarButton.getToggleState());
    EXPECT_FALSE (bar().bottomBarButton.getToggleState());

    processor.setPermanentFlag (Ids::bottomBarVisible, true);
    processor.getLayoutFlagsBroadcaster().sendChangeMessage();
    deliverChanges();
    EXPECT_TRUE (bar().bottomBarButton.getToggleState()) << "the toggles follow the processor";
    processor.getLayoutFlagsBroadcaster().removeChangeListener (&counter);
}

TEST_F (TopBar, SelectorButtonsOpenThePageAndStepItsItems)
{
    auto& selector = gui->getItemSelector();
    selector.addItem ("Hall");
    selector.addItem ("Room", false);
    selector.addItem ("Plate");
    QxLib::selectItem (selector, 0);

    click (bar().nextButton);
    EXPECT_EQ (selector.getCurrentText(), "Plate") << "the disabled item is skipped";
    click (bar().nextButton);
    EXPECT_EQ (selector.getCurrentText(), "Hall") << "wraps around";
    click (bar().previousButton);
    EXPECT_EQ (selector.getCurrentText(), "Plate");

    click (bar().selectorButton);
    EXPECT_TRUE (gui->switcher.isCurrentComponent (&selector));
    deliverChanges();
    EXPECT_TRUE (bar().selectorButton.getToggleState());

    click (bar().selectorButton);
    EXPECT_EQ (gui->switcher.getCurrentComponent(), nullptr);
    deliverChanges();
    EXPECT_FALSE (bar().selectorButton.getToggleState());
}

//==============================================================================
TEST_F (TopBar, AuxSendButtonPromptsCreatesAndRemovesTheSend)
{
    PELMORA_REQUIRE_DISPLAY();
    auto& input = bar().getAuxNameInput();

    click (bar().auxSendButton);
    auto* dialog = input.getDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTitle(), "Enter Aux-Send (Track) Name");
    EXPECT_EQ (input.getEditor().getText(), "Aux Send") << "neither a last send nor a track name";

    input.getEditor().setText ("Strings");
    click (dialog->getButton2());
    ASSERT_TRUE (runMessageLoopUntil ([this] { return processor.getActiveAuxSend() != nullptr; }));
    EXPECT_EQ (processor.getActiveAuxSend()->getDisplayName(), "Strings");
    deliverChanges();
    EXPECT_TRUE (bar().auxSendButton.getToggleState());

    // A click with an active send removes it; the registry's listeners hear of it.
    click (bar().auxSendButton);
    EXPECT_EQ (processor.getActiveAuxSend(), nullptr);
    deliverChanges();
    EXPECT_FALSE (bar().auxSendButton.getToggleState());

    click (bar().auxSendButton);
    EXPECT_EQ (input.getEditor().getText(), "Strings") << "the removed send's name is proposed";

    // Confirming brings the same send back.
    auto* removed = processor.getLastAuxSend().get();
    bar().handleCommandMessage (1);
    EXPECT_EQ (processor.getActiveAuxSend(), removed);

    bar().handleCommandMessage (2);
    EXPECT_EQ (processor.getActiveAuxSend(), removed) << "other commands are ignored";
}

TEST_F (TopBar, AuxSendPromptProposesTheTrackName)
{
    juce::AudioProcessor::TrackProperties track;
    track.name = "Drums";
    processor.updateTrackProperties (track);

    PELMORA_REQUIRE_DISPLAY();
    click (bar().auxSendButton);
    EXPECT_EQ (bar().getAuxNameInput().getEditor().getText(), "Drums");
}

TEST_F (TopBar, SwapAndStoreFollowTheComparisonFlag)
{
    ASSERT_TRUE (processor.getComparisonFlag());
    click (bar().abSwapButton);
    EXPECT_FALSE (processor.getComparisonFlag());
    EXPECT_FALSE (bar().abSwapButton.aActive);
    EXPECT_FALSE (bar().abStoreButton.aActive);

    click (bar().abStoreButton);
    EXPECT_FALSE (bar().abStoreButton.aActive) << "storing keeps the flag";

    click (bar().abSwapButton);
    EXPECT_TRUE (processor.getComparisonFlag());
    EXPECT_TRUE (bar().abSwapButton.aActive && bar().abStoreButton.aActive);
}

//==============================================================================
TEST_F (TopBar, SkinChangeRecoloursTheButtons)
{
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    store->setColour (SkinIds::FlatDesign_Top_Button, juce::Colours::red);
    store->setColour (SkinIds::FlatDesign_Top_Button_Text, juce::Colours::yellow);
    store->setColour (SkinIds::FlatDesign_Top_Gradient_1, juce::Colours::white);
    store->setColour (SkinIds::FlatDesign_Top_Gradient_2, juce::Colours::white);
    store->dispatchPendingMessages();

    for (juce::Button* b : { static_cast<juce::Button*> (&bar().selectorButton), static_cast<juce::Button*> (&bar().topBarButton),
                             static_cast<juce::Button*> (&bar().abSwapButton), static_cast<juce::Button*> (&bar().statusButton) })
    {
        EXPECT_EQ (b->findColour (juce::TextButton::buttonColourId), juce::Colours::red) << b->getName();
        EXPECT_EQ (b->findColour (juce::TextButton::textColourOffId), juce::Colours::yellow) << b->getName();
    }

    EXPECT_EQ (bar().refreshButton.findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (bar().refreshButton.findColour (juce::TextButton::textColourOnId), juce::Colour (0xff000000))
        << "contrasting the white gradient";

    // The rendered toggle shows the new button colour in its background.
    const auto image = bar().topBarButton.createComponentSnapshot (bar().topBarButton.getLocalBounds());
    const auto background = image.getPixelAt (3, 15);
    EXPECT_TRUE (background.getRed() > 200 && background.getGreen() < 60 && background.getBlue() < 60) << background.toDisplayString (true);

    store->setColour (SkinIds::FlatDesign_Top_Gradient_1, juce::Colours::black);
    store->setColour (SkinIds::FlatDesign_Top_Gradient_2, juce::Colours::black);
    store->dispatchPendingMessages();
    EXPECT_EQ (bar().refreshButton.findColour (juce::TextButton::textColourOffId), juce::Colour (0xffffffff));
}

TEST_F (TopBar, LeftPressLeftOfTheButtonsOpensTheLogoPage)
{
    const int free = bar().getFreeWidth();
    const struct
    {
        int x;
        juce::ModifierKeys mods;
        bool opens;
    } cases[] = {
        { 100, leftButton, true }, { free - 1, leftButton, true }, { free, leftButton, false }, { 100, rightButton, false },
    };

    for (const auto& c : cases)
    {
        bar().mouseDown (mouseEventAt (bar(), { (float) c.x, 10.0f }, c.mods));
        EXPECT_EQ (gui->switcher.isCurrentComponent (gui->getPage (2)), c.opens) << c.x;

        if (gui->switcher.getCurrentComponent() != nullptr)
            gui->switcher.showComponent (nullptr);
    }
}

TEST_F (TopBar, SelectorAreaSpansThePreviousSelectorAndNextButtons)
{
    const auto area = bar().getSelectorArea();
    ASSERT_EQ (area.getNumRectangles(), 1);
    EXPECT_EQ (area.getRectangle (0), juce::Rectangle<int> (598, 5, 160, 30));

    bar().setSize (0, 40);
    bar().previousButton.setSize (0, 0);
    bar().nextButton.setSize (0, 0);
    bar().selectorButton.setSize (0, 0);
    EXPECT_TRUE (bar().getSelectorArea().isEmpty());
}

//==============================================================================
TEST_F (TopBar, PaintsGradientStatusProductTextAndAuxSendName)
{
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    const auto topColour = store->getColour (SkinIds::FlatDesign_Top_Gradient_1, {}, false);
    const auto bottomColour = store->getColour (SkinIds::FlatDesign_Top_Gradient_2, {}, false);
    const auto lineColour = store->getColour (SkinIds::FlatDesign_Top_Bottom_Line, {}, false);

    processor.processed = 2;
    bar().timerCallback();
    const auto plain = bar().createComponentSnapshot (bar().getLocalBounds());
    EXPECT_TRUE (nearlyEqual (plain.getPixelAt (200, 0), topColour, 2)) << plain.getPixelAt (200, 0).toDisplayString (true);
    EXPECT_TRUE (nearlyEqual (plain.getPixelAt (200, 38), bottomColour, 2)) << plain.getPixelAt (200, 38).toDisplayString (true);
    EXPECT_EQ (plain.getPixelAt (200, 39), lineColour);

    // The status text stands right-aligned before statusRight - 5, in the bottom 13 pixels.
    const auto changedPixels = [&] (const juce::Image& image, juce::Rectangle<int> area)
    {
        return countPixels (image, area, [&] (int x, int y, juce::Colour c) { return ! nearlyEqual (c, plain.getPixelAt (x, y), 3); });
    };
    const auto statusArea = juce::Rectangle<int> (bar().getStatusRight() - 80, 27, 75, 9);

    bar().showStatusText = false;
    const auto withoutStatus = bar().createComponentSnapshot (bar().getLocalBounds());
    EXPECT_GT (changedPixels (withoutStatus, statusArea), 20) << "the status text is gone";
    bar().showStatusText = true;

    processor.productText = "Studio Edition";
    processor.setAuxSendName ("Choir");
    const auto full = bar().createComponentSnapshot (bar().getLocalBounds());

    EXPECT_GT (changedPixels (full, { 18, 0, 200, 35 }), 20) << "the product text right of the (absent) logo";
    EXPECT_GT (changedPixels (full, { 260, 6, 410 - 8 - 260, 20 }), 20) << "\"Aux Send: Choir\"";
    EXPECT_EQ (changedPixels (full, { 0, 0, 8, 39 }), 0) << "nothing left of the product text";
}
