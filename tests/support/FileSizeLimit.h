// Cuts every file of the process at a small size while it lives, the way a disk that fills up
// cuts a write part-way: a write past the limit writes what fits and the next one fails. SIGXFSZ,
// which would otherwise end the process, is ignored meanwhile; both are restored at the end.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace PelmoraTest
{
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t maxBytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limited { maxBytes < previous.rlim_max ? maxBytes : previous.rlim_max, previous.rlim_max };
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous {};
    void (*previousHandler) (int) = SIG_DFL;
};
} // namespace PelmoraTest
