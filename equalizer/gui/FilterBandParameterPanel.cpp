/*
 * Builds and drives the control strip of one band. The constructor creates the Gain/Q link, five
 * buttons and nine sliders, and sets up layout, mouse forwarding and keyboard handling. showBand
 * then reads the band's type, bypass, channel and phase modes into texts, alpha and slider
 * visibility. Core change messages rerun showBand; skin changes recolour three buttons. Clicks
 * toggle the bypass host parameter or open the filter-type, channel-mode or phase-mode menus,
 * whose static handlers write back through host parameters or the Core. resized uses QLayout
 * inside a bands panel and equal columns otherwise.
 */
#include "equalizer/gui/FilterBandParameterPanel.h"

#include "equalizer/BandHostParameters.h"
#include "equalizer/BandParameterSlots.h"
#include "equalizer/EqualizerCore.h"
#include "equalizer/EqualizerFilterTypes.h"
#include "equalizer/gui/BasicFilterTypButton.h"
#include "equalizer/gui/EqualizerGuiContext.h"
#include "equalizer/gui/FilterBandParameterSlider.h"
#include "equalizer/gui/FilterBandsPanel.h"
#include "equalizer/gui/FilterTypeMenu.h"
#include "equalizer/gui/ParameterAssociatedTextButton.h"
#include "gui/KeyboardFocus.h"
#include "processor/SkinColourIdentifiers.h"

#include <cmath>
#include <limits>

