/*
 * Takes each text by value and moves it into the matching field.
 */
#include "editor/TextTriple.h"

namespace QxLib
{
TextTriple::TextTriple (juce::String firstText, juce::String secondText, juce::String thirdText)
    : first (std::move (firstText)),
      second (std::move (secondText)),
      third (std::move (thirdText))
{
}
} // namespace QxLib
