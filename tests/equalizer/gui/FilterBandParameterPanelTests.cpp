#include "BandPanelTestSupport.h"

#include "equalizer/gui/BasicFilterTypButton.h"
#include "equalizer/gui/FilterBandParameterPanel.h"
#include "equalizer/gui/FilterBandParameterSlider.h"
#include "equalizer/gui/FilterBandsPanel.h"
#include "equalizer/gui/ParameterAssociatedTextButton.h"
#include "gui/SkinStoreInternal.h"
#include "processor/SkinColourIdentifiers.h"

#include "../../support/RenderProbe.h"
#include "../../support/ReviewImage.h"

#include <cmath>
#include <memory>
#include <set>
#include <vector>

using namespace PelmoraTest;
using QxLib::Equalizer::Core;
using QxLib::Equalizer::GUI::FilterBandParameterPanel;
using QxLib::Equalizer::GUI::FilterBandsPanel;
namespace Eq = QxLib::Equalizer;

namespace
{
constexpr int allSliderSlots[] = { 1, 2, 3, 4, 6, 7, 8, 9, 10 };

std::set<int> visibleSliderSlots (const FilterBandParameterPanel& panel)
{
    std::set<int> slots;

    for (int slot : allSliderSlots)
        if (panel.getSlider (slot)->isVisible())
            slots.insert (slot);

    return slots;
}

struct MenuEntry
{
    int id;
    juce::String text;
    bool separator, enabled, ticked;
};

std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.itemID, item.text, item.isSeparator, item.isEnabled, item.isTicked });
    }

    return entries;
}

juce::Image snapshot (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}
} // namespace

//==================================================================================================
// What the strip shows of its band.

using BandPanelView = BandPanelFixture;

TEST_F (BandPanelView, ShowsTheSlidersOfTheBandTypeAndFollowsATypeChangeAtTheNextCoreMessage)
{
    FilterBandParameterPanel panel (1, &core, &context, Core::getBandColour (1));

    EXPECT_EQ (visibleSliderSlots (panel), (std::set<int> { 1, 2, 3 })) << "a bell: frequency, Q and gain";
    EXPECT_EQ (panel.getTypeNameButton().getButtonText(), Eq::getFilterTypeName (BandTypes::standardBell));
    EXPECT_EQ (panel.getTypeIconButton().filterKind, 3);

    setType (1, BandTypes::butterworthLowCut);
    EXPECT_EQ (visibleSliderSlots (panel), (std::set<int> { 1, 2, 3 })) << "nothing changes before the Core's message";

    deliver();
    EXPECT_EQ (visibleSliderSlots (panel), (std::set<int> { 1, 7 })) << "frequency and order";
    EXPECT_EQ (panel.getTypeNameButton().getButtonText(), "Butterworth Low Cut");
    EXPECT_EQ (panel.getTypeIconButton().filterKind, 1);

    // Another band's change leaves this strip's slider set as it is.
    setType (2, BandTypes::standardLowCut);
    deliver();
    EXPECT_EQ (visibleSliderSlots (panel), (std::set<int> { 1, 7 }));
}

TEST_F (BandPanelView, BypassTextAndOpacityDependOnWhetherTheBandHasAnOrder)
{
    struct Case
    {
        int type;
        float bypass;
        const char* text;
        float alpha;
    };

    const Case cases[] = {
        { BandTypes::standardBell, 0.0f, "On", 1.0f },
        { BandTypes::standardBell, 1.0f, "Off", 0.5f },  // dimmed as a whole
        { BandTypes::butterworthLowCut, 1.0f, "Off", 1.0f }, // its selecter shows "Off"
        { BandTypes::butterworthLowCut, 0.0f, "On", 1.0f },
    };

    FilterBandParameterPanel panel (0, &core, &context, Core::getBandColour (0));

    for (const auto& c : cases)
    {
        setType (0, c.type);
        set (0, Eq::slotBypass, c.bypass);
        deliver();
        EXPECT_EQ (panel.getBypassButton().getButtonText(), c.text) << c.type << " " << c.bypass;
        EXPECT_NEAR (panel.getAlpha(), c.alpha, 0.01f) << c.type << " " << c.bypass; // stored in 8 bits
    }
}

