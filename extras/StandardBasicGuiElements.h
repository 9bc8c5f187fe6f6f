// The standard pages a product editor of the library shows above its own content: seven page
// components held as children of the editor (page 0 the item selector page, page 1 the standard
// top bar, page 2 the page a press on the logo area opens, page 4 the message page, pages 3, 5
// and 6 the product's), and the ComponentSwitcher that shows and hides pages 0, 2 and 4. It
// carries the layout values the top bar falls back on and, shortly after the editor opened, tells
// the user once when the editor had to switch OpenGL off. PanelOverlay holds a panel at the right
// below the top bar and decides which presses it takes. Message thread only.
//
// Typical use in an editor's constructor and resized:
//     gui = std::make_unique<StandardBasicGuiElements> (processor, *this, 4, 40);
//     gui->updateLayout();
#pragma once

#include "extras/ComponentSwitcher.h"
#include "processor/ScopedChangeListener.h"

#include <array>
#include <functional>
#include <memory>

namespace QxLib
{
class QXAudioProcessor;
class SharedDefaultLookAndFeel;
class ItemSelector;
class StandardTopComponent;

/** Shows notices one at a time; the rest wait in the order they were posted. Its "OK" button
    shows the next one. */
class MessagePage : public juce::Component
{
public:
    MessagePage();
    ~MessagePage() override;

    /** Moves the oldest waiting message into currentMessage (or empties it when none waits),
        shows it and repaints the page. */
    void showNextMessage();

    /** Called after the dismiss button showed the next message. */
    std::function<void()> onDismiss;

    juce::CriticalSection messageLock;
    juce::StringArray pendingMessages;
    juce::String currentMessage;
    juce::TextEditor messageEditor;
    juce::TextButton dismissButton { "OK" };

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessagePage)
};

class StandardBasicGuiElements : public juce::Timer
{
public:
    /** Builds the seven pages as children of the parent (hidden except the top bar) and starts the
        one-shot OpenGL notice check. Pages 2, 3, 5 and 6 are the product's (null gives an empty
        component). */
    StandardBasicGuiElements (QXAudioProcessor& processor, juce::Component& parentComponent, int margin,
                              int topBarHeight, std::unique_ptr<juce::Component> logoPage = nullptr,
                              std::unique_ptr<juce::Component> page3 = nullptr,
                              std::unique_ptr<juce::Component> page5 = nullptr,
                              std::unique_ptr<juce::Component> page6 = nullptr);
    ~StandardBasicGuiElements() override;

    /** Queues the text on the message page and brings the page up. */
    void postMessage (juce::String text);

    /** Posts the OpenGL notice when the processor asks for it, then stops the timer. */
    void timerCallback() override;

    /** Spreads the top bar across the parent's width and places the switched pages below it;
        call it from the parent's resized. */
    void updateLayout();

    juce::Component* getPage (int index) const noexcept;
    ItemSelector& getItemSelector() const noexcept;
    StandardTopComponent& getTopBar() const noexcept;
    MessagePage& getMessagePage() const noexcept;
    QXAudioProcessor& getProcessor() const noexcept { return *processor; }

    static constexpr int numPages = 7;
    static constexpr int openGLCheckDelayMs = 1000;

    int margin;
    int topBarHeight;
    ComponentSwitcher switcher;

    /** True when the point (in the panel overlay's coordinates) belongs to the product and must
        stay clickable while the overlay is up. May be empty. */
    std::function<bool (int x, int y)> callback;

    ScopedChangeListener changeListeners;

private:
    QXAudioProcessor* processor;
    juce::Component* parentComponent;
    std::array<std::unique_ptr<juce::Component>, numPages> pages;

public:
    /** The top bar paints its gradient and bottom line only when this is set. */
    bool topBarGradient = true;

private:
    SharedDefaultLookAndFeel* sharedLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandardBasicGuiElements)
};

/** A full-size layer over the editor holding a panel at the right below the top bar. It takes every
    press outside the panel except on the top bar's selector buttons and on the product's areas
    that the elements' callback claims. */
class PanelOverlay : public juce::Component
{
public:
    PanelOverlay (StandardBasicGuiElements& basicGui, std::unique_ptr<juce::Component> panel);
    ~PanelOverlay() override;

    bool hitTest (int x, int y) override;
    void resized() override;

    juce::Component& getPanel() const noexcept { return *panel; }

private:
    std::unique_ptr<juce::Component> panel;
    StandardBasicGuiElements* basicGui;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelOverlay)
};
} // namespace QxLib
