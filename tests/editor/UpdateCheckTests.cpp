// The update check against a local HTTP server: the query it sends, the box each answer shows,
// the browser launch behind "Yes", a message thread that keeps running while the server is slow,
// and nothing shown or opened once the component is gone. No test touches the internet.
#include <gtest/gtest.h>

#include "editor/UpdateCheck.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/TimeLimits.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace PelmoraTest;

namespace
{
/** Answers every GET with a fixed body and records the request targets. A held server answers only
    once released (or past the hang bound). */
class LocalHttpServer
{
public:
    LocalHttpServer()
    {
        listening = listener.createListener (0, "127.0.0.1");
        thread = std::thread ([this] { serve(); });
    }

    ~LocalHttpServer()
    {
        stopping = true;
        release();
        listener.close();
        thread.join();
    }

    juce::String address() const { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + "/check.php"; }

    void setAnswer (juce::String text, bool holdUntilReleased = false)
    {
        std::lock_guard<std::mutex> lock (mutex);
        body = std::move (text);
        held = holdUntilReleased;
    }

    void release()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            held = false;
        }

        released.notify_all();
    }

    juce::StringArray getRequests() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        return requests;
    }

    bool listening = false;

private:
    void serve()
    {
        while (! stopping)
        {
            std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());

            if (connection == nullptr || stopping)
                break;

            juce::MemoryBlock request;
            char buffer[1024];

            while (request.toString().indexOf ("\r\n\r\n") < 0)
            {
                if (connection->waitUntilReady (true, blockedAfterSeconds * 1000) != 1)
                    break;

                const auto n = connection->read (buffer, (int) sizeof (buffer), false);
                if (n <= 0)
                    break;
                request.append (buffer, (size_t) n);
            }

            juce::String answer;
            {
                std::unique_lock<std::mutex> lock (mutex);
                requests.add (request.toString().upToFirstOccurrenceOf ("\r\n", false, false)
                                  .fromFirstOccurrenceOf ("GET ", false, false)
                                  .upToFirstOccurrenceOf (" ", false, false));
                answer = body;
                released.wait_for (lock, std::chrono::seconds (blockedAfterSeconds), [this] { return ! held || stopping; });
            }
            const auto bytes = answer.toStdString();
            const auto response = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                                + std::to_string (bytes.size()) + "\r\nConnection: close\r\n\r\n" + bytes;
            connection->write (response.data(), (int) response.size());
        }
    }

    juce::StreamingSocket listener;
    std::thread thread;
    std::atomic<bool> stopping { false };
    mutable std::mutex mutex;
    std::condition_variable released;
    juce::String body;
    bool held = false;
    juce::StringArray requests;
};

/** The visible alert windows of the process: title, and the text of the window's accessible
    label (the title, ". " and the message). */
struct Alert
{
    juce::AlertWindow* window = nullptr;
    juce::String title, message;
};

juce::Array<Alert> visibleAlerts()
{
    juce::Array<Alert> alerts;

    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* w = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (w->isVisible())
            {
                Alert alert { w, w->getName(), {} };
                for (auto* child : w->getChildren())
                    if (auto* label = dynamic_cast<juce::Label*> (child))
                        alert.message = label->getText();
                alerts.add (alert);
            }

    return alerts;
}

bool alertShown (const juce::String& title, const juce::String& message = {})
{
    for (const auto& a : visibleAlerts())
        if (a.title == title && a.message.endsWith (message))
            return true;
    return false;
}

juce::String describeAlerts()
{
    juce::String s (" shown:");
    for (const auto& a : visibleAlerts())
        s << " [" << a.title << " | " << a.message << "]";
    return s;
}

/** Clicks the button of that text on the first visible alert window holding one. */
bool clickAlertButton (const juce::String& text)
{
    for (const auto& a : visibleAlerts())
        for (auto* child : a.window->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                if (button->getButtonText() == text)
                {
                    click (*button);
                    return true;
                }
    return false;
}

/** Closes every alert window left from a test. */
void dismissAlerts()
{
    for (const auto& a : visibleAlerts())
        a.window->exitModalState (0);
    runMessageLoopUntil ([] { return visibleAlerts().isEmpty(); });
}

struct UpdateCheckTest : ::testing::Test
{
    void SetUp() override
    {
        PELMORA_REQUIRE_DISPLAY();
        ASSERT_TRUE (server.listening);
        owner.setBounds (100, 100, 400, 320);
        service.address = server.address();
        service.allowLoopbackHttp = true;
        service.launch = [this] (const juce::URL& url)
        {
            launched.add (url.toString (true));
            return true;
        };
    }

    void TearDown() override { dismissAlerts(); }

    /** Runs a check on the owner and waits until the temporary window has gone again. */
    void runCheck (const juce::String& answer, juce::String extra = {})
    {
        server.setAnswer (answer);
        QxLib::checkForUpdates ({ "Pelmora", "1.0.109", extra }, &owner, service);
        // The answer's box replaces the wait window in the same message.
        ASSERT_TRUE (runMessageLoopUntil ([] { return ! alertShown ("Check for Updates..."); }));
    }

    LocalHttpServer server;
    juce::Component owner;
    QxLib::UpdateService service;
    juce::StringArray launched;
};
} // namespace

