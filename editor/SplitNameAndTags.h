// Splits a display name such as "Large Hall #reverb #big" into its plain name ("Large Hall") and
// its "#" tags ("#reverb #big"), for lists that show and filter items by tag.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
/** A "#" opens a tag (the tags get a space and the "#"), a space or a tab closes it and goes to
    the name; any other character goes to the open tag, else to the name. Both results are
    trimmed. */
void splitNameAndTags (const juce::String& text, juce::String& tags, juce::String& name);
} // namespace QxLib
