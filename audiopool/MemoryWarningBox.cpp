#include "audiopool/MemoryWarningBox.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
const char* const MemoryWarningBox::tooMuchMemoryTitle = "Error - to much memory allocated, please restart this app";

namespace
{
juce::CriticalSection& presenterLock()
{
    static juce::CriticalSection lock;
    return lock;
}

MemoryWarningBox::Presenter& injectedPresenter()
{
    static MemoryWarningBox::Presenter presenter;
    return presenter;
}

void showAlertWindow (const juce::String& title, std::function<void()> onClosed)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, {}, "OK", nullptr,
                                            juce::ModalCallbackFunction::create ([onClosed] (int)
                                                                                 {
                                                                                     if (onClosed)
                                                                                         onClosed();
                                                                                 }));
}

MemoryWarningBox::Presenter currentPresenter()
{
    const juce::ScopedLock sl (presenterLock());

    if (injectedPresenter())
        return injectedPresenter();

    return showAlertWindow;
}
} // namespace

void MemoryWarningBox::setPresenter (Presenter newPresenter)
{
    const juce::ScopedLock sl (presenterLock());
    injectedPresenter() = std::move (newPresenter);
}

void MemoryWarningBox::showAndWait (const juce::String& title)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    if (mm == nullptr)
        return;

    auto presenter = currentPresenter();

    if (mm->isThisTheMessageThread())
    {
        // The box cannot be waited for on the thread that has to show it.
        presenter (title, {});
        return;
    }

    auto closed = std::make_shared<juce::WaitableEvent> (true);

    if (! juce::MessageManager::callAsync ([presenter, title, closed] { presenter (title, [closed] { closed->signal(); }); }))
        return;

    while (! closed->wait (50))
    {
        if (juce::Thread::currentThreadShouldExit())
            return;

        auto* current = juce::MessageManager::getInstanceWithoutCreating();

        if (current == nullptr || current->hasStopMessageBeenSent())
            return;
    }
}
} // namespace QxLib
