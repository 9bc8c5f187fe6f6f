// Runs a fuzz target without libFuzzer, so that the default GCC build and CI can fuzz: replays
// every file of the given corpus folders, then feeds the target inputs mutated from them with a
// fixed pseudo-random seed (the same run every time), and reports inputs, crashes and time. On a
// crash the input that caused it is written next to the working folder as crash-<run>.bin.
// Options follow libFuzzer's spelling: -runs=N -seed=S -max_len=N -max_total_time=S.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv) __attribute__ ((weak));
extern "C" void __sanitizer_set_death_callback (void (*callback)()) __attribute__ ((weak));

namespace
{
using Bytes = std::vector<std::uint8_t>;

// The input being run, kept where a crash handler can write it out.
const Bytes* currentInput = nullptr;
long long currentRun = -1;

void writeCrashInput()
{
    if (currentInput == nullptr)
        return;

    char name[64];
    std::snprintf (name, sizeof (name), "crash-%lld.bin", currentRun);

    if (FILE* f = std::fopen (name, "wb"))
    {
        std::fwrite (currentInput->data(), 1, currentInput->size(), f);
        std::fclose (f);
        std::fprintf (stderr, "fuzz driver: crash at input %lld, written to %s\n", currentRun, name);
    }

    currentInput = nullptr;
}

void onFatalSignal (int sig)
{
    writeCrashInput();
    std::signal (sig, SIG_DFL);
    std::raise (sig);
}

const char* const textTokens[] = {
    "<", ">", "/>", "</", "<a>", "</a>", "=\"", "\"", "'", ";", "&", "&amp;", "&#x", "&#", "&#x110000;", "&#0;",
    "<!DOCTYPE a [<!ENTITY e \"<a>&e;</a>\">]>", "<!--", "-->", "<![CDATA[", "]]>", "<?", "?>",
    "\xfd", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff",
    "sizeIns=\"100000\"", "internalIdentChannelNumber=\"-5\"", "wet=\"nan\"", "dry=\"300\"", "uniqueID=\"0\"",
    "fileNameAbsolute=\"@IR@\"", "<AudioPoolItem fileNameAbsolute=\"@IR@\" uniqueID=\"1\"/>",
};

const char* const numberTokens[] = {
    "nan", "inf", "-inf", "1e39", "-1e39", "300", "-oo", "24", "25", "0", "-1", "2147483647", "-2147483648",
    "4294967296", "1e308", "99999999999", "1e-45", "-0",
};

const std::uint32_t interestingWords[] = { 0u, 1u, 0x7fu, 0x80u, 0xffu, 0x7fffu, 0x8000u, 0xffffu,
                                           0x7fffffffu, 0x80000000u, 0xffffffffu, 0x10000u, 44100u };

class Mutator
{
public:
    explicit Mutator (std::uint64_t seed) : random (seed) {}

    std::size_t below (std::size_t n) { return n == 0 ? 0 : (std::size_t) (random() % n); }

    void mutate (Bytes& b, const std::vector<Bytes>& corpus, std::size_t maxLength)
    {
        const auto steps = 1 + below (6);

        for (std::size_t s = 0; s < steps; ++s)
            step (b, corpus);

        if (b.size() > maxLength)
            b.resize (maxLength);
    }

private:
    void step (Bytes& b, const std::vector<Bytes>& corpus)
    {
        switch (below (10))
        {
            case 0: // flip a bit
                if (! b.empty()) b[below (b.size())] ^= (std::uint8_t) (1u << below (8));
                break;

            case 1: // a random byte
                if (! b.empty()) b[below (b.size())] = (std::uint8_t) below (256);
                break;

            case 2: // insert random bytes
            {
                const auto at = below (b.size() + 1);
                const auto n = 1 + below (8);
                for (std::size_t i = 0; i < n; ++i)
                    b.insert (b.begin() + (std::ptrdiff_t) at, (std::uint8_t) below (256));
                break;
            }

            case 3: // erase a range
                if (! b.empty())
                {
                    const auto at = below (b.size());
                    const auto n = 1 + below (std::min<std::size_t> (b.size() - at, 64));
                    b.erase (b.begin() + (std::ptrdiff_t) at, b.begin() + (std::ptrdiff_t) (at + n));
                }
                break;

            case 4: // repeat a range (nesting, long rows, many items)
                if (! b.empty())
                {
                    const auto at = below (b.size());
                    const auto n = 1 + below (std::min<std::size_t> (b.size() - at, 128));
                    const Bytes piece (b.begin() + (std::ptrdiff_t) at, b.begin() + (std::ptrdiff_t) (at + n));
                    const auto times = 1 + below (below (4) == 0 ? 2000 : 8);

                    // As many copies as inserting one at a time would make before the input
                    // reaches 1 MiB, inserted at once (one move of the tail, not one per copy).
                    constexpr std::size_t sizeCap = 1u << 20;
                    const auto copies = b.size() >= sizeCap ? 0 : std::min (times, (sizeCap - b.size() + n - 1) / n);
                    Bytes repeated;
                    repeated.reserve (copies * n);
                    for (std::size_t i = 0; i < copies; ++i)
                        repeated.insert (repeated.end(), piece.begin(), piece.end());
                    b.insert (b.begin() + (std::ptrdiff_t) at, repeated.begin(), repeated.end());
                }
                break;

            case 5: // a token of the text forms
            {
                const std::string token = below (3) == 0 ? numberTokens[below (std::size (numberTokens))]
                                                         : textTokens[below (std::size (textTokens))];
                const auto at = below (b.size() + 1);
                b.insert (b.begin() + (std::ptrdiff_t) at, token.begin(), token.end());
                break;
            }

            case 6: // replace a number in the text
            {
                if (b.empty()) break;
                auto at = below (b.size());
                while (at < b.size() && ! (b[at] >= '0' && b[at] <= '9'))
                    ++at;
                auto end = at;
                while (end < b.size() && ((b[end] >= '0' && b[end] <= '9') || b[end] == '.' || b[end] == '-'))
                    ++end;
                if (at >= b.size()) break;
                const std::string token = numberTokens[below (std::size (numberTokens))];
                b.erase (b.begin() + (std::ptrdiff_t) at, b.begin() + (std::ptrdiff_t) end);
                b.insert (b.begin() + (std::ptrdiff_t) at, token.begin(), token.end());
                break;
            }

            case 7: // an interesting 16- or 32-bit word (binary headers), either byte order
                if (b.size() >= 4)
                {
                    auto word = interestingWords[below (std::size (interestingWords))];
                    if (below (2) == 0)
                        word = __builtin_bswap32 (word);
                    std::memcpy (b.data() + below (b.size() - 3), &word, below (2) == 0 ? 4 : 2);
                }
                break;

            case 8: // splice with another corpus entry
            {
                const auto& other = corpus[below (corpus.size())];
                if (other.empty()) break;
                const auto from = below (other.size());
                const auto n = 1 + below (other.size() - from);
                const auto at = below (b.size() + 1);
                b.insert (b.begin() + (std::ptrdiff_t) at, other.begin() + (std::ptrdiff_t) from,
                          other.begin() + (std::ptrdiff_t) (from + n));
                break;
            }

            default: // truncate
                if (! b.empty()) b.resize (below (b.size()));
                break;
        }
    }

