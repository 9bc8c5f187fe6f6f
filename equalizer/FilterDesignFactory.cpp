/*
 * Maps equalizer filter type numbers to designs in the DSP catalogue. A static table pairs each
 * type with the catalogue position of its design class, found once by walking the catalogue.
 * Lookups scan that table. createFilterDesign visits the design at the found position to build a
 * pooled one-channel design, a pooled eight-channel smoothed design, or both, then stamps each
 * with the type number.
 */
#include "equalizer/FilterDesignFactory.h"

#include "filterdesign/DesignCatalogue.h"
#include "equalizer/EqualizerCoreFilter.h"
#include "filterdesign/PooledFilterDesigns.h"

#include <type_traits>
#include <vector>

namespace QxLib::Equalizer
{
namespace
{
    // Walks every catalogue design in order and returns the position of Design, or -1 when the
    // catalogue does not list it; if a class appeared twice, the last position would win.
    template <class Design>
    int indexOf()
    {
        int result = -1;
        // The counter lives in the mutable lambda, so it advances once per visited design whether
        // or not it matches.
        Dsp::Catalogue::forEachDesign ([&result, i = 0] (auto tag) mutable {
            if (std::is_same_v<typename decltype (tag)::type, Design>)
                result = i;
            ++i;
        });
        return result;
    }

    struct TypeRow
    {
        int filterType;
        int catalogueIndex;
    };

    template <class Design>
    TypeRow row (int filterType)
    {
        return { filterType, indexOf<Design>() };
    }

    const std::vector<TypeRow>& getTable()
    {
        using namespace Dsp;

        // Built once on first use under the language's thread-safe static initialisation. Type
        // numbers have gaps (11 to 13, 24, 32 to 35, 43 to 46, 51 to 54, 61 to 63, 69 to 71) that
        // have no row, so lookups for them return -1.
        static const std::vector<TypeRow> table {
            row<RBJ::Design::LowPass> (1),
            row<RBJ::Design::HighPass> (2),
            row<RBJ::Design::BandPass1> (3),
            row<RBJ::Design::BandPass2> (4),
            row<RBJ::Design::BandStop> (5),
            row<RBJ::Design::LowShelf> (6),
            row<RBJ::Design::HighShelf> (7),
            row<RBJ::Design::BandShelf> (8),
            row<RBJ::Design::AllPass> (9),
            row<RBJ::Design::PeakQX> (10),
            row<Butterworth::Design::LowPass<50>> (14),
            row<Butterworth::Design::HighPass_deprecated<50>> (15),
            row<Butterworth::Design::BandPass<50>> (16),
            row<Butterworth::Design::BandStop<50>> (17),
            row<Butterworth::Design::LowShelf_deprecated<50>> (18),
            row<Butterworth::Design::HighShelf_deprecated<50>> (19),
            row<Butterworth::Design::BandShelf<50>> (20),
            row<Butterworth::Design::HighPass_new<50>> (21),
            row<Butterworth::Design::LowShelf_new<50>> (22),
            row<Butterworth::Design::HighShelf_new<50>> (23),
            row<ChebyshevI::Design::LowPass<50>> (25),
            row<ChebyshevI::Design::HighPass<50>> (26),
            row<ChebyshevI::Design::BandPass<50>> (27),
            row<ChebyshevI::Design::BandStop<50>> (28),
            row<ChebyshevI::Design::LowShelf<50>> (29),
            row<ChebyshevI::Design::HighShelf<50>> (30),
            row<ChebyshevI::Design::BandShelf<50>> (31),
            row<ChebyshevII::Design::LowPass<50>> (36),
            row<ChebyshevII::Design::HighPass<50>> (37),
            row<ChebyshevII::Design::BandPass<50>> (38),
            row<ChebyshevII::Design::BandStop<50>> (39),
            row<ChebyshevII::Design::LowShelf<50>> (40),
            row<ChebyshevII::Design::HighShelf<50>> (41),
            row<ChebyshevII::Design::BandShelf<50>> (42),
            row<Elliptic::Design::LowPass<50>> (47),
            row<Elliptic::Design::HighPass<50>> (48),
            row<Elliptic::Design::BandPass<50>> (49),
            row<Elliptic::Design::BandStop<50>> (50),
            row<Bessel::Design::LowPass<25>> (55),
            row<Bessel::Design::HighPass_deprecated<25>> (56),
            row<Bessel::Design::BandPass<25>> (57),
            row<Bessel::Design::BandStop<25>> (58),
            row<Bessel::Design::LowShelf<25>> (59),
            row<Bessel::Design::HighPass_new<25>> (60),
            row<Legendre::Design::LowPass<25>> (64),
            row<Legendre::Design::HighPass_deprecated<25>> (65),
            row<Legendre::Design::BandPass<25>> (66),
            row<Legendre::Design::BandStop<25>> (67),
            row<Legendre::Design::HighPass_new<25>> (68),
            row<Custom::Design::TwoPole> (72),
            row<Custom::Design::OnePole> (73),
        };

        return table;
    }
} // namespace

// A linear scan over the 51 rows; each type number appears once, so the first match is the only
// one. A row whose class is missing from the catalogue also yields -1.
int getCatalogueIndexForFilterType (juce::int32 filterType) noexcept
{
    for (const auto& r : getTable())
        if (r.filterType == filterType)
            return r.catalogueIndex;

    return -1;
}

void createFilterDesign (juce::int32 filterType, Dsp::Filter** displaySlot, Dsp::Filter** processingSlot)
{
    const int index = getCatalogueIndexForFilterType (filterType);

    // A negative index, from an unknown type or a class absent from the catalogue, creates nothing
    // and leaves both slots as they were.
    if (index >= 0)
    {
        // visitDesign hands the lambda a tag whose type is the design class at that index, so the
        // pooled wrappers are instantiated for that class; 1 and 8 are the channel counts of the
        // two designs.
        Dsp::Catalogue::visitDesign (index, [&] (auto tag) {
            using D = typename decltype (tag)::type;

            if (displaySlot != nullptr)
                *displaySlot = new Core::Filter::FilterDesignUsingObjectPool<D, 1, Dsp::DirectFormII>();

            if (processingSlot != nullptr)
                *processingSlot = new Core::Filter::SmoothedFilterDesignUsingObjectPool<D, 8, Dsp::DirectFormII>();
        });
    }

    // Any slot holding a design is stamped, which is why callers must pass slots set to null:
    // otherwise a design already there would be relabelled.
    for (auto* slot : { displaySlot, processingSlot })
        if (slot != nullptr && *slot != nullptr)
            (*slot)->equalizerTypeId = filterType;
}
} // namespace QxLib::Equalizer
