#include <gtest/gtest.h>

#include "audiopool/PlayPlanAction.h"

#include <cmath>
#include <cstring>
#include <limits>

using QxLib::ChannelMixerArray;
using QxLib::MetroNomeInfo;
using QxLib::MidiNote;
using QxLib::PlayPlanAction;
using QxLib::ScaleValue;

namespace
{
// A plan's state as a tree (not yet text): the order of properties and children as stored.
juce::ValueTree treeOf (QxLib::RestoreableObject& object)
{
    return object.createStateTree (object.getTypeName());
}

juce::StringArray propertyNames (const juce::ValueTree& tree)
{
    juce::StringArray names;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add (tree.getPropertyName (i).toString());

    return names;
}

juce::StringArray childNames (const juce::ValueTree& tree)
{
    juce::StringArray names;

    for (const auto& child : tree)
        names.add (child.getType().toString());

    return names;
}

// Restores a plan from XML text written by hand, the way a chunk, preset or clipboard delivers it.
PlayPlanAction restoredFrom (const juce::String& attributes, const juce::String& children = {})
{
    PlayPlanAction plan;
    EXPECT_TRUE (plan.restoreFromXml ("<Action " + attributes + ">" + children + "</Action>"));
    return plan;
}

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}
} // namespace

TEST (PlayPlanAction, DefaultPlanStoresItsGoldenTree)
{
    PlayPlanAction plan;
    const auto tree = treeOf (plan);

    EXPECT_EQ (propertyNames (tree).joinIntoString (","),
               "codeNum,atype,playMode,queueBehaviour,volume,attackTime,releaseTime,pitch,pan,startPosition,"
               "endPosition,lowPassFrequency,highPassFrequency,internalIdentChannelNumber,preDelay,textDesc,"
               "muteGroup,triggerGroup,triggerQueueID,xFadeTime,xFadeConstantPower");
    EXPECT_EQ (childNames (tree).joinIntoString (","), "ChannelMixerArray,metronome,midiNote");
    EXPECT_EQ (tree["volume"].toString(), "0");
    EXPECT_EQ ((int) tree["codeNum"], -1);
    EXPECT_EQ ((int) tree["queueBehaviour"], 1);
    EXPECT_EQ ((int) tree.getChildWithName ("ChannelMixerArray")["sizeIns"], 0);

    const auto metronome = tree.getChildWithName ("metronome");
    EXPECT_EQ (propertyNames (metronome).joinIntoString (","), "on,bpm,offset,beat,bar,volume,lowPassFrequency");
    EXPECT_EQ (childNames (metronome).joinIntoString (","), "mixConfig");
    EXPECT_EQ (propertyNames (tree.getChildWithName ("midiNote")).joinIntoString (","), "on,channelNumber,noteNumber");

    // The text as it goes into a chunk: wrapped at 60 columns, "\r\n" line ends.
    const juce::String golden =
        "<Action codeNum=\"-1\" atype=\"0\" playMode=\"0\" queueBehaviour=\"1\" volume=\"0\"\r\n"
        "        attackTime=\"0.0\" releaseTime=\"0.0\" pitch=\"1.0\" pan=\"0.0\" startPosition=\"0.0\"\r\n"
        "        endPosition=\"1.0\" lowPassFrequency=\"1.0\" highPassFrequency=\"0.0\"\r\n"
        "        internalIdentChannelNumber=\"0\" preDelay=\"0.0\" textDesc=\"\" muteGroup=\"-1\"\r\n"
        "        triggerGroup=\"-1\" triggerQueueID=\"-1\" xFadeTime=\"0.0\" xFadeConstantPower=\"0\">\r\n"
        "  <ChannelMixerArray sizeIns=\"0\"/>\r\n"
        "  <metronome on=\"0\" bpm=\"120.0\" offset=\"0.0\" beat=\"4\" bar=\"4\" volume=\"0\" lowPassFrequency=\"1.0\">\r\n"
        "    <mixConfig sizeIns=\"1\" 0=\"1;1\"/>\r\n"
        "  </metronome>\r\n"
        "  <midiNote on=\"0\" channelNumber=\"-1\" noteNumber=\"-1\"/>\r\n"
        "</Action>\r\n";
    EXPECT_EQ (plan.toXmlString(), golden);
}

