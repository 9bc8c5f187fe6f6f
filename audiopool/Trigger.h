// The occasion on which an action plays: kind (ttype) and number within the kind (codeNum).
// Impulse channel k of the project is the trigger (k, ImpulseChannelTriggerType); the editor keeps
// its last copied action under CopiedActionTriggerType. Triggers are small values, copied freely;
// the trigger action mapping keys its entries by them.
#pragma once

#include "processor/RestoreableObject.h"

namespace QxLib
{
class Trigger : public RestoreableObject
{
public:
    static constexpr int NoTriggerType = 0;
    static constexpr int ImpulseChannelTriggerType = 20;
    static constexpr int CopiedActionTriggerType = 50;

    /** The empty trigger (ttype 0, codeNum -1): what a failed lookup returns. */
    Trigger() = default;
    Trigger (int codeNumber, int triggerType) noexcept : ttype (triggerType), codeNum (codeNumber) {}
    Trigger (const Trigger& other) noexcept : RestoreableObject(), ttype (other.ttype), codeNum (other.codeNum) {}
    Trigger& operator= (const Trigger& other) noexcept;

    juce::Identifier getTypeName() const override;

    bool operator== (const Trigger& other) const noexcept { return ttype == other.ttype && codeNum == other.codeNum; }
    bool operator!= (const Trigger& other) const noexcept { return ! operator== (other); }

    int getCodeNum() const noexcept { return codeNum; }

    /** Steps to the next number of the same kind (the next impulse channel). */
    Trigger& operator++() noexcept
    {
        ++codeNum;
        return *this;
    }

    int ttype = NoTriggerType;
    int codeNum = -1;

protected:
    void storeState() override;
    void restoreState() override;
};
} // namespace QxLib
