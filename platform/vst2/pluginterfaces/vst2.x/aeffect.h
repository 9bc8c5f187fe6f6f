// Core of the VST 2.4 binary interface: the AEffect structure a plug-in hands to its host, the
// dispatcher opcodes of both directions and the effect flags. Written for this project from the
// published 2.4 ABI, so that the framework's VST2 wrapper (our Pelmora.so) and its VST2 hosting
// code (the test host) compile without the vendor SDK.
//
// The framework includes this file inside `namespace Vst2 { }`, after a `struct AEffect;` forward
// declaration. It therefore includes no system header and declares no functions: only types,
// enumerators and the kVstVersion macro (which the wrapper uses outside the namespace).
#ifndef PELMORA_VST2_AEFFECT_H
#define PELMORA_VST2_AEFFECT_H

#ifndef VSTCALLBACK
 #if defined (_WIN32)
  #define VSTCALLBACK __cdecl
 #else
  #define VSTCALLBACK
 #endif
#endif

/** Interface version a 2.4 plug-in reports for effGetVstVersion and a 2.4 host for audioMasterVersion. */
#define kVstVersion 2400

typedef int VstInt32;
typedef short VstInt16;
typedef long long VstInt64;

#if defined (__LP64__) || defined (_WIN64) || (defined (__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 8)
typedef long long VstIntPtr;
#else
typedef int VstIntPtr;
#endif

struct AEffect;

typedef VstIntPtr (VSTCALLBACK* audioMasterCallback) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                      VstIntPtr value, void* ptr, float opt);
typedef VstIntPtr (VSTCALLBACK* AEffectDispatcherProc) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                        VstIntPtr value, void* ptr, float opt);
typedef void (VSTCALLBACK* AEffectProcessProc) (AEffect* effect, float** inputs, float** outputs,
                                               VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectProcessDoubleProc) (AEffect* effect, double** inputs, double** outputs,
                                                     VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectSetParameterProc) (AEffect* effect, VstInt32 index, float parameter);
typedef float (VSTCALLBACK* AEffectGetParameterProc) (AEffect* effect, VstInt32 index);

/** 'VstP', the value of AEffect::magic. */
enum { kEffectMagic = 0x56737450 };

/** The block a plug-in's entry point returns (192 bytes on 64-bit platforms). */
struct AEffect
{
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;                    // accumulating process, unused since 2.4
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

/** Bits of AEffect::flags. */
enum VstAEffectFlags
{
    effFlagsHasEditor          = 1 << 0,
    effFlagsHasClip            = 1 << 1,
    effFlagsHasVu              = 1 << 2,
    effFlagsCanMono            = 1 << 3,
    effFlagsCanReplacing       = 1 << 4,
    effFlagsProgramChunks      = 1 << 5,
    effFlagsIsSynth            = 1 << 8,
    effFlagsNoSoundInStop      = 1 << 9,
    effFlagsExtIsAsync         = 1 << 10,
    effFlagsExtHasBuffer       = 1 << 11,
    effFlagsCanDoubleReplacing = 1 << 12
};

/** Host to plug-in opcodes of the 1.0 interface. */
enum AEffectOpcodes
{
    effOpen = 0,
    effClose,                   // 1
    effSetProgram,              // 2
    effGetProgram,              // 3
    effSetProgramName,          // 4
    effGetProgramName,          // 5
    effGetParamLabel,           // 6
    effGetParamDisplay,         // 7
    effGetParamName,            // 8
    effGetVu,                   // 9
    effSetSampleRate,           // 10
    effSetBlockSize,            // 11
    effMainsChanged,            // 12
    effEditGetRect,             // 13
    effEditOpen,                // 14
    effEditClose,               // 15
    effEditDraw,                // 16
    effEditMouse,               // 17
    effEditKey,                 // 18
    effEditIdle,                // 19
    effEditTop,                 // 20
    effEditSleep,               // 21
    effIdentify,                // 22
    effGetChunk,                // 23
    effSetChunk,                // 24
    effNumOpcodes               // 25
};

/** Plug-in to host opcodes of the 1.0 interface. */
enum AudioMasterOpcodes
{
    audioMasterAutomate = 0,
    audioMasterVersion,         // 1
    audioMasterCurrentId,       // 2
    audioMasterIdle,            // 3
    audioMasterPinConnected     // 4
};

/** String buffer sizes of the 1.0 interface (each includes the terminating zero). */
enum VstStringConstants
{
    kVstMaxProgNameLen   = 24,
    kVstMaxParamStrLen   = 8,
    kVstMaxVendorStrLen  = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32
};

/** Editor rectangle answered to effEditGetRect. */
struct ERect
{
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

#endif
