// Base of every persisted object (project model, routing parameter, matrices, audio pool and its
// items, triggers, play plans, offline processors). An object describes itself as a juce::ValueTree
// whose type is its type identifier and rebuilds itself from such a tree. The base keeps the tree
// and a lock, offers helpers for properties and child objects, and writes and reads the XML text
// form of host state chunks and preset files: no declaration, lines wrapped at 60 columns, "\r\n"
// line ends, UTF-8, on every platform.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace QxLib
{
class RestoreableObject
{
public:
    RestoreableObject() = default;
    virtual ~RestoreableObject() = default;

    /** The object's type identifier: the type of its tree and the root tag of its XML text. */
    virtual juce::Identifier getTypeName() const = 0;

    //==============================================================================
    /** Under the lock: replaces the state tree by a new empty tree of the given type, lets the
        object store itself into it and returns it (the result refers to the same tree). */
    juce::ValueTree createStateTree (const juce::Identifier& type);

    /** Under the lock: shares the given tree (no copy) as the state tree and lets the object
        restore itself from it. */
    void restoreFromTree (const juce::ValueTree& tree);

    //==============================================================================
    /** Writes the object's state as XML text. With a destination the stream writes into that block
        from its start, and deleting the stream trims the block to exactly the text; without one it
        writes into a new memory stream. Returns null (writing nothing) when the tree cannot be
        turned into XML. */
    std::unique_ptr<juce::OutputStream> writeXml (juce::MemoryBlock* destination);

    /** Writes the XML text into the block, which ends up exactly as long as the text. */
    void writeXml (juce::MemoryBlock& destination);

    /** The XML text as a string; empty when nothing could be written. */
    juce::String toXmlString();

    /** Parses the text, checks that its root tag and tree type are getTypeName() and restores from
        it. On false nothing was changed. After a restore every property value is text. */
    bool restoreFromXml (const juce::String& text);

    /** The same for UTF-8 bytes; a negative size means the bytes end at a zero byte, size 0 or
        null data is empty text. */
    bool restoreFromXml (const void* data, int size);

    /** True when the text parses as XML whose root tag is getTypeName(); restores nothing. */
    bool isStateXml (const juce::String& text) const;

    /** The tree in the framework's binary tree format. */
    static juce::MemoryBlock toBinary (const juce::ValueTree& tree);

    /** The text format of stored state: no declaration, wrap at 60 columns, "\r\n". */
    static juce::XmlElement::TextFormat getXmlTextFormat();

    /** The tree that the object last stored into or restored from; invalid before the first. */
    juce::ValueTree getStateTree() const { return stateTree; }

protected:
    /** Writes the members into the fresh, empty state tree; called with the lock held. */
    virtual void storeState() = 0;

    /** Reads the members from the state tree; called with the lock held. */
    virtual void restoreState() = 0;

    //==============================================================================
    // Helpers for storeState and restoreState (the lock is already held; they take none).

    void setProperty (const juce::Identifier& name, const juce::var& value);
    juce::var getProperty (const juce::Identifier& name, const juce::var& defaultValue = {}) const;

    /** Stores the child as a child tree of type name, unless such a child tree already exists. */
    void storeChild (const juce::Identifier& name, RestoreableObject& child);

    /** Restores the child from the child tree of type name; false (child untouched) when absent. */
    bool restoreChild (const juce::Identifier& name, RestoreableObject& child);

    /** Appends the child's tree (of its own type) to the list tree listName, creating the list
        tree at the end of the state tree when it does not exist yet. */
    void appendChild (const juce::Identifier& listName, RestoreableObject& child);

    /** Children of the list tree listName; 0 when it does not exist. */
    int getNumChildrenOf (const juce::Identifier& listName) const;

    /** Restores the child from entry index of the list tree; nothing when out of range. */
    void restoreChildAt (const juce::Identifier& listName, int index, RestoreableObject& child);

    /** The list tree listName; invalid when it does not exist. Finding it searches the state
        tree's children, which a restored text may make many: a restore of a list's entries takes
        the list once and each entry from it with the overloads below. */
    virtual juce::ValueTree getListTree (const juce::Identifier& listName) const;

    /** Children of the list tree; 0 when it is invalid. */
    static int getNumChildrenOf (const juce::ValueTree& list);

    /** Restores the child from entry index of the list tree; nothing when the list is invalid or
        the index out of range. */
    static void restoreChildAt (const juce::ValueTree& list, int index, RestoreableObject& child);

    juce::CriticalSection lock;
    juce::ValueTree stateTree;

private:
    JUCE_DECLARE_NON_COPYABLE (RestoreableObject)
};
} // namespace QxLib