    std::mt19937_64 random;
};

bool readFile (const std::filesystem::path& path, Bytes& out)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
        return false;
    out.assign (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
    return true;
}

void run (const Bytes& input, long long index)
{
    currentInput = &input;
    currentRun = index;
    LLVMFuzzerTestOneInput (input.data(), input.size());
    currentInput = nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    long long runs = 0;
    std::uint64_t seed = 1;
    std::size_t maxLength = 1 << 18;
    double maxSeconds = 0.0;
    std::vector<std::filesystem::path> folders;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];

        if (arg.rfind ("-runs=", 0) == 0)                 runs = std::atoll (arg.c_str() + 6);
        else if (arg.rfind ("-seed=", 0) == 0)            seed = std::strtoull (arg.c_str() + 6, nullptr, 10);
        else if (arg.rfind ("-max_len=", 0) == 0)         maxLength = (std::size_t) std::atoll (arg.c_str() + 9);
        else if (arg.rfind ("-max_total_time=", 0) == 0)  maxSeconds = std::atof (arg.c_str() + 16);
        else if (arg.rfind ("-", 0) == 0)                 std::fprintf (stderr, "fuzz driver: ignoring %s\n", arg.c_str());
        else                                              folders.emplace_back (arg);
    }

    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize (&argc, &argv);

    for (int sig : { SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL })
        std::signal (sig, onFatalSignal);

    if (__sanitizer_set_death_callback != nullptr)
        __sanitizer_set_death_callback (writeCrashInput);

    std::vector<Bytes> corpus;

    for (const auto& folder : folders)
    {
        std::vector<std::filesystem::path> files;
        std::error_code error;

        if (std::filesystem::is_regular_file (folder, error))
            files.push_back (folder);
        else
            for (const auto& entry : std::filesystem::recursive_directory_iterator (folder, error))
                if (entry.is_regular_file())
                    files.push_back (entry.path());

        std::sort (files.begin(), files.end());

        for (const auto& file : files)
        {
            Bytes bytes;
            if (readFile (file, bytes))
                corpus.push_back (std::move (bytes));
        }
    }

    if (corpus.empty())
        corpus.emplace_back();

    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(); };
    long long done = 0;

    for (const auto& input : corpus)
        run (input, done++);

    std::printf ("fuzz driver: replayed %zu corpus inputs\n", corpus.size());
    std::fflush (stdout);

    Mutator mutator (seed);
    Bytes previous;
    long long nextReport = 1000;
    double nextReportSeconds = 60.0;

    for (long long i = 0; i < runs; ++i)
    {
        if (maxSeconds > 0.0 && elapsed() > maxSeconds)
            break;

        // Mostly fresh mutations of a corpus entry, sometimes a further step from the last input.
        Bytes input = (! previous.empty() && mutator.below (4) == 0) ? previous : corpus[mutator.below (corpus.size())];
        mutator.mutate (input, corpus, maxLength);
        run (input, done++);
        previous = std::move (input);

        if (done >= nextReport || (done % 256 == 0 && elapsed() >= nextReportSeconds))
        {
            std::printf ("fuzz driver: %lld inputs, %.0f s, %.0f inputs/s\n", done, elapsed(), (double) done / std::max (elapsed(), 1e-9));
            std::fflush (stdout);

            if (done >= nextReport)
                nextReport *= 2;

            nextReportSeconds = elapsed() + 60.0;
        }
    }

    std::printf ("fuzz driver: done, %lld inputs, 0 crashes, %.1f s (seed %llu)\n", done, elapsed(), (unsigned long long) seed);
    return 0;
}
