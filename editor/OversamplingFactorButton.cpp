/*
 * Keeps a button's text in step with an oversampling configuration and offers its choices through
 * an asynchronous popup menu. The button listens to the configuration from construction to
 * destruction, and each change rewrites the text. A click builds the menu afresh, so the ticks and
 * the latency line show that moment's state. The chosen id returns through menuItemChosen, which
 * sets a real-time or offline factor and then notifies the processor. The button owns at most one
 * configuration window and deletes it when the window broadcasts.
 */
#include "editor/OversamplingFactorButton.h"

#include "extras/OversamplingConfigurationComponent.h"
#include "filterdesign/OverSamplingConfiguration.h"
#include "processor/QXAudioProcessor.h"

namespace QxLib
{
OversamplingFactorButton::OversamplingFactorButton (OverSamplingConfiguration& configurationToUse,
                                                    QXAudioProcessor* processorToUse)
    : configuration (configurationToUse),
      processor (processorToUse)
{
    configuration.addChangeListener (this);
    updateButtonText();
}

OversamplingFactorButton::~OversamplingFactorButton()
{
    configuration.removeChangeListener (this);
}

void OversamplingFactorButton::updateButtonText()
{
    auto text = configuration.getFactorText (false);

    // For example, real-time 2 with offline 8 shows both factor texts joined by " | ", while
    // offline 0 shows only the first.
    if (configuration.offlineFactor != 0)
        text << " | " << configuration.getFactorText (true);

    setButtonText (text);
}

void OversamplingFactorButton::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &configuration)
    {
        updateButtonText();
    }
    else if (configurationWindow != nullptr && source == static_cast<juce::ChangeBroadcaster*> (configurationWindow.get()))
    {
        // The window is this message's sender and the button its only listener: the framework's
        // listener loop ends after this call without touching the deleted window again.
        auto window = std::move (configurationWindow);
        window.reset();
    }
}

juce::PopupMenu OversamplingFactorButton::createMenu() const
{
    const auto& c = configuration;
    juce::PopupMenu menu;
    menu.addSectionHeader ("Oversampling Factor");

    for (int i = 0; i <= c.maxFactorExponent; ++i)
    {
        // Menu ids equal the factors, so menuItemChosen passes the id straight on; a maximum
        // exponent of 3 lists 1, 2, 4 and 8.
        const int factor = 1 << i;
        // Factor 1 is greyed out while an offline factor is set.
        menu.addItem (factor, OverSamplingConfiguration::getFactorText (factor), factor != 1 || c.offlineFactor == 0,
                      factor == c.factor);
    }

    juce::PopupMenu offline;
    offline.addSectionHeader ("Offline Rendering Oversampling Factor");
    // Id 10000 alone stands for offline factor 0, which the button text treats as no offline
    // factor.
    offline.addItem (offlineIdOffset, OverSamplingConfiguration::getFactorText (0), true, c.offlineFactor == 0);

    for (int i = 1; i <= c.maxFactorExponent; ++i)
    {
        const int factor = 1 << i;
        offline.addItem (offlineIdOffset + factor, OverSamplingConfiguration::getFactorText (factor), true,
                         factor == c.offlineFactor);
    }

    offline.addSeparator();
    offline.addItem (offlineNoteId, "Whether or not offline mode is supported, depends on the host.", false, false);
    menu.addSubMenu ("Offline", offline);

    menu.addItem (expertSettingsId, "Expert Settings");
    menu.addSectionHeader ("Current Latency");
    menu.addItem (latencyId, juce::String (processor != nullptr ? processor->getLatencySamples() : 0) + " samples", false,
                  false);
    return menu;
}

void OversamplingFactorButton::showMenu()
{
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                [button = juce::Component::SafePointer<OversamplingFactorButton> (this)] (int result)
                                {
                                    // The button may be deleted while the menu is open; the
                                    // SafePointer then reads null and the choice is dropped.
                                    if (button != nullptr)
                                        button->menuItemChosen (result);
                                });
}

void OversamplingFactorButton::clicked()
{
    showMenu();
}

void OversamplingFactorButton::menuItemChosen (int resultId)
{
    if (resultId == expertSettingsId)
    {
        openConfigurationWindow();
        return;
    }

    // The disabled items (999998, 999999) and a dismissed menu (0) fall outside both ranges and
    // return without notifying the processor.
    if (resultId >= 1 && resultId <= 999)
        configuration.setOversamplingFactor (resultId);
    else if (resultId >= offlineIdOffset && resultId <= 19999)
        configuration.setOfflineOversamplingFactor (resultId - offlineIdOffset);
    else
        return;

    if (processor != nullptr)
        OversamplingConfigurationComponent::notifyProcessor (*processor);
}

void OversamplingFactorButton::openConfigurationWindow()
{
    if (configurationWindow != nullptr)
    {
        configurationWindow->setVisible (true);
        configurationWindow->toFront (true);
        return;
    }

    if (processor == nullptr)
        return;

    configurationWindow = std::make_unique<OversamplingConfigurationWindow> (configuration, *processor);
    // Listening to the window lets its broadcast reach changeListenerCallback, which deletes it;
    // until then, later requests only raise this one window.
    configurationWindow->addChangeListener (this);
}
} // namespace QxLib
