/*
 * Walks the text once and sends each character either to the tags or to the name, so tags may sit
 * anywhere in the text, e.g. "Hall #big room" gives name "Hall  room" before trimming.
 */
#include "editor/SplitNameAndTags.h"

namespace QxLib
{
void splitNameAndTags (const juce::String& text, juce::String& tags, juce::String& name)
{
    juce::String tagText, nameText;
    bool inTag = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '#')
        {
            inTag = true;
            // A "#" inside a tag starts a new one, so "#a#b" becomes "#a #b".
            tagText << " #";
        }
        else if (c == ' ' || c == '\t')
        {
            // The closing blank goes to the name to keep its words apart; trimming later drops the
            // blanks left at its ends.
            inTag = false;
            nameText << juce::String::charToString (c);
        }
        else if (inTag)
        {
            tagText << juce::String::charToString (c);
        }
        else
        {
            nameText << juce::String::charToString (c);
        }
    }

    tags = tagText.trim();
    name = nameText.trim();
}
} // namespace QxLib
