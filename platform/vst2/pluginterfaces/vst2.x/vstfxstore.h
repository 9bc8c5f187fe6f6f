// Program and bank files of the VST 2.x interface (.fxp/.fxb). The framework's VST3 wrapper
// frames its state in an `fxBank` chunk header so that a VST3 build can take over sessions saved
// with the VST2 build. Written for this project from the published 2.4 layout; included inside
// `namespace Vst2 { }`. All fields are stored big-endian in files.
#ifndef PELMORA_VST2_VSTFXSTORE_H
#define PELMORA_VST2_VSTFXSTORE_H

#include "aeffect.h"

/** Four-character tags of program and bank files, as 32-bit values ('CcnK' is 0x43636e4b). */
enum VstFxStoreMagic
{
    cMagic           = 0x43636e4b, // 'CcnK', every file starts with it
    fMagic           = 0x4678436b, // 'FxCk', program of parameter values
    bankMagic        = 0x4678426b, // 'FxBk', bank of parameter programs
    chunkPresetMagic = 0x46504368, // 'FPCh', program as an opaque chunk
    chunkBankMagic   = 0x46424368  // 'FBCh', bank as an opaque chunk
};

/** One program (.fxp); the header before `content` is 56 bytes. */
struct fxProgram
{
    VstInt32 chunkMagic;
    VstInt32 byteSize;      // size after chunkMagic and byteSize
    VstInt32 fxMagic;
    VstInt32 version;
    VstInt32 fxID;
    VstInt32 fxVersion;
    VstInt32 numParams;
    char prgName[28];

    union
    {
        float params[1];
        struct
        {
            VstInt32 size;
            char chunk[1];
        } data;
    } content;
};

/** A bank (.fxb); the header before `content` is 156 bytes, so an opaque chunk starts at 160. */
struct fxBank
{
    VstInt32 chunkMagic;
    VstInt32 byteSize;
    VstInt32 fxMagic;
    VstInt32 version;
    VstInt32 fxID;
    VstInt32 fxVersion;
    VstInt32 numPrograms;
    VstInt32 currentProgram;
    char future[124];

    union
    {
        fxProgram programs[1];
        struct
        {
            VstInt32 size;
            char chunk[1];
        } data;
    } content;
};

#endif
