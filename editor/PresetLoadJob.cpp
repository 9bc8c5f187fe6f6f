#include "editor/PresetLoadJob.h"

#include "processor/QXAudioProcessor.h"

namespace QxLib
{
class PresetLoadJob::LoaderThread : public juce::Thread
{
public:
    explicit LoaderThread (PresetLoadJob& owner) : juce::Thread ("Loading Preset"), job (owner) {}

    void run() override { job.load(); }

private:
    PresetLoadJob& job;
};

PresetLoadJob::PresetLoadJob (QXAudioProcessor& p, const juce::String& file, std::function<void (bool)> onDone)
    : processor (p), processorOnMessageThread (&p), path (file), completion (std::move (onDone)),
      thread (std::make_unique<LoaderThread> (*this))
{
}

PresetLoadJob::~PresetLoadJob()
{
    if (thread->getThreadId() == juce::Thread::getCurrentThreadId())
    {
        // Only when the message loop had already gone and could not take the job back: the
        // thread object must outlive this last step of its own thread.
        auto* stillRunning = thread.release();
        juce::ignoreUnused (stillRunning);
        return;
    }

    thread->stopThread (-1);
}

void PresetLoadJob::start()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    jassert (! running);

    processor.beginBackgroundStateLoad();
    running = true;
    selfWhileRunning = this;

    if (! thread->startThread())
    {
        selfWhileRunning = nullptr;
        running = false;
        processor.endBackgroundStateLoad();
        finish();
    }
}

void PresetLoadJob::load()
{
    if (juce::File::isAbsolutePath (path))
        loaded = processor.loadStateFromFile (juce::File (path), true);

    // From here on the processor may be gone.
    processor.endBackgroundStateLoad();
    running = false;

    // The only reference this thread holds moves into the message; every later release of the
    // job happens on the message thread.
    Ptr self (std::move (selfWhileRunning));
    juce::MessageManager::callAsync ([job = std::move (self)] { job->finish(); });
}

void PresetLoadJob::finish()
{
    if (completion != nullptr)
        completion (loaded.load());

    if (auto* p = processorOnMessageThread.get())
        if (p->fadesOnPresetLoad())
            p->fadeInAndWait (fadeInSeconds);
}
} // namespace QxLib