TEST_F (UpdateCheckTest, SendsTheEscapedQuery)
{
    runCheck ("noUpdate");
    runCheck ("noUpdate", "a b&c$(x)");

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 2);
    EXPECT_EQ (requests[0], "/check.php?app=Pelmora&version=10109&add=&platform=linux");

    const juce::URL second ("http://127.0.0.1" + requests[1]);
    EXPECT_EQ (second.getParameterNames(), juce::StringArray ({ "app", "version", "add", "platform" }));
    EXPECT_EQ (second.getParameterValues()[2], "a b&c$(x)") << requests[1];
    EXPECT_EQ (second.getParameterValues()[3], "linux");
}

TEST_F (UpdateCheckTest, ShowsTheBoxTheAnswerCallsFor)
{
    struct Case
    {
        const char* answer;
        const char* title; // null: no box at all
        const char* message;
    };

    const Case cases[] = {
        { "noUpdate", "Update Check", "No updates available. Your software is up-to-date." },
        { "x newUpdate y noUpdate z", "New Update available.", "Download now?" },
        { "<html>maintenance</html>", nullptr, nullptr },
        { "", "Update Check", "Could not connect to server." },
    };

    for (const auto& c : cases)
    {
        runCheck (c.answer);

        if (c.title == nullptr)
            EXPECT_TRUE (visibleAlerts().isEmpty()) << c.answer;
        else
            EXPECT_TRUE (alertShown (c.title, c.message)) << c.answer << describeAlerts();

        dismissAlerts();
    }

    EXPECT_TRUE (launched.isEmpty());
}

TEST_F (UpdateCheckTest, ReportsAServerThatIsDown)
{
    service.address = "http://127.0.0.1:1/check.php"; // nothing listens on port 1
    runCheck ("unused");
    EXPECT_TRUE (alertShown ("Update Check", "Could not connect to server."));
    EXPECT_TRUE (server.getRequests().isEmpty());
}

TEST_F (UpdateCheckTest, RefusesAPlainHttpServiceWithoutAsking)
{
    service.allowLoopbackHttp = false; // the product setting must be https
    runCheck ("newUpdate");
    EXPECT_TRUE (server.getRequests().isEmpty());
    EXPECT_TRUE (alertShown ("Update Check", "Could not connect to server."));

    QxLib::UpdateService https;
    https.address = "https://updates.example/check.php";
    EXPECT_EQ (QxLib::makeUpdateQuery ({ "P", "2.0", "" }, https).toString (true),
               "https://updates.example/check.php?app=P&version=20&add=&platform=linux");
    for (auto* bad : { "ftp://x/check.php", "http://example.org/check.php", "file:///tmp/check.php", "" })
    {
        https.address = bad;
        EXPECT_TRUE (QxLib::makeUpdateQuery ({ "P", "2.0", "" }, https).isEmpty()) << bad;
    }
}

TEST_F (UpdateCheckTest, ShowsTheWaitWindowAndKeepsTheMessageThreadFree)
{
    server.setAnswer ("noUpdate", true);

    struct Ticker : juce::Timer
    {
        void timerCallback() override { ++ticks; }
        int ticks = 0;
    } ticker;
    ticker.startTimer (50);

    QxLib::checkForUpdates ({ "Pelmora", "1.0.109", {} }, &owner, service);
    EXPECT_TRUE (alertShown ("Check for Updates...")) << "shown while the query runs";

    // The server answers only once the timer has ticked ten times with the wait window up: a
    // check that held the message thread would pass the hang bound.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ticker.ticks >= 10; })) << "the timer kept ticking during the wait";
    EXPECT_TRUE (alertShown ("Check for Updates..."));
    server.release();

    ASSERT_TRUE (runMessageLoopUntil ([] { return ! alertShown ("Check for Updates..."); }));
    EXPECT_TRUE (alertShown ("Update Check", "No updates available. Your software is up-to-date."));
}

TEST_F (UpdateCheckTest, YesOpensTheQueryOnceAndNoOpensNothing)
{
    runCheck ("newUpdate");
    ASSERT_TRUE (clickAlertButton ("No"));
    ASSERT_TRUE (runMessageLoopUntil ([] { return visibleAlerts().isEmpty(); }));
    ASSERT_TRUE (deliverPendingMessages()); // the box's answer
    EXPECT_TRUE (launched.isEmpty());

    runCheck ("newUpdate");
    ASSERT_TRUE (clickAlertButton ("Yes"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! launched.isEmpty(); }));
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (launched, juce::StringArray (server.address() + "?app=Pelmora&version=10109&add=&platform=linux"));
}

TEST_F (UpdateCheckTest, AComponentDeletedMeanwhileGetsNothing)
{
    // Deleted before the answer arrives: no box.
    {
        auto component = std::make_unique<juce::Component>();
        server.setAnswer ("newUpdate", true);
        QxLib::checkForUpdates ({ "Pelmora", "1.0.109", {} }, component.get(), service);
        component.reset();
        server.release();
        ASSERT_TRUE (runMessageLoopUntil ([] { return ! alertShown ("Check for Updates..."); }));
        EXPECT_TRUE (visibleAlerts().isEmpty());
    }

    // Deleted before "Yes": nothing opens.
    {
        auto component = std::make_unique<juce::Component>();
        server.setAnswer ("newUpdate");
        QxLib::checkForUpdates ({ "Pelmora", "1.0.109", {} }, component.get(), service);
        ASSERT_TRUE (runMessageLoopUntil ([] { return alertShown ("New Update available."); }));
        component.reset();
        ASSERT_TRUE (clickAlertButton ("Yes"));
        ASSERT_TRUE (deliverPendingMessages()); // the box's answer
    }

    EXPECT_TRUE (launched.isEmpty());
}
