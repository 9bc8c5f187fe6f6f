// Extensions of the VST 2.x binary interface: the 2.x opcodes, events, time information, pin
// properties and speaker arrangements. Written for this project from the published 2.4 ABI for
// the framework's VST2 wrapper and VST2 hosting code; included inside `namespace Vst2 { }`, so it
// includes no system header. Structure sizes are those of 64-bit Linux.
#ifndef PELMORA_VST2_AEFFECTX_H
#define PELMORA_VST2_AEFFECTX_H

#include "aeffect.h"

/** String buffer sizes of the 2.x interface. */
enum Vst2StringConstants
{
    // Sizes VstSpeakerProperties::name; text that must end in a zero byte fits at most 63
    // characters there.
    kVstMaxNameLen       = 64,
    // Sizes VstPinProperties::label, which fills the first 64 of that structure's 128 bytes.
    kVstMaxLabelLen      = 64,
    // Sizes VstPinProperties::shortLabel; its 8 bytes end at offset 80, where the 48-byte future
    // field begins.
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLabelLen = 24,
    kVstMaxFileNameLen   = 100
};

/** Host to plug-in opcodes added by 2.x; they continue the 1.0 list. */
enum AEffectXOpcodes
{
    // Tied to effSetChunk (24), so this list continues at 25, the same value as effNumOpcodes;
    // each later enumerator takes the next integer, as the trailing numbers record, and changing
    // the 1.0 list shifts all of them.
    effProcessEvents = effSetChunk + 1,  // 25
    effCanBeAutomated,                   // 26
    effString2Parameter,                 // 27
    effGetNumProgramCategories,          // 28
    effGetProgramNameIndexed,            // 29
    effCopyProgram,                      // 30
    effConnectInput,                     // 31
    effConnectOutput,                    // 32
    effGetInputProperties,               // 33
    effGetOutputProperties,              // 34
    effGetPlugCategory,                  // 35
    effGetCurrentPosition,               // 36
    effGetDestinationBuffer,             // 37
    effOfflineNotify,                    // 38
    effOfflinePrepare,                   // 39
    effOfflineRun,                       // 40
    effProcessVarIo,                     // 41
    effSetSpeakerArrangement,            // 42
    effSetBlockSizeAndSampleRate,        // 43
    effSetBypass,                        // 44
    effGetEffectName,                    // 45
    effGetErrorText,                     // 46
    effGetVendorString,                  // 47
    effGetProductString,                 // 48
    effGetVendorVersion,                 // 49
    effVendorSpecific,                   // 50
    effCanDo,                            // 51
    effGetTailSize,                      // 52
    effIdle,                             // 53
    effGetIcon,                          // 54
    effSetViewPosition,                  // 55
    effGetParameterProperties,           // 56
    effKeysRequired,                     // 57
    effGetVstVersion,                    // 58
    effEditKeyDown,                      // 59
    effEditKeyUp,                        // 60
    effSetEditKnobMode,                  // 61
    effGetMidiProgramName,               // 62
    effGetCurrentMidiProgram,            // 63
    effGetMidiProgramCategory,           // 64
    effHasMidiProgramsChanged,           // 65
    effGetMidiKeyName,                   // 66
    effBeginSetProgram,                  // 67
    effEndSetProgram,                    // 68
    effGetSpeakerArrangement,            // 69
    effShellGetNextPlugin,               // 70
    effStartProcess,                     // 71
    effStopProcess,                      // 72
    effSetTotalSampleToProcess,          // 73
    effSetPanLaw,                        // 74
    effBeginLoadBank,                    // 75
    effBeginLoadProgram,                 // 76
    effSetProcessPrecision,              // 77
    effGetNumMidiInputChannels,          // 78
    effGetNumMidiOutputChannels          // 79
};

