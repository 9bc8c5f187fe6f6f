// Hooks of the spectrum analyser's setup panel, held by the panel and meant to be derived from by
// a product that narrows what the panel offers or wants to hear of each edit.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
class SpectrumAnalyzerConfiguration;

/** Hooks of the analyser's setup panel; derive to change what the panel offers and to hear of
    each edit. The defaults change nothing. */
class SpectrumAnalyzerWorkModeModificator
{
public:
    virtual ~SpectrumAnalyzerWorkModeModificator() = default;

    virtual void prepareSetup() {}
    /** Called by the setup panel with the configuration after each edit. */
    virtual void configurationEdited (SpectrumAnalyzerConfiguration&) {}
    virtual bool isAnalyserTypeSelectable() { return true; }
    virtual bool areChannelRowsEditable() { return true; }
    virtual juce::String getExtraPageTitle() { return {}; }
    virtual int getMaximumDisplayRangeDb() { return 100; }
    virtual juce::String getHelpText() { return {}; }
};
} // namespace QxLib
