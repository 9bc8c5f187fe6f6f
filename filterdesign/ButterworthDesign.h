// The Butterworth design objects: low-pass, high-pass, band-pass, band-stop, low and high shelf
// and band shelf, templates on their maximum order (Dsp::Butterworth::Design::LowPass<50>). Each
// runs prototype -> bilinear transform -> cascade; the oversampling manager's band-limiting
// filter is a FilterDesign of LowPass<50>. The _new and _deprecated twins differ only in the
// phase of the first-order section of an odd order (for a high-pass, its polarity).
#pragma once

#include "filterdesign/AnalogDesign.h"
#include "filterdesign/BilinearTransforms.h"
#include "filterdesign/ButterworthPrototypes.h"
#include "filterdesign/Filter.h"

namespace Dsp
{
namespace Butterworth
{
namespace Design
{
/** Low-pass and high-pass kinds: parameters sample rate, order, cut-off frequency. */
template <int MaxOrder, class Transform, bool Orientation, int Kind, const char* const& Name>
class PassDesign : public AnalogDesign<AnalogLowPassPrototype, MaxOrder, false>
{
public:
    static constexpr int kind = Kind;
    static constexpr ParamId parameterIds[] = { sampleRate, order, frequency };

    static const char* getDesignName() noexcept         { return Name; }

    void applyParameters (const FilterParams& p) noexcept
    {
        applyParameters ((int) p[1], p[0], p[2]);
    }

    void applyParameters (int newOrder, double newSampleRate, double cutoffFrequency) noexcept
    {
        this->analog.design (newOrder);
        [[maybe_unused]] const Transform transform (cutoffFrequency / newSampleRate, this->digital, this->analog);
        this->cascade.setFromLayout (this->digital, Orientation);
    }
};

/** Band-pass and band-stop kinds: parameters sample rate, order, centre frequency, bandwidth in
    Hz. */
template <int MaxOrder, class Transform, const char* const& Name>
class BandDesign : public AnalogDesign<AnalogLowPassPrototype, MaxOrder, true>
{
public:
    static constexpr int kind = highPass;
    static constexpr ParamId parameterIds[] = { sampleRate, order, frequency, bandwidthHz };

    static const char* getDesignName() noexcept         { return Name; }

    void applyParameters (const FilterParams& p) noexcept
    {
        applyParameters ((int) p[1], p[0], p[2], p[3]);
    }

    void applyParameters (int newOrder, double newSampleRate, double centerFrequency, double widthHz) noexcept
    {
        this->analog.design (newOrder);
        [[maybe_unused]] const Transform transform (centerFrequency / newSampleRate, widthHz / newSampleRate,
                                                    this->digital, this->analog);
        this->cascade.setFromLayout (this->digital, false);
    }
};

/** Low and high shelf kinds: parameters sample rate, order, cut-off frequency, gain in dB. The
    gain at the cut-off is half the shelf gain in dB. */
template <int MaxOrder, class Transform, bool Orientation, int Kind, const char* const& Name>
class ShelfDesign : public AnalogDesign<AnalogLowShelfPrototype, MaxOrder, false>
{
public:
    static constexpr int kind = Kind;
    static constexpr ParamId parameterIds[] = { sampleRate, order, frequency, gain };

    static const char* getDesignName() noexcept         { return Name; }

    void applyParameters (const FilterParams& p) noexcept
    {
        applyParameters ((int) p[1], p[0], p[2], p[3]);
    }

    void applyParameters (int newOrder, double newSampleRate, double cutoffFrequency, double gainDb) noexcept
    {
        this->analog.design (newOrder, gainDb);
        [[maybe_unused]] const Transform transform (cutoffFrequency / newSampleRate, this->digital, this->analog);
        this->cascade.setFromLayout (this->digital, Orientation);
    }
};

extern const char* const lowPassName;
extern const char* const highPassName;
extern const char* const bandPassName;
extern const char* const bandStopName;
extern const char* const lowShelfName;
extern const char* const highShelfName;
extern const char* const bandShelfName;

template <int MaxOrder>
class LowPass : public PassDesign<MaxOrder, BilinearLowPassTransform, false, Dsp::lowPass, lowPassName> {};

template <int MaxOrder>
class HighPass_new : public PassDesign<MaxOrder, BilinearHighPassTransform, true, Dsp::highPass, highPassName> {};

template <int MaxOrder>
class HighPass_deprecated : public PassDesign<MaxOrder, BilinearHighPassTransform, false, Dsp::highPass, highPassName> {};

template <int MaxOrder>
class BandPass : public BandDesign<MaxOrder, BilinearBandPassTransform, bandPassName> {};

template <int MaxOrder>
class BandStop : public BandDesign<MaxOrder, BilinearBandStopTransform, bandStopName> {};

template <int MaxOrder>
class LowShelf_new : public ShelfDesign<MaxOrder, BilinearLowPassTransform, true, Dsp::lowShelf, lowShelfName> {};

template <int MaxOrder>
class LowShelf_deprecated : public ShelfDesign<MaxOrder, BilinearLowPassTransform, false, Dsp::lowShelf, lowShelfName> {};

template <int MaxOrder>
class HighShelf_new : public ShelfDesign<MaxOrder, BilinearHighPassTransform, true, Dsp::highShelf, highShelfName> {};

template <int MaxOrder>
class HighShelf_deprecated : public ShelfDesign<MaxOrder, BilinearHighPassTransform, false, Dsp::highShelf, highShelfName> {};

/** A boost or cut of gain dB around the centre frequency, 0 dB far from it: parameters sample
    rate, order, centre frequency, bandwidth in Hz, gain in dB. */
template <int MaxOrder>
class BandShelf : public AnalogDesign<AnalogLowShelfPrototype, MaxOrder, true>
{
public:
    static constexpr int kind = Dsp::bandShelf;
    static constexpr ParamId parameterIds[] = { sampleRate, order, frequency, bandwidthHz, gain };

    static const char* getDesignName() noexcept         { return bandShelfName; }

    void applyParameters (const FilterParams& p) noexcept
    {
        applyParameters ((int) p[1], p[0], p[2], p[3], p[4]);
    }

    void applyParameters (int newOrder, double newSampleRate, double centerFrequency, double widthHz,
                          double gainDb) noexcept
    {
        const auto fc = centerFrequency / newSampleRate;
        this->analog.design (newOrder, gainDb);
        [[maybe_unused]] const BilinearBandPassTransform transform (fc, widthHz / newSampleRate, this->digital, this->analog);
        this->digital.normalW = fc < 0.25 ? 3.141592653589793 : 0.0;
        this->digital.normalGain = 1.0;
        this->cascade.setFromLayout (this->digital, false);
    }
};
} // namespace Design
} // namespace Butterworth
} // namespace Dsp
