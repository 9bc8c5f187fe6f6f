// A transparent overlay with a spinning refresh icon (100 x 100, centred) that covers a busy
// component and takes the mouse clicks meant for it. The preset tree shows one while a preset
// loads. Message thread, except hideAsync, which any thread may call.
#pragma once

#include "gui/SVGButton.h"
#include "gui/SkinStoreInternal.h"
#include "processor/ScopedChangeListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class WaitComponent : public juce::Component,
                      public juce::AsyncUpdater
{
public:
    /** Starts hidden; the icon takes the skin colour "FlatDesign__Text". */
    WaitComponent();
    ~WaitComponent() override;

    /** Shows the overlay and starts the spinner unless it turns already. */
    void show();

    /** Hides the overlay asynchronously: stops the spinner and resets its rotation. */
    void hideAsync();

    void handleAsyncUpdate() override;
    void resized() override;

    RefreshButton& getSpinner() noexcept { return spinner; }

private:
    void applySkinColours();

    ScopedChangeListener skinListener;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;
    RefreshButton spinner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaitComponent)
};
} // namespace QxLib
