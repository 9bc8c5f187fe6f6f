// The warning box shown when a joined kernel buffer would reach its memory limit. The renderer's
// thread calls it and waits until the user has closed the box, which is shown asynchronously on
// the message thread. Tests replace the presenter so that they can answer the box themselves.
#pragma once

#include <juce_core/juce_core.h>
#include <functional>

namespace QxLib
{
class MemoryWarningBox
{
public:
    /** Shows a box with the given title and one "OK" button; it must call onClosed (on any
        thread) once the box is gone. Always called on the message thread. */
    using Presenter = std::function<void (const juce::String& title, std::function<void()> onClosed)>;

    /** Replaces the presenter; an empty function restores the framework's alert window. */
    static void setPresenter (Presenter newPresenter);

    /** Shows the box on the message thread. From any other thread this waits until the box is
        closed, or until the calling thread is asked to exit, or the message loop goes away;
        on the message thread it shows the box and returns at once. */
    static void showAndWait (const juce::String& title);

    /** The title of the box that a refused join shows. */
    static const char* const tooMuchMemoryTitle;
};
} // namespace QxLib
