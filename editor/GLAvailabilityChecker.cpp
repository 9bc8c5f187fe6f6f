/*
 * Tests whether the driver can give the editor usable OpenGL. The constructor makes the checker
 * the context's renderer and attaches the context to it. When the framework has made the context,
 * newOpenGLContextCreated runs on the OpenGL thread, checks the four required entry points through
 * the swappable lookup, and posts the result to the message thread. If the driver could not make
 * the context, the failure watch polls every 50 ms and reports false instead. answer takes
 * whichever arrives first, detaches the context and calls the result callback from a copy.
 */
#include "editor/GLAvailabilityChecker.h"

namespace QxLib
{
// These names must match the branches of lookUpLoadedEntryPoint: a name it does not handle returns
// null and fails every check.
const char* const GLAvailabilityChecker::requiredEntryPoints[4] = { "glActiveTexture", "glGenBuffers",
                                                                     "glCreateShader", "glLinkProgram" };

OpenGLContextFailureWatch::OpenGLContextFailureWatch (const juce::OpenGLContext& contextToWatch, std::function<void()> onFailureToCall)
    : context (contextToWatch), onFailure (std::move (onFailureToCall))
{
    startTimer (checkIntervalMs);
}

OpenGLContextFailureWatch::~OpenGLContextFailureWatch()
{
    stopTimer();
}

bool OpenGLContextFailureWatch::couldNotBeMade (const juce::OpenGLContext& c)
{
    auto* target = c.getTargetComponent();
    // A context that could not be made is still registered as the target's context
    // (getContextAttachedTo returns it) while isAttached is false. Without a target component it
    // never counts as failed.
    return target != nullptr && juce::OpenGLContext::getContextAttachedTo (*target) == &c && ! c.isAttached();
}

void OpenGLContextFailureWatch::timerCallback()
{
    if (! couldNotBeMade (context))
        return;

    // Stopping first means a failure is reported only once, even though the state that caused it
    // persists.
    stopTimer();

    // The receiver may delete the watch, so nothing of it is used after the call.
    auto callback = onFailure;

    if (callback)
        callback();
}

//==============================================================================
std::atomic<GLAvailabilityChecker::EntryPointLookup> GLAvailabilityChecker::entryPointLookup { &GLAvailabilityChecker::lookUpLoadedEntryPoint };

GLAvailabilityChecker::GLAvailabilityChecker (juce::OpenGLContext& contextToTest, ResultCallback resultCallback)
    : context (contextToTest), callback (std::move (resultCallback)), failureWatch (contextToTest, [this] { answer (false); })
{
    // The 1 x 1 checker sits over the editor, so it lets every click pass through.
    setInterceptsMouseClicks (false, false);
    // The renderer is set before attaching, so newOpenGLContextCreated reaches this checker.
    context.setRenderer (this);
    context.attachTo (*this);
}

GLAvailabilityChecker::~GLAvailabilityChecker()
{
    // answer may already have detached the context, or the context may now target another
    // component; in either case it is left alone.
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
    // Loaded once, so all four names go through the same lookup even if it is replaced during the
    // loop.
    const auto lookup = entryPointLookup.load();

    for (auto* name : requiredEntryPoints)
        if (lookup == nullptr || lookup (name) == nullptr)
            return false;

    return true;
}

void GLAvailabilityChecker::answer (bool usable)
{
    // Both the failure watch and the posted driver result can arrive; only the first one counts.
    if (answered)
        return;

    answered = true;

    if (context.getTargetComponent() == this)
    {
        context.detach();
        context.setRenderer (nullptr);
    }

    // The receiver usually deletes the checker, so nothing of it is used after the call.
    auto resultCallback = callback;

    if (resultCallback)
        resultCallback (usable);
}

void GLAvailabilityChecker::newOpenGLContextCreated()
{
    const bool usable = areRequiredEntryPointsLoaded();

    // This runs on the OpenGL thread. The SafePointer drops the result if the checker was deleted
    // before the message thread ran it.
    juce::MessageManager::callAsync ([checker = juce::Component::SafePointer<GLAvailabilityChecker> (this), usable]
    {
        if (checker != nullptr)
            checker->answer (usable);
    });
}
} // namespace QxLib
