/*
 * Drives one band slot's host parameter from three inputs: a vertical drag on the control's own
 * area, the child rotary slider, or a typed entry requested through the context's input box. Every
 * write goes through setNotifyingHost and is then followed by the panel's gain/Q link. Presses
 * reset the drag state and the link's reference values, and the first drag step or slider drag
 * opens the host gesture, which the matching release closes. On the Order slot the steepness
 * selecter replaces slider and text, and its choice becomes an order write, a delayed job and a
 * bypass change. Change messages from the Core, the selecter and the skin store all meet in
 * changeListenerCallback.
 */
#include "equalizer/gui/FilterBandParameterSlider.h"

#include "equalizer/BandParameterSlots.h"
#include "equalizer/EqualizerCore.h"
#include "equalizer/EqualizerCoreFilter.h"
#include "equalizer/gui/EqualizerGuiContext.h"
#include "equalizer/gui/SteepnessSelecter.h"
#include "gui/KeyboardFocus.h"
#include "processor/GuiIdentifiers.h"
#include "processor/SkinColourIdentifiers.h"

namespace QxLib::Equalizer::GUI
{
namespace
{
/** Orders 1 to 17 can be chosen for every band. */
constexpr int numBandOrders = 18;
// A drag on the control's own area needs 400 px upward for the whole 0..1 range, so 40 px up adds
// 0.1.
constexpr float pixelsPerRange = 400.0f;
// With Shift, Ctrl or Alt held, the same 40 px adds only 0.01.
constexpr float finePixelsPerRange = 4000.0f;
// Passed to the rotary slider's setMouseDragSensitivity, so a full sweep of that child takes 800
// px.
constexpr int rotaryPixelsPerRange = 800;
// The wait before the order job writes again, for example (int) (48000 * 0.05) = 2400 samples at
// 48 kHz.
constexpr double orderJobDelaySeconds = 0.05;
} // namespace

using Slider = FilterBandParameterPanel::ParameterSlider;

Slider::ParameterSlider (Core* c, EqualizerGuiContext* ctx, FilterBandParameterPanel* owner, int hostParameterIndex,
                         int band)
    : PluginParameterAssociated (hostParameterIndex),
      textColour (SkinColourIds::FlatDesign_Floating_Panel_Text),
      sliderColour (SkinColourIds::FlatDesign_Floating_Panel_Slider),
      buttonColour (SkinColourIds::FlatDesign_Floating_Panel_Button),
      buttonTextColour (SkinColourIds::FlatDesign_Floating_Panel_Button_Text),
      buttonActiveColour (SkinColourIds::FlatDesign_Floating_Panel_Button_Active),
      core (c),
      context (ctx),
      panel (owner),
      bandIndex (band),
      slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
      steepnessSelecter (std::make_unique<SteepnessSelecter> (c, band)),
      linkModeButton ("PROP")
{
    // Slider, selecter and link button start hidden; resized and showBand decide later which of
    // them appear.
    addChildComponent (slider);
    addChildComponent (*steepnessSelecter);
    addChildComponent (linkModeButton);
    addAndMakeVisible (nameLabel);
    nameLabel.setJustificationType (juce::Justification::centredTop);

    slider.addListener (this);
    steepnessSelecter->addChangeListener (this);

    const auto* parameter = getParameter();
    // Double-clicking the rotary slider returns it to the parameter's normalised default, or to 0
    // when there is no parameter.
    slider.setDoubleClickReturnValue (true, parameter != nullptr ? (double) parameter->getDefaultValue() : 0.0);
    slider.setMouseDragSensitivity (rotaryPixelsPerRange);

    // On the Order slot showSlider stays false, so resized keeps the slider hidden and
    // setShowSlider ignores later requests.
    if (isOrderSlot())
    {
        steepnessSelecter->setVisible (true);
        nameLabel.setText ("Slope dB/Oct", juce::dontSendNotification);
    }
    else
    {
        showSlider = true;
        // The slider works in the host parameter's normalised 0..1 range with no step, so its
        // value can be written to setValue as is.
        slider.setRange (0.0, 1.0, 0.0);
        nameLabel.setText (core != nullptr ? core->getParameterName (parameterIndex) : juce::String(),
                           juce::dontSendNotification);
    }

    // Core change messages reach the last branch of changeListenerCallback and redraw the band
    // through showBand.
    if (core != nullptr)
        core->addChangeListener (this);

    updateColours();
    nameLabel.setFont (juce::Font (14.0f, juce::Font::plain));
    linkModeButton.addListener (this);
    disableKeyboardFocusOfDescendants (*this);

    // Fills the slider position, selecter choice, link button and value text before the first
    // paint.
    showBand();
    skinStore->addChangeListener (this);
}

// Leaves every broadcaster joined in the constructor so that none calls back into a destroyed
// control.
Slider::~ParameterSlider()
{
    skinStore->removeChangeListener (this);

    if (core != nullptr)
        core->removeChangeListener (this);

    linkModeButton.removeListener (this);
    steepnessSelecter->removeChangeListener (this);
    slider.removeListener (this);
}

//==================================================================================================
int Slider::getSlot() const noexcept
{
    // Without a Core there is no slot, and the result is -1.
    return core != nullptr ? core->getSlotOfParameter (parameterIndex) : -1;
}

bool Slider::isOrderSlot() const noexcept
{
    return getSlot() == slotOrder;
}

bool Slider::bandExists() const
{
    // True only when the Core returns a band object for bandIndex.
    return core != nullptr && core->getBand (bandIndex) != nullptr;
}

juce::AudioProcessorParameter* Slider::getParameter() const
{
    auto* processor = core != nullptr ? core->getProcessor() : nullptr;
    // juce::Array's operator[] gives null for an index out of range, so an unknown parameter index
    // yields null instead of a crash.
    return processor != nullptr ? processor->getParameters()[parameterIndex] : nullptr;
}

juce::AudioProcessorParameter* Slider::getBypassParameter() const
{
    auto* processor = core != nullptr ? core->getProcessor() : nullptr;
    // The bypass parameter is found through the Core's band-and-slot to host-index mapping, not
    // through this control's own index.
    return processor != nullptr ? processor->getParameters()[core->getParameterIndex (bandIndex, slotBypass)] : nullptr;
}

juce::Colour Slider::currentColour (const SkinColourReference& reference) const
{
    // The store itself, not the reference's cache: at a skin change the references may hear of
    // it only after this control does.
    return skinStore->getColour (reference.getIdentifier(), reference.getColour(), false);
}

// setValue alone does not notify the parameter's listeners, so the value-changed message is sent
// explicitly with the same value.
void Slider::setNotifyingHost (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.setValue (value);
    parameter.sendValueChangedMessageToListeners (value);
}

// Used before the bypass and order writes of applySteepnessChoice, which happen outside any change
// gesture.
void Slider::touch (int index)
{
    if (auto* processor = core != nullptr ? core->getProcessor() : nullptr)
        processor->touchParameter (index);
}

void Slider::beginGesture()
{
    if (auto* parameter = getParameter())
        parameter->beginChangeGesture();
}

void Slider::endGesture()
{
    if (auto* parameter = getParameter())
        parameter->endChangeGesture();
}

// Writes the normalised value, then lets the panel's link move its partner parameter from the
// values stored at the press.
void Slider::setValueAndFollowLink (float value)
{
    if (auto* parameter = getParameter())
        setNotifyingHost (*parameter, value);

    if (panel != nullptr && panel->parameterLink != nullptr)
        panel->parameterLink->followLinkedParameter();
}

// Runs at each press. It adopts the band's link mode when it differs, then stores the linked
// parameters' current values as the reference for the coming drag.
void Slider::synchroniseLink()
{
    if (panel == nullptr || panel->parameterLink == nullptr)
        return;

    auto& link = *panel->parameterLink;

    if (bandExists())
    {
        const int mode = core->getBandLinkMode (bandIndex);

        // setLinkMode ignores modes outside 1..3 and sends the change message only on a change.
        if (mode != link.linkMode)
            link.setLinkMode (mode);
    }

    link.rememberCurrentValues();
}

//==================================================================================================
void Slider::setShowSlider (bool shouldShowSlider)
{
    // The Order slot never shows a slider, and an unchanged flag costs no relayout.
    if (isOrderSlot() || shouldShowSlider == showSlider)
        return;

    showSlider = shouldShowSlider;
    resized();
    repaint();
}

void Slider::updateValueText()
{
    const auto* parameter = getParameter();
    const auto text = parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String();

    // Repaints only when the text changed, so Core messages that bring no new value do not redraw.
    if (text != valueText)
    {
        valueText = text;
        repaint();
    }
}

void Slider::updateColours()
{
    // Colours come from the store at call time through currentColour, so a skin change applies at
    // once.
    nameLabel.setColour (juce::Label::textColourId, currentColour (textColour));
    slider.setColour (juce::Slider::rotarySliderFillColourId, currentColour (sliderColour));
    skinStore->skinTextButton (linkModeButton, buttonColour.getIdentifier(), buttonActiveColour.getIdentifier(),
                               buttonTextColour.getIdentifier(), buttonTextColour.getIdentifier());
    repaint();
}

void Slider::addDragDelta (const juce::MouseEvent& event, bool fine)
{
    const int y = event.y;
    // Screen y grows downwards, so moving up gives a positive step. For example, going from y=120
    // to y=100 adds 20/400 = 0.05, or 0.005 when fine.
    dragAccumulator += (float) (lastMouseY - y) / (fine ? finePixelsPerRange : pixelsPerRange);
    // Each step is measured from the previous event, not from the press, so changing the modifier
    // mid-drag changes only the rate of later steps.
    lastMouseY = y;
}

//==================================================================================================
void Slider::resized()
{
    const int w = getWidth(), h = getHeight();
    // At a height of 30 px or less, label and slider hide and only the value text is drawn across
    // the whole area.
    const bool sliderVisible = h > 30 && showSlider;

    nameLabel.setVisible (h > 30);
    slider.setVisible (sliderVisible);

    // In the wide layout the slider sits in the right half. For w=200 and h=60 it is placed at
    // (110,10) with size 80x50, and the label is 120 px wide.
    if (w > 100)
    {
        slider.setBounds (w / 2 + 10, 10, w - w / 2 - 20, h - 10);
        nameLabel.setBounds (0, 0, sliderVisible ? 3 * w / 5 : w, 20);
        nameLabel.setJustificationType (juce::Justification::left);

        // The 14 px button goes to the bottom-right corner; at a height of 15 or less it is placed
        // at (w,h), outside the visible bounds.
        if (h > 15)
            linkModeButton.setBounds (w - 14, h - 14, 14, juce::jmin (w, 14));
        else
            linkModeButton.setBounds (w, h, 15, 15);
    }
    else
    {
        // In the narrow layout the slider sits between the 20 px name strip and the 20 px bottom
        // row that paint uses for the value text.
        nameLabel.setBounds (0, 0, w, 20);
        nameLabel.setJustificationType (juce::Justification::centred);
        slider.setBounds (0, 20, w, h - 40);
        linkModeButton.setBounds (w - 20, h - 20, 20, 20);
    }

    // The selecter fills everything below the 23 px name strip at any width; it is visible only on
    // the Order slot.
    steepnessSelecter->setBounds (0, 23, w, h - 23);
}

void Slider::paint (juce::Graphics& g)
{
    // The Order slot shows the selecter instead of the value text.
    if (isOrderSlot())
        return;

    const int w = getWidth(), h = getHeight();
    float fontHeight = 14.0f;
    juce::Rectangle<int> area;
    auto justification = juce::Justification::centred;

    // The four text placements follow resized's layouts. For example, h=15 scales the font to
    // 15/30*14 = 7 px over the whole area.
    if (h <= 30)
    {
        fontHeight = (float) h / 30.0f * 14.0f;
        area = { 0, 0, w, h };
    }
    else if (slider.isVisible() && w > 100)
    {
        area = { 5, 20, 3 * w / 5, h - 20 };
        justification = juce::Justification::centredLeft;
    }
    else if (slider.isVisible())
    {
        // Under the slider, in the bottom 20 px row that the narrow layout leaves free.
        area = { 0, h - 20, w, 20 };
    }
    else
    {
        // Without a slider the text grows with the height, for example a 30 px font at h=100, in
        // the middle 80% of the width.
        fontHeight = 0.3f * (float) h;
        area = { (int) (0.1 * w), 20, (int) (0.8 * w), h - 20 };
    }

    g.setColour (currentColour (textColour));
    g.setFont (juce::Font (fontHeight));
    // One line of text, squeezed horizontally down to half its width before it is cut off.
    g.drawFittedText (valueText, area, justification, 1, 0.5f);
}

//==================================================================================================
void Slider::mouseDown (const juce::MouseEvent& event)
{
    // Each press starts a fresh drag measured from the parameter's value at this moment, so later
    // steps add to dragStartValue, not to values the host set in between.
    dragAccumulator = 0.0f;
    isDragging = false;
    lastMouseY = event.y;

    const auto* parameter = getParameter();
    dragStartValue = parameter != nullptr ? parameter->getValue() : 0.0f;

    synchroniseLink();
}

void Slider::mouseDrag (const juce::MouseEvent& event)
{
    // The gesture opens on the first drag event, not on the press, so a plain click never sends
    // begin or end gestures.
    if (! isDragging)
        beginGesture();

    isDragging = true;

    // Tells the shared context that a drag is in progress until mouseUp sets the flag back.
    if (context != nullptr)
        context->sliderDragIdle = false;

    addDragDelta (event, event.mods.isShiftDown() || event.mods.isCtrlDown() || event.mods.isAltDown());
    // The accumulator itself is unclamped. For example, a start of 0.9 plus 0.2 writes 1.0, and
    // then moving down 40 px gives 0.9 + 0.1, which is still 1.0.
    setValueAndFollowLink (juce::jlimit (0.0f, 1.0f, dragStartValue + dragAccumulator));
}

void Slider::mouseUp (const juce::MouseEvent& event)
{
    if (isDragging)
    {
        // The release position adds a last step, and the final value is written once more, without
        // following the link, before the gesture closes.
        addDragDelta (event, event.mods.isShiftDown() || event.mods.isCtrlDown() || event.mods.isAltDown());

        if (auto* parameter = getParameter())
            setNotifyingHost (*parameter, juce::jlimit (0.0f, 1.0f, dragStartValue + dragAccumulator));

        endGesture();
    }

    // Set back even when no drag happened.
    if (context != nullptr)
        context->sliderDragIdle = true;

    isDragging = false;
}

void Slider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (context == nullptr)
        return;

