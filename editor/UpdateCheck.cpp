/*
 * Runs an update query off the message thread and shows its result there. checkForUpdates fills a
 * shared PendingCheck with the waiting window, a guarded pointer to the component, the query and
 * the launcher, and hands it to the RunningUpdateChecks singleton. That singleton starts one
 * CheckThread per check. Each thread fetches the answer and posts it back with callAsync, where
 * handleAnswer closes the window and picks a dialog. finished then deletes the thread. The shared
 * pointer keeps the check alive across the thread and the posted callback, and at shutdown the
 * holder stops every thread still running.
 */
#include "editor/UpdateCheck.h"

#include "editor/TemporaryMessageWindow.h"
#include "platform/ProcessLauncher.h"

#include <memory>

namespace QxLib
{
namespace
{
bool isAcceptedServiceAddress (const juce::String& address, bool allowLoopbackHttp)
{
    if (address.startsWithIgnoreCase ("https://"))
        return true;

    return allowLoopbackHttp && (address.startsWith ("http://127.0.0.1:") || address.startsWith ("http://127.0.0.1/"));
}

/** One running check: lives until its answer has been handled on the message thread. */
struct PendingCheck
{
    std::unique_ptr<TemporaryMessageWindow> window;
    juce::Component::SafePointer<juce::Component> component;
    // Tells a check started without a component, which still shows its boxes, from one whose
    // component has since been deleted; both leave the SafePointer null.
    bool hadComponent = false;
    juce::URL query;
    std::function<bool (const juce::URL&)> launch;

    bool componentIsGone() const { return hadComponent && component == nullptr; }

    void handleAnswer (const juce::String& answer)
    {
        // The waiting window closes first in every case, even when nothing is shown afterwards.
        window.reset();

        if (componentIsGone())
            return;

        // An empty answer covers a failed connection as well as the empty query made for a
        // rejected service address.
        if (answer.isEmpty())
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Update Check",
                                                    "Could not connect to server.", "OK", component);
        }
        else if (answer.contains ("newUpdate"))
        {
            // The callback captures copies, not this, because the box outlives handleAnswer; it
            // checks the component again, since the user may answer after it is gone, and result 0
            // is "No".
            auto callback = [target = component, hadTarget = hadComponent, address = query, open = launch] (int result)
            {
                if (result != 0 && (! hadTarget || target != nullptr) && open != nullptr)
                    open (address);
            };

            juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "New Update available.",
                                                "Download now?", "Yes", "No", component,
                                                juce::ModalCallbackFunction::create (std::move (callback)));
        }
        else if (answer.contains ("noUpdate"))
        {
            // Tested after "newUpdate", so an answer holding both keywords gets the download
            // question.
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Update Check",
                                                    "No updates available. Your software is up-to-date.", "OK",
                                                    component);
        }
    }
};
/** The threads of the checks under way. A check's thread is never left running on its own: the
    holder is deleted when the framework shuts down (a host unloading the plug-in), and then waits
    for every thread still asking the service, whose connection gives up after ten seconds. */
class RunningUpdateChecks : private juce::DeletedAtShutdown
{
public:
    ~RunningUpdateChecks() override
    {
        // Every thread is told to exit before any is waited for, so their shutdowns overlap
        // instead of adding up.
        for (auto* thread : threads)
            thread->signalThreadShouldExit();

        // 15 seconds leaves room for the 10-second connection time-out plus the read.
        for (auto* thread : threads)
            thread->stopThread (15000);

        // Clears the singleton pointer, so a message callback that runs later finds no instance
        // rather than this deleted object.
        clearSingletonInstance();
    }

