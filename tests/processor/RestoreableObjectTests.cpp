#include "processor/RestoreableObject.h"

#include <gtest/gtest.h>

using namespace QxLib;

namespace
{
/** A persisted leaf object with a name and a gain. */
struct Leaf : RestoreableObject
{
    explicit Leaf (juce::String n = {}, double g = 0.0) : name (n), gain (g) {}

    void set (juce::String n, double g)
    {
        name = n;
        gain = g;
    }

    juce::Identifier getTypeName() const override { return "Leaf"; }

    void storeState() override
    {
        setProperty ("name", name);
        setProperty ("gain", gain);
    }

    void restoreState() override
    {
        ++restores;
        name = getProperty ("name", "none").toString();
        gain = (double) getProperty ("gain", -1.0);
    }

    juce::String name;
    double gain;
    int restores = 0;
};

/** A parent of the given type with attributes, one stored child and a list of children. */
struct Parent : RestoreableObject
{
    explicit Parent (juce::Identifier t = "PluginParameters") : type (t) {}

    juce::Identifier getTypeName() const override { return type; }

    void storeState() override
    {
        for (auto& [key, value] : attributes)
            setProperty (key, value);

        storeChild ("Main", main);

        for (auto& item : list)
            appendChild ("List", *item);
    }

    void restoreState() override
    {
        ++restores;
        attributes.clear();

        for (int i = 0; i < stateTree.getNumProperties(); ++i)
        {
            const auto key = stateTree.getPropertyName (i);
            attributes.push_back ({ key, stateTree.getProperty (key) });
        }

        restoredMain = restoreChild ("Main", main);
        list.clear();

        for (int i = 0; i < getNumChildrenOf ("List"); ++i)
        {
            list.push_back (std::make_unique<Leaf>());
            restoreChildAt ("List", i, *list.back());
        }
    }

    juce::Identifier type;
    std::vector<std::pair<juce::Identifier, juce::var>> attributes;
    Leaf main;
    std::vector<std::unique_ptr<Leaf>> list;

    void setList (std::initializer_list<std::pair<const char*, double>> items)
    {
        list.clear();

        for (auto& [n, g] : items)
            list.push_back (std::make_unique<Leaf> (n, g));
    }
    bool restoredMain = false;
    int restores = 0;

    using RestoreableObject::getListTree;
    using RestoreableObject::getNumChildrenOf;
    using RestoreableObject::restoreChildAt;
    using RestoreableObject::storeChild;
};

juce::String bytesOf (const juce::MemoryBlock& block) { return block.toString(); }
} // namespace

TEST (RestoreableObjectXml, WritesTheStoredTextFormatByteForByte)
{
    Parent p;
    p.attributes = std::vector<std::pair<juce::Identifier, juce::var>> { { "name", "Pelmora" },
                     { "version", "1.0.109" },
                     { "description", "abcdefghijklmnopqrstuvwxyz0123456789" },
                     { "gain", 0.5 },
                     { "note", juce::String (juce::CharPointer_UTF8 ("\xc3\xa9 & <x> \"q\"")) } };
    p.main.set ("dry", 1.5);
    p.setList ({ { "a", 1 }, { "b", 2 } });

    juce::MemoryBlock block;
    p.writeXml (block);

    // No declaration; an attribute starts a new line (indented to follow the tag name) once the
    // attributes already on the line exceed 60 characters; "\r\n" everywhere, also at the end;
    // characters outside plain ASCII are written as character references.
    const juce::String expected =
        "<PluginParameters name=\"Pelmora\" version=\"1.0.109\" description=\"abcdefghijklmnopqrstuvwxyz0123456789\"\r\n"
        "                  gain=\"0.5\" note=\"&#233; &amp; &lt;x&gt; &quot;q&quot;\">\r\n"
        "  <Main name=\"dry\" gain=\"1.5\"/>\r\n"
        "  <List>\r\n"
        "    <Leaf name=\"a\" gain=\"1.0\"/>\r\n"
        "    <Leaf name=\"b\" gain=\"2.0\"/>\r\n"
        "  </List>\r\n"
        "</PluginParameters>\r\n";

    EXPECT_EQ (bytesOf (block), expected);
    EXPECT_EQ (block.getSize(), (size_t) expected.getNumBytesAsUTF8()) << "no terminating zero";
    EXPECT_EQ (p.toXmlString(), expected);
}

