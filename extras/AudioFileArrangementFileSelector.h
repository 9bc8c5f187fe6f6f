// The panel "Select new file locations": one row per distinct file location of an arrangement,
// marked "Found" or with its error, each with a "Select" button that opens a ChooseFileDialog for
// it. The file finally chosen there replaces the location in every item of the arrangement that
// used it; the rows are then rebuilt from the arrangement's change message. Message thread only.
#pragma once

#include "extras/AudioFileArrangement.h"
#include "extras/MultiPlatformFileLocationComponent.h"
#include "gui/SkinColourReference.h"
#include "processor/ScopedChangeListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace QxLib
{
class AudioFileArrangementFileSelector : public juce::Component
{
public:
    class ChooseFileDialog;

    /** Shows the arrangement (not owned; it must outlive the selector) and rebuilds its rows on
        each of its change messages. */
    explicit AudioFileArrangementFileSelector (AudioFileArrangement& arrangementToShow);
    ~AudioFileArrangementFileSelector() override;

    /** Called by updateRows when at least one row does not resolve. */
    std::function<void()> onMissingFiles;

    /** Rebuilds the rows from the arrangement's distinct locations. */
    void updateRows();

    /** Opens a new dialog to pick a file for the location (replacing any earlier dialog). */
    void chooseNewLocation (const MultiPlatformFileLocation& location);

    /** A button centred in the footer; its caption and action are the owner's. */
    juce::TextButton& getFooterButton() noexcept { return footerButton; }

    int getNumRows() const noexcept { return rows.size(); }
    MultiPlatformFileLocationComponent* getRow (int index) const noexcept { return rows[index]; }
    ChooseFileDialog* getDialog() const noexcept { return dialog.get(); }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    SkinColourReference backgroundColour;
    SkinColourReference textColour;
    juce::TextButton footerButton;
    std::unique_ptr<ChooseFileDialog> dialog;
    juce::Rectangle<int> bounds, titleArea, footerArea;
    ScopedChangeListener arrangementListener;
    AudioFileArrangement& arrangement;
    juce::OwnedArray<MultiPlatformFileLocationComponent> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFileArrangementFileSelector)
};
} // namespace QxLib
