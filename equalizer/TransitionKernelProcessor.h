// Hands new processing kernels to the audio thread without locks and switches from the running
// kernel to the new one without clicks: a new kernel warms up on copies of the input, then the
// output cross-fades linearly from the old kernel to the new one. The equalizer runs one processor
// per band (IIR kernels) and one for its linear-phase FIR kernel.
//
// Threads: the audio thread calls process (with the owner's processLock held); the owner's
// message thread pushes kernels, posts retune markers and changes the settings under processLock;
// the processor's own thread starts the kernels that build themselves. Every kernel the processor
// gives up goes to the process-wide KernelDeletionQueue of its type.
#pragma once

#include "audiopool/AudioBufferBackup.h"
#include "equalizer/KernelDeletionQueue.h"
#include "processor/CircularFIFO.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

namespace QxLib
{
/** What a processor's owner offers: fresh kernels on request, and a word before each block that
    one of the processor's kernels processes. */
template <class K>
class TransitionKernelProcessorCallback
{
public:
    virtual ~TransitionKernelProcessorCallback() = default;

    /** A new kernel describing the owner's state now, or null. Called on the audio thread when a
        request countdown runs out. */
    virtual K* createKernel() = 0;

    /** Called on the audio thread before one of the processor's kernels processes a block. */
    virtual void kernelAboutToProcess (K* kernel) = 0;
};

template <class K>
class TransitionKernelProcessor : public juce::Thread
{
public:
    /** Base of the kernels: an object that filters an audio block in place. K derives from it. */
    class Kernel
    {
    public:
        Kernel() = default;
        virtual ~Kernel() = default;

        /** Tells the owner's callback (when this is one of the owner's kernels), processes the
            block and counts the warm-up down. */
        virtual void processBlock (juce::AudioBuffer<float>& buffer)
        {
            notifyOwner();
            process (buffer);
            remainingSamples -= juce::jmin (buffer.getNumSamples(), remainingSamples);
        }

        /** Filters every channel and sample of the buffer in place. */
        virtual void process (juce::AudioBuffer<float>& buffer) = 0;

        /** Clears the filter state. */
        virtual void reset() = 0;

        /** Retunes the kernel from its owner's current parameters (audio thread). */
        virtual void setParameters() = 0;

        /** Whether both kernels would produce the same output. */
        virtual bool isEquivalent (const K& other) const = 0;

        /** True for a kernel without a filter. */
        virtual bool isEmpty() const = 0;

        /** Arms the warm-up. Returns true when the kernel's own thread has to be started before
            it can be used. */
        virtual bool prepare (int prepareDelay, int warmUpLength)
        {
            juce::ignoreUnused (prepareDelay);
            remainingSamples = warmUpLength;
            return false;
        }

        /** Starts whatever the kernel builds in the background (nothing here). */
        virtual void start() {}

        /** Samples the kernel still has to run on copies before it may be switched in. */
        virtual int getRemainingSamples() const { return remainingSamples; }

        /** Makes the kernel due at once. */
        virtual void skipTransition() { remainingSamples = 0; }

        /** The processor the kernel was pushed to; null before. */
        TransitionKernelProcessor* owner = nullptr;

        /** Warm-up samples left; -1 before the first prepare. */
        int remainingSamples = -1;

    protected:
        void notifyOwner()
        {
            if (owner != nullptr && owner->callback != nullptr && owner->holds (this))
                owner->callback->kernelAboutToProcess (static_cast<K*> (this));
        }

    private:
        JUCE_DECLARE_NON_COPYABLE (Kernel)
    };

    /** A kernel that builds itself on a thread of its own ("KernelWithThreadInit"), with
        flush-to-zero and denormals-are-zero set while it builds. It is not processed before its
        prepare delay has passed and its build has finished. */
    class KernelWithThreadInit : public Kernel, public juce::Thread
    {
    public:
        KernelWithThreadInit() : juce::Thread ("KernelWithThreadInit") {}

