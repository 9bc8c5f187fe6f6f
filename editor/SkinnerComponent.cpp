#include "editor/SkinnerComponent.h"

#include "gui/LabColour.h"

namespace QxLib
{
namespace
{
const juce::Identifier backgroundId ("InternalSkinWindowBackground");
constexpr juce::uint32 backgroundFallback = 0xffd3d3d3;

juce::BorderSize<int> border (int top, int left, int bottom, int right) { return { top, left, bottom, right }; }

void setUpSlider (juce::Slider& slider, const juce::String& name, double min, double max, double step, double initial)
{
    slider.setName (name);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 80, 20);
    slider.setRange (min, max, step);
    slider.setValue (initial, juce::dontSendNotification);
}

/** The adjustment of the sliders: Lab chroma and lightness, then hue rotation and saturation. */
juce::Colour adjust (juce::Colour colour, float chroma, float luminance, float hueDegrees, float saturation)
{
    const auto lab = LabColour::fromRGB (colour).withChroma (chroma).withLightnessOffset (luminance);
    const auto c2 = lab.toRGB().withAlpha (colour.getAlpha());

    float h = 0.0f, s = 0.0f, v = 0.0f;
    c2.getHSB (h, s, v);
    auto hue = std::fmod (h + hueDegrees / 360.0f, 1.0f);
    if (hue < 0.0f)
        hue += 1.0f;

    const auto c3 = juce::Colour (hue, s, v, c2.getAlpha());
    return c3.withMultipliedSaturation (saturation);
}
} // namespace

const char* const SkinnerComponent::presetNotAddedText =
    "The preset was not added: the saved skin would not fit into the settings file any more.";

const char* const SkinnerComponent::changeNotSavedText =
    "This skin cannot be saved: the settings file is full. It is used until the plug-in is closed; "
    "the next start shows the skin saved before.";

SkinnerComponent::SkinnerComponent (const SkinGroupSet& set, SaveCheck check)
    : CategoryArrangerComponent (0, SkinColourReference (backgroundId, juce::Colour (backgroundFallback)), "undefined"),
      background (backgroundId, juce::Colour (backgroundFallback)),
      groupSet (set),
      saveCheck (std::move (check))
{
    setUpSlider (luminanceSlider, "Luminance (Lab)", -1.0, 1.0, 0.02, 0.0);
    setUpSlider (colourSlider, "Colour (Lab)", 0.0, 2.0, 0.02, 1.0);
    setUpSlider (hueSlider, "Hue", -180.0, 180.0, 1.0, 0.0);
    setUpSlider (saturationSlider, "Saturation", 0.0, 2.0, 0.02, 1.0);

    setLookAndFeel (&lookAndFeel);
    store->addChangeListener (this);

    addCategory (new Category (coloursCategory, "Colours", false, 200));
    addCategory (new Category (presetsCategory, "Presets", false, 200));
    addCategory (new Category (optionsCategory, "Options", false, 200));
    addCategory (new Category (adjustCategory, "Adjust", false, 200));

    // Colours: the set's colours that some widget has read, in store order.
    for (int i = 0; i < store->getNumEntries(); ++i)
    {
        const auto* entry = store->getEntry (i);
        if (entry->useCount <= 0 || ! groupSet.containsGroup (entry->group))
            continue;

        auto* swatch = swatches.add (new ColourSelectorBox (store->getColour (entry->id, juce::Colour (0xff8a2be2), false),
                                                            entry->id, entry->defaultColour.getAlpha() < 255));
        swatch->addChangeListener (this);
        swatch->onChangeEnded = [this] { checkChangeCanBeSaved(); };
        addItem (new ItemLayout (swatch, 30, 1000, false, border (3, 3, 3, 3),
                                 entry->id.toString().replaceCharacter ('_', ' '), coloursCategory));
    }

    // Presets.
    addPresetButton.addListener (this);
    addItem (new ItemLayout (&addPresetButton, 30, 1000, false, border (10, 10, 20, 10), {}, presetsCategory));
    addLabel ("Presets:", {}, border (10, 10, 10, 10), presetsCategory);
    defaultsSelector = std::make_unique<PresetSelector> (juce::String(), *this);
    addItem (new ItemLayout (defaultsSelector.get(), 30, 1000, false, border (3, 10, 3, 10), {}, presetsCategory));

    // Options.
    for (auto* b : { &resetButton, &darkerButton, &brighterButton, &invertButton, &plus30Button, &plus1Button, &minus1Button })
    {
        addItem (new ItemLayout (b, 30, 1000, false, border (10, 10, 20, 10), {}, optionsCategory));
        b->addListener (this);
    }

    // Adjust (built, but without a tab).
    for (auto* s : { &colourSlider, &luminanceSlider, &hueSlider, &saturationSlider })
    {
        addLabel (s->getName(), {}, border (5, 10, 0, 10), adjustCategory);
        addItem (new ItemLayout (s, 25, 1000, false, border (10, 10, 20, 10), {}, adjustCategory));
        s->onValueChange = [this] { applyAdjustment(); };
    }

    refreshPresetSelectors();
    showCategories (presetsCategory, coloursCategory, optionsCategory);
}