TEST (PlayPlanAction, MissingKeysTakeTheirRestoreDefaults)
{
    auto plan = restoredFrom ("atype=\"1\" codeNum=\"7\"");

    EXPECT_EQ (plan.atype, 1);
    EXPECT_EQ (plan.getAudioPoolItemId(), 7);
    EXPECT_EQ (plan.playMode, 0);
    EXPECT_EQ (plan.queueBehaviour, 1);
    EXPECT_FALSE (plan.volume.isMinusInfinity());
    EXPECT_EQ (plan.volume.value, 0.0);
    EXPECT_EQ (plan.pitch, 1.0);
    EXPECT_EQ (plan.endPosition, 1.0);
    EXPECT_EQ (plan.lowPassFrequency, 1.0);
    EXPECT_EQ (plan.highPassFrequency, 0.0);
    EXPECT_EQ (plan.muteGroup, -1);
    EXPECT_FALSE (plan.xFadeConstantPower);
    EXPECT_TRUE (plan.gains == ChannelMixerArray<float>::createStereoIdentity());
    EXPECT_FALSE (plan.metronome.on);
    EXPECT_EQ (plan.metronome.bpm, 120.0);
    EXPECT_EQ (plan.metronome.bar, 4);
    EXPECT_EQ (plan.metronome.beat, 4);
    EXPECT_TRUE (plan.metronome.mixConfig == ChannelMixerArray<float>::createMonoToStereo());
    EXPECT_FALSE (plan.midiNote.on);
    EXPECT_EQ (plan.midiNote.channelNumber, -1);
    EXPECT_EQ (plan.midiNote.noteNumber, -1);
}

TEST (PlayPlanAction, MissingChildrenReturnToDefaultsAndMissingQueueIdKeepsTheOldOne)
{
    PlayPlanAction plan;
    plan.triggerQueueID = 12;
    plan.metronome.on = true;
    plan.metronome.mixConfig.clear();
    plan.midiNote.noteNumber = 60;
    plan.gains.set (3, 3, 1.0f);

    ASSERT_TRUE (plan.restoreFromXml ("<Action atype=\"1\"/>"));
    EXPECT_EQ (plan.triggerQueueID, 12);
    EXPECT_FALSE (plan.metronome.on);
    EXPECT_TRUE (plan.metronome.mixConfig == MetroNomeInfo::createDefaultMixConfig());
    EXPECT_EQ (plan.midiNote.noteNumber, -1);
    EXPECT_TRUE (plan.gains == ChannelMixerArray<float>::createStereoIdentity());
}

TEST (PlayPlanAction, VolumeTexts)
{
    struct Case { ScaleValue volume; const char* text; };
    const Case cases[] = { { ScaleValue::minusInfinityValue(), "-oo" },
                           { ScaleValue::fromDouble (-6.0), "-6" },
                           { ScaleValue::fromDouble (0.0), "0" },
                           { ScaleValue::fromDouble (-6.5), "-6.5" } };

    for (const auto& c : cases)
    {
        PlayPlanAction plan;
        plan.volume = c.volume;
        EXPECT_EQ (treeOf (plan)["volume"].toString(), c.text);

        PlayPlanAction restored;
        ASSERT_TRUE (restored.restoreFromXml (plan.toXmlString()));
        EXPECT_EQ (restored.volume.isMinusInfinity(), c.volume.isMinusInfinity()) << c.text;
        EXPECT_EQ (restored.volume.value, c.volume.value) << c.text;
    }
}