        /** Waits for a running build. A derived class stops the thread in its own destructor,
            before the members the build uses go away. */
        ~KernelWithThreadInit() override { stopThread (buildTimeoutMs); }

        /** Counts the prepare delay down, then processes once the build is ready. In real time
            it never waits for the build: until it is ready the block is left as it is and the
            counters stay. Rendering offline (the owner's nonRealtime), it waits for the build in
            1 ms sleeps, at most 50 001 of them, so that the kernel is heard at a place that does
            not depend on how long it took to build. */
        void processBlock (juce::AudioBuffer<float>& buffer) override
        {
            const int numSamples = buffer.getNumSamples();
            prepareRemaining -= juce::jmin (numSamples, prepareRemaining);

            if (prepareRemaining != 0)
                return;

            if (! ready.load() && this->owner != nullptr && this->owner->nonRealtime.load())
                for (int i = 0; i < maxBuildWaits && ! ready.load(); ++i)
                    juce::Thread::sleep (1);

            if (! ready.load())
                return;

            this->remainingSamples -= juce::jmin (numSamples, this->remainingSamples);
            this->notifyOwner();
            this->process (buffer);
        }

        void setParameters() override {}

        /** With a delay, asks for the thread to be started (a kernel prepared anew is built anew,
            so it is not ready until then). Without one, builds at once on the calling thread. */
        bool prepare (int prepareDelay, int warmUpLength) override
        {
            prepareRemaining = prepareDelay;
            this->remainingSamples = warmUpLength;

            if (prepareDelay != 0)
            {
                // A finished build's thread may still be on its way out; the next start must
                // find it ended, or it would not build again. A build under way sets ready itself.
                if (ready.exchange (false))
                    waitForThreadToExit (buildTimeoutMs);

                return true;
            }

            waitForThreadToExit (buildTimeoutMs);
            run();
            return false;
        }

        void start() override { startThread(); }

        /** The prepare delay plus the warm-up left; a kernel whose build has not finished is never
            due (it reports at least 1). */
        int getRemainingSamples() const override
        {
            const int remaining = prepareRemaining + this->remainingSamples;
            return remaining <= 0 && ! ready.load() ? 1 : remaining;
        }

        void skipTransition() override
        {
            prepareRemaining = 0;
            this->remainingSamples = 0;
        }

        /** Builds the kernel (on its thread, or on the caller's without a prepare delay). */
        virtual void initialise() = 0;

        bool isReady() const noexcept { return ready.load(); }

        /** Samples of the prepare delay left; -1 before the first prepare. */
        int prepareRemaining = -1;

    protected:
        void run() override
        {
            const juce::ScopedNoDenormals noDenormals;
            initialise();
            ready.exchange (true);
        }

    private:
        static constexpr int buildTimeoutMs = 50000;
        static constexpr int maxBuildWaits = 50001;

        std::atomic<bool> ready { false };
    };

    /** Capacities of the pending and the starting ring (each holds one kernel less). */
    explicit TransitionKernelProcessor (int pendingCapacity = 8, int startingCapacity = 8);

    /** Stops the thread, retires both rings and deletes the held kernels (incoming, fading,
        current). */
    ~TransitionKernelProcessor() override;

    /** Hands a kernel over (ownership passes; null is ignored). Any thread, the audio thread
        included. A kernel that finds no room is retired. */
    void pushKernel (K* kernel);

    /** As pushKernel, with its own prepare delay: 0 builds a self-building kernel at once on the
        calling thread, so call it that way only off the audio thread. */
    void pushKernel (K* kernel, int kernelPrepareDelay);

    /** As pushKernel, with its own prepare delay and warm-up. */
    void pushKernel (K* kernel, int kernelPrepareDelay, int kernelWarmUp);

    /** Runs the block through the kernels in place. Audio thread only, with processLock held. */
    void process (juce::AudioBuffer<float>& buffer);

