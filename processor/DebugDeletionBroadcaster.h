// An empty base with a virtual destructor; the tree-backed settings derive from it. It holds no
// state and does nothing.
#pragma once

namespace QxLib
{
class DebugDeletionBroadcaster
{
public:
    virtual ~DebugDeletionBroadcaster() = default;
};
} // namespace QxLib
