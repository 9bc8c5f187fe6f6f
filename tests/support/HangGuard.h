// Ends the test program when a call under test does not return in time, so an endless loop fails
// its test at once (with a message naming the call) instead of running, and perhaps growing, until
// the test runner's time-out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace PelmoraTest
{
class HangGuard
{
public:
    HangGuard (std::string whatRuns, int timeoutMilliseconds)
        : what (std::move (whatRuns)),
          watcher ([this, timeoutMilliseconds]
          {
              std::unique_lock<std::mutex> l (lock);

              if (! released.wait_for (l, std::chrono::milliseconds (timeoutMilliseconds), [this] { return done; }))
              {
                  std::fprintf (stderr, "HangGuard: %s did not return within %d ms\n", what.c_str(), timeoutMilliseconds);
                  std::fflush (stderr);
                  std::_Exit (1);
              }
          })
    {
    }

    ~HangGuard()
    {
        {
            const std::lock_guard<std::mutex> l (lock);
            done = true;
        }

        released.notify_all();
        watcher.join();
    }

private:
    std::string what;
    std::mutex lock;
    std::condition_variable released;
    bool done = false;
    std::thread watcher;
};
} // namespace PelmoraTest