namespace QxLib::Equalizer::GUI
{
namespace
{
// Channel-mode ids 1 to 12 and id 40 match the numbering handled by onBandContextMenuResult, so
// the strip's menu and a knob's band menu share one scheme.
constexpr int firstChannelModeItem = 1;
constexpr int lastChannelModeItem = 12;
constexpr int activeChannelsItem = 40;
// phaseModeChosen turns 100 and 101 into phase modes 0 and 1 by subtracting minimalPhaseItem.
constexpr int minimalPhaseItem = 100;
constexpr int linearPhaseItem = 101;

/** The band colour with the saturation replaced and the brightness raised to full. */
juce::Colour typeButtonColour (juce::Colour band, float saturation)
{
    // Example: a pure red band at saturation 0.5 becomes a pale red at full brightness; the icon
    // button (0.5) is thus paler than the name button (0.6).
    return juce::Colour (band.getHue(), saturation, band.getBrightness(), band.getFloatAlpha()).withBrightness (1.0f);
}

/** Black on light colours, white on dark ones (perceived brightness, components 0 to 1). */
juce::Colour contrastingTextColour (juce::Colour c)
{
    const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    // Weighted root of squares: pure yellow (1, 1, 0) gives sqrt(0.932) ≈ 0.97, so black text;
    // pure blue gives sqrt(0.068) ≈ 0.26, so white text.
    const float perceived = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    return perceived > 0.5f ? juce::Colour (0xff000000) : juce::Colour (0xffffffff);
}
} // namespace

using Panel = FilterBandParameterPanel;

Panel::FilterBandParameterPanel (int band, Core* c, EqualizerGuiContext* ctx, juce::Colour colour)
    : bandIndex (band), core (c), outOfRangeLabel ({}, {}), bandColour (colour), context (ctx)
{
    // The link first: the sliders keep a pointer to this strip and use it from their first event.
    auto* gain = getBandHostParameter (core, bandIndex, slotGain);
    auto* q = getBandHostParameter (core, bandIndex, slotQ);

    if (gain != nullptr && q != nullptr)
        parameterLink = std::make_unique<AudioProcessorParameterLink> (*core->getProcessor(), *gain, *q);

    // Each button carries the host parameter index of its slot; the icon and name buttons share
    // the filter-type index.
    bypassButton = std::make_unique<ParameterAssociatedTextButton> ("on", parameterIndexOf (slotBypass));
    channelModeButton = std::make_unique<ParameterAssociatedTextButton> (juce::String(), parameterIndexOf (slotChannelMode));
    typeIconButton = std::make_unique<BasicFilterTypButton> (parameterIndexOf (slotFilterType));
    typeNameButton = std::make_unique<ParameterAssociatedTextButton> (juce::String(), parameterIndexOf (slotFilterType));

    // parameterIndexOf reads core, which the initialiser list has already set; each slider also
    // gets this strip and the band index.
    const auto makeSlider = [this] (int slot)
    { return std::make_unique<ParameterSlider> (core, context, this, parameterIndexOf (slot), bandIndex); };

    gainSlider = makeSlider (slotGain);
    qSlider = makeSlider (slotQ);
    bandwidthSlider = makeSlider (slotBandwidth);
    frequencySlider = makeSlider (slotFrequency);
    slopeSlider = makeSlider (slotSlope);
    orderSlider = makeSlider (slotOrder);
    rippleSlider = makeSlider (slotRippleDb);
    stopBandSlider = makeSlider (slotStopBandDb);
    transitionWidthSlider = makeSlider (slotTransitionWidth);

    // Inside a bands panel the children flow in cells; rows that are too high lose height.
    layout.defaultBorders = juce::BorderSize<int> (0);
    // These defaults hold until applyHostSizes replaces them from the host's column width, at the
    // next resize inside a bands panel.
    layout.defaultWidth = -1;
    layout.defaultHeight = -1;
    QLayout::setShrinkableByDefault (layout);
    layout.shrinkToFit = true;
    layout.shrinkHorizontally = false;
    layout.centreHorizontally = false;
    layout.resizeInsteadOfTransform = true;

    QLayout::setBorder (*typeNameButton, { 0, 2, 3, 2 });
    QLayout::setBorder (*typeIconButton, { 3, 2, 0, 2 });
    QLayout::setBorder (*bypassButton, { 3, 2, 0, 1 });
    QLayout::setBorder (*channelModeButton, { 3, 1, 0, 1 });
    QLayout::setBorder (phaseModeButton, { 3, 1, 0, 1 });
    // Fixed sizes for the three top buttons; they are marked not shrinkable next, so when height
    // runs short the sliders give it up instead.
    QLayout::setSize (*bypassButton, 30, 15);
    QLayout::setSize (*channelModeButton, 40, 15);
    QLayout::setSize (phaseModeButton, 40, 15);

    for (juce::Component* button : { (juce::Component*) bypassButton.get(), (juce::Component*) channelModeButton.get(),
                                     (juce::Component*) &phaseModeButton })
        QLayout::setNotShrinkable (*button);

    // Every Core change message reaches changeListenerCallback and so reruns showBand; the
    // destructor detaches again.
    if (core != nullptr)
        core->addChangeListener (this);

    for (juce::Button* button : { (juce::Button*) bypassButton.get(), (juce::Button*) channelModeButton.get(),
                                  (juce::Button*) &phaseModeButton, (juce::Button*) typeIconButton.get(),
                                  (juce::Button*) typeNameButton.get() })
        button->addListener (this);

    // The type buttons' colours depend only on bandColour, so they are set once; updateColours
    // handles only the other three buttons.
    setTypeButtonColours();
    // Icon above name: connecting their touching edges draws the two as one block, matching their
    // borders of 0 on the shared side.
    typeIconButton->setConnectedEdges (juce::Button::ConnectedOnBottom);
    typeNameButton->setConnectedEdges (juce::Button::ConnectedOnTop);

    outOfRangeLabel.setText ("out of range", juce::dontSendNotification);
    outOfRangeLabel.setFont (juce::Font (14.0f, juce::Font::bold));
    outOfRangeLabel.setJustificationType (juce::Justification::centred);
    outOfRangeLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    outOfRangeLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xffff0000));
    QLayout::setBorder (outOfRangeLabel, { 2, 3, 2, 3 });
    QLayout::setNotShrinkable (outOfRangeLabel);

    // Without a context every button is shown.
    const bool showBypass = context == nullptr || context->showBypassButton;
    const bool showChannelMode = context == nullptr || context->showChannelModeButton;
    const bool showPhaseMode = context == nullptr || context->showPhaseModeButton;
    const bool showTypeIcon = context == nullptr || context->showTypeIconButton;
    const bool showTypeName = context == nullptr || context->showTypeNameButton;

    if (showBypass)
        addAndMakeVisible (*bypassButton);

    if (showChannelMode)
        addAndMakeVisible (*channelModeButton);

    if (showPhaseMode)
        addAndMakeVisible (phaseModeButton);

    if (showTypeIcon)
        addAndMakeVisible (*typeIconButton);

    if (showTypeName)
        addAndMakeVisible (*typeNameButton);

    QLayout::setNotShrinkable (*typeIconButton);
    QLayout::setNotShrinkable (*typeNameButton);

    // Made for owners that mark values outside the display; the strip itself never shows it.
    addChildComponent (outOfRangeLabel);

    // Sliders are added after the buttons, in the order of getSlidersInChildOrder; the fallback
    // layout in resized places visible children in exactly this order.
    for (auto* slider : getSlidersInChildOrder())
        addAndMakeVisible (*slider);

    // First read of the band: lastTypeValue starts at -2, which no normalised value in 0 to 1
    // equals, so slider visibility and the type texts are set now.
    showBand();

    // Entering any child counts as entering the strip.
    for (auto* child : getChildren())
        child->addMouseListener (this, true);

    // The keyboard stays with the host, also for the buttons the context left out.
    disableKeyboardFocusOfDescendants (*this);

    for (juce::Component* spare : { (juce::Component*) bypassButton.get(), (juce::Component*) channelModeButton.get(),
                                    (juce::Component*) &phaseModeButton, (juce::Component*) typeIconButton.get(),
                                    (juce::Component*) typeNameButton.get() })
    {
        // The buttons the context left out were never added as children, so the descendant pass
        // above does not reach them; they are listed here by hand.
        spare->setWantsKeyboardFocus (false);
        spare->setMouseClickGrabsKeyboardFocus (false);
    }

    // The skin store's messages reach the same changeListenerCallback as the Core's; it tells them
    // apart by source.
    skinStore->addChangeListener (this);
    updateColours();
}

