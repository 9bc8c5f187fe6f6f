/*
 * Builds the container from moved-in references, and on destruction drops them one by one,
 * locaters 5 down to 1 and then the action. Any locater left at its empty default is simply a null
 * reference.
 */
#include "gui/PlayPlanActionAssociatedWaveformViewContainerAndLocaters.h"

namespace QxLib
{
PlayPlanActionAssociatedWaveformViewContainerAndLocaters::PlayPlanActionAssociatedWaveformViewContainerAndLocaters (
    Reference action, Reference l1, Reference l2, Reference l3, Reference l4, Reference l5)
    : playPlanAction (std::move (action)),
      locater1 (std::move (l1)),
      locater2 (std::move (l2)),
      locater3 (std::move (l3)),
      locater4 (std::move (l4)),
      locater5 (std::move (l5))
{
}

// The references go to null here, in the destructor body, while the waveform container base is
// still fully alive.
PlayPlanActionAssociatedWaveformViewContainerAndLocaters::~PlayPlanActionAssociatedWaveformViewContainerAndLocaters()
{
    locater5 = nullptr;
    locater4 = nullptr;
    locater3 = nullptr;
    locater2 = nullptr;
    locater1 = nullptr;
    playPlanAction = nullptr;
}
} // namespace QxLib
