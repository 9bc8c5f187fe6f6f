/*
 * Keeps a convolution engine and a dry mixing matrix running on the audio thread while
 * replacements are built elsewhere. A rebuild asks the generator for build data and pushes the new
 * mixer. It then cleans the routing parameter, builds and routes a ZConvolution4 from it, and
 * pushes the engine record. processBlock takes the latest mixer and record from the two exchanges
 * on each block. The "CCalc" thread runs background rebuilds between a fade-out and a fade-in,
 * signalled through requestedFadeTarget.
 */
#include "engine/ZConvContainer.h"

#include <cmath>
#include <new>

namespace QxLib
{
namespace
{
// Zero or negative sizes give the default and larger ones the maximum: 0 gives 64, 8192 gives
// 4096, and 256 stays 256.
int clampEngineBlockSize (int blockSize) noexcept
{
    if (blockSize > ZConvContainer::maxEngineBlockSize)
        return ZConvContainer::maxEngineBlockSize;

    return blockSize <= 0 ? ZConvContainer::defaultEngineBlockSize : blockSize;
}

// Used both before and after invalid connections are removed and channels compacted.
void trimAll (ZConvParameter& p)
{
    p.matrix.trim();
    p.looseConnectionsInput.trim();
    p.looseConnectionsOutput.trim();
    p.outputRerouting.trim();
    p.inputRerouting.trim();
    p.removedConnections.trim();
}

/** Multiplies a channel by a ramp from startGain towards endGain over the whole block. */
void applyRamp (float* samples, int numSamples, float startGain, float endGain) noexcept
{
    // The ramp stops one step short of endGain, which is where the next block's ramp starts. Going
    // from 0 to 1 over 4 samples gives 0, 0.25, 0.5 and 0.75.
    const auto step = (endGain - startGain) / (float) numSamples;

    for (int k = 0; k < numSamples; ++k)
        samples[k] *= startGain + (float) k * step;
}

// The same ramp as applyRamp, but the ramped source is added into dest.
void addWithRamp (float* dest, const float* source, int numSamples, float startGain, float endGain) noexcept
{
    const auto step = (endGain - startGain) / (float) numSamples;

    for (int k = 0; k < numSamples; ++k)
        dest[k] += source[k] * (startGain + (float) k * step);
}
} // namespace

// Each block-size entry starts at -1, meaning no block seen yet; the builder thread runs from
// construction on.
ZConvContainer::ZConvContainer() : juce::Thread ("CCalc")
{
    for (auto& b : blockSizes)
        b = -1;

    startThread();
}

ZConvContainer::~ZConvContainer()
{
    stopThread (30000);
}

void ZConvContainer::run()
{
    setPriority (juce::Thread::Priority::background);

    const auto fadeSeconds = (float) (fadeTimeMs - 10) / 1000.0f;
    juce::ignoreUnused (fadeSeconds);

    while (! threadShouldExit())
    {
        // exchange consumes the flag, so several requests made before the thread looks collapse
        // into one rebuild.
        if (rebuildRequested.exchange (false))
        {
            // The audio thread reads this on its next block and fades out over fadeTimeMs - 10 ms,
            // finishing before the pause below ends.
            requestedFadeTarget = 0.0f;

            // The pause lets the audio thread ramp the output down; it ends early on a stop request.
            if (wait (fadeTimeMs) && threadShouldExit())
            {
                // A stop during the pause skips the rebuild but restores the target, so the output
                // is not left silent.
                requestedFadeTarget = 1.0f;
                break;
            }

            // Fading in only after rebuild returns lets the new engine, or the kept old one after
            // a failure, come in from silence.
            rebuild();
            requestedFadeTarget = 1.0f;
        }

        // Between requests the loop polls every 10 ms, deleting the objects the exchanges have
        // retired.
        wait (10);
        deleteRetiredObjects();
    }
}

void ZConvContainer::deleteRetiredObjects()
{
    engines.deleteRetired();
    mixers.deleteRetired();
}

void ZConvContainer::pushEmptyEngine()
{
    engines.push (new ZConvAndParameter());
}

// A rebuild with now runs synchronously with no fade, even while the builder is stopped; buildLock
// serialises it with the thread's rebuilds.
void ZConvContainer::requestRebuild (bool now)
{
    if (now)
        rebuild();
    else if (! stopped)
        rebuildRequested = true;
}

void ZConvContainer::startBuilder()
{
    stopped = false;
    startThread();
}

bool ZConvContainer::stopBuilder()
{
    // stopped is set even if the thread did not end within 60 s, so later background requests are
    // dropped.
    const auto ended = stopThread (60000);
    stopped = true;
    return ended;
}

void ZConvContainer::rebuild()
{
    // Counted before the lock is taken, so a call still waiting on another rebuild is already
    // included.
    ++rebuildCount;
    const juce::ScopedLock sl (buildLock);
    building = true;
    // Only the warning is cleared here. errorText keeps its old value unless this build sets or
    // clears it, and hasError below follows it.
    warningText.set ({});

    if (generator == nullptr)
    {
        // The record pushed holds no engine, so processBlock adds no wet signal.
        pushEmptyEngine();
    }
    else
    {
        try
        {
            ConvolutionBuildData data;
            data.memoryLimitBytes = ConvolutionBuildData::defaultMemoryLimitBytes;
            rebuildWithGenerator (data);
        }
        catch (const std::bad_alloc&)
        {
            // Whatever was built is gone with the local record; the previous engine keeps running.
            errorText.set ("Error: out of memory");
        }
        catch (...)
        {
            errorText.set ("Error: the engine could not be built");
        }
    }

    hasError = errorText.get().isNotEmpty();
    hasWarning = warningText.get().isNotEmpty();
    building = false;

    // The generator is told on every path, including after an exception.
    if (generator != nullptr)
        generator->generationFinished();
}

void ZConvContainer::rebuildWithGenerator (ConvolutionBuildData& data)
{
    generator->generate (data);

    // The dry matrix reaches the audio thread first, even when no engine results.
    {
        auto mixer = std::make_unique<ChannelMixerArray<float>> (data.mixer);
        mixers.push (mixer.release());
    }

    const auto blockSize = clampEngineBlockSize (data.blockSize);

    if (data.kernel == nullptr)
    {
        pushEmptyEngine();
        return;
    }

    // Ownership moves out of data so that the kernel can be freed right after setup.
    std::unique_ptr<juce::AudioBuffer<float>> kernel (std::move (data.kernel));
    auto& parameter = data.parameter;

    trimAll (parameter);
    parameter.removeInvalidConnections (data.numInputs, data.numOutputs);
    parameter.compactOutputChannels();
    parameter.compactInputChannels();
    trimAll (parameter);

    if (data.truncated)
        warningText.set ("The filter-kernel was shortened to 64MB.");

    const auto& matrix = parameter.matrix;
    const auto numRows = matrix.getNumRows();
    int numImpulses = 0;
    int highestOutput = -1;

    // numImpulses is the longest row and highestOutput the largest cell value. Rows [0, 1] and [1]
    // give 2 rows, 2 impulses and 2 outputs.
    for (int row = 0; row < numRows; ++row)
    {
        const auto length = matrix.getRowLength (row);
        numImpulses = juce::jmax (numImpulses, length);

        for (int column = 0; column < length; ++column)
            highestOutput = juce::jmax (highestOutput, matrix.get (row, column));
    }

    // Rejected when the matrix asks for more impulse channels than the kernel holds, or has no
    // rows, impulses or outputs.
    if (numImpulses > kernel->getNumChannels() || numRows <= 0 || numImpulses <= 0 || highestOutput < 0)
    {
        errorText.set ("wrong configuration (engine not enabled)");
        pushEmptyEngine();
        return;
    }

    configurationText.set (parameter.toXmlString());

    auto engine = std::make_unique<::ZConvolution4>();
    const auto maxChannels = engine->getMaxChannels();

    // Cells of the matrix that hold -1 or a value beyond the table leave the engine's initial -1
    // in place.
    for (int input = 0; input < maxChannels; ++input)
        for (int impulse = 0; impulse < maxChannels; ++impulse)
            if (const auto output = matrix.get (input, impulse); output != -1 && output < maxChannels)
                engine->setRoute (input, impulse, output);

    blockSizeUsed = blockSize;
    kernel->setNotClear();

    const auto numOutputs = highestOutput + 1;
    const auto result = engine->setup (numRows, numImpulses, numOutputs, blockSize, nullptr,
                                       kernel->getNumSamples(),
                                       const_cast<float**> (kernel->getArrayOfWritePointers()));
    // The record needs its own parameter because data is local to rebuild; the kernel is freed
    // once setup has returned.
    auto parameterCopy = std::make_unique<ZConvParameter> (parameter);
    kernel.reset();

    // On a setup error the new engine is destroyed here and nothing is pushed, so the previous
    // engine keeps playing.
    if (result != 0)
    {
        errorText.set ("Error " + juce::String (result));
        return;
    }

    // Silent whole blocks run through the engine in place, so 100 samples at block size 64 take
    // two blocks.
    if (preRollSamples > 0)
    {
        juce::AudioBuffer<float> silence (juce::jmax (numRows, numOutputs), blockSize);
        silence.clear();
        auto** channels = const_cast<float**> (silence.getArrayOfWritePointers());

        for (int done = 0; done < preRollSamples; done += blockSize)
            engine->process (true, blockSize, channels, channels);
    }

    // The exchange takes ownership of the record; errorText is cleared only on this path.
    engines.push (new ZConvAndParameter (engine.release(), parameterCopy.release()));
    errorText.set ({});
}

void ZConvContainer::prepareWorkBuffers (int maxBlockSize, int numChannels)
{
    // Only grows: samples and channels never drop below the current size, and existing contents
    // are kept.
    const auto samples = juce::jmax (1, maxBlockSize);
    const auto inputChannels = juce::jmax (numChannels, inputWork.getNumChannels());
    const auto outputChannels = juce::jmax (numChannels, outputWork.getNumChannels());

    if (samples > inputWork.getNumSamples() || inputChannels > inputWork.getNumChannels())
        inputWork.setSize (inputChannels, juce::jmax (samples, inputWork.getNumSamples()), true, false, true);

    if (samples > outputWork.getNumSamples() || outputChannels > outputWork.getNumChannels())
        outputWork.setSize (outputChannels, juce::jmax (samples, outputWork.getNumSamples()), true, false, true);
}

ZConvContainer::BuildStatus ZConvContainer::getStatus() const noexcept
{
    // Each atomic is read on its own, so the fields need not come from the same moment.
    BuildStatus status;
    status.building = building;
    status.hasError = hasError;
    status.hasWarning = hasWarning;
    status.blockSizeUsed = blockSizeUsed;
    status.rebuildCount = rebuildCount;
    status.engineActive = engineActiveFlag;

    for (size_t i = 0; i < blockSizes.size(); ++i)
        status.blockSizes[i] = blockSizes[i];

    return status;
}

void ZConvContainer::processBlock (juce::AudioBuffer<float>& buffer, float wetGain, float dryGain,
                                   float previousWetGain, float previousDryGain,
                                   int numInputs, int numOutputs) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    // Refreshed on every block; with fadeTimeMs 500 the fade lasts 490 ms.
    fadeLevel.setTarget (requestedFadeTarget.load(), (float) (fadeTimeMs - 10) / 1000.0f, sampleRate);

