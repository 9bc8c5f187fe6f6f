// Thrown by the library's sample buffers when the memory for their samples could not be obtained.
// Callers that allocate large buffers (file parts, rendered kernels) catch it together with
// std::bad_alloc.
#pragma once

#include <stdexcept>

namespace QxLib
{
class MemoryException : public std::runtime_error
{
public:
    MemoryException() : std::runtime_error ("out of memory") {}
    explicit MemoryException (const char* what) : std::runtime_error (what) {}
};
} // namespace QxLib
