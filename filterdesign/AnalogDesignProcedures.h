// The design procedure shared by all analog-family design objects: prototype, bilinear
// transform, cascade. PassDesign covers the low-pass, high-pass, low-shelf and high-shelf kinds,
// BandDesign the band-pass, band-stop and band-shelf kinds. A family names its designs by
// filling in the storage (AnalogDesign of its prototype and maximum order), the transform, the
// one-pole orientation, the kind, the display name, the root-finder workspaces its prototype
// needs (Workspaces<>, empty for the closed-form families) and the ids of the prototype's extra
// parameters (ripple, stop-band, gain, transition width) in the order the prototype takes them.
#pragma once

#include "filterdesign/AnalogDesign.h"
#include "filterdesign/BilinearTransforms.h"
#include "filterdesign/Filter.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace Dsp
{
/** The working storage a prototype's design call takes after its values. */
template <class... WorkspaceTypes>
struct Workspaces {};

/** Every extra design argument is a double, whatever its parameter id. */
template <ParamId>
using DesignArgument = double;

/** Limits a cut-off (frequency / sample rate) of the low- and high-pass transforms to the band
    edges the band transforms allow, 1e-8 to pi - 1e-8 radians, where the tangent of the
    bilinear transform stays finite and positive. Values inside that range are returned as they
    are. */
inline double limitTransformFrequency (double fc) noexcept
{
    constexpr double twoPi = 2.0 * 3.141592653589793;
    constexpr double lowest = 1e-8 / twoPi;
    constexpr double highest = 3.141592643589793 / twoPi;

    if (fc < lowest)
        return lowest;

    return fc > highest ? highest : fc;
}

namespace DesignProcedure
{
    /** Runs the prototype's design; false when it produced no usable layout (the elliptic
        prototype's factorisation did not converge), in which case the cascade is kept. */
    template <class Prototype, class... Args>
    bool designPrototype (Prototype& prototype, Args&&... args)
    {
        if constexpr (std::is_same_v<decltype (prototype.design (std::forward<Args> (args)...)), bool>)
        {
            return prototype.design (std::forward<Args> (args)...);
        }
        else
        {
            prototype.design (std::forward<Args> (args)...);
            return true;
        }
    }
} // namespace DesignProcedure

template <class Storage, class Transform, bool Orientation, int Kind, const char* const& Name,
          class WorkspaceList, ParamId... ExtraIds>
class PassDesign;

/** Parameters: sample rate, order, cut-off frequency, then ExtraIds. */
template <class Storage, class Transform, bool Orientation, int Kind, const char* const& Name,
          class... WorkspaceTypes, ParamId... ExtraIds>
class PassDesign<Storage, Transform, Orientation, Kind, Name, Workspaces<WorkspaceTypes...>, ExtraIds...>
    : public Storage
{
public:
    static constexpr int kind = Kind;
    static constexpr ParamId parameterIds[] = { sampleRate, order, frequency, ExtraIds... };
    static constexpr bool designsWithoutThrowing = sizeof... (WorkspaceTypes) == 0;

    static const char* getDesignName() noexcept         { return Name; }

    /** Designs from a parameter set; the order is p[1] truncated toward zero. The workspaces are
        built here, on the stack. */
    void applyParameters (const FilterParams& p) noexcept (designsWithoutThrowing)
    {
        std::tuple<WorkspaceTypes...> workspaces;
        applyFrom (p, workspaces, std::make_index_sequence<sizeof... (ExtraIds)>(),
                   std::index_sequence_for<WorkspaceTypes...>());
    }

    void applyParameters (int newOrder, double newSampleRate, double cutoffFrequency,
                          DesignArgument<ExtraIds>... extras,
                          WorkspaceTypes&... workspaces) noexcept (designsWithoutThrowing)
    {
        if (! DesignProcedure::designPrototype (this->analog, newOrder, extras..., workspaces...))
            return;

        [[maybe_unused]] const Transform transform (limitTransformFrequency (cutoffFrequency / newSampleRate),
                                                    this->digital, this->analog);
        this->cascade.setFromLayout (this->digital, Orientation);
    }

private:
    template <std::size_t... I, std::size_t... J>
    void applyFrom (const FilterParams& p, std::tuple<WorkspaceTypes...>& workspaces,
                    std::index_sequence<I...>, std::index_sequence<J...>) noexcept (designsWithoutThrowing)
    {
        applyParameters ((int) p[1], p[0], p[2], p[(int) (3 + I)]..., std::get<J> (workspaces)...);
    }
};

template <class Storage, class Transform, int Kind, const char* const& Name, class WorkspaceList,
          ParamId... ExtraIds>
class BandDesign;

/** Parameters: sample rate, order, centre frequency, bandwidth in Hz, then ExtraIds. A band
    shelf (Kind bandShelf) is normalised to gain 1 at the Nyquist frequency when its centre lies
    below a quarter of the sample rate and at 0 Hz from there upward. */
template <class Storage, class Transform, int Kind, const char* const& Name, class... WorkspaceTypes,
          ParamId... ExtraIds>
class BandDesign<Storage, Transform, Kind, Name, Workspaces<WorkspaceTypes...>, ExtraIds...> : public Storage
{
public:
    static constexpr int kind = Kind;
    static constexpr ParamId parameterIds[] = { sampleRate, order, frequency, bandwidthHz, ExtraIds... };
    static constexpr bool designsWithoutThrowing = sizeof... (WorkspaceTypes) == 0;

    static const char* getDesignName() noexcept         { return Name; }

    void applyParameters (const FilterParams& p) noexcept (designsWithoutThrowing)
    {
        std::tuple<WorkspaceTypes...> workspaces;
        applyFrom (p, workspaces, std::make_index_sequence<sizeof... (ExtraIds)>(),
                   std::index_sequence_for<WorkspaceTypes...>());
    }

    void applyParameters (int newOrder, double newSampleRate, double centerFrequency, double widthHz,
                          DesignArgument<ExtraIds>... extras,
                          WorkspaceTypes&... workspaces) noexcept (designsWithoutThrowing)
    {
        if (! DesignProcedure::designPrototype (this->analog, newOrder, extras..., workspaces...))
            return;

        const auto fc = centerFrequency / newSampleRate;
        [[maybe_unused]] const Transform transform (fc, widthHz / newSampleRate, this->digital, this->analog);

        if constexpr (Kind == Dsp::bandShelf)
        {
            this->digital.normalW = fc < 0.25 ? 3.141592653589793 : 0.0;
            this->digital.normalGain = 1.0;
        }

        this->cascade.setFromLayout (this->digital, false);
    }

private:
    template <std::size_t... I, std::size_t... J>
    void applyFrom (const FilterParams& p, std::tuple<WorkspaceTypes...>& workspaces,
                    std::index_sequence<I...>, std::index_sequence<J...>) noexcept (designsWithoutThrowing)
    {
        applyParameters ((int) p[1], p[0], p[2], p[3], p[(int) (4 + I)]..., std::get<J> (workspaces)...);
    }
};
} // namespace Dsp
