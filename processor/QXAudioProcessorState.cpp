// State framing of the processor base: the generic "Data" format or the product's hooks, preset
// files, the initial and the comparison state, the fresh-state and gesture timers, the version
// text and the preset folder with its factory presets.
#include "processor/QXAudioProcessor.h"

#include "platform/CheckedFileWriter.h"
#include "platform/PlatformFiles.h"
#include "processor/Identifiers.h"
#include "processor/NumberText.h"
#include "processor/PluginProperties.h"
#include "processor/SettingsFileCheck.h"
#include "processor/Settings.h"

#include <juce_cryptography/juce_cryptography.h>

namespace QxLib
{
namespace
{
// The fresh flag stays set for 4000 ms after startStateTimers, or after restoring a state that
// carried it set; FreshStateTimer then clears it.
constexpr int freshStateMs = 4000;
constexpr int gestureTickMs = 100;
// touchParameter tops each touched index up to 10 queued entries, and the gesture timer removes
// one entry per 100 ms tick. So one parameter's gesture ends about a second after its last touch;
// if several are touched, it ends later.
constexpr int touchesPerGesture = 10;

// The factory folder holds a flat set of files; a clean-up looks no deeper and at no more. The
// clean-up of the preset folder's tree keeps to the same bounds.
constexpr int maxFactoryFolderDepth = 16;
constexpr int maxFactoryFolderEntries = 100000;

// A temporary file of the checked writer left unchanged this long belongs to no live save.
constexpr juce::int64 leftoverAgeMs = 60 * 1000;

// These name the generic state's root tree, its parameter child, and the modified flag kept inside
// permanentData.
const juce::Identifier dataId ("Data");
const juce::Identifier parametersId ("Parameters");
const juce::Identifier activePresetModifiedId ("activePresetModified");

// A parameter with a non-empty ID is keyed "id_" plus that ID; otherwise it is keyed by its
// position, e.g. parameter 3 gives "p3". restoreParameters falls back to the position key.
juce::String getParameterKey (juce::AudioProcessorParameter& parameter, int index)
{
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (&parameter))
        if (withId->paramID.isNotEmpty())
            return "id_" + withId->paramID;

    return "p" + juce::String (index);
}

// Each suffix has a leading space so getVersionString can append it directly; any other wrapper
// type adds nothing.
juce::String getWrapperName (juce::AudioProcessor::WrapperType type)
{
    using W = juce::AudioProcessor::WrapperType;

    switch (type)
    {
        case W::wrapperType_VST: return " VST";
        case W::wrapperType_VST3: return " VST3";
        case W::wrapperType_AudioUnit: return " AU";
        case W::wrapperType_AudioUnitv3: return " AU3";
        case W::wrapperType_AAX: return " AAX";
        case W::wrapperType_Standalone: return " StandAlone";
        case W::wrapperType_Unity: return " Unity";
        default: return {};
    }
}
} // namespace

//==============================================================================
void QXAudioProcessor::FreshStateTimer::timerCallback()
{
    // It fires once per start: the flag is cleared and the timer stops until startStateTimers or
    // restoreState starts it again.
    processor.stateIsFresh = false;
    stopTimer();
}

// Each tick drops one entry from the front of the shared queue. The parameter's gesture ends only
// when no later entry for it remains, so a parameter touched again keeps its gesture open. The
// timer stops itself when the queue empties, and touchParameter restarts it.
void QXAudioProcessor::ScopedParameterChangeTimer::timerCallback()
{
    const juce::ScopedLock sl (processor.touchedParametersLock);
    auto& list = processor.touchedParameters;

    if (list.isEmpty())
        return;

    const auto index = list.removeAndReturn (0);

    if (! list.contains (index))
        if (auto* parameter = processor.getParameters()[index])
            parameter->endChangeGesture();

    if (list.isEmpty())
        stopTimer();
}

void QXAudioProcessor::startStateTimers()
{
    // Assigning a new timer destroys any previous one. Only the fresh timer starts here; the
    // gesture timer waits for the first touch.
    parameterChangeTimer = std::make_unique<ScopedParameterChangeTimer> (*this);
    freshStateTimer = std::make_unique<FreshStateTimer> (*this);
    freshStateTimer->startTimer (freshStateMs);
}

