/*
 * Keeps the skin colours in an owned list, in creation order, searched linearly by identifier. The
 * change paths, registerColour and setColour, feed into notifyColoursChanged, which posts to the
 * reference broadcaster and to the store's own listeners, pushes bound colours into the default
 * look-and-feel, and restarts a timer that repaints the desktop once changes have stopped for
 * repaintDelayMs. The widget helpers copy colours into standard components once, counting a use
 * for each read.
 */
#include "gui/SkinStoreInternal.h"

#include "gui/SkinTreeIds.h"

namespace QxLib::SkinDb
{
SkinStoreInternal::SkinStoreInternal()
{
    registerDefaultColours();
}

SkinStoreInternal::~SkinStoreInternal() = default;

SkinColourEntry& SkinStoreInternal::getOrCreateEntry (const juce::Identifier& id)
{
    if (auto* entry = findEntry (id))
        return *entry;

    // Appended at the end, so entry order is creation order; the new entry is uninitialised and
    // reads as its default.
    auto* entry = entries.add (new SkinColourEntry());
    entry->id = id;
    entry->group = SkinTreeIds::noGroup();
    return *entry;
}

void SkinStoreInternal::registerColour (const juce::Identifier& id, const juce::Identifier& group, juce::Colour defaultColour)
{
    auto& entry = getOrCreateEntry (id);

    // A changed group alone also notifies, as does the first registration of any entry, whose
    // group starts as "none".
    if (entry.defaultColour != defaultColour || entry.group != group)
    {
        entry.defaultColour = defaultColour;
        entry.group = group;
        notifyColoursChanged();
    }
}

void SkinStoreInternal::setColour (const juce::Identifier& id, juce::Colour colour)
{
    auto& entry = getOrCreateEntry (id);

    // Writing the same colour to an uninitialised entry still notifies, since its effective colour
    // switches from the default to this one.
    if (entry.currentColour != colour || ! entry.initialised)
    {
        entry.currentColour = colour;
        entry.initialised = true;
        notifyColoursChanged();
    }
}

juce::Colour SkinStoreInternal::getColour (const juce::Identifier& id, juce::Colour fallback, bool countUse)
{
    if (auto* entry = findEntry (id))
    {
        // Only a known entry is counted; an unknown id creates nothing and gets the fallback on
        // every call.
        if (countUse)
            ++entry->useCount;

        return entry->getEffectiveColour();
    }

    return fallback;
}

bool SkinStoreInternal::containsColour (const juce::Identifier& id) const { return findEntry (id) != nullptr; }

SkinColourEntry* SkinStoreInternal::findEntry (const juce::Identifier& id) const
{
    for (auto* entry : entries)
        if (entry->id == id)
            return entry;

    return nullptr;
}

void SkinStoreInternal::clearInitialised (const juce::Identifier& id)
{
    // Visits every entry instead of stopping at the first. Nothing is notified, so references and
    // bound colours keep the old value until the next notifyColoursChanged.
    for (auto* entry : entries)
        if (entry->id == id)
            entry->initialised = false;
}

void SkinStoreInternal::notifyColoursChanged()
{
    referenceBroadcaster.sendChangeMessage();
    sendChangeMessage();

    // Applied synchronously to whatever look-and-feel is the default at this moment; each pass
    // counts one more use for every bound colour.
    for (const auto& binding : bindings)
        juce::LookAndFeel::getDefaultLookAndFeel().setColour (binding.frameworkColourId,
                                                              getColour (binding.id, juce::Colour (0xff008000), true));

    // Each change pushes the repaint back, so a burst of changes ends in a single repaint pass.
    lastChangeTime = juce::Time::getMillisecondCounter();
    startTimer (repaintDelayMs);
}

void SkinStoreInternal::addColourBinding (int frameworkColourId, const juce::Identifier& id)
{
    bool found = false;

    // There is no break, so every binding with this framework id is retargeted.
    for (auto& binding : bindings)
    {
        if (binding.frameworkColourId == frameworkColourId)
        {
            binding.id = id;
            found = true;
        }
    }

    if (! found)
        bindings.add ({ frameworkColourId, id });

    // Counts a use so the bound colour is listed in the skin editor; the result is discarded, and
    // the notification below applies the binding at once.
    getColour (id, juce::Colours::black, true);
    notifyColoursChanged();
}

void SkinStoreInternal::timerCallback()
{
    // The framework's timer may fire early (it neither always resets a running countdown nor
    // starts a new one exactly), so wait on until the last change is really 500 ms old.
    const auto sinceLastChange = (int) (juce::Time::getMillisecondCounter() - lastChangeTime);

    // The subtraction is unsigned before the cast, so it stays correct across counter wrap-around.
    // For example, a last change at 1200 ms and a callback at 1500 give 300, so the timer restarts
    // for 200 ms; at 1700 the difference is 500 and the repaint runs.
    if (sinceLastChange < repaintDelayMs)
    {
        startTimer (repaintDelayMs - sinceLastChange);
        return;
    }

    stopTimer();
    ++numRepaintPasses;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* component = desktop.getComponent (i))
            component->repaint();
}

