// The selector's file dialog: a file browser in which the user picks a replacement for a missing
// file, or a folder that a background thread ("FileSearch") then searches with all its subfolders
// for a file of the missing file's name. A found file is shown selected in the browser; "Use"
// hands the selected file to the selector's arrangement. Message thread, except the search.
#pragma once

#include "extras/AudioFileArrangementFileSelector.h"
#include "gui/NestedTimerAutoStop.h"
#include "processor/LockedString.h"

namespace QxLib
{
class AudioFileArrangementFileSelector::ChooseFileDialog : public juce::Component,
                                                           public juce::FileBrowserListener,
                                                           public juce::Thread,
                                                           public juce::AsyncUpdater
{
public:
    /** A dialog for the location, with the browser opened at the start folder. */
    ChooseFileDialog (AudioFileArrangementFileSelector& owner, const juce::File& startFolder,
                      const MultiPlatformFileLocation& location);

    /** Stops a running search first (it ends within one directory entry). */
    ~ChooseFileDialog() override;

    /** Replaces the browser by one opened at f (a file is shown selected in its folder). */
    void createBrowser (const juce::File& f);

    /** The browser's selected file, or the invalid file when there is none. */
    juce::File getSelectedFile() const;

    /** Starts a search of the selected folder for a file named exactly like the given name, after
        stopping a running one. Does nothing unless an existing folder is selected. */
    void searchSelectedFolder (const juce::String& fileName);

    /** Asks a running search to end and waits until it has. */
    void stopSearch();

    /** Asks a running search to end without waiting: the dialog's buttons hide it with this, so
        that no search goes on out of sight. */
    void cancelSearch();

    /** Shows a file that the search found: its name and folder in the status, and the browser
        opened at it. Does nothing while the search still runs. */
    void reportFoundFile (const juce::File& found);

    void setTitleText (const juce::String& text);
    const juce::String& getTitleText() const noexcept { return titleText; }
    juce::String getStatusText() const { return statusText.get(); }

    juce::FileBrowserComponent* getBrowser() const noexcept { return browser.get(); }
    juce::TextButton& getOpenButton() noexcept { return openButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::TextButton& getSearchButton() noexcept { return searchButton; }
    juce::Label& getStatusLabel() noexcept { return statusLabel; }

    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}

    /** Called on the search thread with each entry the search comes to, before the search looks
        at it or at a stop request (tests hold a search with it). Set before a search starts. */
    std::function<void (const juce::File&)> onSearchEntry;

    void run() override;
    void handleAsyncUpdate() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void setStatus (const juce::String& text);

    /** Runs the action on the message thread a moment after a search reports. */
    void afterReportDelay (NestedTimerAutoStop& timer, std::function<void()> action);
    static constexpr int reportDelayMs = 100;

    juce::File searchFolder;
    juce::String searchFileName;
    LockedString statusText;
    juce::Rectangle<int> bounds, titleArea, footerArea;
    juce::String titleText;
    std::unique_ptr<juce::FileBrowserComponent> browser;
    juce::TextButton openButton { "Open" };
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton searchButton { "Button" };
    juce::Label statusLabel;
    AudioFileArrangementFileSelector& selector;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;
    ScopedChangeListener skinListener;

    // Made on the message thread; the search thread only copies it into its callbacks.
    juce::Component::SafePointer<ChooseFileDialog> safeThis;
    NestedTimerAutoStop foundFileTimer, statusClearTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChooseFileDialog)
};
} // namespace QxLib
