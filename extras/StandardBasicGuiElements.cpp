/*
 * Builds the standard pages over a product editor and keeps them laid out: seven page slots added
 * as children of the editor, three of them handed to the switcher, a message page that shows
 * queued notices one at a time, and an overlay that filters presses around a side panel.
 * postMessage, the dismiss button and onDismiss share the message page's queue and current message
 * under its lock.
 */
#include "extras/StandardBasicGuiElements.h"

#include "gui/ItemSelector.h"
#include "extras/StandardTopComponent.h"
#include "gui/SharedDefaultLookAndFeel.h"
#include "gui/SkinStoreInternal.h"
#include "processor/QXAudioProcessor.h"
#include "processor/SkinColourIdentifiers.h"

namespace QxLib
{
namespace
{
constexpr int selectorPage = 0, topBarPage = 1, logoPage = 2, messagePage = 4;

// Swaps a null page for an empty component, so the loops that add, remove and reset slots never
// meet null.
std::unique_ptr<juce::Component> orEmpty (std::unique_ptr<juce::Component> page)
{
    return page != nullptr ? std::move (page) : std::make_unique<juce::Component>();
}
} // namespace

//==============================================================================
MessagePage::MessagePage()
{
    messageEditor.setMultiLine (true, true);
    messageEditor.setReadOnly (true);
    messageEditor.setCaretVisible (false);
    messageEditor.setFont (juce::Font ("DejaVu Sans", 14.0f, juce::Font::plain));
    addAndMakeVisible (messageEditor);
    addAndMakeVisible (dismissButton);

    // The next message is shown before onDismiss runs, so the callback sees the new current
    // message, empty once the queue ran out.
    dismissButton.onClick = [this]
    {
        showNextMessage();

        if (onDismiss)
            onDismiss();
    };
}

MessagePage::~MessagePage() = default;

void MessagePage::showNextMessage()
{
    // Guards the queue and current message against postMessage; a juce::CriticalSection is
    // re-entrant, so postMessage may call this while holding the lock.
    const juce::ScopedLock sl (messageLock);

    if (! pendingMessages.isEmpty())
    {
        currentMessage = pendingMessages[0];
        pendingMessages.remove (0);
    }
    else
    {
        currentMessage.clear();
    }

    messageEditor.setText (currentMessage, false);
    repaint();
}

void MessagePage::paint (juce::Graphics& g)
{
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> store;
    const auto background = store->getColour (SkinColourIds::FlatDesign_Default_Background, juce::Colours::white, true);
    g.fillAll (background);
    g.setColour (store->getColour (SkinColourIds::FlatDesign_Text, juce::Colours::black, true).withAlpha (0.5f));
    g.drawRect (getLocalBounds());
}

void MessagePage::resized()
{
    // With a 400 by 160 page, the button takes the bottom-right 80 by 24 of the 384 by 144 inner
    // area, and the editor gets 384 by 114.
    auto area = getLocalBounds().reduced (8);
    dismissButton.setBounds (area.removeFromBottom (24).removeFromRight (80));
    area.removeFromBottom (6);
    messageEditor.setBounds (area);
}

//==============================================================================
StandardBasicGuiElements::StandardBasicGuiElements (QXAudioProcessor& p, juce::Component& parent, int marginToUse,
                                                    int topBarHeightToUse, std::unique_ptr<juce::Component> logoPageContent,
                                                    std::unique_ptr<juce::Component> page3,
                                                    std::unique_ptr<juce::Component> page5,
                                                    std::unique_ptr<juce::Component> page6)
    : margin (marginToUse),
      topBarHeight (topBarHeightToUse),
      processor (&p),
      parentComponent (&parent),
      // Held until the destructor, so that the editor's default look stays while the pages live.
      sharedLookAndFeel (&acquireSharedDefaultLookAndFeel())
{
    pages[selectorPage] = std::make_unique<ItemSelector>();
    pages[topBarPage] = std::make_unique<StandardTopComponent> (p, *this);
    pages[logoPage] = orEmpty (std::move (logoPageContent));
    pages[3] = orEmpty (std::move (page3));
    pages[messagePage] = std::make_unique<MessagePage>();
    pages[5] = orEmpty (std::move (page5));
    pages[6] = orEmpty (std::move (page6));

    for (auto& page : pages)
        parentComponent->addChildComponent (page.get());

    pages[topBarPage]->setVisible (true);
    pages[selectorPage]->setVisible (false);
    pages[logoPage]->setVisible (false);
    pages[messagePage]->setVisible (false);

    // Only these three pages are switched, in this order, which matches the bounds array in
    // updateLayout; the selector page is tied to the top bar's selector button.
    switcher.addPage (*pages[selectorPage], {}, false, &getTopBar().selectorButton);
    switcher.addPage (*pages[logoPage], {}, false);
    switcher.addPage (*pages[messagePage], {}, false);

    getMessagePage().onDismiss = [this]
    {
        bool empty;

        {
            const juce::ScopedLock sl (getMessagePage().messageLock);
            empty = getMessagePage().currentMessage.isEmpty();
        }

        // Hands the page back to the switcher only when the queue is empty and the page is still
        // current; the message is read under the lock.
        if (empty && switcher.isCurrentComponent (&getMessagePage()))
            switcher.showComponent (&getMessagePage());
    };

    updateLayout();
    startTimer (openGLCheckDelayMs);
}

StandardBasicGuiElements::~StandardBasicGuiElements()
{
    changeListeners.removeAll();

    // Every page leaves the parent before any is destroyed; a page that is not a child gives index
    // -1, which removeChildComponent ignores.
    for (int index : { 1, 2, 3, 4, 6, 5, 0 })
        parentComponent->removeChildComponent (parentComponent->getIndexOfChildComponent (pages[(size_t) index].get()));

    juce::ignoreUnused (sharedLookAndFeel);
    // The shared look is released while the pages still exist; they are then destroyed from the
    // last slot to the first.
    releaseSharedDefaultLookAndFeel();

    for (int index = numPages; --index >= 0;)
        pages[(size_t) index].reset();
}

juce::Component* StandardBasicGuiElements::getPage (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numPages) ? pages[(size_t) index].get() : nullptr;
}