//==============================================================================
void SkinStoreInternal::skinTextButton (juce::Button& button, const juce::Identifier& idButton,
                                        const juce::Identifier& idButtonOn, const juce::Identifier& idText,
                                        const juce::Identifier& idToggleText)
{
    button.setColour (juce::TextButton::buttonColourId, getColour (idButton, juce::Colour (0xfff2f2f2), true));
    button.setColour (juce::TextButton::buttonOnColourId, getColour (idButtonOn, juce::Colour (0xffa6a6a6), true));
    button.setColour (juce::TextButton::textColourOnId, getColour (idText, juce::Colours::black, true));
    button.setColour (juce::TextButton::textColourOffId, getColour (idText, juce::Colours::black, true));
    button.setColour (juce::ToggleButton::textColourId, getColour (idToggleText, juce::Colours::black, true));
}

void SkinStoreInternal::skinComboBox (juce::ComboBox& comboBox, const juce::Identifier& idBackground,
                                      const juce::Identifier& idButton, const juce::Identifier& idText,
                                      const juce::Identifier& idOutline)
{
    comboBox.setColour (juce::ComboBox::backgroundColourId, getColour (idBackground, juce::Colours::white, true));
    comboBox.setColour (juce::ComboBox::buttonColourId, getColour (idButton, juce::Colours::white, true));
    comboBox.setColour (juce::ComboBox::arrowColourId, getColour (idText, juce::Colours::black, true));
    comboBox.setColour (juce::ComboBox::textColourId, getColour (idText, juce::Colours::black, true));
    comboBox.setColour (juce::ComboBox::outlineColourId, getColour (idOutline, juce::Colours::black, true));
}

void SkinStoreInternal::skinAllComboBoxes (juce::Component& parent, const juce::Identifier& idBackground,
                                           const juce::Identifier& idButton, const juce::Identifier& idText,
                                           const juce::Identifier& idOutline)
{
    // Direct children only; combo boxes deeper in the hierarchy keep their colours.
    for (auto* child : parent.getChildren())
        if (auto* comboBox = dynamic_cast<juce::ComboBox*> (child))
            skinComboBox (*comboBox, idBackground, idButton, idText, idOutline);
}

void SkinStoreInternal::skinLabelsAndToggleButtons (juce::Component& parent, const juce::Identifier& idText)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setColour (juce::Label::textColourId, getColour (idText, juce::Colours::black, true));
        else if (auto* toggle = dynamic_cast<juce::ToggleButton*> (child))
            toggle->setColour (juce::ToggleButton::textColourId, getColour (idText, juce::Colours::black, true));
    }
}

//==============================================================================
void addColourBinding (int frameworkColourId, const juce::Identifier& id)
{
    // The pointer holds the store only for this call. If nobody else holds it, the store is
    // created here with its defaults and deleted on return, taking the binding with it.
    juce::SharedResourcePointer<SkinStoreInternal> store;
    store->addColourBinding (frameworkColourId, id);
}
} // namespace QxLib::SkinDb
