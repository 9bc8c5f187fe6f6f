// The catalogue of the library's 51 filter designs in one type list, in catalogue order, with
// ways to walk it at compile time and to reach a design by its catalogue index at run time. The
// equalizer's design factory and the smoothed and pooled filter families build on this list
// instead of naming the designs again.
#pragma once

#include "filterdesign/BesselDesign.h"
#include "filterdesign/ButterworthDesign.h"
#include "filterdesign/ChebyshevIDesign.h"
#include "filterdesign/ChebyshevIIDesign.h"
#include "filterdesign/CustomDesign.h"
#include "filterdesign/EllipticDesign.h"
#include "filterdesign/LegendreDesign.h"
#include "filterdesign/RBJDesign.h"

#include <cstddef>
#include <tuple>
#include <utility>

namespace Dsp
{
namespace Catalogue
{
/** Stands for a design type when one is passed to a function object. */
template <class Design>
struct DesignTag
{
    using type = Design;
};

using Designs = std::tuple<
    Butterworth::Design::LowPass<50>,
    Butterworth::Design::HighPass_new<50>,
    Butterworth::Design::HighPass_deprecated<50>,
    Butterworth::Design::BandPass<50>,
    Butterworth::Design::BandStop<50>,
    Butterworth::Design::LowShelf_new<50>,
    Butterworth::Design::LowShelf_deprecated<50>,
    Butterworth::Design::HighShelf_new<50>,
    Butterworth::Design::HighShelf_deprecated<50>,
    Butterworth::Design::BandShelf<50>,
    ChebyshevI::Design::LowPass<50>,
    ChebyshevI::Design::HighPass<50>,
    ChebyshevI::Design::BandPass<50>,
    ChebyshevI::Design::BandStop<50>,
    ChebyshevI::Design::LowShelf<50>,
    ChebyshevI::Design::HighShelf<50>,
    ChebyshevI::Design::BandShelf<50>,
    ChebyshevII::Design::LowPass<50>,
    ChebyshevII::Design::HighPass<50>,
    ChebyshevII::Design::BandPass<50>,
    ChebyshevII::Design::BandStop<50>,
    ChebyshevII::Design::LowShelf<50>,
    ChebyshevII::Design::HighShelf<50>,
    ChebyshevII::Design::BandShelf<50>,
    Elliptic::Design::LowPass<50>,
    Elliptic::Design::HighPass<50>,
    Elliptic::Design::BandPass<50>,
    Elliptic::Design::BandStop<50>,
    Bessel::Design::LowPass<25>,
    Bessel::Design::HighPass_new<25>,
    Bessel::Design::HighPass_deprecated<25>,
    Bessel::Design::BandPass<25>,
    Bessel::Design::BandStop<25>,
    Bessel::Design::LowShelf<25>,
    Legendre::Design::LowPass<25>,
    Legendre::Design::HighPass_new<25>,
    Legendre::Design::HighPass_deprecated<25>,
    Legendre::Design::BandPass<25>,
    Legendre::Design::BandStop<25>,
    RBJ::Design::LowPass,
    RBJ::Design::HighPass,
    RBJ::Design::BandPass1,
    RBJ::Design::BandPass2,
    RBJ::Design::BandStop,
    RBJ::Design::LowShelf,
    RBJ::Design::HighShelf,
    RBJ::Design::BandShelf,
    RBJ::Design::AllPass,
    RBJ::Design::PeakQX,
    Custom::Design::OnePole,
    Custom::Design::TwoPole>;

constexpr int numDesigns = (int) std::tuple_size_v<Designs>;

template <int Index>
using DesignAt = std::tuple_element_t<(std::size_t) Index, Designs>;

namespace Detail
{
    template <class Function, std::size_t... I>
    void forEach (Function& f, std::index_sequence<I...>)
    {
        (f (DesignTag<DesignAt<(int) I>>()), ...);
    }

    template <class Function, std::size_t... I>
    bool visit (int index, Function& f, std::index_sequence<I...>)
    {
        return ((index == (int) I ? (f (DesignTag<DesignAt<(int) I>>()), true) : false) || ...);
    }
} // namespace Detail

/** Calls f (DesignTag<D>()) for every design D, in catalogue order. */
template <class Function>
void forEachDesign (Function&& f)
{
    Detail::forEach (f, std::make_index_sequence<(std::size_t) numDesigns>());
}

/** Calls f (DesignTag<D>()) for the design at catalogue index `index`; false (and no call) for
    an index outside 0 .. numDesigns - 1. */
template <class Function>
bool visitDesign (int index, Function&& f)
{
    return Detail::visit (index, f, std::make_index_sequence<(std::size_t) numDesigns>());
}
} // namespace Catalogue
} // namespace Dsp