Panel::~FilterBandParameterPanel()
{
    // Both broadcasters are detached first, so no change message reaches a strip being destroyed.
    skinStore->removeChangeListener (this);

    if (core != nullptr)
        core->removeChangeListener (this);

    // The mouse listeners added to the children are removed while the children, owned members,
    // still exist.
    for (auto* child : getChildren())
        child->removeMouseListener (this);
}

//==================================================================================================
int Panel::parameterIndexOf (int slot) const noexcept
{
    // Each band owns 16 consecutive host parameters after the Core's first index: with first index
    // 5, band 2's slot 3 is 5 + 32 + 3 = 40. Without a Core the first index is 0.
    const int first = core != nullptr ? core->getFirstParameterIndex() : 0;
    return first + 16 * bandIndex + slot;
}

juce::AudioProcessorParameter* Panel::hostParameterOf (int slot) const
{
    return getHostParameter (core, parameterIndexOf (slot));
}

std::array<Panel::ParameterSlider*, 9> Panel::getSlidersInChildOrder() const noexcept
{
    return { frequencySlider.get(), gainSlider.get(), qSlider.get(), bandwidthSlider.get(), slopeSlider.get(),
             orderSlider.get(), rippleSlider.get(), stopBandSlider.get(), transitionWidthSlider.get() };
}

