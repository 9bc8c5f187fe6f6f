#include "audiopool/MetroNomeClick.h"

#include "audiopool/MetroNomeClickData.h"

namespace QxLib
{
MetroNomeClick::MetroNomeClick (const float* embeddedSamples)
    : data (embeddedSamples)
{
    // The framework's buffer only reads through these pointers here; the samples stay read-only.
    float* channels[] = { const_cast<float*> (data) };
    buffer = std::make_unique<juce::AudioBuffer<float>> (channels, 1, MetroNomeClickData::clickLength);
}

MetroNomeClick::~MetroNomeClick() = default;

//==============================================================================
SingletonHolder<ClaveHighClick> ClaveHighClick::holder;

ClaveHighClick::ClaveHighClick() : MetroNomeClick (MetroNomeClickData::claveHighClickSamples) {}
ClaveHighClick::~ClaveHighClick() { holder.clear (this); }
ClaveHighClick* ClaveHighClick::getInstance() { return holder.get(); }
double ClaveHighClick::getSampleRate() const { return MetroNomeClickData::clickSampleRate; }

//==============================================================================
SingletonHolder<ClaveLowClick> ClaveLowClick::holder;

ClaveLowClick::ClaveLowClick() : MetroNomeClick (MetroNomeClickData::claveLowClickSamples) {}
ClaveLowClick::~ClaveLowClick() { holder.clear (this); }
ClaveLowClick* ClaveLowClick::getInstance() { return holder.get(); }
double ClaveLowClick::getSampleRate() const { return MetroNomeClickData::clickSampleRate; }
} // namespace QxLib
