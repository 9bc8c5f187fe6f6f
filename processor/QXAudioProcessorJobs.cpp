// The processor base's job queue, fades, suspension and watchdog thread.
#include "processor/QXAudioProcessor.h"

namespace QxLib
{
// In single precision, as the ramp itself.
int QXAudioProcessor::getFadeWaitMilliseconds (float blocks, int blockSize, double sampleRate, float rampSeconds) noexcept
{
    // For example, 2 blocks of 512 at 48000 Hz give 21.33 ms, which is under the cap; with a 0.2 s
    // ramp the result is 21 + 200 = 221 ms.
    const auto blockMs = blocks * (float) blockSize / (float) sampleRate * 1000.0f;
    const auto capped = blockMs < 50.0f ? blockMs : 50.0f; // NaN and infinity give the cap
    return (int) capped + (int) (rampSeconds * 1000.0f);
}

void QXAudioProcessor::FadeLevelJob::perform()
{
    // Runs on whichever thread performs the job: the audio callback or performPendingJobs under
    // the callback lock.
    processor.fadeLevel.setTarget (targetGain, rampSeconds, processor.getSampleRate());
}

//==============================================================================
void QXAudioProcessor::addJob (Job* job)
{
    if (job == nullptr)
        return;

    // When one slot or fewer remains, the queue is drained on this thread first, so the push
    // normally succeeds.
    if (jobQueue.getFreeSpace() <= 1)
        performPendingJobs();

    // Another producer may have filled the queue meanwhile: make room again.
    while (! jobQueue.push (job))
        performPendingJobs();
}

void QXAudioProcessor::performPendingJobs()
{
    // Returns early so an empty queue never takes the callback lock.
    if (jobQueue.getNumReady() <= 0)
        return;

    const juce::ScopedLock sl (getCallbackLock());

    // Every popped job is deleted here, including retracted ones; currentJob is left to the audio
    // callback.
    while (auto* job = jobQueue.pop())
    {
        if (! job->retracted.load())
            job->perform();

        delete job;
    }
}

void QXAudioProcessor::retractJobsNaming (const void* object)
{
    if (object == nullptr)
        return;

    // Jobs are marked rather than removed, so the queue itself is never rearranged; both readers
    // skip marked jobs.
    const auto retract = [object] (Job* job)
    {
        if (job != nullptr && job->getNamedObject() == object)
            job->retracted.store (true);
    };

    // The audio callback (the framework's wrappers hold this lock around it) and
    // performPendingJobs are the queue's readers; they perform under this lock.
    const juce::ScopedLock sl (getCallbackLock());
    // The current job has already left the queue but may still be counting down, so it is marked
    // too.
    retract (currentJob.get());
    jobQueue.forEachQueued (retract);
}

void QXAudioProcessor::queueFade (float delaySeconds, float rampSeconds, float targetGain)
{
    auto* job = new FadeLevelJob (*this, targetGain, rampSeconds);
    // The delay is truncated to samples at the current rate (0.5 s at 44100 Hz gives 22050), which
    // the audio callback then counts down.
    job->samplesToWait = (int) (delaySeconds * getSampleRate());
    addJob (job);
}

void QXAudioProcessor::fadeOutAndWait (float rampSeconds)
{
    // Calls off the message thread return at once, without queuing a fade.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    queueFade (0.0f, rampSeconds, 0.0f);
    // Waits two blocks (at most 50 ms) plus the ramp, so the callback can pick up the job and
    // finish the ramp before suspension proceeds.
    juce::Thread::sleep (getFadeWaitMilliseconds (2.0f, getBlockSize(), getSampleRate(), rampSeconds));
}

void QXAudioProcessor::fadeInAndWait (float rampSeconds)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    queueFade (0.0f, rampSeconds, 1.0f);
    juce::Thread::sleep (getFadeWaitMilliseconds (1.0f, getBlockSize(), getSampleRate(), rampSeconds));
}

int QXAudioProcessor::getSuspendCount() const
{
    const juce::ScopedLock sl (suspendLock);
    return suspendCount;
}

//==============================================================================
QXAudioProcessor::ScopedSuspend::ScopedSuspend (QXAudioProcessor& processorToSuspend, bool fade)
    : processor (processorToSuspend), withFade (fade)
{
    // Only the first of nested suspensions fades and suspends. The lock is held through the fade
    // wait, so a concurrent suspend waits for it.
    const juce::ScopedLock sl (processor.suspendLock);

    if (processor.suspendCount == 0)
    {
        if (withFade)
            processor.fadeOutAndWait (0.2f);

        processor.suspendProcessing (true);
    }

    ++processor.suspendCount;
}

QXAudioProcessor::ScopedSuspend::~ScopedSuspend()
{
    const juce::ScopedLock sl (processor.suspendLock);

    // Post-decrement: only the last release resumes. The fade-in is queued after resuming, so the
    // ramp plays on live output.
    if (processor.suspendCount-- == 1)
    {
        processor.suspendProcessing (false);

        if (withFade)
            processor.fadeInAndWait (0.2f);
    }
}

//==============================================================================
QXAudioProcessor::QueueControlThread::QueueControlThread (QXAudioProcessor& owner)
    : juce::Thread ("QueueControlThread"), processor (owner)
{
}

// Checks every 100 ms. After more than 10 idle checks in a row, about 1.1 s with no audio
// callback, it runs the queued jobs itself so they are not held until audio resumes.
void QXAudioProcessor::QueueControlThread::run()
{
    while (! threadShouldExit())
    {
        if (processor.audioRanSinceCheck.exchange (false))
            idleChecks = 0;
        else
            ++idleChecks;

        if (idleChecks > 10)
        {
            idleChecks = 0;
            processor.performPendingJobs();
        }

        wait (100);
    }
}
} // namespace QxLib