    void start (std::shared_ptr<PendingCheck> pending, std::function<juce::String (const juce::URL&)> fetch)
    {
        // The array owns the thread; finished removes and deletes it, or the array does when the
        // holder is deleted.
        auto* thread = threads.add (new CheckThread (std::move (pending), std::move (fetch)));
        thread->startThread();
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (RunningUpdateChecks)

private:
    struct CheckThread : public juce::Thread
    {
        CheckThread (std::shared_ptr<PendingCheck> p, std::function<juce::String (const juce::URL&)> f)
            : juce::Thread ("UpdateCheck"), pending (std::move (p)), fetch (std::move (f))
        {
        }

        void run() override
        {
            const auto query = pending->query;
            // No request is made for an empty query or a missing fetch; the empty answer then
            // shows "Could not connect to server.".
            const auto answer = (query.isEmpty() || fetch == nullptr) ? juce::String() : fetch (query);

            // After an exit request nothing is posted, and the check with its window ends when the
            // holder deletes this thread.
            if (threadShouldExit())
                return;

            // The check (and its window) goes back to the message thread with the answer; the
            // thread object is deleted there once it has ended.
            juce::MessageManager::callAsync ([check = pending, answer, self = this]
            {
                check->handleAnswer (answer);

                // At shutdown the holder may already be gone, and its destructor has then stopped
                // and deleted this thread.
                if (auto* checks = RunningUpdateChecks::getInstanceWithoutCreating())
                    checks->finished (self);
            });
        }

        std::shared_ptr<PendingCheck> pending;
        std::function<juce::String (const juce::URL&)> fetch;
    };

    void finished (CheckThread* thread)
    {
        // Ignores a thread that has already been removed.
        if (! threads.contains (thread))
            return;

        // run has returned or is about to, so this only waits for the thread to end before it is
        // deleted.
        thread->stopThread (1000);
        threads.removeObject (thread);
    }

    juce::OwnedArray<CheckThread> threads;
};

JUCE_IMPLEMENT_SINGLETON (RunningUpdateChecks)
} // namespace

// The parameters already sit in the address, so inAddress sends it as built; when no stream opens,
// the answer is an empty string.
juce::String UpdateService::readAnswer (const juce::URL& query)
{
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                             .withConnectionTimeoutMs (10000);

    if (auto stream = query.createInputStream (options))
        return stream->readEntireStreamAsString();

    return {};
}

bool UpdateService::openInBrowser (const juce::URL& address)
{
    return ProcessLauncher::openInBrowser (address.toString (true));
}

juce::URL makeUpdateQuery (const TextTriple& productVersionAndExtra, const UpdateService& service)
{
    // The empty URL makes the check thread skip the request.
    if (! isAcceptedServiceAddress (service.address, service.allowLoopbackHttp))
        return {};

    // Built by hand so that an empty value still reads "add=" as the service expects.
    auto parameter = [] (const char* name, const juce::String& value)
    { return juce::String (name) + "=" + juce::URL::addEscapeChars (value, true); };

    const auto address = service.address + "?"
                       + parameter ("app", productVersionAndExtra.first) + "&"
                       + parameter ("version", productVersionAndExtra.second.removeCharacters (".")) + "&"
                       + parameter ("add", productVersionAndExtra.third) + "&"
                       + parameter ("platform", updatePlatformName);

    // The string is used as built, so the escaping above is sent unchanged.
    return juce::URL::createWithoutParsing (address);
}

void checkForUpdates (const TextTriple& productVersionAndExtra, juce::Component* component,
                      const UpdateService& service)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto pending = std::make_shared<PendingCheck>();
    pending->component = component;
    pending->hadComponent = component != nullptr;
    pending->query = makeUpdateQuery (productVersionAndExtra, service);
    pending->launch = service.launch;
    // The window is up before the thread starts, so no answer can arrive before it.
    pending->window = std::make_unique<TemporaryMessageWindow> ("Check for Updates...", component);

    // getInstance creates the holder on first use; several checks can run at once, each on its own
    // thread.
    RunningUpdateChecks::getInstance()->start (std::move (pending), service.fetch);
}
} // namespace QxLib