TEST (PlayPlanAction, CopiesAreIndependentAndRoundTripsKeepEveryValue)
{
    PlayPlanAction plan (9, ScaleValue::fromDouble (-3.0), 0.01, 0.25, 1.0 / 3.0, -0.25, 0.125, 0.875,
                         ChannelMixerArray<float> (0.0f), 0.2, 0.7, 1, MetroNomeInfo(), 0.1, "desc", MidiNote(), 0.05);
    plan.metronome.on = true;
    plan.metronome.bpm = 97.5;
    plan.metronome.offset = 0.3;
    plan.gains.set (1, 4, 1.0f);

    PlayPlanAction copy (plan);
    plan.metronome.mixConfig.set (5, 5, 1.0f);
    plan.gains.clear();
    EXPECT_EQ (copy.metronome.mixConfig.getNumRows(), 1);
    EXPECT_EQ (copy.gains.getRowLength (1), 5);
    EXPECT_EQ (copy.playMode, 5);
    EXPECT_EQ (copy.queueBehaviour, 0);
    EXPECT_TRUE (copy.xFadeConstantPower);

    PlayPlanAction restored;
    ASSERT_TRUE (restored.restoreFromXml (copy.toXmlString()));

    // In-range values come back bit for bit.
    const std::pair<double, double> doubles[] = {
        { restored.attackTime, copy.attackTime }, { restored.releaseTime, copy.releaseTime },
        { restored.pitch, copy.pitch }, { restored.pan, copy.pan },
        { restored.startPosition, copy.startPosition }, { restored.endPosition, copy.endPosition },
        { restored.highPassFrequency, copy.highPassFrequency }, { restored.lowPassFrequency, copy.lowPassFrequency },
        { restored.preDelay, copy.preDelay }, { restored.xFadeTime, copy.xFadeTime },
        { restored.metronome.bpm, copy.metronome.bpm }, { restored.metronome.offset, copy.metronome.offset } };

    for (const auto& d : doubles)
        EXPECT_TRUE (sameBits (d.first, d.second)) << d.first << " vs " << d.second;

    EXPECT_TRUE (restored.metronome.on);
    EXPECT_EQ (restored.textDesc, "desc");
    EXPECT_EQ (restored.internalIdentChannelNumber, 1);
    EXPECT_TRUE (restored.gains == copy.gains);
}

TEST (PlayPlanAction, PoolItemIdOnlyForPlansThatPlayAPoolItem)
{
    PlayPlanAction plan;
    plan.codeNum = 7;

    for (int atype : { 0, 4, 2 })
    {
        plan.atype = atype;
        EXPECT_EQ (plan.getAudioPoolItemId(), -1) << atype;
    }

    plan.atype = 1;
    EXPECT_EQ (plan.getAudioPoolItemId(), 7);
}

