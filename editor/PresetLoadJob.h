// One preset load of the preset tree, run on a thread of its own, "Loading Preset". The job is
// reference-counted and keeps itself alive while its thread runs, so the tree (and the editor
// with it) may close at once; the processor, which the job registers with, waits for the load
// in its destructor. When the load is done the job posts back to the message thread: the
// completion callback runs there and the output fades back in over 0.3 s through the processor,
// if it still exists and fades on preset loads.
#pragma once

#include "gui/DeletionBroadcaster.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

namespace QxLib
{
class QXAudioProcessor;

class PresetLoadJob : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<PresetLoadJob>;

    /** Message thread. The completion runs on the message thread after the load (whether the
        file could be read or not), before the fade-in; it is told whether the preset loaded. */
    PresetLoadJob (QXAudioProcessor& processor, const juce::String& path, std::function<void (bool loaded)> completion);

    /** Message thread: waits for the thread's last steps when the job ended moments ago. */
    ~PresetLoadJob() override;

    /** Message thread: registers with the processor and starts the thread. When the thread
        cannot start, the job finishes at once (completion and fade-in). */
    void start();

    /** True from start until the load has returned. */
    bool isRunning() const noexcept { return running.load(); }

    const juce::String& getPath() const noexcept { return path; }

    static constexpr float fadeInSeconds = 0.3f;

private:
    class LoaderThread;

    void load();
    void finish();

    QXAudioProcessor& processor; // used on the loader thread while the load is registered
    DeletionSafePointer<QXAudioProcessor> processorOnMessageThread;
    const juce::String path;
    std::function<void (bool)> completion;
    std::unique_ptr<LoaderThread> thread;
    Ptr selfWhileRunning;
    std::atomic<bool> running { false };
    std::atomic<bool> loaded { false };

    JUCE_DECLARE_NON_COPYABLE (PresetLoadJob)
};
} // namespace QxLib