Panel::ParameterSlider* Panel::getSlider (int slot) const noexcept
{
    switch (slot)
    {
        case slotFrequency: return frequencySlider.get();
        case slotQ: return qSlider.get();
        case slotGain: return gainSlider.get();
        case slotBandwidth: return bandwidthSlider.get();
        case slotSlope: return slopeSlider.get();
        case slotOrder: return orderSlider.get();
        case slotRippleDb: return rippleSlider.get();
        case slotStopBandDb: return stopBandSlider.get();
        case slotTransitionWidth: return transitionWidthSlider.get();
        default: return nullptr;
    }
}

juce::TextButton& Panel::getBypassButton() noexcept { return *bypassButton; }
juce::TextButton& Panel::getChannelModeButton() noexcept { return *channelModeButton; }
juce::TextButton& Panel::getTypeNameButton() noexcept { return *typeNameButton; }

//==================================================================================================
void Panel::setTypeButtonColours()
{
    // The text follows the band colour in both toggle states, so that it stays readable on the
    // pale colours of some bands whatever the look-and-feel's text colours are.
    const auto apply = [] (juce::Button& button, juce::Colour colour)
    {
        // The fill is the same in both toggle states, so the type buttons look alike whether on or
        // off.
        const auto text = contrastingTextColour (colour);
        button.setColour (juce::TextButton::buttonColourId, colour);
        button.setColour (juce::TextButton::buttonOnColourId, colour);
        button.setColour (juce::TextButton::textColourOnId, text);
        button.setColour (juce::TextButton::textColourOffId, text);
    };

    apply (*typeIconButton, typeButtonColour (bandColour, 0.5f));
    apply (*typeNameButton, typeButtonColour (bandColour, 0.6f));
}

void Panel::updateColours()
{
    for (juce::Button* button : { (juce::Button*) bypassButton.get(), (juce::Button*) channelModeButton.get(),
                                  (juce::Button*) &phaseModeButton })
        skinStore->skinTextButton (*button, SkinColourIds::FlatDesign_Surface_Button_1,
                                   SkinColourIds::FlatDesign_Surface_Button_1_Active,
                                   SkinColourIds::FlatDesign_Surface_Button_1_Text,
                                   SkinColourIds::FlatDesign_Surface_Button_1_Text);
}

void Panel::updateSliderVisibility()
{
    // Every slider is asked, so a type change can hide as well as show; without a Core all sliders
    // are hidden.
    for (int slot : { slotGain, slotQ, slotBandwidth, slotFrequency, slotSlope, slotOrder, slotRippleDb,
                      slotStopBandDb, slotTransitionWidth })
        getSlider (slot)->setVisible (core != nullptr && core->bandHasParameter (bandIndex, slot));

    // Lays out again at once, because the set of visible children has changed; the fallback layout
    // divides the width among visible children only.
    resized();
}

float Panel::getHeightScale (int height)
{
    if (height >= 250)
        return 1.0f;

    // Example: height 225 gives (225 - 200) / 50 = 0.5, so 0.6 + 0.4 × 0.5 = 0.8.
    return 0.6f + 0.4f * juce::jlimit (0.0f, 1.0f, (float) (height - 200) / 50.0f);
}

int Panel::getButtonHeight (int height)
{
    // Truncating cast: height 210 gives scale 0.68 and 40 × 0.68 = 27.2, so 27 pixels.
    return (int) (40.0f * getHeightScale (height));
}

void Panel::applyHostSizes()
{
    if (layoutHost == nullptr)
        return;

    // The column width less the 2 + 2 pixels of the left and right default borders set next, so
    // that a cell plus its borders fills the column.
    const int k = layoutHost->getColumnWidth() - 4;
    layout.defaultBorders = juce::BorderSize<int> (3, 2, 3, 2);
    layout.defaultWidth = k;
    // Narrow columns get taller cells: a column of 100 gives k = 96, cells of 96 × 80 and an order
    // slider of 96 × 120.
    layout.defaultHeight = k > 100 ? 60 : 80;
    QLayout::setSize (*orderSlider, k, k > 100 ? 90 : 120);
    QLayout::setSize (*typeIconButton, k, getButtonHeight (getHeight()));
    QLayout::setSize (*typeNameButton, k, getButtonHeight (getHeight()));
}

