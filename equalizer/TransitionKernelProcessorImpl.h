// Definitions of TransitionKernelProcessor; included by its header only.
#pragma once

namespace QxLib
{
// Both rings get at least two slots, whatever capacity the caller asks for.
template <class K>
TransitionKernelProcessor<K>::TransitionKernelProcessor (int pendingCapacity, int startingCapacity)
    : juce::Thread ("TransitionKernelProcessor"),
      pendingKernels (juce::jmax (2, pendingCapacity)),
      startingKernels (juce::jmax (2, startingCapacity))
{
}

template <class K>
TransitionKernelProcessor<K>::~TransitionKernelProcessor()
{
    // The thread is stopped first, so it can no longer move kernels from the starting ring into
    // the pending ring while the two rings are being emptied.
    stopThread (stopTimeoutMs);
    retirePendingKernels();
    retireStartingKernels();
    // The members go in reverse order: the deletion queue is released, the input copy freed, the
    // rings delete what is left in them, then the incoming, fading and current kernels go.
}

template <class K>
void TransitionKernelProcessor<K>::pushKernel (K* kernel)
{
    pushKernel (kernel, prepareDelay);
}

template <class K>
void TransitionKernelProcessor<K>::pushKernel (K* kernel, int kernelPrepareDelay)
{
    pushKernel (kernel, kernelPrepareDelay, warmUpLength);
}

template <class K>
void TransitionKernelProcessor<K>::pushKernel (K* kernel, int kernelPrepareDelay, int kernelWarmUp)
{
    if (kernel == nullptr)
        return;

    kernel->owner = this;

    // prepare reports whether the kernel still needs start(). A kernel that doesn't need it goes
    // straight to the pending ring, and so does one started offline.
    const bool mustBeStarted = kernel->prepare (kernelPrepareDelay, kernelWarmUp);
    const bool startHere = mustBeStarted && nonRealtime.load();

    // Offline, the kernel's build starts here and now rather than when the processor's thread
    // next looks, so that it reaches the audio thread in the block after the push.
    if (startHere)
        kernel->start();

    if (! mustBeStarted || startHere)
    {
        // When at most one slot is free, the queued kernels are retired first. takePendingKernels
        // would keep only the newest of them anyway. If the push still fails, the new kernel is
        // handed to retire rather than dropped.
        if (pendingKernels.getFreeSpace() <= 1)
            retirePendingKernels();

        if (! pendingKernels.push (kernel))
            retire (kernel);

        return;
    }

    // Kernels that need start() wait in the starting ring for run() on the processor's thread,
    // which starts them and moves them on to the pending ring.
    if (startingKernels.getFreeSpace() <= 1)
        retireStartingKernels();

    if (! startingKernels.push (kernel))
        retire (kernel);
}

template <class K>
void TransitionKernelProcessor<K>::process (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();

    // A kernel request whose countdown runs out asks the owner for a kernel of its state now.
    if (callback != nullptr)
    {
        // The countdown is in samples, and -1 means no request. Example: with 300 left and a
        // 256-sample block, 44 is stored; the next block gives -212, so -1 is stored and a kernel
        // is requested.
        const int countdown = requestCountdown.load();

        if (countdown >= 0)
        {
            const int left = countdown - numSamples;

            if (left > 0)
            {
                requestCountdown.exchange (left);
            }
            else
            {
                requestCountdown.exchange (-1);

                if (auto* requested = callback->createKernel())
                {
                    // The request is compared with the incoming kernel when there is one, since
                    // that is what will be heard next. An equivalent request is retired, so no
                    // switch or crossfade happens for it.
                    auto* running = incomingKernel != nullptr ? incomingKernel.get() : currentKernel.get();

                    if (running != nullptr && running->isEquivalent (*requested))
                        retire (requested);
                    else
                        pushKernel (requested);
                }
            }
        }
    }

    bool retune = false;

    // Kernels are taken from the ring only while none is incoming. Later ones wait there until the
    // incoming kernel has been switched in.
    if (incomingKernel == nullptr && pendingKernels.getNumReady() > 0)
        takePendingKernels (retune);

    // Markers that came after the incoming kernel retune it without waiting for its switch.
    if (incomingKernel != nullptr)
    {
        // Only the null markers at the front are consumed. The first real kernel behind them stays
        // queued.
        while (pendingKernels.getNumReady() > 0 && pendingKernels.peek() == nullptr)
        {
            pendingKernels.pop();
            retune = true;
        }
    }

    if (retune)
    {
        if (incomingKernel != nullptr)
            incomingKernel->setParameters();
        else if (currentKernel != nullptr)
            currentKernel->setParameters();
    }

    bool warmedUp = false;

    // While it is still warming up, or while an earlier crossfade runs, the incoming kernel
    // processes a copy of the input. That output is never used; the buffer itself goes to the
    // current kernel below.
    if (incomingKernel != nullptr && (incomingKernel->getRemainingSamples() > 0 || crossfadeRemaining != 0))
    {
        incomingKernel->processBlock (inputBackup.copyFromBuffer (buffer));
        // This keeps the switch out of the block in which the incoming kernel was fed.
        warmedUp = true;
    }

    auto* const* channels = buffer.getArrayOfWritePointers(); // marks the buffer as not cleared
    const int numChannels = buffer.getNumChannels();
    int position = 0;

    do
    {
        // The switch needs three things: a kernel that wasn't fed this block, no running fade and
        // a finished warm-up.
        if (incomingKernel != nullptr && ! warmedUp && crossfadeRemaining == 0
            && incomingKernel->getRemainingSamples() <= 0)
            switchToIncomingKernel();

        if (crossfadeRemaining == 0)
        {
            if (currentKernel != nullptr)
            {
                // The sub-buffer points into the same channel memory from position to the end, so
                // the current kernel processes it in place.
                juce::AudioBuffer<float> rest (channels, numChannels, position, numSamples - position);
                currentKernel->processBlock (rest);
            }

            return;
        }

        // A fade can end inside a block. With 512 samples and 200 remaining, samples 0..199 are
        // crossfaded; the loop then comes round with crossfadeRemaining at 0, and the current
        // kernel takes samples 200..511.
        const int chunkLength = juce::jmin (numSamples - position, crossfadeRemaining);
        juce::AudioBuffer<float> chunk (channels, numChannels, position, chunkLength);
        crossfade (chunk);
        position += chunkLength;
    }
    while (position < numSamples);
}

template <class K>
void TransitionKernelProcessor<K>::takePendingKernels (bool& retune)
{
    K* newest = nullptr;

    while (pendingKernels.getNumReady() > 0)
    {
        // Each kernel retires the one before it and clears retune, so only null markers that come
        // after the newest kernel ask for a retune.
        if (auto* kernel = pendingKernels.pop())
        {
            retire (newest);
            newest = kernel;
            retune = false;
        }
        else
        {
            retune = true;
        }
    }

    if (newest == nullptr)
        return;

    if (currentKernel == nullptr)
    {
        // Without a current kernel there is nothing to fade from. The kernel skips its transition,
        // and switchToIncomingKernel then moves it straight to current.
        newest->skipTransition();
        incomingKernel.reset (newest);
    }
    else if (newest->isEquivalent (*currentKernel))
    {
        retire (newest);
    }
    else
    {
        incomingKernel.reset (newest);
    }
}

template <class K>
void TransitionKernelProcessor<K>::switchToIncomingKernel()
{
    if (currentKernel == nullptr)
    {
        currentKernel = std::move (incomingKernel);
        return;
    }

    // A fade ends only when crossfadeRemaining reaches 0, so the kernel that faded out last time
    // is kept until this point and then retired. A crossfadeLength of 0 still gives a one-sample
    // fade.
    retire (fadingKernel.release());
    fadingKernel = std::move (currentKernel);
    currentKernel = std::move (incomingKernel);
    crossfadeRemaining = juce::jmax (1, crossfadeLength);
}

template <class K>
void TransitionKernelProcessor<K>::crossfade (juce::AudioBuffer<float>& chunk)
{
    const int length = chunk.getNumSamples();
    const float fadeLength = (float) juce::jmax (1, crossfadeLength);
    // Example: crossfadeLength 400, 400 remaining and a 256-sample chunk give startGain 1.0 and
    // endGain 0.36. The next block starts at 144/400 = 0.36 and ends at 0.
    const float startGain = (float) crossfadeRemaining / fadeLength;
    const float endGain = (float) (crossfadeRemaining - length) / fadeLength;

    // The copy is taken before the current kernel overwrites the chunk in place, so the fading
    // kernel gets the same input.
    auto& faded = inputBackup.copyFromBuffer (chunk);

    if (fadingKernel != nullptr)
        fadingKernel->processBlock (faded);

    if (currentKernel != nullptr)
        currentKernel->processBlock (chunk);

    // The old output's gain falls from startGain to endGain, the new one's rises from
    // 1 - startGain to 1 - endGain; a fade split across blocks continues where it stopped.
    const float step = (startGain - endGain) / (float) length;

    for (int ch = 0; ch < chunk.getNumChannels(); ++ch)
    {
        auto* output = chunk.getWritePointer (ch);
        const auto* old = faded.getReadPointer (ch);

        for (int i = 0; i < length; ++i)
        {
            const float rise = (float) i * step;
            output[i] = output[i] * ((1.0f - startGain) + rise) + old[i] * (startGain - rise);
        }
    }

    // The next call picks up from the remaining count.
    crossfadeRemaining -= length;
}

template <class K>
void TransitionKernelProcessor<K>::clear()
{
    // With all kernels gone, the next one taken has no current kernel to fade from and starts
    // without a transition.
    const ScopedProcessLock sl (processLock);
    retirePendingKernels();
    retireStartingKernels();
    crossfadeRemaining = 0;
    currentKernel.reset();
    fadingKernel.reset();
    incomingKernel.reset();
    // Cancels any pending kernel request.
    requestCountdown.exchange (-1);
}

template <class K>
void TransitionKernelProcessor<K>::keepNewestPendingKernel()
{
    const ScopedProcessLock sl (processLock);
    K* newest = nullptr;

    while (pendingKernels.getNumReady() > 0)
    {
        // Older kernels are retired and null markers are dropped.
        if (auto* kernel = pendingKernels.pop())
        {
            retire (newest);
            newest = kernel;
        }
    }

    // The newest kernel goes through pushKernel again. It is prepared again with the default delay
    // and warm-up, and it may land in the starting ring. When the ring held no kernel, the null
    // push is ignored.
    pushKernel (newest);
}

template <class K>
void TransitionKernelProcessor<K>::retirePendingKernels()
{
    const ScopedProcessLock sl (processLock);

    while (pendingKernels.getNumReady() > 0)
    {
        // A null marker ends the loop once it is popped; the entries behind it stay in the ring.
        auto* kernel = pendingKernels.pop();

        if (kernel == nullptr)
            break;

        retire (kernel);
    }
}

template <class K>
void TransitionKernelProcessor<K>::retireStartingKernels()
{
    // Pops until the ring yields null.
    while (auto* kernel = startingKernels.pop())
        retire (kernel);
}

template <class K>
void TransitionKernelProcessor<K>::run()
{
    while (! threadShouldExit())
    {
        // start() runs here, off the audio thread; the started kernel then joins the pending ring
        // just as an offline push does.
        while (auto* kernel = startingKernels.pop())
        {
            kernel->start();

            if (pendingKernels.getFreeSpace() <= 1)
                retirePendingKernels();

            if (! pendingKernels.push (kernel))
                retire (kernel);
        }

        // Returns after the poll interval or when the thread is notified; the exit flag is checked
        // on each round.
        wait (startPollIntervalMs);
    }
}
} // namespace QxLib
