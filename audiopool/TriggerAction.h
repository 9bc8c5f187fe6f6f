// One entry of the trigger action mapping: a trigger, the play plan it fires and the colour the
// editor paints it in. Copied by value; the mapping hands out copies.
#pragma once

#include "audiopool/PlayPlanAction.h"
#include "audiopool/Trigger.h"

namespace QxLib
{
class TriggerAction : public RestoreableObject
{
public:
    static constexpr juce::uint32 defaultColour = 0xff7fffd4;

    /** The empty action: trigger (0, -1), the default play plan, colour 0xff7fffd4. */
    TriggerAction() = default;
    TriggerAction (const PlayPlanAction& plan, const Trigger& trigger, juce::uint32 colour);
    TriggerAction (const TriggerAction& other);
    TriggerAction& operator= (const TriggerAction& other);

    juce::Identifier getTypeName() const override;

    PlayPlanAction& getPlayPlan() noexcept { return playPlan; }
    const PlayPlanAction& getPlayPlan() const noexcept { return playPlan; }
    Trigger getTrigger() const noexcept { return trigger; }
    juce::uint32 getColour() const noexcept { return colour; }

    void setTrigger (const Trigger& newTrigger) noexcept { trigger = newTrigger; }
    void set (const Trigger& newTrigger, const PlayPlanAction& plan, juce::uint32 newColour);

    /** The play plan has an atype and the trigger a ttype (both not 0). */
    bool isValid() const noexcept { return playPlan.atype != 0 && trigger.ttype != 0; }

    /** The colour as stored: lowercase hexadecimal without leading zeros ("ff7fffd4", "0"). */
    static juce::String colourToText (juce::uint32 colour);

protected:
    void storeState() override;
    void restoreState() override;

private:
    PlayPlanAction playPlan;
    Trigger trigger;
    juce::uint32 colour = defaultColour;
};
} // namespace QxLib
