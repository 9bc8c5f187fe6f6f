// The editor button that shows a processor's oversampling factors ("x2", or "x2 | x8" with a
// separate offline factor). It follows the processor's oversampling configuration; a click opens
// the factor menu, from which the configuration window can be opened. Message thread only.
#pragma once

#include "extras/OversamplingConfigurationWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib
{
class OverSamplingConfiguration;
class QXAudioProcessor;

class OversamplingFactorButton : public juce::TextButton,
                                 public juce::ChangeListener
{
public:
    /** Listens to the configuration (which must outlive the button) and shows its factors. */
    OversamplingFactorButton (OverSamplingConfiguration& configuration, QXAudioProcessor* processor);
    ~OversamplingFactorButton() override;

    /** The real-time factor text, followed by " | " and the offline factor text when an offline
        factor (non-zero) is set. */
    void updateButtonText();

    /** A change of the configuration updates the text; the close message of the configuration
        window deletes the window. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The factor menu: the real-time factors, the "Offline" submenu, "Expert Settings" and the
        current latency, with the current choices ticked. */
    juce::PopupMenu createMenu() const;

    /** Shows the factor menu under the button; the choice arrives in menuItemChosen unless the
        button is gone by then. */
    void showMenu();

    /** 1..999 sets the real-time factor, 10000..19999 the offline factor (id - 10000), 50000
        opens the configuration window; any other id (0: dismissed) does nothing. A factor change
        re-prepares the processor. */
    void menuItemChosen (int resultId);

    /** Brings an open configuration window to the front, or opens a new one (only with a
        processor). */
    void openConfigurationWindow();

    OversamplingConfigurationWindow* getConfigurationWindow() const noexcept { return configurationWindow.get(); }

    static constexpr int offlineIdOffset = 10000;
    static constexpr int expertSettingsId = 50000;
    static constexpr int offlineNoteId = 999998;
    static constexpr int latencyId = 999999;

protected:
    using juce::TextButton::clicked;
    void clicked() override;

private:
    OverSamplingConfiguration& configuration;
    QXAudioProcessor* processor;
    std::unique_ptr<OversamplingConfigurationWindow> configurationWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OversamplingFactorButton)
};
} // namespace QxLib