/** Plug-in to host opcodes added by 2.x; number 5 is unassigned. */
enum AudioMasterOpcodesX
{
    // Written relative to audioMasterPinConnected (4); the + 2 keeps every later value equal to
    // its trailing number, while + 1 would shift all 44 opcodes of this list down by one.
    audioMasterWantMidi = audioMasterPinConnected + 2,  // 6
    audioMasterGetTime,                                 // 7
    audioMasterProcessEvents,                           // 8
    audioMasterSetTime,                                 // 9
    audioMasterTempoAt,                                 // 10
    audioMasterGetNumAutomatableParameters,             // 11
    audioMasterGetParameterQuantization,                // 12
    audioMasterIOChanged,                               // 13
    audioMasterNeedIdle,                                // 14
    audioMasterSizeWindow,                              // 15
    audioMasterGetSampleRate,                           // 16
    audioMasterGetBlockSize,                            // 17
    audioMasterGetInputLatency,                         // 18
    audioMasterGetOutputLatency,                        // 19
    audioMasterGetPreviousPlug,                         // 20
    audioMasterGetNextPlug,                             // 21
    audioMasterWillReplaceOrAccumulate,                 // 22
    audioMasterGetCurrentProcessLevel,                  // 23
    audioMasterGetAutomationState,                      // 24
    audioMasterOfflineStart,                            // 25
    audioMasterOfflineRead,                             // 26
    audioMasterOfflineWrite,                            // 27
    audioMasterOfflineGetCurrentPass,                   // 28
    audioMasterOfflineGetCurrentMetaPass,               // 29
    audioMasterSetOutputSampleRate,                     // 30
    audioMasterGetOutputSpeakerArrangement,             // 31
    audioMasterGetVendorString,                         // 32
    audioMasterGetProductString,                        // 33
    audioMasterGetVendorVersion,                        // 34
    audioMasterVendorSpecific,                          // 35
    audioMasterSetIcon,                                 // 36
    audioMasterCanDo,                                   // 37
    audioMasterGetLanguage,                             // 38
    audioMasterOpenWindow,                              // 39
    audioMasterCloseWindow,                             // 40
    audioMasterGetDirectory,                            // 41
    audioMasterUpdateDisplay,                           // 42
    audioMasterBeginEdit,                               // 43
    audioMasterEndEdit,                                 // 44
    audioMasterOpenFileSelector,                        // 45
    audioMasterCloseFileSelector,                       // 46
    audioMasterEditFile,                                // 47
    audioMasterGetChunkFile,                            // 48
    audioMasterGetInputSpeakerArrangement               // 49
};

//==============================================================================
/** Common header of every event (32 bytes). */
struct VstEvent
{
    // Selects the concrete structure: VstMidiEvent and VstMidiSysexEvent begin with these same
    // four fields, so a reader checks type before casting a VstEvent pointer to either.
    VstInt32 type;
    // For a 32-byte VstMidiEvent this is 32 - 8 = 24; for a 48-byte VstMidiSysexEvent on 64-bit it
    // is 40.
    VstInt32 byteSize;      // size of the event after type and byteSize
    VstInt32 deltaFrames;   // sample offset in the current block
    VstInt32 flags;
    char data[16];
};

enum VstEventTypes
{
    // Only types 1 and 6 have structures declared here; other types have just the generic VstEvent
    // header in this file.
    kVstMidiType      = 1,
    kVstAudioType     = 2,
    kVstVideoType     = 3,
    kVstParameterType = 4,
    kVstTriggerType   = 5,
    kVstSysExType     = 6
};

/** A block of events; `events` really holds numEvents pointers. */
struct VstEvents
{
    // numEvents takes 4 bytes and 4 bytes of padding follow on 64-bit, placing reserved at offset
    // 8 and the pointer array at 16.
    VstInt32 numEvents;
    VstIntPtr reserved;
    // Two slots are declared; a block of n events takes 16 + 8 * n bytes on 64-bit, 56 for five,
    // so it is allocated larger than sizeof (VstEvents) once n exceeds 2.
    VstEvent* events[2];
};