// Stored values that would crash, hang or overflow the renderer are made safe on restore; the
// same values in range pass unchanged.
TEST (PlayPlanAction, HostileStoredValuesAreMadeSafe)
{

    struct MetronomeCase { const char* attributes; bool staysOn; };
    const MetronomeCase metronomes[] = {
        { "on=\"1\" bar=\"0\"", false },
        { "on=\"1\" bar=\"-3\"", false },
        { "on=\"1\" bar=\"-2147483648\" beat=\"-2147483648\"", false },
        { "on=\"1\" beat=\"0\"", false },
        { "on=\"1\" beat=\"100000\"", false },
        { "on=\"1\" bpm=\"0\"", false },
        { "on=\"1\" bpm=\"1e12\"", false },
        { "on=\"1\" bpm=\"nan\"", false },
        { "on=\"1\" bpm=\"inf\"", false },
        { "on=\"1\" offset=\"1e300\"", false },
        { "on=\"1\" bpm=\"1\" bar=\"1\" beat=\"1\"", true },
        { "on=\"1\" bpm=\"999\" bar=\"7\" beat=\"256\" offset=\"-60\"", true },
    };

    for (const auto& m : metronomes)
    {
        auto plan = restoredFrom ("atype=\"1\"", juce::String ("<metronome ") + m.attributes + "/>");
        EXPECT_EQ (plan.metronome.on, m.staysOn) << m.attributes;
        EXPECT_EQ (plan.metronome.isPlayable(), m.staysOn) << m.attributes;
    }

    // A tempo or offset that is no finite number is not kept: it reads as its default.
    auto unusable = restoredFrom ("atype=\"1\"", "<metronome on=\"1\" bpm=\"nan\" offset=\"-inf\"/>");
    EXPECT_EQ (unusable.metronome.bpm, 120.0);
    EXPECT_EQ (unusable.metronome.offset, 0.0);

    struct TimeCase { const char* text; double expected; };
    const TimeCase times[] = { { "nan", 0.0 }, { "inf", 0.0 }, { "-inf", 0.0 }, { "1e300", 60.0 },
                               { "61", 60.0 }, { "-1", 0.0 }, { "0.5", 0.5 }, { "60", 60.0 } };

    for (const auto& t : times)
    {
        const juce::String value = juce::String ("\"") + t.text + "\"";
        auto plan = restoredFrom ("preDelay=" + value + " attackTime=" + value + " releaseTime=" + value
                                  + " xFadeTime=" + value);

        for (double v : { plan.preDelay, plan.attackTime, plan.releaseTime, plan.xFadeTime })
            EXPECT_EQ (v, t.expected) << t.text;
    }

    auto plan = restoredFrom ("pitch=\"nan\" pan=\"inf\" startPosition=\"-2\" endPosition=\"7\" "
                              "lowPassFrequency=\"nan\" highPassFrequency=\"-inf\" volume=\"1e39\"");
    EXPECT_EQ (plan.pitch, 1.0);
    EXPECT_EQ (plan.pan, 0.0);
    EXPECT_EQ (plan.startPosition, 0.0);
    EXPECT_EQ (plan.endPosition, 1.0);
    EXPECT_EQ (plan.lowPassFrequency, 1.0);
    EXPECT_EQ (plan.highPassFrequency, 0.0);
    EXPECT_EQ (plan.volume.value, 24.0);
    EXPECT_FALSE (plan.volume.isMinusInfinity());
}

// An action's volume may not go above the fader's +24 dB and its pan not beyond full left or
// right; a value that is no finite number reads as the default. Quiet volumes and values in range
// stay exactly as stored.
TEST (PlayPlanAction, StoredVolumeAndPanAreLimitedToTheirFaders)
{
    struct VolumeCase { const char* text; double expectedDb; bool expectedOff; };
    const VolumeCase volumes[] = {
        { "300", 24.0, false },
        { "4294967296", 24.0, false },
        { "1e9", 24.0, false },
        { "inf", 0.0, false },
        { "-inf", 0.0, false },
        { "nan", 0.0, false },
        { "24", 24.0, false },
        { "23.99", (double) 23.99f, false },
        { "-1e9", -1.0e9, false },
        { "-63.75", -63.75, false },
        { "-oo", 0.0, true },
    };

    for (const auto& v : volumes)
    {
        auto plan = restoredFrom (juce::String ("volume=\"") + v.text + "\"");
        EXPECT_EQ (plan.volume.value, v.expectedDb) << v.text;
        EXPECT_EQ (plan.volume.isMinusInfinity(), v.expectedOff) << v.text;
    }

    struct PanCase { const char* text; double expected; };
    const PanCase pans[] = {
        { "1e9", 1.0 },
        { "-1e9", -1.0 },
        { "300", 1.0 },
        { "4294967296", 1.0 },
        { "inf", 0.0 },
        { "-inf", 0.0 },
        { "nan", 0.0 },
        { "1", 1.0 },
        { "-1", -1.0 },
        { "-0.3333333333333333", -0.3333333333333333 },
        { "0.7071067811865476", 0.7071067811865476 },
    };

    for (const auto& p : pans)
        EXPECT_TRUE (sameBits (restoredFrom (juce::String ("pan=\"") + p.text + "\"").pan, p.expected)) << p.text;

    // In-range values written by the system read back bit for bit.
    PlayPlanAction plan;
    plan.pan = -1.0 / 3.0;
    plan.volume = ScaleValue::fromDouble (-23.75);
    PlayPlanAction restored;
    ASSERT_TRUE (restored.restoreFromXml (plan.toXmlString()));
    EXPECT_TRUE (sameBits (restored.pan, plan.pan));
    EXPECT_EQ (restored.volume.value, -23.75);
}