TEST_F (BandPanelView, ChannelAndPhaseButtonsShowTheBandsModes)
{
    FilterBandParameterPanel panel (3, &core, &context, Core::getBandColour (3));
    EXPECT_EQ (panel.getChannelModeButton().getButtonText(), "All");
    EXPECT_EQ (panel.getPhaseModeButton().getButtonText(), "Minimal");

    set (3, Eq::slotChannelMode, Eq::channelModeToNormalised (4));
    core.setBandPhaseMode (3, 1);
    deliver();
    EXPECT_EQ (panel.getChannelModeButton().getButtonText(), owner.getInputChannelName (1, false))
        << "the processor's name of input 2";
    EXPECT_TRUE (panel.getChannelModeButton().getButtonText().startsWith ("R"));
    EXPECT_EQ (panel.getPhaseModeButton().getButtonText(), "Linear");
}

TEST_F (BandPanelView, AStripWithoutABandShowsNothingOfOneAndWritesNothing)
{
    FilterBandParameterPanel panel (numBands + 3, &core, &context, Core::getBandColour (0));

    EXPECT_TRUE (visibleSliderSlots (panel).empty());
    EXPECT_EQ (panel.getTypeNameButton().getButtonText(), juce::String());
    EXPECT_EQ (panel.getTypeIconButton().filterKind, 0);
    EXPECT_EQ (panel.getChannelModeButton().getButtonText(), "unknown");
    EXPECT_EQ (panel.getPhaseModeButton().getButtonText(), juce::String());
    EXPECT_EQ (panel.parameterLink, nullptr);

    std::vector<float> before;
    for (auto* p : owner.getParameters())
        before.push_back (p->getValue());

    panel.buttonClicked (&panel.getBypassButton());
    FilterBandParameterPanel::channelModeChosen (3, &panel);
    FilterBandParameterPanel::phaseModeChosen (101, &panel);
    deliver();

    for (int i = 0; i < owner.getParameters().size(); ++i)
        EXPECT_EQ (owner.getParameters()[i]->getValue(), before[(size_t) i]) << i;

    // The menus still open with what can be listed.
    EXPECT_EQ (entriesOf (panel.createChannelModeMenu()).size(), 7u);
}

TEST_F (BandPanelView, ChildrenComeInTheirOrderAndNoneTakesTheKeyboard)
{
    FilterBandParameterPanel panel (0, &core, &context, Core::getBandColour (0));

    std::vector<juce::Component*> expected { &panel.getBypassButton(), &panel.getChannelModeButton(),
                                             &panel.getPhaseModeButton(), &panel.getTypeIconButton(),
                                             &panel.getTypeNameButton(), &panel.getOutOfRangeLabel() };
    for (int slot : { 1, 3, 2, 4, 6, 7, 8, 9, 10 })
        expected.push_back (panel.getSlider (slot));

    ASSERT_EQ (panel.getNumChildComponents(), (int) expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (panel.getChildComponent ((int) i), expected[i]) << i;

    EXPECT_EQ (panel.getBypassButton().getButtonText(), "On");
    EXPECT_FALSE (panel.getOutOfRangeLabel().isVisible());
    EXPECT_EQ (panel.getOutOfRangeLabel().getText(), "out of range");

    std::function<void (juce::Component&)> check = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            EXPECT_FALSE (child->getWantsKeyboardFocus()) << child->getName();
            EXPECT_FALSE (child->getMouseClickGrabsKeyboardFocus()) << child->getName();
            check (*child);
        }
    };
    check (panel);

    // The context decides which buttons exist.
    context.showBypassButton = false;
    context.showPhaseModeButton = false;
    context.showTypeIconButton = false;
    FilterBandParameterPanel sparse (0, &core, &context, Core::getBandColour (0));
    EXPECT_EQ (sparse.getNumChildComponents(), (int) expected.size() - 3);
    EXPECT_EQ (sparse.getChildComponent (0), &sparse.getChannelModeButton());
    EXPECT_EQ (sparse.getChildComponent (1), &sparse.getTypeNameButton());
    EXPECT_FALSE (sparse.getBypassButton().getWantsKeyboardFocus());
}

