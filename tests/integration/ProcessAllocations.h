// Every operator new of the integration tests' process, the plug-ins' included (a library opened
// with dlopen binds to the program's), counted while the calling thread says so: the wrapper
// tests' proof that process calls allocate nothing.
#pragma once

namespace ProcessAllocations
{
/** While it exists, the operator new calls of the thread that made it are counted from 0. */
struct CountAllocations
{
    CountAllocations();
    ~CountAllocations();

    int count() const;

    CountAllocations (const CountAllocations&) = delete;
    CountAllocations& operator= (const CountAllocations&) = delete;
};
} // namespace ProcessAllocations