// Number texts with an exponent too long for the framework's number parser (its int exponent
// would overflow, and wrap "1e4294967297" to 1e1) read as a text that is no number, in every
// number an action carries.
TEST (PlayPlanAction, HugeExponentsReadAsNoNumber)
{
    const juce::String huge ("2e4294967297");
    auto plan = restoredFrom ("volume=\"" + huge + "\" pan=\"" + huge + "\" pitch=\"" + huge + "\" preDelay=\"" + huge + "\"",
                              "<ChannelMixerArray sizeIns=\"1\" 0=\"" + huge + ";3\"/>"
                              "<metronome on=\"1\" bpm=\"1.2e4294967298\" volume=\"" + huge + "\" offset=\"" + huge + "\">"
                              "<mixConfig sizeIns=\"1\" 0=\"" + huge + ";1\"/></metronome>");

    EXPECT_EQ (plan.volume.value, 0.0);
    EXPECT_FALSE (plan.volume.isMinusInfinity());
    EXPECT_EQ (plan.pan, 0.0);
    EXPECT_EQ (plan.pitch, 0.0);
    EXPECT_EQ (plan.preDelay, 0.0);
    EXPECT_EQ (plan.gains.get (0, 0), 0.0f);
    EXPECT_EQ (plan.gains.get (0, 1), 3.0f);
    EXPECT_EQ (plan.metronome.bpm, 0.0);
    EXPECT_FALSE (plan.metronome.on);
    EXPECT_EQ (plan.metronome.offset, 0.0);
    EXPECT_EQ (plan.metronome.volume.value, 0.0);
    EXPECT_EQ (plan.metronome.mixConfig.get (0, 0), 0.0f);
    EXPECT_EQ (plan.metronome.mixConfig.get (0, 1), 1.0f);
}

// The engine build routes each action's file channel to its impulse channel. A source channel that
// the file does not have renders silent but keeps the kernel width, without making rows up to it.
TEST (PlayPlanAction, RoutingTheSourceChannelToAKernelChannel)
{
    struct Case { int sourceChannel, numFileChannels; bool sounds; };
    const Case cases[] = { { 0, 1, true }, { 1, 2, true }, { 2, 2, false }, { -1, 2, false },
                           { 2000000000, 2, false }, { 0, 0, false } };

    for (const auto& c : cases)
    {
        PlayPlanAction plan;
        plan.gains = ChannelMixerArray<float>::createStereoIdentity();
        plan.internalIdentChannelNumber = c.sourceChannel;

        EXPECT_EQ (plan.routeSourceChannelTo (4, c.numFileChannels), c.sounds) << c.sourceChannel;
        EXPECT_EQ (plan.gains.getLongestRowLength(), 5) << c.sourceChannel;
        EXPECT_LE (plan.gains.getNumRows(), 2) << c.sourceChannel;

        for (int row = 0; row < plan.gains.getNumRows(); ++row)
            for (int column = 0; column < 5; ++column)
                EXPECT_EQ (plan.gains.get (row, column), c.sounds && row == c.sourceChannel && column == 4 ? 1.0f : 0.0f);
    }
}