//==================================================================================================
void Panel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The skin store only recolours; any other source re-reads the band.
    if (source == &skinStore.get())
    {
        updateColours();
        return;
    }

    showBand();
}

void Panel::showBand()
{
    const auto* typeParameter = hostParameterOf (slotFilterType);
    const float typeValue = typeParameter != nullptr ? typeParameter->getValue() : std::numeric_limits<float>::quiet_NaN();

    // A NaN never equals the last value: a strip without a band re-reads it every time.
    if (! (typeValue == lastTypeValue))
    {
        updateSliderVisibility();
        lastTypeValue = typeValue;
        // The type name and icon change only with the type, so they are refreshed in the same
        // branch as slider visibility.
        typeNameButton->setButtonText (core != nullptr ? core->getBandFilterTypeName (bandIndex) : juce::String());
        typeIconButton->setFilterKind (core != nullptr ? core->getBandFilterKind (bandIndex) : 0);
    }

    const auto* bypassParameter = hostParameterOf (slotBypass);
    // The bypass is a normalised toggle: 0.5 and above counts as bypassed, and a missing parameter
    // counts as not bypassed.
    const bool bypassed = bypassParameter != nullptr && bypassParameter->getValue() >= 0.5f;

    if (! bypassed)
    {
        bypassButton->setButtonText ("On");
        setAlpha (1.0f);
    }
    else
    {
        // A band with an order shows its "Off" in the steepness selecter; others are dimmed.
        bypassButton->setButtonText ("Off");
        setAlpha (core != nullptr && core->bandHasParameter (bandIndex, slotOrder) ? 1.0f : 0.5f);
    }

    // Without a Core, mode -1 is named through getChannelModeName.
    const int channelMode = core != nullptr ? core->getBandChannelMode (bandIndex) : -1;
    channelModeButton->setButtonText (core != nullptr ? core->getChannelModeDisplayName (channelMode)
                                                      : getChannelModeName (-1));

    const int phaseMode = core != nullptr ? core->getBandPhaseMode (bandIndex) : -1;
    // Any phase mode other than 0 or 1, including -1 without a Core, leaves the button text empty.
    phaseModeButton.setButtonText (phaseMode == 0 ? "Minimal" : phaseMode == 1 ? "Linear" : juce::String());
}

//==================================================================================================
juce::PopupMenu Panel::createChannelModeMenu() const
{
    juce::PopupMenu menu;
    const int numChannels = core != nullptr ? core->getNumChannels() : 0;
    const int current = core != nullptr ? core->getBandChannelMode (bandIndex) : -1;

    for (int mode = 0; mode <= 10; ++mode)
    {
        // Modes 0 to 2 are always offered; from mode 3 on, each needs one more channel. With 2
        // channels, modes 3 and 4 are listed and 5 to 10 are skipped.
        if (mode >= 3 && mode - 3 >= numChannels)
            continue;

        const auto name = core != nullptr ? core->getChannelModeDisplayName (mode) : getChannelModeName (mode);
        // The id is mode + 1, so channelModeChosen decodes it as result - 1; the current mode is
        // ticked.
        menu.addItem (mode + 1, name, true, mode == current);
    }

    menu.addSeparator();
    menu.addItem (activeChannelsItem, "active M/S Channels", true, false);
    return menu;
}

void Panel::channelModeChosen (int result, Panel* panel)
{
    // forComponent hands over a null panel once the strip is deleted before the menu returns.
    if (panel == nullptr || result < firstChannelModeItem || result > lastChannelModeItem)
        return;

    // Same encoding as the knob menu: result 4 becomes mode 3, stored as 3 / 16384 ≈ 0.000183.
    const float value = juce::jlimit (0.0f, 1.0f, (float) (result - 1) / 16384.0f);
    setHostParameterNotifying (panel->core, panel->hostParameterOf (slotChannelMode), value);
}

