/*
 * Pulls the project text out of a saved host state, decoding the framework's base64 component
 * block when there is one. Attribute values are then found by plain string search, and
 * afterRestoring runs get-state and passes the saved file through projectText.
 */
#include "ProjectInState.h"

#include "HostRunner.h"

#include <gtest/gtest.h>

#include <fstream>

namespace ProjectInState
{
namespace
{
/** The framework's own base64 form of a memory block ("SIZE." then six bits a character, the
    lowest bits first), as a VST3 host state holds the component state. */
std::string decodeFrameworkBase64 (const std::string& text)
{
    static const std::string alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    const auto dot = text.find ('.');

    if (dot == std::string::npos || dot == 0)
        return {};

    // The number before the dot is the byte count: "3." followed by four valid characters gives 24
    // bits, exactly 3 bytes, and bits past the count are dropped.
    std::string bytes (std::stoul (text.substr (0, dot)), '\0');
    size_t bit = 0;

    for (size_t i = dot + 1; i < text.size(); ++i)
    {
        const auto value = alphabet.find (text[i]);

        // Characters outside the alphabet are skipped without taking up any bits.
        if (value == std::string::npos)
            continue;

        for (int b = 0; b < 6; ++b, ++bit)
            if ((value >> b) & 1 && bit / 8 < bytes.size())
                bytes[bit / 8] = (char) (bytes[bit / 8] | (1 << (bit % 8)));
    }

    return bytes;
}
} // namespace

std::string projectText (const std::string& state)
{
    auto holder = state;
    const auto open = state.find ("<IComponent>");
    const auto close = state.find ("</IComponent>");

    // 12 is the length of the opening tag, so only the encoded block between the tags is decoded.
    if (open != std::string::npos && close != std::string::npos && close > open)
        holder = decodeFrameworkBase64 (state.substr (open + 12, close - open - 12));

    const auto start = holder.find ("<VelkorProject");

    if (start == std::string::npos)
        return {};

    // The project ends at the first zero byte after its start, which cuts off the decoded block's
    // trailing zero bytes.
    const auto end = holder.find ('\0', start);
    return holder.substr (start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<std::string> attributeValues (const std::string& text, const std::string& name)
{
    std::vector<std::string> values;
    const auto key = " " + name + "=\"";

    for (auto at = text.find (key); at != std::string::npos; at = text.find (key, at + 1))
    {
        const auto start = at + key.size();
        // Without a closing quote, find gives npos and the value runs to the end of the text.
        values.push_back (text.substr (start, text.find ('"', start) - start));
    }

    return values;
}
std::string writeFile (const std::string& name, const std::string& text)
{
    const auto path = HostRunner::scratchFile (name);
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream (path, std::ios::binary) << text;
    return path;
}

std::string afterRestoring (const std::string& plugin, const std::string& projectFile, const std::string& name)
{
    const auto state = HostRunner::scratchFile (name + ".state");
    std::vector<std::string> args { "get-state", plugin, state };

    if (! projectFile.empty())
        args.insert (args.end(), { "--project", projectFile });

    const auto run = HostRunner::run (args);
    EXPECT_EQ (run.exitCode, 0) << run.describe();
    return projectText (HostRunner::readFile (state));
}
} // namespace ProjectInState
