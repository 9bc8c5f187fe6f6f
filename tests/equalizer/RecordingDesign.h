// A one-channel bell design for the band tests that records the transition length it was given
// and the thread that deleted it, and that can be told to refuse parameters the way a design
// whose root search fails does.
#pragma once

#include "filterdesign/FilterDesign.h"
#include "filterdesign/RBJDesign.h"

#include <atomic>
#include <stdexcept>
#include <thread>

namespace PelmoraTest
{
struct DesignLog
{
    std::atomic<bool> destroyed { false };
    std::atomic<std::thread::id> destroyedOn {};
};

class RecordingDesign : public Dsp::FilterDesign<Dsp::RBJ::Design::PeakQX, 1, Dsp::DirectFormII>
{
public:
    explicit RecordingDesign (DesignLog* l = nullptr) : log (l) {}

    ~RecordingDesign() override
    {
        if (log != nullptr)
        {
            log->destroyedOn = std::this_thread::get_id();
            log->destroyed = true;
        }
    }

    void setTransitionLength (int numSamples) override { transitionLength = numSamples; }

    int transitionLength = -1;
    bool refuseParameters = false;

protected:
    void applyParameters (const Dsp::FilterParams& p) override
    {
        if (refuseParameters)
            throw std::logic_error ("laguerre failed");

        FilterDesign::applyParameters (p);
    }

private:
    DesignLog* log;
};
} // namespace PelmoraTest