    const auto* parameter = getParameter();
    // Stores this parameter's index in the context's inputProperties before the box opens, which
    // is prefilled with the current value text.
    context->inputProperties.set ("parameterNumber", parameterIndex);
    context->inputBox.show ("Enter " + (core != nullptr ? core->getParameterName (parameterIndex) : juce::String()),
                            parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String(), this,
                            context->getInputTarget(), EqualizerGuiContext::inputResultId);
}

//==================================================================================================
void Slider::sliderValueChanged (juce::Slider*)
{
    // showBand sets the slider with dontSendNotification, so Core updates do not echo back through
    // here.
    setValueAndFollowLink ((float) slider.getValue());
}

void Slider::sliderDragStarted (juce::Slider*)
{
    // Rotary drags are bracketed by the slider's own drag callbacks, not by mouseDrag.
    beginGesture();

    if (context != nullptr)
        context->sliderDragIdle = false;

    synchroniseLink();
}

void Slider::sliderDragEnded (juce::Slider*)
{
    if (context != nullptr)
        context->sliderDragIdle = true;

    endGesture();
}

//==================================================================================================
void Slider::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Three broadcasters share this callback: the selecter, the skin store and, by elimination,
    // the Core.
    if (source == steepnessSelecter.get())
        applySteepnessChoice();
    else if (source == &skinStore.get())
        updateColours();
    else
        showBand();
}