TEST (RestoreableObjectXml, WritingIntoALongerBlockTrimsIt)
{
    Leaf leaf ("x", 2);
    juce::MemoryBlock block (4096);
    block.fillWith ('#');

    leaf.writeXml (block);
    EXPECT_EQ (bytesOf (block), "<Leaf name=\"x\" gain=\"2.0\"/>\r\n");

    {
        auto stream = leaf.writeXml (&block);
        ASSERT_NE (stream, nullptr);
        *stream << "tail";
    }
    EXPECT_EQ (bytesOf (block), "<Leaf name=\"x\" gain=\"2.0\"/>\r\ntail");
}

TEST (RestoreableObjectXml, RoundTripRestoresEverythingAsText)
{
    Parent source;
    source.attributes = { { "count", 3 }, { "flag", true } };
    source.main.set ("wet", -6.5);
    source.setList ({ { "one", 1.25 }, { "two", 2.5 }, { "three", 3.75 } });
    const auto text = source.toXmlString();

    Parent target;
    ASSERT_TRUE (target.restoreFromXml (text));
    EXPECT_EQ (target.restores, 1);
    EXPECT_TRUE (target.restoredMain);
    EXPECT_EQ (target.main.name, "wet");
    EXPECT_DOUBLE_EQ (target.main.gain, -6.5);
    ASSERT_EQ (target.list.size(), 3u);
    EXPECT_EQ (target.list[2]->name, "three");
    EXPECT_DOUBLE_EQ (target.list[2]->gain, 3.75);

    ASSERT_EQ (target.attributes.size(), 2u);
    EXPECT_TRUE (target.attributes[0].second.isString()) << "attributes carry no type";
    EXPECT_EQ ((int) target.attributes[0].second, 3);
    EXPECT_EQ (target.toXmlString(), text);

    // The same bytes through the raw-data entry, sized and zero-terminated.
    Parent fromBytes, fromZeroTerminated;
    EXPECT_TRUE (fromBytes.restoreFromXml (text.toRawUTF8(), (int) text.getNumBytesAsUTF8()));
    EXPECT_TRUE (fromZeroTerminated.restoreFromXml (text.toRawUTF8(), -1));
    EXPECT_EQ (fromZeroTerminated.list.size(), 3u);
}

