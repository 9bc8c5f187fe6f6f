#include "audiopool/TriggerActionParameterTable.h"

#include "audiopool/AudioPool.h"
#include "audiopool/TriggerActionMapping.h"
#include "gui/QXLookAndFeel.h"
#include "gui/SliderPopup.h"

#include <cmath>

namespace QxLib
{
namespace
{
const juce::Identifier columnIdProperty ("columnId");

constexpr double frequencyBase = 192000.99166666667;

/** The whole number of Hz of a normalised frequency (0 reads 0Hz, 1 reads 192000Hz). */
juce::String frequencyText (double normalised)
{
    const double hz = std::pow (frequencyBase, normalised) - 1.0 + 1.0 / 120.0;
    const double limited = juce::jlimit ((double) std::numeric_limits<int>::min(),
                                         (double) std::numeric_limits<int>::max(), hz);
    return juce::String ((int) limited) + "Hz";
}
} // namespace

TriggerActionParameterTable::TriggerActionParameterTable (AudioPool* pool, TriggerActionMapping* m)
    : juce::TableListBox ({}, nullptr),
      audioPool (pool),
      poolChecker (pool),
      mapping (m),
      mappingChecker (m)
{
    if (mapping != nullptr && mappingChecker.isValid())
        mapping->addChangeListener (this);

    struct Column
    {
        int id;
        const char* title;
        int width;
    };

    const Column columns[] = {
        { numberColumn, "Number", 30 },      { nameColumn, "Name", 100 },
        { sourceChannelColumn, "Source Channel", 30 }, { volumeColumn, "Volume", 70 },
        { preDelayColumn, "Pre-delay", 70 }, { lowCutColumn, "Low-cut", 70 },
        { highCutColumn, "High-cut", 70 },
    };

    for (const auto& c : columns)
        getHeader().addColumn (c.title, c.id, c.width, 30, -1);

    setModel (this);
}

TriggerActionParameterTable::~TriggerActionParameterTable()
{
    // The popup belongs to its menu, which may outlive the table.
    if (popup != nullptr)
        if (auto* fader = popup->getFader())
            fader->removeListener (this);

    if (mapping != nullptr && mappingChecker.isValid())
        mapping->removeChangeListener (this);

    setModel (nullptr);
}

bool TriggerActionParameterTable::modelAlive() const noexcept
{
    return audioPool != nullptr && poolChecker.isValid() && mapping != nullptr && mappingChecker.isValid();
}

void TriggerActionParameterTable::addTrigger (Trigger trigger)
{
    rows.add (trigger);
    triggerAsyncUpdate();
}

Trigger TriggerActionParameterTable::getRowTrigger (int row) const
{
    return juce::isPositiveAndBelow (row, rows.size()) ? rows.getReference (row) : Trigger();
}

TriggerAction TriggerActionParameterTable::getRowAction (int row) const
{
    return mapping->getAction (getRowTrigger (row));
}

SliderPopup* TriggerActionParameterTable::getOpenPopup() const noexcept
{
    return popup.getComponent();
}

juce::String TriggerActionParameterTable::getCellText (int row, int columnId) const
{
    if (! modelAlive())
        return {};

    const auto action = getRowAction (row);

    if (action.getTrigger().ttype == 0)
        return {};

    const auto& plan = action.getPlayPlan();

    switch (columnId)
    {
        case numberColumn:        return juce::String (row + 1);
        case nameColumn:          return audioPool->getAbsolutePath (plan.getAudioPoolItemId());
        case sourceChannelColumn: return juce::String (plan.internalIdentChannelNumber);
        case volumeColumn:        return plan.volume.toText() + "dB";
        case preDelayColumn:      return juce::String (plan.preDelay * 1000.0) + "ms";
        case lowCutColumn:        return frequencyText (plan.highPassFrequency);
        case highCutColumn:       return frequencyText (plan.lowPassFrequency);
        default:                  return {};
    }
}

//==============================================================================
int TriggerActionParameterTable::getNumRows()
{
    return rows.size();
}

void TriggerActionParameterTable::paintRowBackground (juce::Graphics& g, int, int, int, bool selected)
{
    g.fillAll (juce::Colour (selected ? selectedRowColour : rowColour));
}

void TriggerActionParameterTable::paintCell (juce::Graphics& g, int row, int columnId, int w, int h, bool)
{
    if (! modelAlive())
        return;

    const auto action = getRowAction (row);

    if (action.getTrigger().ttype == 0)
        return;

    const bool valueColumn = columnId >= volumeColumn && columnId <= highCutColumn;

    if (valueColumn)
        QXLookAndFeel::drawShadedLozenge (g, 0.0f, 0.0f, (float) (w - 1), (float) (h - 1), juce::Colour (0xffd3d3d3),
                                          false, 3.0f, false, false, false, false, true);

    g.setColour (juce::Colours::black);
    juce::Rectangle<int> area (0, 0, w, h);

    if (columnId == nameColumn)
    {
        const juce::Colour colour (action.getColour());
        g.fillAll (colour);
        const float r = colour.getFloatRed(), gr = colour.getFloatGreen(), b = colour.getFloatBlue();
        const bool dark = std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b) > 0.5f;
        g.setColour (dark ? juce::Colours::black : juce::Colours::white);
    }
    else if (columnId == sourceChannelColumn)
    {
        area = { 0, 0, w - 4, h };
    }
    else if (valueColumn)
    {
        area = { 2, 0, w - 4, h };
    }