void Slider::applySteepnessChoice()
{
    auto* processor = core != nullptr ? core->getProcessor() : nullptr;
    auto* own = getParameter();
    auto* bypass = getBypassParameter();

    if (processor == nullptr || own == nullptr || bypass == nullptr)
        return;

    const int bypassIndex = core->getParameterIndex (bandIndex, slotBypass);
    const int order = steepnessSelecter->getSelectedIndex();

    // Selecter entry 0 means off: the band is bypassed and its stored order is left unchanged.
    if (order == 0)
    {
        // Written only when the band is not yet bypassed, so repeating the choice does not notify
        // the host again.
        if (bypass->getValue() < 0.5f)
        {
            touch (bypassIndex);
            setNotifyingHost (*bypass, 1.0f);
        }

        return;
    }

    touch (parameterIndex);

    // The job writes the order once more from its plain value after the audio has moved on by
    // its wait.
    auto* job = new Core::SetParameterAsOriginalValueNotifyingHostJob();
    // The wait is counted in samples at the processor's current rate.
    job->samplesToWait = (int) (processor->getSampleRate() * orderJobDelaySeconds);
    job->processor = processor;
    job->parameterIndex = parameterIndex;
    job->value = (float) order;
    job->core = core;
    processor->addJob (job);

    // The immediate write uses the Core's conversion of the plain order into the 0..1 range.
    setNotifyingHost (*own, core->convertToNormalised (parameterIndex, (float) order));

    // Choosing an order takes a bypassed band out of bypass.
    if (bypass->getValue() > 0.5f)
    {
        touch (bypassIndex);
        setNotifyingHost (*bypass, 0.0f);
    }
}

