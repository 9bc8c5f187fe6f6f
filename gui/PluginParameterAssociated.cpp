/*
 * Defines the mixin's defaulted virtual destructor out of line.
 */
#include "gui/PluginParameterAssociated.h"

namespace QxLib
{
PluginParameterAssociated::~PluginParameterAssociated() = default;
} // namespace QxLib