    g.drawText (getCellText (row, columnId), area, juce::Justification::centredLeft, true);
}

juce::Component* TriggerActionParameterTable::refreshComponentForCell (int, int, bool, juce::Component* existing)
{
    juce::ignoreUnused (existing);
    return nullptr;
}

void TriggerActionParameterTable::cellClicked (int row, int columnId, const juce::MouseEvent&)
{
    if (! modelAlive())
        return;

    const auto action = getRowAction (row);

    if (action.getPlayPlan().atype == 0 || action.getTrigger().ttype == 0)
        return;

    if (columnId < volumeColumn || columnId > highCutColumn)
    {
        editedAction.setTrigger (Trigger());
        return;
    }

    auto newPopup = std::make_unique<SliderPopup> (columnId - 3);
    const auto& plan = action.getPlayPlan();

    if (auto* fader = newPopup->getFader())
    {
        const double value = columnId == preDelayColumn ? plan.preDelay
                           : columnId == lowCutColumn   ? plan.highPassFrequency
                                                        : plan.lowPassFrequency;
        fader->setScaleValue (columnId == volumeColumn ? plan.volume : ScaleValue ((float) value, false), false);
    }

    popup = newPopup.get();
    editedAction = action;

    if (auto* fader = newPopup->getFader())
        fader->addListener (this);

    newPopup->setBounds (0, 0, popupWidth, popupHeight);
    newPopup->getProperties().set (columnIdProperty, columnId);

    juce::PopupMenu menu;
    menu.addCustomItem (1, std::move (newPopup));
    menu.showMenuAsync (juce::PopupMenu::Options(), [] (int) {});
}

void TriggerActionParameterTable::applyPopupValue (TriggerAction action)
{
    if (popup == nullptr || action.getTrigger().ttype == 0)
        return;

    auto* fader = popup->getFader();

    if (fader == nullptr)
        return;

    const int columnId = popup->getProperties().getWithDefault (columnIdProperty, -1);
    const auto value = fader->getScale().positionToValue (fader->getNormalisedPosition());
    auto& plan = action.getPlayPlan();

    switch (columnId)
    {
        case volumeColumn:   plan.volume = value; break;
        case preDelayColumn: plan.preDelay = value.value; break;
        case lowCutColumn:   plan.highPassFrequency = value.value; break;
        case highCutColumn:  plan.lowPassFrequency = value.value; break;
        default:             break;
    }

    if (mapping != nullptr && mappingChecker.isValid())
        mapping->replaceAction (action);
}

void TriggerActionParameterTable::faderValueChanged (Fader* fader)
{
    if (popup != nullptr && fader == popup->getFader())
        applyPopupValue (editedAction);
}

//==============================================================================
void TriggerActionParameterTable::cellDoubleClicked (int, int, const juce::MouseEvent&) {}
void TriggerActionParameterTable::backgroundClicked (const juce::MouseEvent&) {}
void TriggerActionParameterTable::sortOrderChanged (int, bool) {}
int TriggerActionParameterTable::getColumnAutoSizeWidth (int) { return 0; }
juce::String TriggerActionParameterTable::getCellTooltip (int, int) { return {}; }
void TriggerActionParameterTable::selectedRowsChanged (int) {}
void TriggerActionParameterTable::deleteKeyPressed (int) {}
void TriggerActionParameterTable::returnKeyPressed (int) {}
void TriggerActionParameterTable::listWasScrolled() {}

juce::var TriggerActionParameterTable::getDragSourceDescription (const juce::SparseSet<int>&)
{
    return 0;
}

void TriggerActionParameterTable::handleAsyncUpdate()
{
    updateContent();
}

void TriggerActionParameterTable::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (mapping != nullptr && mappingChecker.isValid() && source == static_cast<juce::ChangeBroadcaster*> (mapping))
        repaint();
}
} // namespace QxLib