/** A short MIDI message (32 bytes). */
struct VstMidiEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    // char may be signed, so a status byte such as 0x90 reads as -112 unless it is taken as
    // unsigned char first.
    char midiData[4];
    // Six 4-byte fields, four message bytes and these four single chars add up to 32 bytes with no
    // padding.
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

enum VstMidiEventFlags
{
    kVstMidiEventIsRealtime = 1 << 0
};

/** A system-exclusive MIDI message (48 bytes on 64-bit platforms). */
struct VstMidiSysexEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    // dumpBytes ends at offset 20, so 4 padding bytes precede resvd1 at offset 24 on 64-bit.
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    // At offset 32, with resvd2 closing the structure at 48; the dump is reached through this
    // pointer and is not stored inside the event.
    char* sysexDump;
    VstIntPtr resvd2;
};

//==============================================================================
/** Transport and tempo information answered to audioMasterGetTime (88 bytes). */
struct VstTimeInfo
{
    // Eight doubles fill the first 64 bytes and six VstInt32 fields the last 24, giving 88 with no
    // padding.
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

enum VstTimeInfoFlags
{
    kVstTransportChanged     = 1,
    kVstTransportPlaying     = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording   = 1 << 3,
    // Bits 4 and 5 are unassigned: the list jumps from 1 << 3 to 1 << 6, so bits are tested by
    // name, not by counting positions.
    kVstAutomationWriting    = 1 << 6,
    kVstAutomationReading    = 1 << 7,
    kVstNanosValid           = 1 << 8,
    kVstPpqPosValid          = 1 << 9,
    kVstTempoValid           = 1 << 10,
    kVstBarsValid            = 1 << 11,
    kVstCyclePosValid        = 1 << 12,
    kVstTimeSigValid         = 1 << 13,
    kVstSmpteValid           = 1 << 14,
    kVstClockValid           = 1 << 15
};

enum VstSmpteFrameRate
{
    kVstSmpte24fps    = 0,
    kVstSmpte25fps    = 1,
    kVstSmpte2997fps  = 2,
    kVstSmpte30fps    = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps   = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    // Values 8 and 9 are unassigned, so a table indexed by this rate needs 14 entries, two of them
    // unused.
    kVstSmpte239fps   = 10,
    kVstSmpte249fps   = 11,
    kVstSmpte599fps   = 12,
    kVstSmpte60fps    = 13
};

enum VstHostLanguage
{
    // Starts at 1, so 0 names no language; the six values run 1 to 6.
    kVstLangEnglish = 1,
    kVstLangGerman,
    kVstLangFrench,
    kVstLangItalian,
    kVstLangSpanish,
    kVstLangJapanese
};

enum VstProcessPrecision
{
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64
};

enum VstProcessLevels
{
    // Unknown is 0, so a zeroed value reads as unknown; the levels run 0 to 4.
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser,
    kVstProcessLevelRealtime,
    kVstProcessLevelPrefetch,
    kVstProcessLevelOffline
};

enum VstAutomationStates
{
    // Plain values, not bits: Read is 2, Write 3 and ReadWrite 4, while 2 | 3 would give 3.
    kVstAutomationUnsupported = 0,
    kVstAutomationOff,
    kVstAutomationRead,
    kVstAutomationWrite,
    kVstAutomationReadWrite
};

enum VstPlugCategory
{
    kPlugCategUnknown = 0,
    kPlugCategEffect,           // 1
    kPlugCategSynth,            // 2
    kPlugCategAnalysis,         // 3
    kPlugCategMastering,        // 4
    kPlugCategSpacializer,      // 5
    kPlugCategRoomFx,           // 6
    kPlugSurroundFx,            // 7
    kPlugCategRestoration,      // 8
    kPlugCategOfflineProcess,   // 9
    kPlugCategShell,            // 10
    kPlugCategGenerator,        // 11
    // A count (12), not a category: the categories after Unknown run 1 to 11.
    kPlugCategMaxCount          // 12
};

//==============================================================================
/** Description of one input or output pin (128 bytes). */
struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    // Starts at offset 64 after the label, with arrangementType at 68 and shortLabel at 72.
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

enum VstPinPropertiesFlags
{
    kVstPinIsActive   = 1 << 0,
    kVstPinIsStereo   = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

/** One speaker of an arrangement (112 bytes). */
struct VstSpeakerProperties
{
    // Four floats take 16 bytes, the name 64, type 4 and future 28: 16 + 64 + 4 + 28 = 112.
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kVstMaxNameLen];
    VstInt32 type;
    char future[28];
};

/** A speaker arrangement. Hosts and plug-ins allocate it with room for more than eight speakers
    when needed; the eight declared here are the minimum every party may rely on (904 bytes). */
struct VstSpeakerArrangement
{
    // type and numChannels take 8 bytes and the eight speakers 8 * 112 = 896, giving 904.
    VstInt32 type;
    VstInt32 numChannels;
    // An arrangement of n speakers takes 8 + 112 * n bytes, so ten speakers need 1128, more than
    // sizeof (VstSpeakerArrangement).
    VstSpeakerProperties speakers[8];
};

enum VstSpeakerType
{
    // The largest VstInt32 value, 2147483647, far from the numbered speakers; listing it first
    // does not move kSpeakerM, which is set to 0 explicitly.
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM = 0,
    kSpeakerL,      // 1
    kSpeakerR,      // 2
    kSpeakerC,      // 3
    kSpeakerLfe,    // 4
    kSpeakerLs,     // 5
    kSpeakerRs,     // 6
    kSpeakerLc,     // 7
    kSpeakerRc,     // 8
    kSpeakerS,      // 9
    // An alias of 9: kSpeakerSl follows kSpeakerCs and so is 10, and a switch can list only one of
    // kSpeakerS and kSpeakerCs as a case.
    kSpeakerCs = kSpeakerS,
    kSpeakerSl,     // 10
    kSpeakerSr,     // 11
    kSpeakerTm,     // 12
    kSpeakerTfl,    // 13
    kSpeakerTfc,    // 14
    kSpeakerTfr,    // 15
    kSpeakerTrl,    // 16
    kSpeakerTrc,    // 17
    kSpeakerTrr,    // 18
    kSpeakerLfe2    // 19
};

enum VstSpeakerArrangementType
{
    // Negative, so an arrangement type is held in a signed VstInt32; -2 and -1 stay apart from the
    // layouts numbered from 0.
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo,          // 1
    kSpeakerArrStereoSurround,  // 2
    kSpeakerArrStereoCenter,    // 3
    kSpeakerArrStereoSide,      // 4
    kSpeakerArrStereoCLfe,      // 5
    kSpeakerArr30Cine,          // 6
    kSpeakerArr30Music,         // 7
    kSpeakerArr31Cine,          // 8
    kSpeakerArr31Music,         // 9
    kSpeakerArr40Cine,          // 10
    kSpeakerArr40Music,         // 11
    kSpeakerArr41Cine,          // 12
    kSpeakerArr41Music,         // 13
    kSpeakerArr50,              // 14
    kSpeakerArr51,              // 15
    kSpeakerArr60Cine,          // 16
    kSpeakerArr60Music,         // 17
    kSpeakerArr61Cine,          // 18
    kSpeakerArr61Music,         // 19
    kSpeakerArr70Cine,          // 20
    kSpeakerArr70Music,         // 21
    kSpeakerArr71Cine,          // 22
    kSpeakerArr71Music,         // 23
    kSpeakerArr80Cine,          // 24
    kSpeakerArr80Music,         // 25
    kSpeakerArr81Cine,          // 26
    kSpeakerArr81Music,         // 27
    kSpeakerArr102,             // 28
    // A count, one past kSpeakerArr102 (28), not an arrangement.
    kNumSpeakerArr              // 29
};

#endif