    mixers.update();
    engines.update();

    auto* mixer = mixers.getCurrent();
    auto* record = engines.getCurrent();
    // Without both a mixer and a record the block gets only the fade at the end.
    engineActiveFlag = record != nullptr;

    if (mixer != nullptr && record != nullptr && numSamples > 0)
    {
        // The last three entries repeat the size of the block before this one.
        const auto previousSize = blockSizes[0].load();
        // After blocks of 512 and then 256 samples the array reads 256, 512, 512, 512.
        for (size_t i = 1; i < blockSizes.size(); ++i)
            blockSizes[i] = previousSize;
        blockSizes[0] = numSamples;

        // Inputs that feed the dry matrix are kept before the dry gain changes them.
        const auto hostCleared = buffer.hasBeenCleared();
        const auto mixerRows = juce::jmin (mixer->getNumRows(), numInputs, numChannels);

        // Grows only when the host's block is larger than what prepareWorkBuffers reserved.
        if (numChannels > inputWork.getNumChannels() || numSamples > inputWork.getNumSamples())
            inputWork.setSize (juce::jmax (numChannels, inputWork.getNumChannels()),
                               juce::jmax (numSamples, inputWork.getNumSamples()), true, false, true);

        bool anyDryPath = false;

        for (int i = 0; i < mixerRows; ++i)
        {
            const auto cells = juce::jmin (mixer->getRowLength (i), numOutputs, numChannels);

            for (int j = 0; j < cells; ++j)
            {
                // A row's input is saved once it has any non-zero cell; a cleared host buffer is
                // stored as silence.
                if (mixer->get (i, j) != 0.0f)
                {
                    if (hostCleared)
                        juce::FloatVectorOperations::clear (inputWork.getWritePointer (i), numSamples);
                    else
                        juce::FloatVectorOperations::copy (inputWork.getWritePointer (i), buffer.getReadPointer (i), numSamples);

                    anyDryPath = true;
                    break;
                }
            }
        }

        bool engineRan = false;
        int engineOutputs = 0;

        if (record->engine != nullptr && record->parameter != nullptr)
        {
            auto& engine = *record->engine;
            engineOutputs = engine.getNumOutputs();

            if (engineOutputs > outputWork.getNumChannels() || numSamples > outputWork.getNumSamples())
                outputWork.setSize (juce::jmax (engineOutputs, outputWork.getNumChannels()),
                                    juce::jmax (numSamples, outputWork.getNumSamples()), true, false, true);

            const auto engineInputCount = engine.getNumInputs();

            // engineInputs has 32 slots; an engine with more inputs than that limit is not run and
            // adds nothing this block.
            if (engineInputCount > maxEngineInputs)
            {
                outputWork.clear();
            }
            else
            {
                const auto& inputRerouting = record->parameter->inputRerouting;

                for (int i = 0; i < engineInputCount; ++i)
                {
                    // Row 0 of inputRerouting maps engine input i to a host channel; an unusable
                    // value falls back to channel 0.
                    const auto hostChannel = inputRerouting.get (0, i);
                    const auto channel = (hostChannel >= 0 && hostChannel < numInputs && hostChannel < numChannels) ? hostChannel : 0;
                    engineInputs[(size_t) i] = buffer.getWritePointer (channel, 0);
                }

                // The engine reads the buffer before the dry gain changes it and replaces
                // outputWork, so wet and dry stay apart until mixed below.
                engine.process (true, numSamples, engineInputs.data(),
                                const_cast<float**> (outputWork.getArrayOfWritePointers()));
                engineRan = true;
            }
        }

        if (! hostCleared)
        {
            const auto dryChannels = juce::jmin (numInputs, numChannels);

            for (int i = 0; i < dryChannels; ++i)
            {
                auto* samples = buffer.getWritePointer (i);

                // With equal gains, 0 clears, 1 leaves the samples as they are and any other value
                // scales them; differing gains ramp across the block.
                if (previousDryGain == dryGain)
                {
                    if (dryGain == 0.0f)
                        juce::FloatVectorOperations::clear (samples, numSamples);
                    else if (dryGain != 1.0f)
                        juce::FloatVectorOperations::multiply (samples, dryGain, numSamples);
                }
                else
                {
                    applyRamp (samples, numSamples, previousDryGain, dryGain);
                }
            }
        }

        if (engineRan)
        {
            const auto& outputRerouting = record->parameter->outputRerouting;
            const auto hostOutputs = juce::jmin (numOutputs, numChannels);

            for (int i = 0; i < engineOutputs; ++i)
            {
                const auto* wet = outputWork.getReadPointer (i);

                for (int j = 0; j < hostOutputs; ++j)
                {
                    // A non-zero cell only switches the path on; the level added is the wet gain,
                    // not the cell's value.
                    if (outputRerouting.get (i, j) == 0.0f)
                        continue;

                    if (previousWetGain == wetGain)
                    {
                        if (wetGain != 0.0f)
                            juce::FloatVectorOperations::addWithMultiply (buffer.getWritePointer (j), wet, wetGain, numSamples);
                    }
                    else
                    {
                        addWithRamp (buffer.getWritePointer (j), wet, numSamples, previousWetGain, wetGain);
                    }
                }
            }
        }

        if (anyDryPath)
        {
            for (int i = 0; i < mixerRows; ++i)
            {
                const auto cells = juce::jmin (mixer->getRowLength (i), numOutputs, numChannels);

                for (int j = 0; j < cells; ++j)
                {
                    const auto gain = mixer->get (i, j);

                    if (gain == 0.0f)
                        continue;

                    // Each saved input is added into every output its row reaches, scaled by the
                    // cell; a gain of 1 skips the multiply.
                    if (gain == 1.0f)
                        juce::FloatVectorOperations::add (buffer.getWritePointer (j), inputWork.getReadPointer (i), numSamples);
                    else
                        juce::FloatVectorOperations::addWithMultiply (buffer.getWritePointer (j), inputWork.getReadPointer (i), gain, numSamples);
                }
            }
        }
    }

    // Applied on every block, also when no mixer or record was available.
    fadeLevel.apply (buffer);
}
} // namespace QxLib
