/*
 * Names the semitone nearest a natural-log frequency, counted from A at 27.5 Hz: 440 Hz is 48
 * semitones up, index 0, "A".
 */
#include "NoteNames.h"

#include <cmath>

namespace QxLib
{
void getNoteText (float logFrequency, juce::String& noteName, juce::String& centsText)
{
    static const char* const names[12] = { "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#" };
    const float ln2 = std::log (2.0f);
    // Semitones from A0 (27.5 Hz) are counted from this offset: 12 x log2 (27.5).
    static const float semitoneOffset = 12.0f * (std::log (440.0f) / ln2 - 4.0f);

    const float semitones = logFrequency / ln2 * 12.0f - semitoneOffset;
    const int nearest = (int) (semitones + 0.5f);
    const int index = nearest % 12;

    if (index >= 0)
        noteName = names[index];

    // Example: 445 Hz is about 0.196 semitones above A and appends " +20".
    const int cents = (int) ((semitones - (float) nearest) * 100.0f + 0.5f);

    if (cents > 0)
        centsText << " +" << cents;
    else if (cents < 0)
        centsText << " " << cents;
}
} // namespace QxLib
