// The published VST 2.4 binary interface as plain numbers: every opcode, flag, speaker and
// arrangement value the framework's VST2 wrapper and host use, and the sizes and offsets of the
// structures they exchange (64-bit Linux). The interface-header test checks our headers against
// these lists; the wrapper test drives our built Pelmora.so with the numbers alone, as a host
// compiled against another copy of the interface would.
#pragma once

// X (name, value)
#define PELMORA_VST2_PUBLISHED_CONSTANTS(X) \
    /* host to plug-in opcodes */ \
    X (effOpen, 0) X (effClose, 1) X (effSetProgram, 2) X (effGetProgram, 3) X (effSetProgramName, 4) \
    X (effGetProgramName, 5) X (effGetParamLabel, 6) X (effGetParamDisplay, 7) X (effGetParamName, 8) \
    X (effSetSampleRate, 10) X (effSetBlockSize, 11) X (effMainsChanged, 12) X (effEditGetRect, 13) \
    X (effEditOpen, 14) X (effEditClose, 15) X (effEditIdle, 19) X (effEditTop, 20) X (effIdentify, 22) \
    X (effGetChunk, 23) X (effSetChunk, 24) X (effProcessEvents, 25) X (effCanBeAutomated, 26) \
    X (effString2Parameter, 27) X (effGetProgramNameIndexed, 29) X (effConnectInput, 31) \
    X (effConnectOutput, 32) X (effGetInputProperties, 33) X (effGetOutputProperties, 34) \
    X (effGetPlugCategory, 35) X (effSetSpeakerArrangement, 42) X (effSetBypass, 44) \
    X (effGetEffectName, 45) X (effGetVendorString, 47) X (effGetProductString, 48) \
    X (effGetVendorVersion, 49) X (effVendorSpecific, 50) X (effCanDo, 51) X (effGetTailSize, 52) \
    X (effIdle, 53) X (effKeysRequired, 57) X (effGetVstVersion, 58) X (effGetCurrentMidiProgram, 63) \
    X (effGetSpeakerArrangement, 69) X (effShellGetNextPlugin, 70) X (effStartProcess, 71) \
    X (effStopProcess, 72) X (effSetTotalSampleToProcess, 73) X (effSetProcessPrecision, 77) \
    X (effGetNumMidiInputChannels, 78) X (effGetNumMidiOutputChannels, 79) \
    /* plug-in to host opcodes */ \
    X (audioMasterAutomate, 0) X (audioMasterVersion, 1) X (audioMasterCurrentId, 2) X (audioMasterIdle, 3) \
    X (audioMasterPinConnected, 4) X (audioMasterWantMidi, 6) X (audioMasterGetTime, 7) \
    X (audioMasterProcessEvents, 8) X (audioMasterSetTime, 9) X (audioMasterTempoAt, 10) \
    X (audioMasterGetNumAutomatableParameters, 11) X (audioMasterGetParameterQuantization, 12) \
    X (audioMasterIOChanged, 13) X (audioMasterNeedIdle, 14) X (audioMasterSizeWindow, 15) \
    X (audioMasterGetSampleRate, 16) X (audioMasterGetBlockSize, 17) X (audioMasterGetInputLatency, 18) \
    X (audioMasterGetOutputLatency, 19) X (audioMasterGetPreviousPlug, 20) X (audioMasterGetNextPlug, 21) \
    X (audioMasterWillReplaceOrAccumulate, 22) X (audioMasterGetCurrentProcessLevel, 23) \
    X (audioMasterGetAutomationState, 24) X (audioMasterOfflineStart, 25) X (audioMasterOfflineRead, 26) \
    X (audioMasterOfflineWrite, 27) X (audioMasterOfflineGetCurrentPass, 28) \
    X (audioMasterOfflineGetCurrentMetaPass, 29) X (audioMasterSetOutputSampleRate, 30) \
    X (audioMasterGetOutputSpeakerArrangement, 31) X (audioMasterGetVendorString, 32) \
    X (audioMasterGetProductString, 33) X (audioMasterGetVendorVersion, 34) X (audioMasterVendorSpecific, 35) \
    X (audioMasterSetIcon, 36) X (audioMasterCanDo, 37) X (audioMasterGetLanguage, 38) \
    X (audioMasterOpenWindow, 39) X (audioMasterCloseWindow, 40) X (audioMasterGetDirectory, 41) \
    X (audioMasterUpdateDisplay, 42) X (audioMasterBeginEdit, 43) X (audioMasterEndEdit, 44) \
    /* effect flags */ \
    X (effFlagsHasEditor, 1) X (effFlagsCanReplacing, 16) X (effFlagsProgramChunks, 32) \
    X (effFlagsIsSynth, 256) X (effFlagsNoSoundInStop, 512) X (effFlagsCanDoubleReplacing, 4096) \
    /* plug-in categories */ \
    X (kPlugCategUnknown, 0) X (kPlugCategEffect, 1) X (kPlugCategSynth, 2) X (kPlugCategAnalysis, 3) \
    X (kPlugCategMastering, 4) X (kPlugCategSpacializer, 5) X (kPlugCategRoomFx, 6) X (kPlugSurroundFx, 7) \
    X (kPlugCategRestoration, 8) X (kPlugCategOfflineProcess, 9) X (kPlugCategShell, 10) \
    X (kPlugCategGenerator, 11) X (kPlugCategMaxCount, 12) \
    /* speakers */ \
    X (kSpeakerM, 0) X (kSpeakerL, 1) X (kSpeakerR, 2) X (kSpeakerC, 3) X (kSpeakerLfe, 4) X (kSpeakerLs, 5) \
    X (kSpeakerRs, 6) X (kSpeakerLc, 7) X (kSpeakerRc, 8) X (kSpeakerS, 9) X (kSpeakerSl, 10) X (kSpeakerSr, 11) \
    X (kSpeakerTm, 12) X (kSpeakerTfl, 13) X (kSpeakerTfc, 14) X (kSpeakerTfr, 15) X (kSpeakerTrl, 16) \
    X (kSpeakerTrc, 17) X (kSpeakerTrr, 18) X (kSpeakerLfe2, 19) \
    /* speaker arrangements */ \
    X (kSpeakerArrUserDefined, -2) X (kSpeakerArrEmpty, -1) X (kSpeakerArrMono, 0) X (kSpeakerArrStereo, 1) \
    X (kSpeakerArrStereoSurround, 2) X (kSpeakerArrStereoCenter, 3) X (kSpeakerArrStereoSide, 4) \
    X (kSpeakerArrStereoCLfe, 5) X (kSpeakerArr30Cine, 6) X (kSpeakerArr30Music, 7) X (kSpeakerArr31Cine, 8) \
    X (kSpeakerArr31Music, 9) X (kSpeakerArr40Cine, 10) X (kSpeakerArr40Music, 11) X (kSpeakerArr41Cine, 12) \
    X (kSpeakerArr41Music, 13) X (kSpeakerArr50, 14) X (kSpeakerArr51, 15) X (kSpeakerArr60Cine, 16) \
    X (kSpeakerArr60Music, 17) X (kSpeakerArr61Cine, 18) X (kSpeakerArr61Music, 19) X (kSpeakerArr70Cine, 20) \
    X (kSpeakerArr70Music, 21) X (kSpeakerArr71Cine, 22) X (kSpeakerArr71Music, 23) X (kSpeakerArr80Cine, 24) \
    X (kSpeakerArr80Music, 25) X (kSpeakerArr81Cine, 26) X (kSpeakerArr81Music, 27) X (kSpeakerArr102, 28) \
    /* pins */ \
    X (kVstPinIsActive, 1) X (kVstPinIsStereo, 2) X (kVstPinUseSpeaker, 4) \
    /* time information */ \
    X (kVstTransportChanged, 1) X (kVstTransportPlaying, 2) X (kVstTransportCycleActive, 4) \
    X (kVstTransportRecording, 8) X (kVstAutomationWriting, 64) X (kVstAutomationReading, 128) \
    X (kVstNanosValid, 256) X (kVstPpqPosValid, 512) X (kVstTempoValid, 1024) X (kVstBarsValid, 2048) \
    X (kVstCyclePosValid, 4096) X (kVstTimeSigValid, 8192) X (kVstSmpteValid, 16384) X (kVstClockValid, 32768) \
    X (kVstSmpte24fps, 0) X (kVstSmpte25fps, 1) X (kVstSmpte2997fps, 2) X (kVstSmpte30fps, 3) \
    X (kVstSmpte2997dfps, 4) X (kVstSmpte30dfps, 5) X (kVstSmpteFilm16mm, 6) X (kVstSmpteFilm35mm, 7) \
    X (kVstSmpte239fps, 10) X (kVstSmpte249fps, 11) X (kVstSmpte599fps, 12) X (kVstSmpte60fps, 13) \
    /* events, precision, string lengths, version */ \
    X (kVstMidiType, 1) X (kVstSysExType, 6) X (kVstProcessPrecision32, 0) X (kVstProcessPrecision64, 1) \
    X (kVstMaxProgNameLen, 24) X (kVstMaxParamStrLen, 8) X (kVstMaxVendorStrLen, 64) \
    X (kVstMaxProductStrLen, 64) X (kVstMaxEffectNameLen, 32) X (kVstMaxNameLen, 64) X (kVstMaxLabelLen, 64) \
    X (kVstMaxShortLabelLen, 8) X (kEffectMagic, 0x56737450)