void Slider::showBand()
{
    if (core == nullptr)
        return;

    const int slot = getSlot();
    const bool exists = bandExists();

    // The link button appears only on the Q slot of an existing band that also has a gain
    // parameter, and only when the context enables it.
    linkModeButton.setVisible (context != nullptr && context->showLinkModeButton && slot == slotQ && exists
                               && core->bandHasParameter (bandIndex, slotGain));
    // The symbol follows the band's link mode even while the button is hidden.
    linkModeButton.setButtonText (AudioProcessorParameterLink::getLinkModeSymbol (core->getBandLinkMode (bandIndex)));

    if (! isOrderSlot())
    {
        // At every Core change, the Core's ShowSlider setting (default true) overrides whatever
        // setShowSlider chose.
        const bool show = core->settings.getBool (GuiIds::ShowSlider(), true);

        if (show != showSlider)
        {
            showSlider = show;
            resized();
            repaint();
        }
    }

    if (const auto* parameter = getParameter())
        slider.setValue (parameter->getValue(), juce::dontSendNotification);

    if (core->isOrderParameter (parameterIndex) > 0.5f)
    {
        // A missing band passes -1 as the count instead of 18.
        const int orderCount = exists ? numBandOrders : -1;
        const auto* bypass = getBypassParameter();

        // A bypassed band shows as entry 0, the entry that applySteepnessChoice turns into bypass;
        // otherwise the entry is the plain order.
        if (bypass != nullptr && bypass->getValue() > 0.5f)
            steepnessSelecter->setSelection (0, orderCount, false);
        else
            steepnessSelecter->setSelection ((int) core->getParameterValue (parameterIndex), orderCount, false);
    }

    updateValueText();
}