void QXAudioProcessor::stopStateTimers()
{
    if (freshStateTimer != nullptr)
        freshStateTimer->stopTimer();

    if (parameterChangeTimer != nullptr)
        parameterChangeTimer->stopTimer();

    // Once both are null, touchParameter and restoreState skip their timer calls; parameter
    // indices then stay queued with no gesture ended.
    freshStateTimer.reset();
    parameterChangeTimer.reset();
}

//==============================================================================
void QXAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeState (destData);
}

void QXAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A negative size from a host (a damaged chunk) is an empty chunk; internally it would mean
    // "read up to a zero byte", which host data need not have.
    restoreState (data, juce::jmax (0, sizeInBytes), true, false);
}

// The two pointers are copied under the callback lock and serialized outside it. The active send
// wins over the inactive one. With neither, the tree has no properties, and restoreAuxSend ignores
// such a tree.
juce::ValueTree QXAudioProcessor::createAuxState() const
{
    juce::ValueTree aux (Ids::AuxSendState);

    AuxSend<float>::Ptr active, inactive;
    {
        const juce::ScopedLock sl (getCallbackLock());
        active = activeSend;
        inactive = inactiveSend;
    }

    if (active != nullptr)
    {
        aux.setProperty (Ids::AuxSendIsActive, true, nullptr);
        active->writeState (aux);
    }
    else if (inactive != nullptr)
    {
        aux.setProperty (Ids::AuxSendIsActive, false, nullptr);
        inactive->writeState (aux);
    }

    return aux;
}

// The generic format is a "Data" tree holding the fresh flag, the processor data and a Parameters
// child, plus whatever writeStateExtension adds, written in ValueTree's binary form. Products
// whose usesGenericState is false write only through writeStateHook.
void QXAudioProcessor::writeState (juce::MemoryBlock& destination)
{
    if (! usesGenericState())
    {
        writeStateHook (destination);
        return;
    }

    juce::ValueTree data (dataId);
    data.setProperty (Ids::StateIsFresh(), stateIsFresh.load(), nullptr);

    juce::ValueTree processorData (Ids::QXAudioProcessorData);
    {
        const juce::ScopedLock sl (permanentDataLock);
        // The modified flag is written into permanentData itself, so it travels inside the copy
        // below and comes back with it on a host restore.
        permanentData.setProperty (activePresetModifiedId, activePresetModified.load(), nullptr);

        const auto aux = createAuxState();
        // The old child is removed before the new one is appended, so repeated saves keep one
        // child of each type. Removing an invalid tree removes nothing.
        permanentData.removeChild (permanentData.getChildWithName (aux.getType()), nullptr);
        permanentData.appendChild (aux, nullptr);

        permanentData.removeChild (permanentData.getChildWithName (Ids::PresetIndependentState()), nullptr);
        if (auto* settings = getPresetIndependentSettings())
            permanentData.appendChild (settings->getState(), nullptr);

        processorData.appendChild (permanentData.createCopy(), nullptr);
    }

    processorData.setProperty (Ids::activeAudioChannels, channelLimit, nullptr);

    if (stateIncludesOversampling())
        overSamplingConfiguration.writeToValueTree (processorData);

    data.appendChild (processorData, nullptr);

    juce::ValueTree parameters (parametersId);
    // The value 1 tells restoreParameters to look up "id_" keys; a tree without it is read by
    // position keys only.
    parameters.setProperty (Ids::parametersAreIDs(), 1, nullptr);

    const auto& list = getParameters();
    for (int i = 0; i < list.size(); ++i)
        parameters.setProperty (getParameterKey (*list[i], i), (double) list[i]->getValue(), nullptr);

    data.appendChild (parameters, nullptr);
    writeStateExtension (data);

    juce::MemoryOutputStream stream (256);
    data.writeToStream (stream);
    destination = stream.getMemoryBlock();
}

// Trees of another type, or with no properties (createAuxState's empty case), are ignored. The
// buffer is at least 512 samples or three blocks: a block of 256 gives 768, a block of 100 gives
// 512.
void QXAudioProcessor::restoreAuxSend (const juce::ValueTree& auxState)
{
    if (! auxState.hasType (Ids::AuxSendState) || auxState.getNumProperties() == 0)
        return;

    const bool active = auxState[Ids::AuxSendIsActive];
    // If the buses report zero inputs, the maximum input count is used instead.
    auto numChannels = getTotalNumInputChannels();
    if (numChannels == 0)
        numChannels = getMaxInputChannels();

    juce::StringArray names;
    {
        const juce::ScopedLock sl (prepareLock);
        names = inputChannelNames;
    }

    AuxSend<float>::Ptr created = new AuxSend<float> (auxState, numChannels, juce::jmax (512, 3 * getBlockSize()), names);
    auto send = auxManager->addSend (created);

    // If the manager returns null, the current active and inactive sends are left as they were.
    if (send == nullptr)
        return;

    const juce::ScopedLock sl (getCallbackLock());

    if (active)
    {
        if (activeSend != send)
            activeSend = send;

        inactiveSend = nullptr;
    }
    else
    {
        activeSend = nullptr;
        inactiveSend = send;
    }
}