/** What effGetVstVersion answers and audioMasterVersion returns for 2.4 (a macro in the headers). */
#define PELMORA_VST2_PUBLISHED_VERSION 2400

// X (structure, member, byte offset)
#define PELMORA_VST2_PUBLISHED_OFFSETS(X) \
    X (AEffect, magic, 0) X (AEffect, dispatcher, 8) X (AEffect, process, 16) X (AEffect, setParameter, 24) \
    X (AEffect, getParameter, 32) X (AEffect, numPrograms, 40) X (AEffect, numParams, 44) \
    X (AEffect, numInputs, 48) X (AEffect, numOutputs, 52) X (AEffect, flags, 56) X (AEffect, initialDelay, 80) \
    X (AEffect, object, 96) X (AEffect, uniqueID, 112) X (AEffect, version, 116) \
    X (AEffect, processReplacing, 120) X (AEffect, processDoubleReplacing, 128) \
    X (ERect, top, 0) X (ERect, left, 2) X (ERect, bottom, 4) X (ERect, right, 6) \
    X (VstEvent, type, 0) X (VstEvent, byteSize, 4) X (VstEvent, deltaFrames, 8) \
    X (VstEvents, numEvents, 0) X (VstEvents, events, 16) \
    X (VstMidiEvent, noteLength, 16) X (VstMidiEvent, noteOffset, 20) X (VstMidiEvent, midiData, 24) \
    X (VstMidiEvent, detune, 28) X (VstMidiEvent, noteOffVelocity, 29) \
    X (VstMidiSysexEvent, dumpBytes, 16) X (VstMidiSysexEvent, resvd1, 24) X (VstMidiSysexEvent, sysexDump, 32) \
    X (VstMidiSysexEvent, resvd2, 40) \
    X (VstTimeInfo, samplePos, 0) X (VstTimeInfo, sampleRate, 8) X (VstTimeInfo, nanoSeconds, 16) \
    X (VstTimeInfo, ppqPos, 24) X (VstTimeInfo, tempo, 32) X (VstTimeInfo, barStartPos, 40) \
    X (VstTimeInfo, cycleStartPos, 48) X (VstTimeInfo, cycleEndPos, 56) X (VstTimeInfo, timeSigNumerator, 64) \
    X (VstTimeInfo, timeSigDenominator, 68) X (VstTimeInfo, smpteOffset, 72) X (VstTimeInfo, smpteFrameRate, 76) \
    X (VstTimeInfo, samplesToNextClock, 80) X (VstTimeInfo, flags, 84) \
    X (VstPinProperties, label, 0) X (VstPinProperties, flags, 64) X (VstPinProperties, arrangementType, 68) \
    X (VstPinProperties, shortLabel, 72) \
    X (VstSpeakerProperties, azimuth, 0) X (VstSpeakerProperties, elevation, 4) X (VstSpeakerProperties, radius, 8) \
    X (VstSpeakerProperties, name, 16) X (VstSpeakerProperties, type, 80) \
    X (VstSpeakerArrangement, type, 0) X (VstSpeakerArrangement, numChannels, 4) \
    X (VstSpeakerArrangement, speakers, 8) \
    X (fxBank, chunkMagic, 0) X (fxBank, byteSize, 4) X (fxBank, fxMagic, 8) X (fxBank, version, 12) \
    X (fxBank, fxID, 16) X (fxBank, fxVersion, 20) X (fxBank, numPrograms, 24) X (fxBank, currentProgram, 28) \
    X (fxProgram, numParams, 24) X (fxProgram, prgName, 28)

// X (structure, nested member, byte offset): where an opaque chunk sits in a bank or program
#define PELMORA_VST2_PUBLISHED_CHUNK_OFFSETS(X) \
    X (fxBank, content.data.size, 156) X (fxBank, content.data.chunk, 160) X (fxProgram, content.data.size, 56)

// X (structure, size in bytes)
#define PELMORA_VST2_PUBLISHED_SIZES(X) \
    X (AEffect, 192) X (ERect, 8) X (VstEvent, 32) X (VstMidiEvent, 32) X (VstMidiSysexEvent, 48) \
    X (VstTimeInfo, 88) X (VstPinProperties, 128) X (VstSpeakerProperties, 112) \
    X (VstSpeakerArrangement, 904)
