#include "audiopool/Trigger.h"

namespace QxLib
{
namespace
{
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
    codeNum = (int) getProperty (codeNumId(), -1);
    ttype = (int) getProperty (ttypeId(), 0);
}
} // namespace QxLib