// For each parameter that acceptsParameterOnRestore lets through, the value comes from the "id_"
// key (when the tree says it uses IDs), else from the position key, else the parameter's default.
// A parameter missing from the state is therefore reset, not kept; rejected parameters keep their
// current values.
void QXAudioProcessor::restoreParameters (const juce::ValueTree& parameters, bool userPresetLoad)
{
    const auto byIds = NumberText::toInt (parameters.getProperty (Ids::parametersAreIDs(), 0)) == 1;
    const auto& list = getParameters();

    for (int i = 0; i < list.size(); ++i)
    {
        auto* parameter = list[i];

        if (! acceptsParameterOnRestore (parameter, userPresetLoad))
            continue;

        const auto key = getParameterKey (*parameter, i);
        const juce::Identifier indexKey ("p" + juce::String (i));

        if (byIds && key.startsWith ("id_") && parameters.hasProperty (key))
            parameter->setValueNotifyingHost ((float) (double) parameters[key]);
        else if (parameters.hasProperty (indexKey))
            parameter->setValueNotifyingHost ((float) (double) parameters[indexKey]);
        else
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
    }
}

// Returns whether the bytes parsed into a valid tree. If they do not, no parameter is touched and
// the fresh flag is cleared, but the extension hook and the re-prepare check still run.
bool QXAudioProcessor::restoreState (const void* data, int size, bool fromHost, bool userPresetLoad)
{
    if (! usesGenericState())
        return readStateHook (data, size);

    ScopedSuspend suspend (*this, false);

    juce::ValueTree tree;
    if (data != nullptr && size > 0)
    {
        const juce::MemoryBlock copy (data, (size_t) size);
        tree = juce::ValueTree::readFromData (copy.getData(), copy.getSize());
    }

    if (tree.isValid())
    {
        // A state saved while fresh reopens the 4000 ms window.
        stateIsFresh = (bool) tree.getProperty (Ids::StateIsFresh(), false);
        if (stateIsFresh && freshStateTimer != nullptr)
            freshStateTimer->startTimer (freshStateMs);
    }
    else
    {
        stateIsFresh = false;
    }

    const auto processorData = tree.getChildWithName (Ids::QXAudioProcessorData);

    if (processorData.isValid())
    {
        if (fromHost)
        {
            // Under AAX, a host restore within 90000 ms of creation may replace permanentData
            // again, even after an earlier restore.
            if (wrapperType == wrapperType_AAX && juce::Time::currentTimeMillis() - creationTimeMs < 90000)
                permanentDataRestored = false;

            {
                const juce::ScopedLock sl (permanentDataLock);
                const auto stored = processorData.getChildWithName (permanentData.getType());

                // Otherwise permanentData is taken from the host once. Later host restores and
                // file loads (fromHost false) leave it, the aux send and the settings alone.
                if (! permanentDataRestored && stored.isValid())
                {
                    permanentData = stored.createCopy();
                    permanentDataRestored = true;

                    const auto aux = permanentData.getChildWithName (Ids::AuxSendState);
                    if (aux.isValid())
                        restoreAuxSend (aux);

                    activePresetModified = (bool) permanentData.getProperty (activePresetModifiedId, false);

                    if (auto* settings = getPresetIndependentSettings())
                        settings->setState (permanentData.getChildWithName (Ids::PresetIndependentState()));
                }
            }

            // A value of -1 means the state has no channel limit.
            const int stored = processorData.getProperty (Ids::activeAudioChannels, -1);

            // The stored limit is adopted when none is set yet, or when the current one came from
            // a host check and the state has one. Both cases clear the host-check flag.
            if (channelLimit == -1 || (channelLimitFromHostCheck && stored != -1))
            {
                channelLimit = stored;
                channelLimitFromHostCheck = false;
            }

            // The host-check flag can still be set here only when stored is -1, since otherwise
            // the branch above cleared it. So a mono limit from the host check goes back to -1 if
            // audio has not run yet.
            if (! audioHasRun && channelLimit == 1 && stored != 1 && channelLimitFromHostCheck)
            {
                channelLimit = stored;
                channelLimitFromHostCheck = false;
            }
        }

        // Oversampling is read on host restores and file loads alike.
        if (stateIncludesOversampling())
            overSamplingConfiguration.readFromValueTree (processorData);
    }

    const auto parameters = tree.getChildWithName (parametersId);
    if (parameters.isValid())
        restoreParameters (parameters, userPresetLoad);

    readStateExtension (tree, userPresetLoad);

    if (! reprepareIfNeeded (false) && isPrepared())
        resetHook();

    return tree.isValid();
}