//==================================================================================================
juce::PopupMenu Slider::createLinkModeMenu() const
{
    juce::PopupMenu menu;

    if (panel == nullptr || panel->parameterLink == nullptr || core == nullptr)
        return menu;

    const int current = core->getBandLinkMode (bandIndex);

    // Item ids equal the mode numbers, so linkModeChosen can take the menu result as the mode. The
    // band's current mode is ticked.
    for (int mode = AudioProcessorParameterLink::noLink; mode <= AudioProcessorParameterLink::inverseLink; ++mode)
        menu.addItem (mode, panel->parameterLink->getLinkModeName (mode), true, mode == current);

    return menu;
}

void Slider::linkModeChosen (int result, ParameterSlider* control)
{
    // Results outside 1..3, including 0 for a dismissed menu, are dropped. forComponent passes
    // null when the control was deleted while the menu was open.
    if (control == nullptr || result < AudioProcessorParameterLink::noLink || result > AudioProcessorParameterLink::inverseLink)
        return;

    auto* band = control->core != nullptr ? control->core->getBand (control->bandIndex) : nullptr;

    if (band == nullptr)
        return;

    {
        // Under the band's lock, so that nobody copies the record half written.
        const juce::ScopedLock sl (band->getLock());
        // The panel's link adopts the new mode at the next press, through synchroniseLink.
        band->parameters.linkMode = result;
    }

    // Refreshes the button symbol from the new mode.
    control->showBand();
}

void Slider::buttonClicked (juce::Button* button)
{
    if (button != &linkModeButton)
        return;

    // The menu runs asynchronously; forComponent hands linkModeChosen this control, or null once
    // it has been deleted.
    createLinkModeMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&linkModeButton),
                                        juce::ModalCallbackFunction::forComponent (linkModeChosen, this));
}
} // namespace QxLib::Equalizer::GUI
