/*
 * Stores a trigger as its codeNum and ttype properties and reads them back; a missing key gives
 * the empty trigger's -1 and 0.
 */
#include "audiopool/Trigger.h"

#include "processor/NumberText.h"

namespace QxLib
{
namespace
{
// Function-local statics are made on first use, so no order of static initialisation across files
// matters.
const juce::Identifier& codeNumId()
{
    static const juce::Identifier id ("codeNum");
    return id;
}

const juce::Identifier& ttypeId()
{
    static const juce::Identifier id ("ttype");
    return id;
}
} // namespace

Trigger& Trigger::operator= (const Trigger& other) noexcept
{
    ttype = other.ttype;
    codeNum = other.codeNum;
    return *this;
}

juce::Identifier Trigger::getTypeName() const
{
    static const juce::Identifier type ("Trigger");
    return type;
}

void Trigger::storeState()
{
    setProperty (codeNumId(), codeNum);
    setProperty (ttypeId(), ttype);
}

void Trigger::restoreState()
{
    codeNum = NumberText::toInt (getProperty (codeNumId(), -1));
    ttype = NumberText::toInt (getProperty (ttypeId(), 0));
}
} // namespace QxLib
