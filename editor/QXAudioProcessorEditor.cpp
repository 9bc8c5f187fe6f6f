#include "editor/QXAudioProcessorEditor.h"

#include "editor/GLAvailabilityChecker.h"
#include "processor/GuiIdentifiers.h"
#include "processor/Identifiers.h"
#include "processor/PluginProperties.h"
#include "processor/SettingsFileCheck.h"
#include "processor/QXAudioProcessor.h"
#include "processor/Settings.h"

namespace QxLib
{
const char* const QXAudioProcessorEditor::supportEmailAddress = "support@orvane.example";
const char* const QXAudioProcessorEditor::editorContextFailureText = "the driver could not make the editor's context";

namespace
{
constexpr int betaNoticeDelayMs = 3000;
constexpr int openGLSettingDelayMs = 100;
constexpr int cleanStartDelayMs = 5000;
} // namespace

QXAudioProcessorEditor::QXAudioProcessorEditor (juce::AudioProcessor& processorToEdit)
    : processor (dynamic_cast<QXAudioProcessor*> (&processorToEdit))
{
    if (processor == nullptr)
        return;

    auto& shared = processor->getShared();

    // A start that never finished left the flag cleared: the driver probably brought the host
    // down, so OpenGL stays off until the user switches it on again.
    if (shared.openEditors.load() == 0 && processor->isOpenGLEnabled())
    {
        auto& settings = processor->getApplicationProperties()->getPropertiesFile();

        if (settings.containsKey (Ids::openGLErrorIndicatorFlag)
            && ! settings.getBoolValue (Ids::openGLErrorIndicatorFlag, true))
        {
            processor->setOpenGLEnabled (false);
            processor->setOpenGLDisabledNotice (true);
        }
    }

    ++processor->getOpenEditorCount();
    ++shared.openEditors;

    showBetaNoticeIfNeeded();

    // Followed at once, also where a plug-in wrapper builds the editor on a thread that holds the
    // message-manager lock (the VST3 wrapper, before the host has attached the view): the
    // broadcaster sends only when the setting changes.
    changeListener.addAndNotify (&processor->getOpenGLSettingBroadcaster(), [this] { followOpenGLSetting(); });
}

QXAudioProcessorEditor::~QXAudioProcessorEditor()
{
    detachOpenGL();
    changeListener.removeAll();

    // Nothing this editor opened may outlive it: menus go first (on the framework's own
    // look-and-feel), then every modal window, topmost first, as cancelled.
    juce::PopupMenu::dismissAllActiveMenus();

    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        if (i >= desktop.getNumComponents())
            continue;

        if (auto* c = desktop.getComponent (i); c != nullptr && c->isCurrentlyModal (false))
            c->exitModalState (-1);
    }

    if (processor != nullptr)
    {
        --processor->getOpenEditorCount();

        if (--processor->getShared().openEditors == 0 && processor->isOpenGLEnabled())
            processor->markOpenGLStartedCleanly();
    }
}

juce::OpenGLRenderer* QXAudioProcessorEditor::createOpenGLRenderer (juce::OpenGLContext& context, ErrorCallback errorCallback)
{
    juce::ignoreUnused (context, errorCallback);
    return nullptr;
}

void QXAudioProcessorEditor::resized()
{
    if (getConstrainer() != nullptr && processor != nullptr && processor->savesEditorSize()
        && getWidth() > 10 && getHeight() > 10)
    {
        if (auto* settings = processor->getPresetIndependentSettings())
        {
            settings->setInt (GuiIds::GuiWidth(), getWidth());
            settings->setInt (GuiIds::GuiHeight(), getHeight());
        }
    }

    layoutComponents();
}

void QXAudioProcessorEditor::showBetaNoticeIfNeeded()
{
    betaNoticeTimer.callback = [this]
    {
        if (processor == nullptr)
            return;

        if (processor->getVersion().startsWith ("0"))
        {
            processor->addMessageForUser ("This is a Beta-Version.");
            processor->addMessageForUser ("Please send your feedback to:");
            processor->addMessageForUser (supportEmailAddress);
        }
    };
    betaNoticeTimer.startTimer (betaNoticeDelayMs);
}

void QXAudioProcessorEditor::followOpenGLSetting()
{
    openGLSettingTimer.callback = [this]
    {
        if (processor == nullptr || processor->getApplicationProperties() == nullptr)
            return;

        if (processor->isOpenGLEnabled())
            attachOpenGL();
        else
            detachOpenGL();
    };
    openGLSettingTimer.startTimer (openGLSettingDelayMs);
}

void QXAudioProcessorEditor::attachOpenGL()
{
    if (openGLContext.getTargetComponent() != nullptr || glAvailabilityChecker != nullptr)
        return;

    if (processor != nullptr)
    {
        if (auto* applicationProperties = processor->getApplicationProperties())
        {
            auto& settings = applicationProperties->getPropertiesFile();
            SettingsFileCheck::setValueWithinLimits (settings, Ids::openGLErrorIndicatorFlag.toString(), juce::var());
            settings.saveIfNeeded();

            auto& watchdog = processor->getEditorWatchdogTimer();
            watchdog.callback = [p = processor] { p->markOpenGLStartedCleanly(); };
            watchdog.startTimer (cleanStartDelayMs);
        }
    }

    glAvailabilityChecker = std::make_unique<GLAvailabilityChecker> (openGLContext, [this] (bool usable) { driverTestFinished (usable); });
    glAvailabilityChecker->setBounds (0, 0, 1, 1);
    addAndMakeVisible (*glAvailabilityChecker);
}

void QXAudioProcessorEditor::driverTestFinished (bool usable)
{
    if (usable)
    {
        ErrorCallback onError = [this, editor = juce::Component::SafePointer<QXAudioProcessorEditor> (this)] (const juce::String& text)
        {
            // May run on the OpenGL thread: the context stays alive until it has stopped rendering.
            openGLContext.setContinuousRepainting (false);

            juce::MessageManager::callAsync ([editor, text]
            {
                if (editor == nullptr)
                    return;

                editor->detachOpenGL();

                if (editor->processor != nullptr)
                    editor->processor->addErrorMessage ("GL Error:" + text);
            });
        };

        openGLContext.setRenderer (createOpenGLRenderer (openGLContext, std::move (onError)));
        openGLContext.attachTo (*this);
        openGLContext.setContinuousRepainting (true);

        // The editor then draws in software again, with the reason in the graphics messages.
        openGLFailureWatch = std::make_unique<OpenGLContextFailureWatch> (openGLContext, [this]
        {
            detachOpenGL();

            if (processor != nullptr)
                processor->addErrorMessage ("GL Error:" + juce::String (editorContextFailureText));
        });
    }
    else if (processor != nullptr)
    {
        processor->addErrorMessage ("Necessary GL extensions could not be loaded");
    }

    if (glAvailabilityChecker != nullptr)
    {
        removeChildComponent (glAvailabilityChecker.get());
        glAvailabilityChecker.reset();
    }
}

void QXAudioProcessorEditor::detachOpenGL()
{
    if (openGLContext.getTargetComponent() == nullptr)
        return;

    openGLFailureWatch.reset();
    openGLContext.detach();
    openGLContext.setRenderer (nullptr);

    // A driver test still running would attach OpenGL again when its result arrives.
    if (glAvailabilityChecker != nullptr)
    {
        removeChildComponent (glAvailabilityChecker.get());
        glAvailabilityChecker.reset();
    }

    openGLDetached();
}
} // namespace QxLib
