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
    virtual ~SpectrumAnalyzerWorkModeModificator();

    /** Called before the panel builds its controls. */
    virtual void prepareSetup();
    /** Called by the setup panel with the configuration after each edit. */
    virtual void configurationEdited (SpectrumAnalyzerConfiguration& configuration);
    /** Whether the analyser type may be chosen. */
    virtual bool isAnalyserTypeSelectable();
    /** Whether the channel rows may be edited. */
    virtual bool areChannelRowsEditable();
    /** The title of an extra page, empty for none. */
    virtual juce::String getExtraPageTitle();
    /** The widest display range offered, in dB. */
    virtual int getMaximumDisplayRangeDb();
    /** A help text for the panel, empty for none. */
    virtual juce::String getHelpText();
};
} // namespace QxLib
