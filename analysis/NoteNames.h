// Musical name of a frequency: the nearest equal-tempered semitone (A = 440 Hz) and the
// deviation from it in cents, for the peak labels of the spectrum display.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
/** Sets noteName to the name of the semitone nearest to exp (logFrequency) Hz (sharps, no
    octave) and appends the deviation in cents (" +12", " -12", nothing at 0) to centsText.
    Below about 25.2 Hz the name is left as it was. Single-precision arithmetic throughout. */
void getNoteText (float logFrequency, juce::String& noteName, juce::String& centsText);
} // namespace QxLib