TEST (RestoreableObjectXml, RefusesTextOfAnotherKindAndChangesNothing)
{
    Parent target;
    target.main.set ("kept", 4);
    const auto before = target.createStateTree (target.getTypeName());

    struct Case { const char* what; juce::String text; };
    const Case cases[] = {
        { "other root tag", "<ZConvParameter a=\"1\"/>" },
        { "root tag differs in case", "<pluginparameters a=\"1\"/>" },
        { "not XML", "this is no XML" },
        { "unterminated", "<PluginParameters a=\"1\">" },
        { "empty", "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_FALSE (target.restoreFromXml (c.text));
        EXPECT_FALSE (target.isStateXml (c.text));
    }

    EXPECT_FALSE (target.restoreFromXml (nullptr, 10));
    EXPECT_FALSE (target.restoreFromXml ("<PluginParameters/>", 0));
    EXPECT_EQ (target.restores, 0);
    EXPECT_EQ (target.main.name, "kept");
    EXPECT_TRUE (target.getStateTree() == before) << "the state tree is untouched";

    EXPECT_TRUE (target.isStateXml ("<PluginParameters/>"));
    EXPECT_EQ (target.restores, 0) << "isStateXml restores nothing";
}

TEST (RestoreableObjectChildren, MissingChildrenKeepDefaultsAndDuplicatesAreIgnored)
{
    Parent p;
    ASSERT_TRUE (p.restoreFromXml ("<PluginParameters><List><Leaf name=\"only\"/></List></PluginParameters>"));
    EXPECT_FALSE (p.restoredMain);
    ASSERT_EQ (p.list.size(), 1u);
    EXPECT_EQ (p.list[0]->name, "only");
    EXPECT_DOUBLE_EQ (p.list[0]->gain, -1.0) << "a missing property gives the default";

    Leaf untouched ("same", 9);
    p.restoreChildAt ("List", 1, untouched);
    p.restoreChildAt ("List", -1, untouched);
    p.restoreChildAt ("Nothing", 0, untouched);
    EXPECT_EQ (untouched.restores, 0);

    // The same with the list taken once.
    const auto list = p.getListTree ("List");
    EXPECT_EQ (Parent::getNumChildrenOf (list), 1);
    EXPECT_EQ (Parent::getNumChildrenOf (p.getListTree ("Nothing")), 0);
    Parent::restoreChildAt (list, 1, untouched);
    Parent::restoreChildAt (list, -1, untouched);
    Parent::restoreChildAt (p.getListTree ("Nothing"), 0, untouched);
    EXPECT_EQ (untouched.restores, 0);
    Parent::restoreChildAt (list, 0, untouched);
    EXPECT_EQ (untouched.name, "only");

    // A second child stored under a used name is not added.
    Parent twice;
    twice.main.set ("first", 1);
    auto tree = twice.createStateTree (twice.getTypeName());
    Leaf second ("second", 2);
    twice.storeChild ("Main", second);
    EXPECT_EQ (tree.getNumChildren(), 1);
    EXPECT_EQ (tree.getChildWithName ("Main")["name"].toString(), "first");
}

TEST (RestoreableObjectTree, RestoreSharesTheGivenTree)
{
    juce::ValueTree tree ("Leaf");
    tree.setProperty ("name", "shared", nullptr);

    Leaf leaf;
    leaf.restoreFromTree (tree);
    EXPECT_EQ (leaf.name, "shared");
    EXPECT_TRUE (leaf.getStateTree() == tree) << "no deep copy";

    const auto stored = leaf.createStateTree ("Other");
    EXPECT_EQ (stored.getType().toString(), "Other");
    EXPECT_TRUE (leaf.getStateTree() == stored);
    EXPECT_FALSE (leaf.getStateTree() == tree) << "a store replaces the tree";
}

TEST (RestoreableObjectTree, BinaryFormOfAnInvalidTreeIsEmptyNameAndTwoZeroCounts)
{
    const auto empty = RestoreableObject::toBinary (juce::ValueTree());
    const char expected[] = { 0, 0, 0 };
    ASSERT_EQ (empty.getSize(), sizeof (expected));
    EXPECT_EQ (memcmp (empty.getData(), expected, sizeof (expected)), 0);

    juce::ValueTree tree ("Leaf");
    tree.setProperty ("name", "x", nullptr);
    const auto block = RestoreableObject::toBinary (tree);
    juce::MemoryInputStream in (block, false);
    EXPECT_TRUE (juce::ValueTree::readFromStream (in).isEquivalentTo (tree));
}

TEST (RestoreableObjectXml, RefusesTextWhoseReferencesCostTheReaderTooMuchAndKeepsAnyPathWritten)
{
    // Whatever a path of 4,096 bytes holds, the text written for it passes the gate: '"' is the
    // character whose reference costs the reader most.
    Leaf quotes (juce::String::repeatedString ("\"", 4096), 1);
    const auto written = quotes.toXmlString();
    ASSERT_TRUE (written.contains ("&quot;"));

    Leaf restored;
    ASSERT_TRUE (restored.restoreFromXml (written));
    EXPECT_EQ (restored.name, quotes.name);

    // One value of 32,768 bytes: 4,096 references are the bound for one value, one more is over.
    const auto withReferences = [] (int references, int length)
    {
        const auto refs = juce::String::repeatedString ("&lt;", references);
        return "<Leaf name=\"" + refs + juce::String::repeatedString ("a", length - refs.length()) + "\"/>";
    };

    Leaf atBound;
    ASSERT_TRUE (atBound.restoreFromXml (withReferences (4096, 32768)));
    EXPECT_EQ (atBound.name.length(), 4096 + 16384);

    // Over the bound, and the reproducer's 8 MiB of "&lt;" in one value: refused like any other
    // refused text, changing nothing.
    for (const auto& text : { withReferences (4097, 32768), withReferences (2 << 20, 8 << 20) })
    {
        SCOPED_TRACE (text.length());
        Leaf target ("kept", 3);
        target.createStateTree (target.getTypeName());
        const auto before = target.getStateTree();

        EXPECT_FALSE (target.restoreFromXml (text));
        EXPECT_FALSE (target.isStateXml (text));
        EXPECT_EQ (target.restores, 0);
        EXPECT_TRUE (target.name == "kept") << "name of " << target.name.length() << " characters";
        EXPECT_TRUE (target.getStateTree() == before);
    }
}