TEST_F (BandPanelView, FollowsTheSkinColoursOfItsButtons)
{
    FilterBandParameterPanel panel (0, &core, &context, Core::getBandColour (0));
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    const juce::Colour surface (0xff123456), active (0xff654321), text (0xffabcdef);

    store->setColour (QxLib::SkinColourIds::FlatDesign_Surface_Button_1, surface);
    store->setColour (QxLib::SkinColourIds::FlatDesign_Surface_Button_1_Active, active);
    store->setColour (QxLib::SkinColourIds::FlatDesign_Surface_Button_1_Text, text);
    store->dispatchPendingMessages();

    for (juce::Button* button : { (juce::Button*) &panel.getBypassButton(), (juce::Button*) &panel.getChannelModeButton(),
                                  (juce::Button*) &panel.getPhaseModeButton() })
    {
        EXPECT_EQ (button->findColour (juce::TextButton::buttonColourId), surface);
        EXPECT_EQ (button->findColour (juce::TextButton::buttonOnColourId), active);
        EXPECT_EQ (button->findColour (juce::TextButton::textColourOffId), text);
    }

    for (const auto& id : { QxLib::SkinColourIds::FlatDesign_Surface_Button_1, QxLib::SkinColourIds::FlatDesign_Surface_Button_1_Active,
                            QxLib::SkinColourIds::FlatDesign_Surface_Button_1_Text })
        store->clearInitialised (id);
}

//==================================================================================================
// The type buttons: colours from the band colour, text readable on them.

TEST_F (BandPanelView, TypeButtonsTakeTheBandColourWithTextThatContrastsInBothToggleStates)
{
    // Most band colours are pale at full brightness and need black text; a blue one needs white.
    const juce::Colour colours[] = { Core::getBandColour (0), Core::getBandColour (1), Core::getBandColour (3),
                                     juce::Colour (0xff0000ff) };

    for (int band = 0; band < 4; ++band)
    {
        const auto colour = colours[band];
        FilterBandParameterPanel panel (band, &core, &context, colour);

        const auto expectedIcon = juce::Colour (colour.getHue(), 0.5f, colour.getBrightness(), colour.getFloatAlpha()).withBrightness (1.0f);
        const auto expectedName = juce::Colour (colour.getHue(), 0.6f, colour.getBrightness(), colour.getFloatAlpha()).withBrightness (1.0f);
        EXPECT_EQ (panel.getTypeIconButton().findColour (juce::TextButton::buttonColourId), expectedIcon) << band;
        EXPECT_EQ (panel.getTypeNameButton().findColour (juce::TextButton::buttonColourId), expectedName) << band;

        auto& name = panel.getTypeNameButton();
        const auto c = name.findColour (juce::TextButton::buttonColourId);
        const float perceived = std::sqrt (0.241f * c.getFloatRed() * c.getFloatRed() + 0.691f * c.getFloatGreen() * c.getFloatGreen()
                                           + 0.068f * c.getFloatBlue() * c.getFloatBlue());
        const auto text = perceived > 0.5f ? juce::Colours::black : juce::Colours::white;

        name.setBounds (0, 0, 160, 30);

        for (bool on : { false, true })
        {
            name.setToggleState (on, juce::dontSendNotification);
            EXPECT_EQ (name.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId), text) << band;

            // The letters are drawn in the text colour on the band colour.
            const auto image = snapshot (name);
            const int letterPixels = countPixels (image, image.getBounds().reduced (6),
                                                  [&] (int, int, juce::Colour p) { return nearlyEqual (p, text, 40); });
            EXPECT_GT (letterPixels, 20) << "band " << band << (on ? " on" : " off");

            writeReviewImage (image, "band-type-name-" + juce::String (band) + (on ? "-on" : "-off"));
        }
    }
}

TEST_F (BandPanelView, TypeButtonsFormOneBlock)
{
    FilterBandParameterPanel panel (0, &core, &context, Core::getBandColour (0));
    EXPECT_TRUE (panel.getTypeIconButton().isConnectedOnBottom());
    EXPECT_FALSE (panel.getTypeIconButton().isConnectedOnTop());
    EXPECT_TRUE (panel.getTypeNameButton().isConnectedOnTop());
    EXPECT_FALSE (panel.getTypeNameButton().isConnectedOnBottom());
}

