/*
 * Maps a filter kind number to its embedded PNG icon and decodes it through JUCE's image cache.
 */
#include "equalizer/gui/FilterKindIcons.h"

#include "PelmoraBinaryData.h"

namespace QxLib::Equalizer::GUI
{
juce::Image getFilterKindIcon (int filterKind)
{
    struct Icon
    {
        const char* data;
        int size;
    };

    // Built on the first call; entry i holds kind i + 1, so the entries must stay in kind order.
    static const Icon icons[] = {
        { PelmoraBinaryData::filter_kind_1_low_cut_png, PelmoraBinaryData::filter_kind_1_low_cut_pngSize },
        { PelmoraBinaryData::filter_kind_2_low_shelf_png, PelmoraBinaryData::filter_kind_2_low_shelf_pngSize },
        { PelmoraBinaryData::filter_kind_3_bell_png, PelmoraBinaryData::filter_kind_3_bell_pngSize },
        { PelmoraBinaryData::filter_kind_4_high_shelf_png, PelmoraBinaryData::filter_kind_4_high_shelf_pngSize },
        { PelmoraBinaryData::filter_kind_5_high_cut_png, PelmoraBinaryData::filter_kind_5_high_cut_pngSize },
        { PelmoraBinaryData::filter_kind_6_band_pass_png, PelmoraBinaryData::filter_kind_6_band_pass_pngSize },
        { PelmoraBinaryData::filter_kind_7_band_stop_png, PelmoraBinaryData::filter_kind_7_band_stop_pngSize },
        { PelmoraBinaryData::filter_kind_8_all_pass_png, PelmoraBinaryData::filter_kind_8_all_pass_pngSize },
    };

    // Kinds outside 1 to 8, including 0, give a null image instead of reading past the table.
    if (filterKind < 1 || filterKind > 8)
        return {};

    const auto& icon = icons[filterKind - 1];
    // The image cache keeps the decoded image keyed by the data address, so later calls for the
    // same kind reuse it.
    return juce::ImageCache::getFromMemory (icon.data, icon.size);
}
} // namespace QxLib::Equalizer::GUI