juce::PopupMenu Panel::createPhaseModeMenu()
{
    juce::PopupMenu menu;
    menu.addItem (minimalPhaseItem, "Minimal", true, false);
    menu.addItem (linearPhaseItem, "Linear", true, false);
    return menu;
}

void Panel::phaseModeChosen (int result, Panel* panel)
{
    if (panel == nullptr || panel->core == nullptr || result < minimalPhaseItem || result > linearPhaseItem)
        return;

    const int band = panel->bandIndex;

    // The phase mode goes through the Core rather than a host parameter; the band is checked
    // against the Core's band count first.
    if (band < 0 || band >= panel->core->getNumBands())
        return;

    // The Core is called only when the chosen mode differs from the band's current one.
    if (result - minimalPhaseItem != panel->core->getBandPhaseMode (band))
        panel->core->setBandPhaseMode (band, result - minimalPhaseItem);
}

void Panel::buttonClicked (juce::Button* button)
{
    if (button == typeIconButton.get())
    {
        showFilterTypeMenu (true, button, core, bandIndex, this, 0.0f, 0.0f);
    }
    else if (button == typeNameButton.get())
    {
        showFilterTypeMenu (false, button, core, bandIndex, this, 0.0f, 0.0f);
    }
    else if (button == bypassButton.get())
    {
        // Toggles on the normalised value: below 0.5 becomes 1, otherwise 0; a band without a
        // bypass parameter is left alone.
        if (auto* bypass = hostParameterOf (slotBypass))
            setHostParameterNotifying (core, bypass, bypass->getValue() < 0.5f ? 1.0f : 0.0f);
    }
    else if (button == channelModeButton.get())
    {
        // The menu is shown asynchronously; the choice arrives later through channelModeChosen,
        // bound to this strip.
        createChannelModeMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button),
                                               juce::ModalCallbackFunction::forComponent (channelModeChosen, this));
    }
    else if (button == &phaseModeButton)
    {
        createPhaseModeMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button),
                                             juce::ModalCallbackFunction::forComponent (phaseModeChosen, this));
    }
}

//==================================================================================================
void Panel::paint (juce::Graphics& g)
{
    // Alpha 128 of 255 gives a half-transparent wash of the band colour behind the controls.
    if (context != nullptr && context->highlightedBand == bandIndex)
        g.fillAll (bandColour.withAlpha ((juce::uint8) 128));
}

void Panel::mouseEnter (const juce::MouseEvent&)
{
    // Through the child mouse listeners, entering any child also lands here and highlights this
    // band at once.
    if (context != nullptr)
        context->setHighlightedBand (bandIndex, true);
}

void Panel::mouseExit (const juce::MouseEvent&)
{
    // Leaving requests no highlight with the delay, so the band stays lit for 1000 ms unless
    // another strip or one of this strip's children takes over at once.
    if (context != nullptr)
        context->setHighlightedBand (-1, false);
}

void Panel::resized()
{
    // Sizes are recomputed before every layout, since the column width and the strip's height may
    // both have changed.
    applyHostSizes();

    if (layoutHost != nullptr)
    {
        QLayout::layoutChildren (layout, this);
        return;
    }

    // Standing alone, the visible children sit side by side in equal columns over the full height.
    juce::Array<juce::Component*> visible;

    for (auto* child : getChildren())
        if (child->isVisible())
            visible.add (child);

    const int n = visible.size();
    const int w = getWidth();

    for (int j = 0; j < n; ++j)
    {
        // Integer edges leave no gaps: a width of 100 over 3 children gives x of 0, 33 and 66 and
        // widths of 33, 33 and 34.
        const int x = j * w / n;
        visible[j]->setBounds (x, 0, (j + 1) * w / n - x, getHeight());
    }
}
} // namespace QxLib::Equalizer::GUI