//==================================================================================================
// Buttons and menus.

using BandPanelEditing = BandPanelFixture;

TEST_F (BandPanelEditing, BypassButtonTogglesTheHostParameter)
{
    FilterBandParameterPanel panel (2, &core, &context, Core::getBandColour (2));

    panel.buttonClicked (&panel.getBypassButton());
    EXPECT_EQ (value (2, Eq::slotBypass), 1.0f);
    deliver();
    EXPECT_EQ (panel.getBypassButton().getButtonText(), "Off");
    EXPECT_TRUE (core.isBandBypassed (2));

    panel.buttonClicked (&panel.getBypassButton());
    EXPECT_EQ (value (2, Eq::slotBypass), 0.0f);
    deliver();
    EXPECT_EQ (panel.getBypassButton().getButtonText(), "On");
}

TEST_F (BandPanelEditing, ChannelMenuListsTheModesOfTwoChannels)
{
    FilterBandParameterPanel panel (1, &core, &context, Core::getBandColour (1));
    const auto entries = entriesOf (panel.createChannelModeMenu());

    ASSERT_EQ (entries.size(), 7u);
    // Modes 3 and 4 are the processor's names of the two inputs ("L (1)", "R (2)" for stereo).
    const juce::String texts[] = { "All", "Mid", "Side", owner.getInputChannelName (0, false),
                                   owner.getInputChannelName (1, false) };
    EXPECT_TRUE (texts[3].startsWith ("L") && texts[4].startsWith ("R"));

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (entries[(size_t) i].id, i + 1);
        EXPECT_EQ (entries[(size_t) i].text, texts[i]);
        EXPECT_TRUE (entries[(size_t) i].enabled);
        EXPECT_EQ (entries[(size_t) i].ticked, i == 0) << "the band's mode is ticked";
    }

    EXPECT_TRUE (entries[5].separator);
    EXPECT_EQ (entries[6].id, 40);
    EXPECT_EQ (entries[6].text, "active M/S Channels");
    EXPECT_TRUE (entries[6].enabled);
    EXPECT_FALSE (entries[6].ticked);
}

TEST_F (BandPanelEditing, ChannelMenuResultSetsTheModeAndOtherResultsDoNothing)
{
    FilterBandParameterPanel panel (1, &core, &context, Core::getBandColour (1));
    const float start = value (1, Eq::slotChannelMode);

    for (int ignored : { 0, 40, 13, -1 })
    {
        FilterBandParameterPanel::channelModeChosen (ignored, &panel);
        EXPECT_EQ (value (1, Eq::slotChannelMode), start) << ignored;
    }

    FilterBandParameterPanel::channelModeChosen (3, nullptr); // the strip is gone
    EXPECT_EQ (value (1, Eq::slotChannelMode), start);

    FilterBandParameterPanel::channelModeChosen (3, &panel); // "Side"
    EXPECT_FLOAT_EQ (value (1, Eq::slotChannelMode), 2.0f / 16384.0f);
    deliver();
    EXPECT_EQ (core.getBandChannelMode (1), 2);
    EXPECT_EQ (panel.getChannelModeButton().getButtonText(), "Side");

    const auto entries = entriesOf (panel.createChannelModeMenu());
    EXPECT_TRUE (entries[2].ticked);
    EXPECT_FALSE (entries[0].ticked);
}

TEST_F (BandPanelEditing, PhaseMenuGoesThroughTheCore)
{
    FilterBandParameterPanel panel (0, &core, &context, Core::getBandColour (0));
    const auto entries = entriesOf (FilterBandParameterPanel::createPhaseModeMenu());
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[0].id, 100);
    EXPECT_EQ (entries[0].text, "Minimal");
    EXPECT_EQ (entries[1].id, 101);
    EXPECT_EQ (entries[1].text, "Linear");
    EXPECT_FALSE (entries[0].ticked || entries[1].ticked);

    for (int ignored : { 0, 99, 102 })
    {
        FilterBandParameterPanel::phaseModeChosen (ignored, &panel);
        EXPECT_EQ (core.getBandPhaseMode (0), 0) << ignored;
    }

    FilterBandParameterPanel::phaseModeChosen (101, nullptr);
    EXPECT_EQ (core.getBandPhaseMode (0), 0) << "a late result changes nothing";

    FilterBandParameterPanel::phaseModeChosen (101, &panel);
    EXPECT_EQ (core.getBandPhaseMode (0), 1);
    deliver();
    EXPECT_EQ (panel.getPhaseModeButton().getButtonText(), "Linear");

    FilterBandParameterPanel::phaseModeChosen (100, &panel);
    EXPECT_EQ (core.getBandPhaseMode (0), 0);
}

