// An empty polymorphic base kept for the library's interface; it has no members besides its
// virtual destructor.
#pragma once

namespace QxLib
{
class UnitChecks
{
public:
    virtual ~UnitChecks();
};
} // namespace QxLib
