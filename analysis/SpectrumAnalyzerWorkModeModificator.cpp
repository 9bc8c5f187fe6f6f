#include "analysis/SpectrumAnalyzerWorkModeModificator.h"

namespace QxLib
{
SpectrumAnalyzerWorkModeModificator::~SpectrumAnalyzerWorkModeModificator() = default;

void SpectrumAnalyzerWorkModeModificator::prepareSetup() {}
void SpectrumAnalyzerWorkModeModificator::configurationEdited (SpectrumAnalyzerConfiguration&) {}
bool SpectrumAnalyzerWorkModeModificator::isAnalyserTypeSelectable() { return true; }
bool SpectrumAnalyzerWorkModeModificator::areChannelRowsEditable() { return true; }
juce::String SpectrumAnalyzerWorkModeModificator::getExtraPageTitle() { return {}; }
int SpectrumAnalyzerWorkModeModificator::getMaximumDisplayRangeDb() { return 100; }
juce::String SpectrumAnalyzerWorkModeModificator::getHelpText() { return {}; }
} // namespace QxLib