// Returns false for an empty path, a file that is not a regular file, or an oversized or
// unreadable file; otherwise it returns restoreState's result.
bool QXAudioProcessor::loadStateFromFile (const juce::File& file, bool userPresetLoad)
{
    const auto path = file.getFullPathName();

    // Only regular files are opened (a FIFO or device would block) and only up to the size cap.
    if (path.isEmpty() || ! PlatformFiles::isOpenableRegularFile (path) || file.getSize() > maxStateFileBytes)
        return false;

    juce::MemoryBlock bytes;
    // The size is checked again on the bytes actually read, since the file may have grown after
    // the first check.
    if (! file.loadFileAsData (bytes) || (juce::int64) bytes.getSize() > maxStateFileBytes)
        return false;

    ScopedSuspend suspend (*this, true);
    return restoreState (bytes.getData(), (int) bytes.getSize(), false, userPresetLoad);
}

// Every begin must be paired with endBackgroundStateLoad, or waitForBackgroundStateLoads never
// returns.
void QXAudioProcessor::beginBackgroundStateLoad()
{
    const std::lock_guard<std::mutex> lock (backgroundLoadMutex);
    ++numBackgroundLoads;
}

void QXAudioProcessor::endBackgroundStateLoad()
{
    // Notified under the lock: a destructor waiting for the last load may otherwise wake, return
    // and destroy the condition variable while this thread is still notifying it.
    const std::lock_guard<std::mutex> lock (backgroundLoadMutex);
    jassert (numBackgroundLoads > 0);
    --numBackgroundLoads;
    backgroundLoadsEnded.notify_all();
}

void QXAudioProcessor::waitForBackgroundStateLoads()
{
    std::unique_lock<std::mutex> lock (backgroundLoadMutex);
    // This returns at once when no load is counted; the predicate also guards against spurious
    // wakeups.
    backgroundLoadsEnded.wait (lock, [this] { return numBackgroundLoads <= 0; });
}

int QXAudioProcessor::getNumBackgroundStateLoads() const
{
    const std::lock_guard<std::mutex> lock (backgroundLoadMutex);
    return numBackgroundLoads;
}

//==============================================================================
void QXAudioProcessor::captureInitialState()
{
    const juce::ScopedLock sl (initialStateLock);
    // writeState is used, so the snapshot is in whichever format the product writes (generic or
    // hook).
    writeState (initialState);
}

juce::MemoryBlock QXAudioProcessor::getInitialState() const
{
    const juce::ScopedLock sl (initialStateLock);
    return initialState;
}

// The lock is held through the restore so no capture replaces the snapshot midway. If nothing was
// captured, the restore is skipped, but the active preset is still cleared.
void QXAudioProcessor::restoreInitialState()
{
    const juce::ScopedLock sl (initialStateLock);

    if (! initialState.isEmpty())
    {
        ScopedSuspend suspend (*this, true);
        restoreState (initialState.getData(), (int) initialState.getSize(), false, true);
    }

    setActivePreset ("");
}

void QXAudioProcessor::storeComparisonState()
{
    ScopedSuspend suspend (*this, true);
    writeState (comparisonState);
}

// On the first call there is nothing stored, so the current state is stored, restored unchanged,
// and only the flag flips. Later calls exchange the current state with the stored one, and
// comparisonFlag tracks which side is shown.
void QXAudioProcessor::swapComparisonState()
{
    if (comparisonState.isEmpty())
        storeComparisonState();

    ScopedSuspend suspend (*this, true);
    juce::MemoryBlock current;
    writeState (current);
    restoreState (comparisonState.getData(), (int) comparisonState.getSize(), false, false);
    comparisonState = std::move (current);
    comparisonFlag = ! comparisonFlag;
}

