// An environment variable and the working folder changed for one test and put back, byte for
// byte, when it ends (a value or a folder name need not be UTF-8). Both belong to the whole
// process: tests that change them run no threads that read them meanwhile.
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace PelmoraTest
{
class ScopedEnvironmentVariable
{
public:
    /** Sets the variable to the value, or removes it when there is none. */
    ScopedEnvironmentVariable (std::string variableName, const std::optional<std::string>& value)
        : name (std::move (variableName))
    {
        if (const char* old = std::getenv (name.c_str()))
            previous = old;

        set (value);
    }

    ~ScopedEnvironmentVariable() { set (previous); }

    ScopedEnvironmentVariable (const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator= (const ScopedEnvironmentVariable&) = delete;

private:
    void set (const std::optional<std::string>& value) const
    {
        if (value.has_value())
            ::setenv (name.c_str(), value->c_str(), 1);
        else
            ::unsetenv (name.c_str());
    }

    std::string name;
    std::optional<std::string> previous;
};

class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder (const std::string& path)
        : previous (::open (".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          entered (previous >= 0 && ::chdir (path.c_str()) == 0)
    {
    }

    ~ScopedWorkingFolder()
    {
        if (previous < 0)
            return;

        [[maybe_unused]] const auto back = ::fchdir (previous);
        ::close (previous);
    }

    /** False when the folder could not be entered (the working folder is then unchanged). */
    bool wasEntered() const noexcept { return entered; }

    ScopedWorkingFolder (const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator= (const ScopedWorkingFolder&) = delete;

private:
    int previous;
    bool entered;
};
} // namespace PelmoraTest