ItemSelector& StandardBasicGuiElements::getItemSelector() const noexcept
{
    // Valid because the constructor always fills slot 0 with an ItemSelector; the other two
    // getters rely on their slots the same way.
    return *static_cast<ItemSelector*> (pages[selectorPage].get());
}

StandardTopComponent& StandardBasicGuiElements::getTopBar() const noexcept
{
    return *static_cast<StandardTopComponent*> (pages[topBarPage].get());
}

MessagePage& StandardBasicGuiElements::getMessagePage() const noexcept
{
    return *static_cast<MessagePage*> (pages[messagePage].get());
}

void StandardBasicGuiElements::updateLayout()
{
    const int w = parentComponent->getWidth();
    const int h = parentComponent->getHeight();
    const int below = juce::jmax (0, h - topBarHeight);

    getTopBar().setBounds (0, 0, w, topBarHeight);

    const auto selectorBounds = getTopBar().selectorButton.getBounds();
    const int selectorWidth = juce::jmin (w, 200);
    // Centres the selector page under its button but keeps it inside the parent: with w = 1000 and
    // the button centred at 950, 850 clamps to 800.
    const int selectorX = juce::jlimit (0, juce::jmax (0, w - selectorWidth), selectorBounds.getCentreX() - selectorWidth / 2);

    // Selector, logo page and message page; the message page is 400 wide, centred, 10 pixels below
    // the top bar.
    const juce::Rectangle<int> bounds[] = {
        { selectorX, topBarHeight, selectorWidth, juce::jmin (below, 30) },
        { 0, topBarHeight, juce::jmin (w, 400), juce::jmin (below, 300) },
        { juce::jmax (0, (w - 400) / 2), topBarHeight + 10, juce::jmin (w, 400), juce::jmin (juce::jmax (0, below - 10), 160) },
    };

    for (int i = 0; i < switcher.getNumPages(); ++i)
    {
        auto* page = switcher.getPage (i);
        page->bounds = bounds[i];

        // Only the page on show is moved now; the others just keep their stored bounds.
        if (page->component != nullptr && switcher.isCurrentComponent (page->component.getComponent()))
            page->component->setBounds (page->bounds);
    }
}

void StandardBasicGuiElements::postMessage (juce::String text)
{
    auto& page = getMessagePage();

    {
        const juce::ScopedLock sl (page.messageLock);
        page.pendingMessages.add (text);

        // With nothing on show, the new text becomes the current message at once; otherwise it
        // waits behind it.
        if (page.currentMessage.isEmpty())
            page.showNextMessage();
    }

    // Raised only when not already current, and brought in front without taking keyboard focus.
    if (switcher.getCurrentComponent() != &page)
    {
        switcher.showComponent (&page);
        page.toFront (false);
    }
}

void StandardBasicGuiElements::timerCallback()
{
    // Runs once, a second after opening; clearing the flag keeps the notice from being posted
    // again.
    if (processor->hasOpenGLDisabledNotice())
    {
        postMessage ("There was a problem with the OpenGL initialization, so OpenGL was disabled.");
        processor->setOpenGLDisabledNotice (false);
    }

    stopTimer();
}

//==============================================================================
PanelOverlay::PanelOverlay (StandardBasicGuiElements& gui, std::unique_ptr<juce::Component> panelToShow)
    : panel (std::move (panelToShow)),
      basicGui (&gui)
{
    addAndMakeVisible (*panel);
}

PanelOverlay::~PanelOverlay() = default;

bool PanelOverlay::hitTest (int x, int y)
{
    if (panel->getBounds().contains (x, y))
        return true;

    auto& topBar = basicGui->getTopBar();

    // Converted into the top bar's coordinates; a press on its selector area passes through to
    // what lies beneath.
    if (topBar.getSelectorArea().containsPoint (topBar.getLocalPoint (this, juce::Point<int> (x, y))))
        return false;

    // Areas the product's callback claims pass through too; an empty callback claims none.
    if (basicGui->callback && basicGui->callback (x, y))
        return false;

    return true;
}

void PanelOverlay::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Narrower than 40 pixels the margin rule would give a negative width: the panel vanishes.
    const int panelWidth = juce::jmax (0, juce::jmin (juce::jmax (w / 2, 200), w - 40));
    // With w = 800 the panel is 400 wide at x = 395; with w = 300 it is 200 wide at x = 95,
    // reaching to 20 pixels above the bottom.
    panel->setBounds (w - panelWidth - 5, basicGui->topBarHeight, panelWidth, h - basicGui->topBarHeight - 20);
}
} // namespace QxLib