//==================================================================================================
// Layout.

using BandPanelLayout = BandPanelFixture;

TEST_F (BandPanelLayout, WithoutAHostVisibleChildrenStandSideBySide)
{
    context.showChannelModeButton = false;
    context.showPhaseModeButton = false;
    FilterBandParameterPanel panel (0, &core, &context, Core::getBandColour (0));
    panel.setSize (600, 90);

    std::vector<juce::Component*> visible;
    for (auto* child : panel.getChildren())
        if (child->isVisible())
            visible.push_back (child);

    ASSERT_EQ (visible.size(), 6u) << "bypass, icon, name, frequency, gain, Q";

    for (size_t j = 0; j < visible.size(); ++j)
        EXPECT_EQ (visible[j]->getBounds(), juce::Rectangle<int> ((int) j * 100, 0, 100, 90)) << j;

    // Seven children in 600 pixels: integer divisions, no gaps.
    context.showPhaseModeButton = true;
    FilterBandParameterPanel seven (0, &core, &context, Core::getBandColour (0));
    seven.setSize (600, 40);
    int x = 0;
    for (auto* child : seven.getChildren())
        if (child->isVisible())
        {
            EXPECT_EQ (child->getX(), x);
            x = child->getRight();
        }
    EXPECT_EQ (x, 600);
}

TEST_F (BandPanelLayout, InABandsPanelChildrenFlowInCellsOfTheColumnWidth)
{
    setType (0, BandTypes::butterworthLowCut);
    deliver();

    struct Case
    {
        int columnWidth, cellWidth, cellHeight, orderHeight;
    };

    for (const auto& c : { Case { 104, 100, 80, 120 }, Case { 130, 126, 60, 90 } })
    {
        FilterBandsPanel bands (&core, &context, c.columnWidth);
        bands.setSize (c.columnWidth * numBands, 600);

        ASSERT_EQ (bands.getNumBandPanels(), numBands);
        for (int b = 0; b < numBands; ++b)
        {
            EXPECT_EQ (bands.getBandPanel (b)->getBounds(), juce::Rectangle<int> (b * c.columnWidth, 0, c.columnWidth, 600));
            EXPECT_EQ (bands.getBandPanel (b)->layoutHost, &bands);
            EXPECT_EQ (bands.getBandPanel (b)->getBandColour(), Core::getBandColour (b));
        }

        auto& bell = *bands.getBandPanel (1);
        for (int slot : { 1, 2, 3 })
        {
            EXPECT_EQ (bell.getSlider (slot)->getWidth(), c.cellWidth) << slot;
            EXPECT_EQ (bell.getSlider (slot)->getHeight(), c.cellHeight) << slot;
            EXPECT_EQ (bell.getSlider (slot)->getX(), 2) << "default left border";
        }

        auto& lowCut = *bands.getBandPanel (0);
        EXPECT_EQ (lowCut.getSlider (7)->getWidth(), c.cellWidth);
        EXPECT_EQ (lowCut.getSlider (7)->getHeight(), c.orderHeight);

        // Buttons keep their own sizes; the type buttons span the cell at full height from 250 px.
        EXPECT_EQ (bell.getBypassButton().getBounds(), juce::Rectangle<int> (2, 3, 30, 15));
        EXPECT_EQ (bell.getChannelModeButton().getBounds().getWidth(), 40);
        EXPECT_EQ (bell.getTypeIconButton().getBounds().getWidth(), c.cellWidth);
        EXPECT_EQ (bell.getTypeIconButton().getHeight(), 40);
        EXPECT_EQ (bell.getTypeNameButton().getY(), bell.getTypeIconButton().getBottom()) << "one block";

        // Nothing overlaps.
        std::vector<juce::Rectangle<int>> boxes;
        for (auto* child : bell.getChildren())
            if (child->isVisible())
                boxes.push_back (child->getBounds());
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE (boxes[i].intersects (boxes[j])) << i << " " << j;
    }
}

