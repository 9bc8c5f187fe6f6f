// The oversampling factor button's text follows the configuration's factors.
#include <gtest/gtest.h>

#include "editor/OversamplingFactorButton.h"
#include "filterdesign/OverSamplingConfiguration.h"
#include "support/MessageLoop.h"

using namespace PelmoraTest;

TEST (OversamplingFactorButton, ShowsTheOnlineFactorAndTheOfflineOneWhenSet)
{
    struct Case
    {
        int online, offline;
        const char* text;
    };

    for (const auto& c : { Case { 2, 8, "x2 | x8" }, Case { 4, 0, "x4" }, Case { 1, 0, "x1" }, Case { 16, 16, "x16 | x16" } })
    {
        QxLib::OverSamplingConfiguration configuration (1.0);
        configuration.factor = c.online;
        configuration.offlineFactor = c.offline;

        QxLib::OversamplingFactorButton button (configuration, nullptr);
        EXPECT_EQ (button.getButtonText(), c.text) << c.online << "/" << c.offline;
    }
}

TEST (OversamplingFactorButton, FollowsConfigurationChangesUntilDeleted)
{
    QxLib::OverSamplingConfiguration configuration (1.0);
    auto button = std::make_unique<QxLib::OversamplingFactorButton> (configuration, nullptr);
    EXPECT_EQ (button->getButtonText(), "x1");

    configuration.setOfflineOversamplingFactor (8); // also raises the real-time factor to 2
    ASSERT_TRUE (runMessageLoopUntil ([&] { return button->getButtonText() == "x2 | x8"; }))
        << button->getButtonText();

    configuration.setOfflineOversamplingFactor (0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return button->getButtonText() == "x2"; }))
        << button->getButtonText();

    // A message still pending when the button goes must not reach it.
    configuration.setOversamplingFactor (4);
    button.reset();
    EXPECT_TRUE (deliverPendingMessages());
}
