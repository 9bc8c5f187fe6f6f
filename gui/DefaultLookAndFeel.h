// Installing a process-wide default look-and-feel so that the skin keeps deciding the framework
// colours it is bound to (Button_Colour for text-button and combo-box buttons): the bindings are
// applied to whatever default is current when the skin changes, so a default installed later would
// miss them. The processor's application properties holder and the editor's shared resources use it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
/** Makes lookAndFeel the framework's default (nullptr: the framework's own) and re-applies the
    skin store's colour bindings to it. Message thread only. */
void installDefaultLookAndFeel (juce::LookAndFeel* lookAndFeel);
} // namespace QxLib