    /** Drops every kernel and the running cross-fade and request, under processLock. The held
        kernels are deleted on the calling thread. */
    void clear();

    /** Collapses the pending ring to its newest kernel (retune markers are dropped), which is
        prepared and queued again; under processLock. */
    void keepNewestPendingKernel();

    /** Retires pending kernels up to the first retune marker (which is consumed), under
        processLock. */
    void retirePendingKernels();

    /** Retires starting kernels until the ring is empty. */
    void retireStartingKernels();

    /** Queues a kernel on the deletion queue, or deletes it at once when that is full. */
    void retire (K* kernel) { deletionQueue->retire (kernel); }

    /** Whether the kernel is the current, fading or incoming one. */
    bool holds (const Kernel* kernel) const noexcept
    {
        return kernel != nullptr
            && (kernel == currentKernel.get() || kernel == fadingKernel.get() || kernel == incomingKernel.get());
    }

    /** The owner's lock, held around every process call; the readers of the pending ring other
        than the audio thread take it. */
    juce::CriticalSection* processLock = nullptr;

    /** Cross-fade length in samples, at least 1. */
    int crossfadeLength = 1;

    /** Samples left of the running cross-fade; 0 = none. Audio thread (or under processLock). */
    int crossfadeRemaining = 0;

    /** The kernel whose output is the processor's output. Audio thread (or under processLock). */
    std::unique_ptr<K> currentKernel;

    /** The previous kernel, faded out during a cross-fade and kept idle until the next switch. */
    std::unique_ptr<K> fadingKernel;

    /** The next kernel, run on copies of the input until it may be switched in. */
    std::unique_ptr<K> incomingKernel;

    /** First argument of every prepare call. */
    int prepareDelay = 0;

    /** Second argument of every prepare call. */
    int warmUpLength = 0;

    /** Kernels ready for the audio thread, oldest first; a null entry is a retune marker. */
    CircularFIFOOwned<K*, juce::CriticalSection, juce::DummyCriticalSection> pendingKernels;

    /** Kernels whose build thread the processor's thread has to start. */
    CircularFIFOOwned<K*, juce::CriticalSection, juce::CriticalSection> startingKernels;

    /** Copy of the input for the warm-up and the fading kernel; sized by the owner, only grows. */
    AudioBufferBackup<float> inputBackup;

    /** Where retired kernels wait to be deleted on another thread. */
    typename KernelDeletionQueue<K>::Reference deletionQueue;

    /** The owner's callback; may be null. */
    TransitionKernelProcessorCallback<K>* callback = nullptr;

    /** Samples until the callback is asked for a kernel; -1 = no request. The owner arms it with a
        compare-and-set from -1. */
    std::atomic<int> requestCountdown { -1 };

    /** Set by the owner while it renders faster than real time. Kernels that build themselves are
        then started by pushKernel itself instead of the processor's thread, and waited for when
        they are due, so that an offline render comes out the same every time. */
    std::atomic<bool> nonRealtime { false };

private:
    void run() override;

    void takePendingKernels (bool& retune);
    void switchToIncomingKernel();
    void crossfade (juce::AudioBuffer<float>& chunk);

    /** Locks processLock when there is one. */
    struct ScopedProcessLock
    {
        explicit ScopedProcessLock (juce::CriticalSection* l) : lock (l)
        {
            if (lock != nullptr)
                lock->enter();
        }

        ~ScopedProcessLock()
        {
            if (lock != nullptr)
                lock->exit();
        }

        juce::CriticalSection* lock;
    };

    static constexpr int stopTimeoutMs = 50000;
    static constexpr int startPollIntervalMs = 5;

    JUCE_DECLARE_NON_COPYABLE (TransitionKernelProcessor)
};
} // namespace QxLib

#include "equalizer/TransitionKernelProcessorImpl.h"
