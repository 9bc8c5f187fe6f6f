/*
 * The timer drives the whole wait. Each 100 ms tick asks the thread to exit and updates the label.
 * Once the time-out passes, one further tick after the grace period stops the thread by force. The
 * callback given to start receives the exit code.
 */
#include "gui/StopThreadComponent.h"

namespace QxLib
{
StopThreadComponent::StopThreadComponent (juce::Thread& threadToStop, int timeout)
    : label (std::make_unique<juce::Label>()), thread (threadToStop), timeoutMs (timeout)
{
    label->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (*label);
}

StopThreadComponent::~StopThreadComponent()
{
    // The timer is stopped first so that no tick runs while the thread is being stopped.
    stopTimer();
    thread.stopThread (timeoutMs);
    label.reset();
}

void StopThreadComponent::start (std::function<void (int)> onFinished)
{
    enterModalState (false, juce::ModalCallbackFunction::create ([onFinished = std::move (onFinished)] (int result)
    {
        if (onFinished)
            onFinished (result);
    }), false);
    startTimer (tickMs);
}

void StopThreadComponent::timerCallback()
{
    if (forcedStopDue)
    {
        // The message loop has run for the grace period since "wait (...)" went up.
        stopTimer();
        thread.stopThread (100);
        exitModalState (0);
        return;
    }

    if (! thread.isThreadRunning())
    {
        stopTimer();
        exitModalState (1);
        return;
    }

    thread.signalThreadShouldExit();
    elapsedMs += tickMs;
    // Shows tenths of seconds: after 15 ticks, 1500 ms shows "15".
    label->setText (juce::String (elapsedMs / 100), juce::dontSendNotification);

    if (elapsedMs > 1000)
    {
        label->setColour (juce::Label::backgroundColourId, juce::Colours::white);
        label->setColour (juce::Label::textColourId, juce::Colours::black);
    }

    if (elapsedMs > timeoutMs)
    {
        label->setText ("wait (...)", juce::dontSendNotification);
        forcedStopDue = true;
        // Waits 200 ms before forcing the stop so the message loop can paint "wait (...)" first.
        // With a 2000 ms time-out, that text appears at 2100 ms.
        startTimer (graceMs);
    }
}

void StopThreadComponent::resized()
{
    label->setBounds (getLocalBounds());
}

void StopThreadComponent::paint (juce::Graphics&)
{
}
} // namespace QxLib
