// The skin editor: a category panel with the colours of one colour-group set as swatches
// ("Colours"), the set's named skin presets ("Presets"), fixed adjustments ("Options") and the
// adjustment sliders ("Adjust", built but without a tab). Every edit goes to the shared skin
// store, which recolours the interface. SkinnerWindow holds it; the processor opens that window.
// Message thread only.
#pragma once

#include "editor/CategoryArrangerComponent.h"
#include "gui/ColourSelectorBox.h"
#include "gui/NonModalInputBox.h"
#include "gui/QXLookAndFeel.h"
#include "gui/SVGButton.h"
#include "gui/SkinColourReference.h"
#include "gui/SkinGroupSet.h"
#include "gui/SkinStoreInternal.h"

#include <functional>

namespace QxLib
{
class SkinnerComponent : public CategoryArrangerComponent,
                         public juce::ChangeListener,
                         public juce::Button::Listener
{
public:
    enum CategoryIds
    {
        coloursCategory = 1,
        presetsCategory = 2,
        optionsCategory = 3,
        adjustCategory = 4
    };

    enum Commands
    {
        addPresetCommand = 1,
        refreshPresetsCommand = 2
    };

    /** One row of the preset list: a tick box, the preset's name (empty: the defaults) and an
        options button whose menu deletes, moves or exports the preset. */
    class PresetSelector : public juce::Component,
                           public juce::Button::Listener
    {
    public:
        enum MenuItems
        {
            deleteItem = 1,
            moveUpItem = 2,
            moveDownItem = 3,
            exportItem = 4
        };

        PresetSelector (const juce::String& presetName, SkinnerComponent& owner);

        const juce::String& getPresetName() const noexcept { return name; }

        /** The row's text: "Default" for the defaults, " (factory preset)" and "*" as they apply. */
        juce::String getText() const;
        bool isTicked() const;

        /** The options menu; ids of MenuItems. */
        juce::PopupMenu createMenu() const;
        void menuItemChosen (int itemId);

        /** Selects the row's preset (or the defaults), as a click on the row does. */
        void select();

        OptionsButton& getOptionsButton() noexcept { return optionsButton; }

        void resized() override;
        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void buttonClicked (juce::Button*) override;

    private:
        SkinPresetStore& getPresetStore() const;

        OptionsButton optionsButton;
        juce::String name;
        SkinnerComponent& owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSelector)
    };

    /** Tells whether a skin state ("CurrentState" tree, SkinDb::getState) can still be saved;
        addsPreset when the state grew by a preset added in the editor. */
    using SaveCheck = std::function<bool (const juce::ValueTree& skinState, bool addsPreset)>;

    /** With a save check, "Add new Preset" adds a preset only when the set's skin state with it
        passes the check; otherwise the presets stay as they were and a notice says why. Every
        other change (a colour edited or pasted, a preset selected, moved or deleted, an option)
        is checked once it ends, and a notice says so when the skin cannot be saved. */
    explicit SkinnerComponent (const SkinGroupSet& groupSet, SaveCheck saveCheck = {});
    ~SkinnerComponent() override;

    /** Rebuilds the preset rows from the set's preset store. */
    void refreshPresetSelectors();

    /** Starts from the last selected preset (or the defaults) and applies the four sliders. */
    void applyAdjustment();

    void buttonClicked (juce::Button*) override;
    void handleCommandMessage (int commandId) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void itemBecameVisible (juce::Component*) override {}

    //==============================================================================
    const SkinGroupSet& getGroupSet() const noexcept { return groupSet; }
    const juce::OwnedArray<ColourSelectorBox>& getSwatches() const noexcept { return swatches; }
    const juce::OwnedArray<PresetSelector>& getPresetSelectors() const noexcept { return presetSelectors; }
    PresetSelector& getDefaultsSelector() noexcept { return *defaultsSelector; }
    NonModalInputBox& getNameInput() noexcept { return nameInput; }

    /** The notice shown when a preset was not added or a change cannot be saved, if any. */
    NonModalDialogContainer<juce::Component>::Dialog* getNotice() const noexcept { return notice.getDialog(); }

    /** The texts of that notice. */
    static const char* const presetNotAddedText;
    static const char* const changeNotSavedText;

    juce::TextButton addPresetButton { "Add new Preset" };
    juce::TextButton resetButton { "Reset" };
    juce::TextButton darkerButton { "Darker" }, brighterButton { "Brighter" }, invertButton { "Invert" };
    juce::TextButton plus30Button { "rotate plus 30 degree" }, plus1Button { "rotate plus 1 degree" },
        minus1Button { "rotate minus 1 degree" };
    juce::Slider luminanceSlider, colourSlider, saturationSlider, hueSlider;

private:
    void addPresetFromCurrent();

    /** After a change has ended: shows a notice when the skin as it is now cannot be saved. */
    void checkChangeCanBeSaved();
    void showNotice (const char* text, const juce::String& title);

    SkinColourReference background;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> store;
    SkinGroupSet groupSet;
    NonModalInputBox nameInput;
    NonModalDialogContainer<juce::Component> notice;
    SaveCheck saveCheck;
    QXLookAndFeel lookAndFeel;
    std::unique_ptr<PresetSelector> defaultsSelector;
    juce::OwnedArray<PresetSelector> presetSelectors;
    juce::OwnedArray<ColourSelectorBox> swatches;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinnerComponent)
};
} // namespace QxLib