SkinnerComponent::~SkinnerComponent()
{
    store->removeChangeListener (this);
    for (auto* swatch : swatches)
        swatch->removeChangeListener (this);
    setLookAndFeel (nullptr);
}

void SkinnerComponent::refreshPresetSelectors()
{
    // One update of the panel for all rows: row by row, each removal and addition would lay out
    // the whole list again.
    const juce::Array<juce::Component*> oldRows (presetSelectors.begin(), presetSelectors.size());
    juce::OwnedArray<PresetSelector> rows;
    std::vector<std::unique_ptr<ItemLayout>> rowItems;

    auto& presets = store->getPresetStore (groupSet);
    for (int i = 0; i < presets.getNumPresets(); ++i)
    {
        auto* selector = rows.add (new PresetSelector (presets.getPresetName (i), *this));
        rowItems.push_back (std::make_unique<ItemLayout> (selector, 30, 1000, false, border (3, 10, 3, 10), juce::String(), presetsCategory));
    }

    replaceItems (oldRows, std::move (rowItems));
    presetSelectors.swapWith (rows);
}

void SkinnerComponent::applyAdjustment()
{
    auto& presets = store->getPresetStore (groupSet);
    const auto last = presets.getLastPresetSelected();

    if (presets.containsPreset (last))
        store->selectPreset (groupSet, last);
    else
        store->resetToDefaults (groupSet);

    const auto chroma = (float) colourSlider.getValue();
    const auto luminance = (float) luminanceSlider.getValue();
    const auto hue = (float) hueSlider.getValue();
    const auto saturation = (float) saturationSlider.getValue();

    store->applyColourFunction ([=] (juce::Colour c) { return adjust (c, chroma, luminance, hue, saturation); }, groupSet);
}

void SkinnerComponent::buttonClicked (juce::Button* button)
{
    if (button == &addPresetButton)
    {
        nameInput.show ("Enter Preset Name", "new Preset", this, this, addPresetCommand);
        return;
    }

    if (button == &resetButton)
    {
        store->resetToDefaults (groupSet);
        postCommandMessage (refreshPresetsCommand);
        checkChangeCanBeSaved();
        return;
    }

    const juce::Button* adjustments[] = { &darkerButton, &brighterButton, &invertButton, &plus30Button, &plus1Button, &minus1Button };
    for (int i = 0; i < juce::numElementsInArray (adjustments); ++i)
    {
        if (button == adjustments[i])
        {
            store->adjustColours (i, groupSet);
            checkChangeCanBeSaved();
        }
    }
}

void SkinnerComponent::handleCommandMessage (int commandId)
{
    if (commandId == addPresetCommand)
    {
        addPresetFromCurrent();
        refreshPresetSelectors();
    }
    else if (commandId == refreshPresetsCommand)
    {
        refreshPresetSelectors();
    }
}

void SkinnerComponent::addPresetFromCurrent()
{
    auto& presets = store->getPresetStore (groupSet);
    const auto before = presets.getPresets().createCopy();
    store->addPresetFromCurrent (nameInput.getEditor().getText(), groupSet);

    // The check sees the state as it would be saved; a refused preset is taken back whole (its
    // name and the flags "lastPresetSelected" and "wasChanged" included).
    if (! saveCheck || saveCheck (SkinDb::getState (groupSet), true))
        return;

    presets.setPresets (before);
    showNotice (presetNotAddedText, "Add new Preset");
}

