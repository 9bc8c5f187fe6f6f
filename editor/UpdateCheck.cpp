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
    bool hadComponent = false;
    juce::URL query;
    std::function<bool (const juce::URL&)> launch;

    bool componentIsGone() const { return hadComponent && component == nullptr; }

    void handleAnswer (const juce::String& answer)
    {
        window.reset();

        if (componentIsGone())
            return;

        if (answer.isEmpty())
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Update Check",
                                                    "Could not connect to server.", "OK", component);
        }
        else if (answer.contains ("newUpdate"))
        {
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
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Update Check",
                                                    "No updates available. Your software is up-to-date.", "OK",
                                                    component);
        }
    }
};
} // namespace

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
    pending->window = std::make_unique<TemporaryMessageWindow> ("Check for Updates...", component);

    const auto query = pending->query;
    const auto fetch = service.fetch;

    juce::Thread::launch ([pending = std::move (pending), query, fetch]() mutable
    {
        const auto answer = (query.isEmpty() || fetch == nullptr) ? juce::String() : fetch (query);

        // The check (and its window) goes back to the message thread with the answer.
        juce::MessageManager::callAsync ([check = std::move (pending), answer] { check->handleAnswer (answer); });
    });
}
} // namespace QxLib
