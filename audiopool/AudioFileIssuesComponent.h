// The scrolling list of audio files that could not be opened: one row per pool item (or dropped
// file) whose status is not "opened", with its problem in words and, when relocation is enabled, a
// "Relocate..." button that lets the user pick the file's new place. After a relocation the pool
// reloads, the rows are rebuilt from its new item list and a change message is posted, so the
// owner can close its window when nothing is left. The editor shows it in its "Audio File Issues"
// window after a restore with missing files (relocation enabled) and after dropped files could not
// be added (relocation disabled). The pool is not owned and may die first. Message thread only.
//
// Typical use:
//     if (auto issues = pool.createIssuesComponent (projectFolder))
//     {
//         issues->addChangeListener (this);      // rows may change after a relocation
//         showInWindow (std::move (issues));     // 400 x 150 unless resized
//     }
#pragma once

#include "audiopool/AudioPool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace QxLib
{
class AudioFileIssuesComponent : public juce::Component,
                                 public juce::Button::Listener,
                                 public juce::ChangeBroadcaster
{
public:
    using ItemList = juce::Array<AudioPool::ItemInfo>;

    /** Height of one row in the content. */
    static constexpr int rowHeight = 75;

    /** Builds the rows of the list (an empty list builds none) and takes the size 400 x 150.
        formatDescription goes into the "Format not supported" text; projectFolder is where the
        relocation chooser starts and what the pool reloads relative to. */
    AudioFileIssuesComponent (const ItemList& items, const juce::String& formatDescription, bool relocationEnabled,
                              AudioPool* audioPool, const juce::String& projectFolder);
    ~AudioFileIssuesComponent() override;

    /** Replaces the rows: one per item whose status is not 2 (opened), in list order. */
    void setItemList (const ItemList& items);

    /** The number of rows built by the last setItemList. */
    int getNumRows() const noexcept { return numRows; }

    /** The item list of the last rebuild. */
    const ItemList& getItemList() const noexcept { return itemList; }

    /** The text of an item's row (status 2 gives an empty text: it has no row). An item left out
        by the memory limit names the limit of its pool. */
    static juce::String getRowText (const AudioPool::ItemInfo& item, const juce::String& formatDescription,
                                    juce::int64 memoryLimitBytes = AudioPoolSettings().memoryLimitBytes);

    /** The viewport (named "ViewPort") and its content, which holds the rows' "Text" labels and
        "Button" buttons. */
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component& getContent() noexcept { return *viewport.getViewedComponent(); }

    /** Relocates the item to the file when the pool is alive and the file is not the empty file:
        the pool reloads relative to the project folder, the rows are rebuilt from its new item
        list and a change message is posted. */
    void relocate (int itemId, const juce::File& newFile);

    void resized() override;
    void buttonClicked (juce::Button*) override;

protected:
    /** Lets the user pick one existing file; done receives it, or the empty file on cancel. The
        chooser lives in this component until it reports; done may be called after the component
        has gone only through a check of its own. */
    virtual void chooseFile (const juce::String& title, const juce::File& startFolder,
                             std::function<void (const juce::File&)> done);

private:
    bool poolAlive() const noexcept { return audioPool != nullptr && poolChecker.isValid(); }

    const juce::String formatDescription;
    const bool relocationEnabled;
    juce::Viewport viewport { "ViewPort" };
    juce::OwnedArray<juce::Component> rowComponents;
    const juce::String projectFolder;
    std::unique_ptr<juce::FileChooser> chooser;
    ItemList itemList;
    AudioPool* audioPool;
    DeletionChecker poolChecker;
    int numRows = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFileIssuesComponent)
};
} // namespace QxLib