void SkinnerComponent::checkChangeCanBeSaved()
{
    if (saveCheck && ! saveCheck (SkinDb::getState (groupSet), false))
        showNotice (changeNotSavedText, "Settings file full");
}

void SkinnerComponent::showNotice (const char* text, const juce::String& title)
{
    notice.showDialog (createNoticeLabel (text, 300), true, nullptr, ButtonDefinition ("OK", 0, 80), ButtonDefinition(),
                       juce::Colour (backgroundFallback), title, this, true);
}

void SkinnerComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (auto* swatch : swatches)
    {
        if (source == swatch)
        {
            store->setColour (swatch->getIdentifier(), swatch->getColour());
            store->getPresetStore (groupSet).setWasChanged (true);
            return;
        }
    }

    if (source == &store.get())
    {
        for (auto* swatch : swatches)
        {
            swatch->setColour (store->getColour (swatch->getIdentifier(), juce::Colour (0xff008000), false));
            swatch->repaint();
        }
    }
}

//==============================================================================
SkinnerComponent::PresetSelector::PresetSelector (const juce::String& presetName, SkinnerComponent& o)
    : name (presetName), owner (o)
{
    addAndMakeVisible (optionsButton);
    optionsButton.addListener (this);
}

SkinPresetStore& SkinnerComponent::PresetSelector::getPresetStore() const
{
    return owner.store->getPresetStore (owner.groupSet);
}

bool SkinnerComponent::PresetSelector::isTicked() const
{
    return name == getPresetStore().getLastPresetSelected();
}

juce::String SkinnerComponent::PresetSelector::getText() const
{
    auto& presets = getPresetStore();
    juce::String text = name.isEmpty() ? juce::String ("Default") : name;
    if (name.isNotEmpty() && presets.isFactoryPreset (name))
        text << " (factory preset)";
    if (presets.wasChanged() && isTicked())
        text << "*";
    return text;
}

void SkinnerComponent::PresetSelector::resized()
{
    optionsButton.setBounds (getWidth() - 30, 0, 30, getHeight());
}

void SkinnerComponent::PresetSelector::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel(); // own, else the nearest ancestor's, else the default
    lf.drawTickBox (g, *this, 0.0f, 0.0f, 30.0f, 30.0f, isTicked(), true, false, false);
    g.setColour (findColour (juce::Label::textColourId));
    g.drawText (getText(), 30, 0, getWidth() - 70, getHeight(), juce::Justification::centredLeft, true);
}

void SkinnerComponent::PresetSelector::select()
{
    owner.store->resetToDefaults (owner.groupSet);
    if (name.isNotEmpty())
        owner.store->selectPreset (owner.groupSet, name);
    owner.postCommandMessage (refreshPresetsCommand);
    owner.checkChangeCanBeSaved();
}

void SkinnerComponent::PresetSelector::mouseDown (const juce::MouseEvent&)
{
    select();
}

juce::PopupMenu SkinnerComponent::PresetSelector::createMenu() const
{
    const bool userPreset = name.isNotEmpty() && ! getPresetStore().isFactoryPreset (name);
    juce::PopupMenu menu;
    if (userPreset)
        menu.addItem (deleteItem, "delete");
    menu.addItem (moveUpItem, "move up");
    menu.addItem (moveDownItem, "move down");
    if (userPreset)
        menu.addItem (exportItem, "export to clipboard");
    return menu;
}

void SkinnerComponent::PresetSelector::menuItemChosen (int itemId)
{
    auto& presets = getPresetStore();

    switch (itemId)
    {
        case deleteItem:   presets.removePreset (name);   break;
        case moveUpItem:   presets.movePresetUp (name);   break;
        case moveDownItem: presets.movePresetDown (name); break;
        case exportItem:
            juce::SystemClipboard::copyTextToClipboard (presets.getPreset (name).toXmlString());
            return;
        default:
            return;
    }

    owner.postCommandMessage (refreshPresetsCommand);
    owner.checkChangeCanBeSaved();
}

void SkinnerComponent::PresetSelector::buttonClicked (juce::Button*)
{
    juce::Component::SafePointer<PresetSelector> safeThis (this);
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton),
                                [safeThis] (int result)
                                {
                                    if (safeThis != nullptr)
                                        safeThis->menuItemChosen (result);
                                });
}
} // namespace QxLib
