#include "audiopool/ImpulseBank.h"

namespace QxLib
{
// Watchers learn of the death first; the owned lists and buffers go after.
Impulse::~Impulse() { masterReference.clear(); }

ImpulseSet::~ImpulseSet()
{
    masterReference.clear();
    impulses.clear();
}

ImpulseBank::~ImpulseBank()
{
    masterReference.clear();
    sets.clear();
}
} // namespace QxLib
