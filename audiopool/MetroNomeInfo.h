// The click track of a play plan: tempo, bar and beat, level, high cut and the gains from the mono
// click to the rendered channels. No control of this plug-in switches it on; the offline renderer
// plays it when a restored state does. Restoring switches it off when its timing is unusable.
#pragma once

#include "audiopool/ChannelMixerArray.h"
#include "gui/ScaleValue.h"

namespace QxLib
{
class MetroNomeInfo : public RestoreableObject
{
public:
    MetroNomeInfo();
    MetroNomeInfo (const MetroNomeInfo& other);
    MetroNomeInfo& operator= (const MetroNomeInfo& other);

    juce::Identifier getTypeName() const override;

    /** The click gains used after construction and when a stored "mixConfig" is missing:
        row 0 = [1, 1], default 0. */
    static ChannelMixerArray<float> createDefaultMixConfig();

    /** True when bpm is finite within 1 ... 999, bar >= 1, beat within 1 ... 256 and the offset is
        finite within +-60 s: the clicks can be scheduled without overflow or runaway counts. */
    bool hasUsableTiming() const noexcept;

    /** on and hasUsableTiming(): what the renderer tests before scheduling clicks. */
    bool isPlayable() const noexcept { return on && hasUsableTiming(); }

    bool on = false;
    double bpm = 120.0;
    ScaleValue volume;
    ChannelMixerArray<float> mixConfig;
    int bar = 4;
    int beat = 4;
    double offset = 0.0;
    double lowPassFrequency = 1.0;

protected:
    void storeState() override;
    /** Reads every key (defaults when missing); a click track whose timing is unusable is switched
        off, a level that is not finite reads as off. */
    void restoreState() override;
};
} // namespace QxLib
