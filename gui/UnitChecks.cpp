#include "gui/UnitChecks.h"

namespace QxLib
{
UnitChecks::~UnitChecks() = default;
} // namespace QxLib