//==============================================================================
void QXAudioProcessor::touchParameter (int index)
{
    const juce::ScopedLock sl (touchedParametersLock);

    if (! touchedParameters.contains (index))
        if (auto* parameter = getParameters()[index])
            parameter->beginChangeGesture();

    int count = 0;
    for (auto entry : touchedParameters)
        if (entry == index)
            ++count;

    for (; count < touchesPerGesture; ++count)
        touchedParameters.add (index);

    if (parameterChangeTimer != nullptr && ! parameterChangeTimer->isTimerRunning())
        parameterChangeTimer->startTimer (gestureTickMs);
}

// The text is "v", the version, " R", the wrapper suffix, " 64i", two spaces, "plugin ", then the
// JUCE version with "JUCE" shortened to "J".
juce::String QXAudioProcessor::getVersionString()
{
    return "v" + getVersion() + " R" + getWrapperName (wrapperType) + " 64" + "i" + " " + " plugin" + " "
           + juce::SystemStats::getJUCEVersion().replace ("JUCE", "J");
}

//==============================================================================
void QXAudioProcessor::setupPresetFolder (const juce::File& folder, const juce::String& extension)
{
    {
        const juce::ScopedLock sl (presetFolderLock);
        presetFileExtension = extension;
    }

    auto* properties = getApplicationProperties();
    if (properties == nullptr)
        return;

    if (folder.getFullPathName().isEmpty() || ! folder.exists())
        folder.createDirectory();

    {
        const juce::ScopedLock sl (presetFolderLock);
        presetFolder = folder;
    }

    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory() || ! folder.hasWriteAccess())
        return;

    // A save cut short between its write and its rename (a host killed) leaves its temporary
    // file beside the target for good. A live save (of this or another process) last wrote its
    // file moments ago; one so slow that its file goes all the same fails its rename, reports
    // the failure and replaces nothing. Only the writer's own names go: a preset of the user's
    // may start the same way.
    PlatformFiles::deleteFilesMatching (folder.getFullPathName(), CheckedFileWriter::isTemporaryFileName,
                                        juce::Time::currentTimeMillis() - leftoverAgeMs,
                                        maxFactoryFolderDepth, maxFactoryFolderEntries);

    const auto factoryFolder = folder.getChildFile (getFactoryPresetFolderName());
    if (! factoryFolder.exists())
        factoryFolder.createDirectory();

    const auto presets = getFactoryPresets();

    // The digest joins each preset's MD5 in order, so a change in data, order or count changes it.
    // Names are not hashed: a renamed preset only gets its new file written beside the old one.
    juce::String digest;
    for (auto& preset : presets)
        digest << juce::MD5 (preset.data, preset.size).toHexString();

    auto& file = properties->getPropertiesFile();

    // When the digest differs from the stored hash, every file with the extension in the factory
    // tree is deleted, so changed or dropped presets are written afresh below.
    if (digest != file.getValue (Ids::FactoryPresetHash.toString(), {}))
    {
        // Only files of the factory folder's own tree: a link placed there (to a user's presets,
        // to the folder above, or to itself) is neither followed nor deleted, and the walk ends
        // however the tree is made.
        PlatformFiles::deleteFilesEndingWith (factoryFolder.getFullPathName(), "." + extension,
                                              maxFactoryFolderDepth, maxFactoryFolderEntries);

        SettingsFileCheck::setValueWithinLimits (file, Ids::FactoryPresetHash.toString(), digest);
    }

    for (auto& preset : presets)
    {
        // Presets whose names start with "remove__" are not written; their old files went with the
        // deletion when the digest changed.
        if (preset.name.startsWith ("remove__"))
            continue;

        // The parent is created too, in case the name points into a subfolder.
        const auto target = factoryFolder.getChildFile (preset.name + "." + extension);

        // A file that cannot be written whole is not written at all, so the next start tries
        // again; the failure itself is ignored.
        if (! target.existsAsFile() && target.getParentDirectory().createDirectory().wasOk())
            CheckedFileWriter::replaceWithData (target, preset.data, preset.size);
    }
}

juce::File QXAudioProcessor::getPresetFolder() const
{
    const juce::ScopedLock sl (presetFolderLock);
    return presetFolder;
}

juce::String QXAudioProcessor::getPresetFileExtension() const
{
    const juce::ScopedLock sl (presetFolderLock);
    return presetFileExtension;
}
} // namespace QxLib
