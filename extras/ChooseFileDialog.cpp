#include "extras/ChooseFileDialog.h"

#include "platform/FolderWalk.h"
#include "platform/PlatformFiles.h"
#include "platform/StoredPaths.h"

namespace QxLib
{
namespace
{
juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}
} // namespace

AudioFileArrangementFileSelector::ChooseFileDialog::ChooseFileDialog (AudioFileArrangementFileSelector& owner,
                                                                      const juce::File& startFolder,
                                                                      const MultiPlatformFileLocation& location)
    : juce::Thread ("FileSearch"),
      selector (owner)
{
    addAndMakeVisible (openButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (searchButton);
    addAndMakeVisible (statusLabel);

    const auto name = StoredPaths::getFileName (location.getAbsoluteFile().getFullPathName());
    searchButton.onClick = [this, name] { searchSelectedFolder (name); };

    skinListener.addAndNotify (&skinStore.get(), [this]
    {
        skinStore->skinLabelsAndToggleButtons (*this, selector.textColour.getIdentifier());
    });

    safeThis = this;
    createBrowser (startFolder);
    selectionChanged();
}

AudioFileArrangementFileSelector::ChooseFileDialog::~ChooseFileDialog()
{
    stopSearch();
    cancelPendingUpdate();
    foundFileTimer.stopTimer();
    statusClearTimer.stopTimer();
    skinListener.removeAll();

    if (browser != nullptr)
        browser->removeListener (this);

    browser.reset();
}

void AudioFileArrangementFileSelector::ChooseFileDialog::createBrowser (const juce::File& f)
{
    const int browserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::canSelectDirectories;

    if (browser != nullptr)
        browser->removeListener (this);

    browser = std::make_unique<juce::FileBrowserComponent> (browserFlags, f, nullptr, nullptr);
    addAndMakeVisible (*browser);
    browser->addListener (this);
    resized();
}

juce::File AudioFileArrangementFileSelector::ChooseFileDialog::getSelectedFile() const
{
    if (browser != nullptr && (browser->getNumSelectedFiles() > 0 || browser->currentFileIsValid()))
        return browser->getSelectedFile (0);

    return {};
}

void AudioFileArrangementFileSelector::ChooseFileDialog::selectionChanged()
{
    if (browser == nullptr || (browser->getNumSelectedFiles() == 0 && ! browser->currentFileIsValid()))
    {
        searchButton.setVisible (false);
        openButton.setVisible (false);
        return;
    }

    const auto selected = browser->getSelectedFile (0);
    searchButton.setVisible (selected.isDirectory());
    openButton.setVisible (PlatformFiles::isOpenableRegularFile (selected.getFullPathName()));
    searchButton.setButtonText ("Search in " + quoted (selected.getFileName()));
    openButton.setButtonText ("Use " + quoted (selected.getFileName()));
}

void AudioFileArrangementFileSelector::ChooseFileDialog::searchSelectedFolder (const juce::String& fileName)
{
    stopSearch();
    const auto selected = getSelectedFile();

    if (! selected.isDirectory())
        return;

    searchFolder = selected;
    searchFileName = fileName;
    startThread();
}

void AudioFileArrangementFileSelector::ChooseFileDialog::stopSearch()
{
    // The search checks its stop request at every directory entry, so it ends promptly; it is
    // never killed, since it may hold the status lock or sit inside a directory read.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void AudioFileArrangementFileSelector::ChooseFileDialog::cancelSearch()
{
    signalThreadShouldExit();
}

void AudioFileArrangementFileSelector::ChooseFileDialog::setStatus (const juce::String& text)
{
    statusText.set (text);
    triggerAsyncUpdate();
}

void AudioFileArrangementFileSelector::ChooseFileDialog::run()
{
    const auto dialog = safeThis;

    // Folders are visited too, only to look at the stop request between them. Links are followed,
    // but every real folder is entered once, so no arrangement of links makes the search endless.
    // Names are compared as plain text, never as patterns.
    FolderWalk::visit (searchFolder, [this, &dialog] (const juce::File& file, bool isFolder)
    {
        if (onSearchEntry != nullptr)
            onSearchEntry (file);

        if (threadShouldExit())
        {
            setStatus ({});
            return false;
        }

        if (isFolder)
            return true;

        setStatus ("Search in: " + file.getFullPathName());

        if (file.getFileName() == searchFileName)
        {
            juce::MessageManager::callAsync ([dialog, file]
            {
                if (auto* d = dialog.getComponent())
                    d->afterReportDelay (d->foundFileTimer, [d, file] { d->reportFoundFile (file); });
            });
            return false;
        }

        if (threadShouldExit())
        {
            setStatus ({});
            return false;
        }

        return true;
    });

    setStatus ("Search finished");

    juce::MessageManager::callAsync ([dialog]
    {
        if (auto* d = dialog.getComponent())
            d->afterReportDelay (d->statusClearTimer, [d] { d->setStatus ({}); });
    });
}

void AudioFileArrangementFileSelector::ChooseFileDialog::afterReportDelay (NestedTimerAutoStop& timer, std::function<void()> action)
{
    // The dialog's own timers: one that has not fired yet goes with the dialog.
    timer.callback = std::move (action);
    timer.startTimer (reportDelayMs);
}

void AudioFileArrangementFileSelector::ChooseFileDialog::reportFoundFile (const juce::File& found)
{
    if (isThreadRunning())
        return;

    setStatus (quoted (found.getFileName()) + " found in " + quoted (found.getParentDirectory().getFullPathName()));
    createBrowser (found);
    selectionChanged();
}

void AudioFileArrangementFileSelector::ChooseFileDialog::setTitleText (const juce::String& text)
{
    titleText = text;
    repaint();
}

void AudioFileArrangementFileSelector::ChooseFileDialog::handleAsyncUpdate()
{
    statusLabel.setText (statusText.get(), juce::dontSendNotification);
}

void AudioFileArrangementFileSelector::ChooseFileDialog::paint (juce::Graphics& g)
{
    g.fillAll (selector.backgroundColour.getColour());
    g.setColour (selector.textColour.getColour());
    g.drawRect (getLocalBounds().toFloat(), 1.0f);
    g.drawFittedText (titleText, titleArea, juce::Justification::centred, 1);
}

void AudioFileArrangementFileSelector::ChooseFileDialog::resized()
{
    const int w = getWidth();
    bounds = getLocalBounds();
    auto rest = bounds;
    titleArea = rest.removeFromTop (juce::jmin (30, rest.getHeight()));
    footerArea = rest.removeFromBottom (juce::jmin (80, rest.getHeight()));

    if (browser != nullptr)
        browser->setBounds (rest);

    auto footer = footerArea;
    const auto statusRow = footer.removeFromTop (juce::jmin (30, footer.getHeight()));
    statusLabel.setBounds (juce::jmin (15, w - 15), statusRow.getY(), juce::jmax (0, w - 30), statusRow.getHeight());

    const int b = juce::jmin (25, footer.getHeight() - 15);
    const int y = footer.getY() + footer.getHeight() / 2 - b / 2;
    const int buttonHeight = juce::jmax (0, b);

    openButton.setBounds (w / 4 - 100, y, 200, buttonHeight);
    searchButton.setBounds (w / 4 - 100, y, 200, buttonHeight);
    cancelButton.setBounds (3 * w / 4 - 50, y, 100, buttonHeight);
}
} // namespace QxLib
