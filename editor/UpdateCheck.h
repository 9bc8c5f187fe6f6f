// Asks the maker's update service whether a newer version of a product exists and tells the user.
// The query runs on a background thread; a "Check for Updates..." window is shown meanwhile and
// the answer comes back to the message thread, so the host's GUI never waits for the network.
// The About box and other product dialogs call checkForUpdates.
//
// The query carries the product identifier ("app"), the version without dots ("version"), an
// additional text ("add") and the platform ("platform"), each escaped as a query parameter. The
// additional text goes to the maker's server as it is: it must carry no keys or personal data.
// Only the query address itself is ever opened in the browser, never anything from the answer.
#pragma once

#include "editor/TextTriple.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace QxLib
{
struct UpdateService
{
    /** The service's https address ending in "check.php" (a product setting). */
    juce::String address;

    /** Reads the whole answer as text (empty when there is none). Runs on a background thread. */
    std::function<juce::String (const juce::URL&)> fetch = readAnswer;

    /** Opens an address in the default browser. Runs on the message thread. */
    std::function<bool (const juce::URL&)> launch = openInBrowser;

    /** Lets an http address on the loopback interface through (for tests with a local server). */
    bool allowLoopbackHttp = false;

    /** Connects with a 10-second time-out and reads the whole answer. */
    static juce::String readAnswer (const juce::URL& query);

    /** Starts the desktop's browser with the address as one argument, without a shell. */
    static bool openInBrowser (const juce::URL& address);
};

/** The value of "platform" in the query. */
inline constexpr const char* updatePlatformName = "linux";

/** The query address: the service address with app, version (dots removed), add and platform, or
    an empty URL when the service address is not https (or loopback http when allowed). */
juce::URL makeUpdateQuery (const TextTriple& productVersionAndExtra, const UpdateService& service);

/** Runs the update check for (product identifier, version, additional text) and shows the result
    at the component: "Could not connect to server.", the "Download now?" question (whose "Yes"
    opens the query address) or "No updates available. Your software is up-to-date."; an answer
    holding neither keyword shows nothing. When the component is deleted before the answer
    arrives, nothing is shown or opened. Message thread only. */
void checkForUpdates (const TextTriple& productVersionAndExtra, juce::Component* component,
                      const UpdateService& service);
} // namespace QxLib
