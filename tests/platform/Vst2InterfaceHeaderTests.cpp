// Our VST2 interface headers against the published 2.4 ABI: every constant the framework's VST2
// wrapper and host use, and the layout of every structure they exchange. The headers are included
// the way the framework includes them: inside `namespace Vst2`, after a forward declaration.
#include "platform/Vst2PublishedAbi.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace Vst2
{
struct AEffect;
#include "platform/vst2/pluginterfaces/vst2.x/aeffect.h"
#include "platform/vst2/pluginterfaces/vst2.x/aeffectx.h"
#include "platform/vst2/pluginterfaces/vst2.x/vstfxstore.h"
}

namespace
{
struct Row
{
    std::string name;
    long long ours;
    long long published;
};

std::vector<Row> constantRows()
{
#define PELMORA_CONSTANT_ROW(name, value) { #name, (long long) (Vst2::name), (long long) (value) },
    return { PELMORA_VST2_PUBLISHED_CONSTANTS (PELMORA_CONSTANT_ROW)
             { "kVstVersion", (long long) kVstVersion, PELMORA_VST2_PUBLISHED_VERSION } };
#undef PELMORA_CONSTANT_ROW
}

std::vector<Row> layoutRows()
{
#define PELMORA_OFFSET_ROW(type, member, offset) { "offsetof (" #type ", " #member ")", (long long) offsetof (Vst2::type, member), offset },
#define PELMORA_SIZE_ROW(type, size) { "sizeof (" #type ")", (long long) sizeof (Vst2::type), size },
    return { PELMORA_VST2_PUBLISHED_OFFSETS (PELMORA_OFFSET_ROW) PELMORA_VST2_PUBLISHED_CHUNK_OFFSETS (PELMORA_OFFSET_ROW)
             PELMORA_VST2_PUBLISHED_SIZES (PELMORA_SIZE_ROW) };
#undef PELMORA_OFFSET_ROW
#undef PELMORA_SIZE_ROW
}

void expectAllMatch (const std::vector<Row>& rows)
{
    for (const auto& row : rows)
        EXPECT_EQ (row.ours, row.published) << row.name;
}
}

TEST (Vst2InterfaceHeaders, ConstantsHaveThePublishedValues)
{
    const auto rows = constantRows();
    EXPECT_GT (rows.size(), 200u);
    expectAllMatch (rows);
}

TEST (Vst2InterfaceHeaders, StructuresHaveThePublishedLayout)
{
    expectAllMatch (layoutRows());
}

TEST (Vst2InterfaceHeaders, SpeakerArrangementHoldsEightSpeakersInline)
{
    // The framework's host allocates (n - 8) extra speakers beyond sizeof; anything smaller than
    // eight declared speakers makes it write past its allocation.
    Vst2::VstSpeakerArrangement arrangement {};
    EXPECT_EQ (sizeof (arrangement.speakers) / sizeof (arrangement.speakers[0]), 8u);
}

TEST (Vst2InterfaceHeaders, BankHeaderLeavesRoomForTheFrameworksChunkHeader)
{
    // The VST3 wrapper writes 160 bytes starting at a Vst2::fxBank.
    EXPECT_GE (sizeof (Vst2::fxBank), 160u);
    EXPECT_EQ ((long long) Vst2::cMagic, 0x43636e4bLL);        // 'CcnK'
    EXPECT_EQ ((long long) Vst2::chunkBankMagic, 0x46424368LL); // 'FBCh'
}
