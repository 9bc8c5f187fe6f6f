#include "editor/GLAvailabilityChecker.h"

namespace QxLib
{
const char* const GLAvailabilityChecker::requiredEntryPoints[4] = { "glActiveTexture", "glGenBuffers",
                                                                     "glCreateShader", "glLinkProgram" };

std::atomic<GLAvailabilityChecker::EntryPointLookup> GLAvailabilityChecker::entryPointLookup { &GLAvailabilityChecker::lookUpLoadedEntryPoint };

GLAvailabilityChecker::GLAvailabilityChecker (juce::OpenGLContext& contextToTest, ResultCallback resultCallback)
    : context (contextToTest), callback (std::move (resultCallback))
{
    setInterceptsMouseClicks (false, false);
    context.setRenderer (this);
    context.attachTo (*this);
}

GLAvailabilityChecker::~GLAvailabilityChecker()
{
    if (context.getTargetComponent() == this)
    {
        context.detach();
        context.setRenderer (nullptr);
    }
}

void* GLAvailabilityChecker::lookUpLoadedEntryPoint (const char* name)
{
    using namespace juce::gl;
    const juce::String n (name);

    if (n == "glActiveTexture") return reinterpret_cast<void*> (glActiveTexture);
    if (n == "glGenBuffers")    return reinterpret_cast<void*> (glGenBuffers);
    if (n == "glCreateShader")  return reinterpret_cast<void*> (glCreateShader);
    if (n == "glLinkProgram")   return reinterpret_cast<void*> (glLinkProgram);

    return nullptr;
}

bool GLAvailabilityChecker::areRequiredEntryPointsLoaded()
{
    const auto lookup = entryPointLookup.load();

    for (auto* name : requiredEntryPoints)
        if (lookup == nullptr || lookup (name) == nullptr)
            return false;

    return true;
}

void GLAvailabilityChecker::newOpenGLContextCreated()
{
    const bool usable = areRequiredEntryPointsLoaded();

    juce::MessageManager::callAsync ([checker = juce::Component::SafePointer<GLAvailabilityChecker> (this), usable]
    {
        if (checker == nullptr)
            return;

        auto& c = checker->context;

        if (c.getTargetComponent() == checker.getComponent())
        {
            c.detach();
            c.setRenderer (nullptr);
        }

        // The receiver usually deletes the checker, so nothing of it is used after the call.
        auto resultCallback = checker->callback;

        if (resultCallback)
            resultCallback (usable);
    });
}
} // namespace QxLib
