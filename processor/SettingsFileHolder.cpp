/*
 * Defines the holder's virtual destructor, which releases nothing.
 */
#include "processor/SettingsFileHolder.h"

namespace QxLib
{
SettingsFileHolder::~SettingsFileHolder() = default;
} // namespace QxLib
