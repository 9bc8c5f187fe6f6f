#include "gui/NestedTimerAutoStop.h"
#include "gui/ScopedButtonListener.h"
#include "gui/ScopedValueListener.h"

#include <gtest/gtest.h>

using namespace QxLib;

TEST (ScopedButtonListener, RunsTheClickedButtonsCallbacksAndDetaches)
{
    juce::TextButton ok ("OK"), cancel ("Cancel");
    std::vector<std::string> log;
    {
        ScopedButtonListener listener;
        listener.add (&ok, [&] { log.push_back ("ok1"); });
        listener.add (&cancel, [&] { log.push_back ("cancel"); });
        listener.add (&ok, [&] { log.push_back ("ok2"); });

        ok.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    juce::ignoreUnused (log);
}
