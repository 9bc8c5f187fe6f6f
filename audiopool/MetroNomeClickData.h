// The two metronome click recordings compiled into the program (see ClaveHighClick and
// ClaveLowClick): mono, 8820 samples of 32-bit floats at 22050 Hz each. The tables are generated
// by tools/generate_click_tables.py.
#pragma once

namespace QxLib::MetroNomeClickData
{
constexpr int clickLength = 8820;
constexpr double clickSampleRate = 22050.0;

extern const float claveHighClickSamples[clickLength];
extern const float claveLowClickSamples[clickLength];
} // namespace QxLib::MetroNomeClickData