TEST_F (BandPanelLayout, LowStripsShrinkTheirRowsToFit)
{
    FilterBandsPanel bands (&core, &context, 104);
    bands.setSize (416, 220);
    auto& panel = *bands.getBandPanel (0);

    EXPECT_EQ (panel.getTypeIconButton().getHeight(), FilterBandParameterPanel::getButtonHeight (220));
    int bottom = 0;
    for (auto* child : panel.getChildren())
        if (child->isVisible())
            bottom = juce::jmax (bottom, child->getBoundsInParent().getBottom());
    EXPECT_LE (bottom, 220);
    EXPECT_EQ (panel.getBypassButton().getHeight(), 15) << "buttons are not shrunk";

    juce::Image image (juce::Image::ARGB, bands.getWidth(), bands.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff303030));
        bands.paintEntireComponent (g, true);
    }
    writeReviewImage (image, "band-panels-low");
}

TEST (BandPanelSizes, HeightScaleAndButtonHeight)
{
    struct Case
    {
        int height;
        float scale;
        int buttonHeight;
    };

    for (const auto& c : { Case { 0, 0.6f, 24 }, Case { 200, 0.6f, 24 }, Case { 225, 0.8f, 32 },
                           Case { 249, 0.992f, 39 }, Case { 250, 1.0f, 40 }, Case { 900, 1.0f, 40 } })
    {
        EXPECT_NEAR (FilterBandParameterPanel::getHeightScale (c.height), c.scale, 1.0e-6f) << c.height;
        EXPECT_EQ (FilterBandParameterPanel::getButtonHeight (c.height), c.buttonHeight) << c.height;
    }
}

//==================================================================================================
// Highlight.

using BandPanelHighlight = BandPanelFixture;

TEST_F (BandPanelHighlight, TheHighlightedStripIsFilledWithItsBandColourAtHalfOpacity)
{
    FilterBandsPanel bands (&core, &context, 104);
    bands.setSize (416, 500);
    const auto colour = Core::getBandColour (2);
    auto& panel = *bands.getBandPanel (2);
    const juce::Point<int> empty (50, 490); // below every child

    auto image = snapshot (panel);
    EXPECT_EQ (image.getPixelAt (empty.x, empty.y).getAlpha(), 0) << "not highlighted: nothing";

    context.setHighlightedBand (2, true);
    image = snapshot (panel);
    const auto pixel = image.getPixelAt (empty.x, empty.y);
    EXPECT_TRUE (nearlyEqual (pixel, colour.withAlpha ((juce::uint8) 128), 2)) << pixel.toDisplayString (true);

    // Other strips stay clear.
    EXPECT_EQ (snapshot (*bands.getBandPanel (1)).getPixelAt (empty.x, empty.y).getAlpha(), 0);

    juce::Image whole (juce::Image::ARGB, bands.getWidth(), bands.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (whole);
        g.fillAll (juce::Colour (0xff303030));
        bands.paintEntireComponent (g, true);
    }
    writeReviewImage (whole, "band-panels-highlighted");
}

TEST_F (BandPanelHighlight, EnteringHighlightsAtOnceAndLeavingAfterTheDelay)
{
    context.delayedHighlighting = true;
    FilterBandParameterPanel panel (1, &core, &context, Core::getBandColour (1));
    panel.setSize (300, 100);
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &panel, &panel, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 0,
                                  false);

    panel.mouseEnter (event);
    EXPECT_EQ (context.highlightedBand, 1);

    panel.mouseExit (event);
    EXPECT_EQ (context.highlightedBand, 1) << "the highlight leaves only after the delay";
    EXPECT_TRUE (context.isTimerRunning());

    panel.mouseEnter (event);
    EXPECT_EQ (context.highlightedBand, 1);
    EXPECT_FALSE (context.isTimerRunning()) << "coming back cancels it";
}
