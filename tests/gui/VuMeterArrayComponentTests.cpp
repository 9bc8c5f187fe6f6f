// Meter rows: layout of meters, read-outs and scale, levels from a real VuMeterLevels record,
// read-out reset, mouse handling, the calibration menu and its settings, channel names and
// skin colours.
#include <gtest/gtest.h>

#include "gui/VuMeterArrayComponent.h"
#include "gui/VuMeterLevels.h"
#include "processor/ChannelNamesCallback.h"
#include "processor/GuiIdentifiers.h"
#include "processor/Settings.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"

#include <cmath>
#include <vector>

using namespace QxLib;
using namespace PelmoraTest;

namespace
{
/** A row whose calibration menu is captured instead of shown. */
struct TestRow : VuMeterArrayComponent
{
    TestRow() : VuMeterArrayComponent (juce::Colours::white, false) {}

    void showCalibrationMenu (const juce::PopupMenu& menu, std::function<void (int)> callback) override
    {
        shownMenu = menu;
        menuCallback = std::move (callback);
        ++menusShown;
    }

    juce::PopupMenu shownMenu;
    std::function<void (int)> menuCallback;
    int menusShown = 0;
};

struct ChangeCount : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys alt (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);

/** Feeds the record seconds of a signal per channel (one value per sample) in 480-sample blocks at 48 kHz. */
void feed (VuMeterLevels& levels, int channels, double seconds, const std::function<float (int channel, int sample)>& signal)
{
    juce::AudioBuffer<float> block (channels, 480);
    int position = 0;

    for (int b = 0; b < (int) (seconds * 100.0); ++b)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (ch, i, signal (ch, position + i));

        position += block.getNumSamples();
        levels.process (block, 48000.0, channels);
    }
}

float fullScaleSine (int, int sample)
{
    return (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * sample / 48000.0);
}

std::vector<juce::Rectangle<int>> meterBounds (const VuMeterArrayComponent& row)
{
    std::vector<juce::Rectangle<int>> bounds;

    for (int i = 0; i < row.getNumChannels(); ++i)
        bounds.push_back (row.getMeter (i)->getBounds());

    return bounds;
}

/** A row with calibration settings; the settings outlive the row. */
struct RowFixture : ::testing::Test
{
    Settings settings { juce::Identifier ("MeterSettings") };
    std::unique_ptr<TestRow> row = std::make_unique<TestRow>();
    ChangeCount changes;

    RowFixture()
    {
        row->setSize (400, 300);
        row->addChangeListener (&changes);
    }

    ~RowFixture() override { row.reset(); }

    /** Delivers the settings' and the row's pending change messages. */
    void deliver()
    {
        settings.dispatchPendingMessages();
        row->dispatchPendingMessages();
    }
};
} // namespace

//==============================================================================
TEST (VuMeterArrayLayout, MetersSitWhereTheRowPutsThem)
{
    struct Case
    {
        const char* name;
        int w, h, channels;
        bool flat, showScale;
        int groupSize;
        std::vector<int> xs;
        int width, y, height;
    };

    const Case cases[] = {
        { "four in a landscape row: width capped at 50, 16 apart", 400, 300, 4, true, false, 0, { 0, 66, 132, 198 }, 50, 0, 284 },
        { "portrait: width capped at 200", 600, 1000, 2, true, false, 0, { 0, 216 }, 200, 0, 984 },
        { "narrow meters spread over the width", 400, 300, 8, true, false, 0, { 0, 51, 102, 154, 205, 257, 308, 360 }, 40, 0, 284 },
        { "one meter at the margin", 400, 300, 1, true, false, 0, { 0 }, 50, 0, 284 },
        { "groups of two, capped", 400, 300, 4, true, false, 2, { 0, 16, 132, 148 }, 15, 0, 284 },
        { "groups of two, spread", 400, 300, 8, true, false, 2, { 0, 11, 102, 113, 205, 216, 308, 319 }, 10, 0, 284 },
        { "shaded meters are inset in their slots", 400, 300, 4, false, false, 0, { 2, 68, 134, 200 }, 46, 1, 282 },
        { "a scale takes a 16-pixel margin", 400, 300, 4, true, true, 0, { 16, 82, 148, 214 }, 50, 0, 284 },
        { "but not for two meters (the scale sits between them)", 400, 300, 2, true, true, 0, { 0, 66 }, 50, 0, 284 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestRow row;
        row.setFlat (c.flat);
        row.setShowScale (c.showScale);
        row.setGroupSize (c.groupSize);
        row.setSize (c.w, c.h);
        row.setNumChannels (c.channels);

        const auto bounds = meterBounds (row);
        ASSERT_EQ (bounds.size(), c.xs.size());

        for (size_t i = 0; i < bounds.size(); ++i)
            EXPECT_EQ (bounds[i], juce::Rectangle<int> (c.xs[i], c.y, c.width, c.height)) << "meter " << i;
    }
}

TEST (VuMeterArrayLayout, ReadoutsNamesAndOffsets)
{
    TestRow row;
    row.setFlat (true);
    row.setSize (400, 300);
    row.setNumChannels (2);

    for (auto* label : { &row.getMaxPeakTitle(), &row.getMaxPeakValue(), &row.getMaxRmsTitle(), &row.getMaxRmsValue(), &row.getResetLabel() })
        EXPECT_FALSE (label->isVisible()) << label->getText();

    row.setShowMax (true);
    EXPECT_EQ (row.getReadoutArea(), juce::Rectangle<int> (0, 0, 400, 44));
    EXPECT_EQ (row.getResetLabel().getBounds(), juce::Rectangle<int> (0, 0, 400, 44));
    EXPECT_EQ (row.getMaxPeakTitle().getBounds(), juce::Rectangle<int> (0, 0, 200, 22));
    EXPECT_EQ (row.getMaxRmsTitle().getBounds(), juce::Rectangle<int> (200, 1, 200, 21));
    EXPECT_EQ (row.getMaxPeakValue().getBounds(), juce::Rectangle<int> (0, 22, 200, 22));
    EXPECT_EQ (row.getMaxRmsValue().getBounds(), juce::Rectangle<int> (200, 22, 200, 22));
    EXPECT_EQ (row.getMaxPeakTitle().getText(), "Max.\nPeak");
    EXPECT_EQ (row.getMaxRmsTitle().getText(), "Max.\nRMS");
    EXPECT_EQ (row.getMaxPeakValue().getText(), "-00.00");

    for (auto* label : { &row.getMaxPeakTitle(), &row.getMaxPeakValue(), &row.getMaxRmsTitle(), &row.getMaxRmsValue() })
        EXPECT_TRUE (label->isVisible()) << label->getText();

    EXPECT_FALSE (row.getResetLabel().isVisible()) << "the overlay waits for the pointer";
    EXPECT_EQ (row.getMeter (0)->getBounds(), juce::Rectangle<int> (0, 52, 50, 232)) << "below a 52-pixel read-out row";

    row.setOffsets (10, 5);
    EXPECT_EQ (row.getReadoutArea(), juce::Rectangle<int> (0, 10, 400, 44));
    EXPECT_EQ (row.getMaxRmsValue().getBounds(), juce::Rectangle<int> (200, 32, 200, 22));
    EXPECT_EQ (row.getMeter (0)->getBounds(), juce::Rectangle<int> (0, 62, 50, 217));

    row.setNamesOnTop (true);
    EXPECT_EQ (row.getMeter (0)->getBounds(), juce::Rectangle<int> (0, 78, 50, 217));
}

//==============================================================================
TEST (VuMeterArrayLevels, ChannelCountShowsAndHidesMetersButNeverDeletesThem)
{
    TestRow row;
    row.setSize (400, 300);

    row.setNumChannels (0);
    EXPECT_EQ (row.getNumChannels(), 0);
    EXPECT_EQ (row.getNumMeters(), 0);

    row.setNumChannels (600);
    EXPECT_EQ (row.getNumChannels(), 500);
    EXPECT_EQ (row.getNumMeters(), 500);
    EXPECT_EQ (row.getMeter (499)->getName(), "500");

    row.setNumChannels (3);
    EXPECT_EQ (row.getNumMeters(), 500);
    EXPECT_TRUE (row.getMeter (2)->isVisible());
    EXPECT_FALSE (row.getMeter (3)->isVisible());

    for (const int ignored : { 0, -4 })
    {
        row.setNumChannels (ignored);
        EXPECT_EQ (row.getNumChannels(), 3);
    }

    bool meterTakesClicks = true, childrenTakeClicks = true;
    row.getMeter (0)->getInterceptsMouseClicks (meterTakesClicks, childrenTakeClicks);
    EXPECT_FALSE (meterTakesClicks) << "clicks reach the row";
}

TEST (VuMeterArrayLevels, MetersFollowTheRecordAndTheFallbackCount)
{
    TestRow row;
    row.setSize (400, 300);
    VuMeterLevels levels;

    row.setLevels (levels, 5);
    EXPECT_EQ (row.getNumChannels(), 5) << "a record without active channels shows the fallback";

    feed (levels, 3, 5.0, [] (int channel, int) { return channel == 0 ? 0.5f : 0.0f; });
    row.setLevels (levels, 5);
    EXPECT_EQ (row.getNumChannels(), 3);
    EXPECT_EQ (row.getNumMeters(), 5);
    // A steady level lets the peak and the hold fall for a block now and then (0.2 dB).
    EXPECT_NEAR (row.getMeter (0)->getPeakProportion(), row.getMeter (0)->getProportion (-6.0206f), 0.003f);
    EXPECT_NEAR (row.getMeter (0)->getHoldProportion(), row.getMeter (0)->getProportion (-6.0206f), 0.003f);
    EXPECT_NEAR (row.getMeter (0)->getRmsProportion(), row.getMeter (0)->getProportion (-6.0206f), 1e-3f);
    EXPECT_LT (row.getMeter (1)->getPeakProportion(), -1.0e6f) << "silence lies far below the meter";

    row.setChannelLevels (4, 1.0f, 1.0f, 1.0f); // hidden meters can still be set
    row.setChannelLevels (7, 1.0f, 1.0f, 1.0f); // no such meter: ignored
    EXPECT_NEAR (row.getMeter (4)->getPeakProportion(), 5.0f / 6.0f, 1e-5f);
}

TEST_F (RowFixture, ReadoutsShowTheLargestPeakAndRms)
{
    struct Case
    {
        const char* name;
        bool sineWeighted;
        std::function<float (int, int)> signal;
        const char* peak;
        const char* rms;
    };

    const Case cases[] = {
        { "full-scale sine", false, fullScaleSine, nullptr, "-3.01" },
        { "full-scale sine, sine-weighted", true, fullScaleSine, nullptr, "-0.01" },
        { "half-scale square wave", false, [] (int, int i) { return (i / 24) % 2 == 0 ? 0.5f : -0.5f; }, "-6.02", "-6.02" },
        { "silence", false, [] (int, int) { return 0.0f; }, "-oo", "-oo" },
        { "below the meter's range", false, [] (int, int) { return 0.0005f; }, "-oo", "-oo" },
    };

    row->setShowMax (true);
    row->setSettings (&settings);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settings.setBool (GuiIds::SinusWeightedId, c.sineWeighted);
        deliver();
        ASSERT_EQ (row->isSineWeighted(), c.sineWeighted);

        VuMeterLevels levels;
        feed (levels, 2, 5.0, c.signal);
        row->setLevels (levels, 2);

        if (c.peak != nullptr)
        {
            EXPECT_EQ (row->getMaxPeakValue().getText(), c.peak);
        }

        EXPECT_EQ (row->getMaxRmsValue().getText(), c.rms);
    }
}

TEST_F (RowFixture, AClickOnTheReadoutsResetsTheMaximaAtTheNextUpdate)
{
    row->setShowMax (true);
    VuMeterLevels levels;
    feed (levels, 2, 1.0, fullScaleSine);
    row->setLevels (levels, 2);
    EXPECT_EQ (row->getMaxPeakValue().getText(), "0.00");

    row->mouseDown (mouseEvent (*row, { 100.0f, 20.0f }, left));
    EXPECT_GT (levels.getMaxPeak(), 0.9f) << "nothing is written before the next update";
    deliver();
    EXPECT_EQ (changes.count, 0) << "a click on the read-outs is no plain click";

    row->setLevels (levels, 2);
    EXPECT_EQ (levels.getMaxPeak(), 0.0f);
    EXPECT_EQ (levels.getMaxMeanSquare(), 0.0f);
    EXPECT_EQ (row->getMaxPeakValue().getText(), "-oo");
    EXPECT_EQ (row->getMaxRmsValue().getText(), "-oo");

    feed (levels, 2, 0.1, fullScaleSine);
    row->setLevels (levels, 2);
    EXPECT_GT (levels.getMaxPeak(), 0.9f) << "one reset only";
}

//==============================================================================
TEST_F (RowFixture, HoverOverTheReadoutsOffersAReset)
{
    row->setNumChannels (2);
    const juce::Point<float> overReadouts (100.0f, 20.0f), overMeters (100.0f, 200.0f);

    row->mouseMove (mouseEvent (*row, overReadouts, {}));
    EXPECT_FALSE (row->getResetLabel().isVisible()) << "no read-outs shown";

    row->setShowMax (true);
    row->mouseMove (mouseEvent (*row, overReadouts, {}));
    EXPECT_TRUE (row->getResetLabel().isVisible());
    EXPECT_EQ (row->getResetLabel().getText(), "Click to\nReset");

    row->mouseMove (mouseEvent (*row, overMeters, {}));
    EXPECT_FALSE (row->getResetLabel().isVisible());

    row->mouseMove (mouseEvent (*row, overReadouts, {}));
    row->mouseExit (mouseEvent (*row, { -5.0f, -5.0f }, {}));
    EXPECT_FALSE (row->getResetLabel().isVisible());
}

TEST_F (RowFixture, ModifiedClicksOpenTheMenuOnlyWithSettingsOtherClicksSendAChange)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        bool withSettings;
        bool menu;
    };

    const Case cases[] = {
        { "plain click", left, true, false },
        { "right click", right, true, true },
        { "ctrl click", ctrl, true, true },
        { "shift click", shift, true, true },
        { "alt click", alt, true, true },
        { "right click without settings", right, false, false },
        { "plain click without settings", left, false, false },
    };

    row->setNumChannels (2);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        row->setSettings (c.withSettings ? &settings : nullptr);
        const int menusBefore = row->menusShown, changesBefore = changes.count;

        row->mouseDown (mouseEvent (*row, { 30.0f, 150.0f }, c.mods));
        deliver();

        EXPECT_EQ (row->menusShown - menusBefore, c.menu ? 1 : 0);
        EXPECT_EQ (changes.count - changesBefore, c.menu ? 0 : 1);
    }
}

//==============================================================================
TEST_F (RowFixture, CalibrationMenuTicksTheStoredChoices)
{
    struct Item
    {
        int id;
        juce::String text;
        bool ticked;
        bool separator;
    };

    auto items = [this]
    {
        std::vector<Item> result;
        const auto menu = row->createCalibrationMenu();

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            result.push_back ({ item.itemID, item.text, item.isTicked, item.isSeparator });
        }

        return result;
    };

    row->setSettings (&settings);
    auto menu = items();
    ASSERT_EQ (menu.size(), 8u);

    const std::vector<std::pair<int, const char*>> expected = {
        { 500036, "-36dB <-> +12dB" }, { 500060, "-60dB <-> +12dB" }, { 500084, "-84dB <-> +12dB" },
        { 500108, "-108dB <-> +12dB" }, { 500132, "-132dB <-> +12dB" }, { 0, "" },
        { 501000, "Full-Scale Square Wave" }, { 501001, "Full-Scale Sine Wave (+3dB)" },
    };

    for (size_t i = 0; i < menu.size(); ++i)
    {
        EXPECT_EQ (menu[i].id, expected[i].first);
        EXPECT_EQ (menu[i].text, expected[i].second);
        EXPECT_EQ (menu[i].separator, i == 5);
        EXPECT_EQ (menu[i].ticked, menu[i].id == 500060 || menu[i].id == 501000) << "the defaults: -60..+12, square wave";
    }

    settings.setFloat (GuiIds::DbRangeIdFrom, -84.0f);
    settings.setBool (GuiIds::SinusWeightedId, true);
    menu = items();

    for (const auto& item : menu)
        EXPECT_EQ (item.ticked, item.id == 500084 || item.id == 501001) << item.text;

    settings.setFloat (GuiIds::DbRangeIdTo, 20.0f);
    menu = items();

    for (const auto& item : menu)
        EXPECT_EQ (item.ticked, item.id == 501001) << "no range item for -84..+20: " << item.text;
}

TEST_F (RowFixture, ChoosingARangeRecreatesTheMetersWithIt)
{
    row->setNumChannels (4);
    row->setNumChannels (3);
    row->setSettings (&settings);
    row->getMeter (0)->setLevels (1.0f, 1.0f);

    row->mouseDown (mouseEvent (*row, { 30.0f, 150.0f }, right));
    ASSERT_TRUE (row->menuCallback != nullptr);
    row->menuCallback (500108);

    EXPECT_EQ (settings.getFloat (GuiIds::DbRangeIdFrom, 0.0f), -108.0f);
    EXPECT_EQ (settings.getFloat (GuiIds::DbRangeIdTo, 0.0f), 12.0f);
    EXPECT_EQ (row->getMinDb(), -60.0f) << "the row follows the settings' change message";

    deliver();
    EXPECT_EQ (row->getMinDb(), -108.0f);
    EXPECT_EQ (row->getMaxDb(), 12.0f);
    ASSERT_EQ (row->getNumMeters(), 4);
    EXPECT_EQ (row->getNumChannels(), 3);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (row->getMeter (i)->getMinDb(), -108.0f);
        EXPECT_EQ (row->getMeter (i)->getName(), juce::String (i + 1));
        EXPECT_EQ (row->getMeter (i)->isVisible(), i < 3);
    }

    EXPECT_EQ (row->getMeter (0)->getPeakProportion(), 0.0f) << "a new meter";
    EXPECT_EQ (row->getMeter (0)->getBounds(), juce::Rectangle<int> (2, 1, 46, 282)) << "laid out again";

    row->calibrationMenuItemChosen (501001);
    deliver();
    EXPECT_TRUE (settings.getBool (GuiIds::SinusWeightedId, false));
    EXPECT_TRUE (row->isSineWeighted());

    row->calibrationMenuItemChosen (501000);
    deliver();
    EXPECT_FALSE (row->isSineWeighted());
}

TEST_F (RowFixture, MenuAnswersThatWriteNothing)
{
    row->setSettings (&settings);

    for (const int id : { 0, 500500, 500999, 499999, 501002 })
    {
        SCOPED_TRACE (id);
        row->calibrationMenuItemChosen (id);
        EXPECT_EQ (settings.getState().getNumProperties(), 0);
    }

    row->calibrationMenuItemChosen (500499);
    EXPECT_EQ (settings.getFloat (GuiIds::DbRangeIdFrom, 0.0f), -499.0f) << "the widest range the answer may set";

    Settings other (juce::Identifier ("Other"));
    row->setSettings (&other);
    row->mouseDown (mouseEvent (*row, { 30.0f, 150.0f }, right));
    auto answer = row->menuCallback;
    row.reset();
    answer (500036);
    EXPECT_EQ (other.getState().getNumProperties(), 0) << "the row is gone";
}

TEST_F (RowFixture, SettingsAreReadWhenGivenAndReplacingThemMovesTheListener)
{
    settings.setFloat (GuiIds::DbRangeIdFrom, -36.0f);
    settings.setBool (GuiIds::SinusWeightedId, true);
    row->setNumChannels (2);
    row->setSettings (&settings);
    EXPECT_EQ (row->getMinDb(), -36.0f);
    EXPECT_EQ (row->getMeter (1)->getMinDb(), -36.0f);
    EXPECT_TRUE (row->isSineWeighted());

    Settings other (juce::Identifier ("Other"));
    row->setSettings (&other);
    EXPECT_EQ (row->getMinDb(), -60.0f) << "defaults of the new settings";

    settings.setFloat (GuiIds::DbRangeIdFrom, -132.0f);
    deliver();
    EXPECT_EQ (row->getMinDb(), -60.0f) << "the old settings are no longer followed";

    row->setSettings (nullptr);
    other.setFloat (GuiIds::DbRangeIdFrom, -84.0f);
    other.dispatchPendingMessages();
    EXPECT_EQ (row->getMinDb(), -60.0f);
}

//==============================================================================
namespace
{
constexpr juce::uint32 scaleWhite = 0xffffffff;

/** A flat row with a white scale, rendered with its meters. */
juce::Image renderRow (VuMeterArrayComponent& row)
{
    return row.createComponentSnapshot (row.getLocalBounds(), true);
}

bool painted (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha() > 0x80;
}
} // namespace

TEST (VuMeterArrayScale, TwoMetersShareOneLabelledScaleBetweenThem)
{
    // Meters at x 0 and 66, 50 wide, 284 high: the 16-pixel gap holds 13 marks 6 dB apart; the
    // 0 dB mark is on row 48, the bar's top at full scale, and -6 dB on row 71.
    TestRow row;
    row.setFlat (true);
    row.setShowScale (true);
    row.setSize (400, 300);
    row.setNumChannels (2);
    ASSERT_FALSE (row.getScalePath().isEmpty());
    EXPECT_TRUE (row.getPositiveScalePath().isEmpty());
    EXPECT_GE (row.getScalePath().getBounds().getX(), 49.99f) << "all of it in the gap";
    EXPECT_LE (row.getScalePath().getBounds().getRight(), 66.01f);

    const auto image = renderRow (row);

    for (const int x : { 50, 53, 62, 65 })
        EXPECT_TRUE (painted (image, x, 48)) << "tick at both edges, x " << x;

    EXPECT_FALSE (painted (image, 51, 49)) << "ticks are one pixel high";
    EXPECT_FALSE (painted (image, 51, 50));
    EXPECT_TRUE (painted (image, 51, 71));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (51, 71), juce::Colour (scaleWhite))) << "the fallback colour";
    EXPECT_GT (countPixels (image, { 54, 28, 8, 40 }, [] (int, int, juce::Colour c) { return c.getAlpha() > 0x40; }), 5)
        << "a label between the ticks";

    row.getMeter (0)->setLevels (1.0f, 0.0f);
    const auto full = renderRow (row);
    EXPECT_EQ (full.getPixelAt (25, 48), juce::Colour (0xffffff00)) << "bar top at full scale on the 0 dB mark's row";
    EXPECT_EQ (full.getPixelAt (25, 47), juce::Colour (0xff000000));
}

TEST (VuMeterArrayScale, OtherCountsHaveALabelledScaleLeftAndLinesBetweenMeters)
{
    TestRow row;
    row.setFlat (true);
    row.setShowScale (true);
    row.setSize (400, 300);
    row.setNumChannels (3);
    ASSERT_EQ (row.getMeter (0)->getX(), 16);

    const auto image = renderRow (row);
    EXPECT_TRUE (painted (image, 12, 48)) << "tick on the meter side of the left scale";
    EXPECT_TRUE (painted (image, 15, 48));
    EXPECT_FALSE (painted (image, 1, 48)) << "none on the far side";
    EXPECT_GT (countPixels (image, { 4, 28, 8, 40 }, [] (int, int, juce::Colour c) { return c.getAlpha() > 0x40; }), 5)
        << "a label";

    for (const int x : { 66, 70, 75, 81 })
        EXPECT_TRUE (painted (image, x, 48)) << "an unlabelled line across the gap, x " << x;

    EXPECT_FALSE (painted (image, 75, 58)) << "no label in the gap";
}

TEST (VuMeterArrayScale, SplitScaleDrawsMarksFromZeroDecibelsInRed)
{
    TestRow row;
    row.setFlat (true);
    row.setShowScale (true);
    row.setSplitScaleAtZero (true);
    row.setSize (400, 300);
    row.setNumChannels (2);
    ASSERT_FALSE (row.getPositiveScalePath().isEmpty());
    EXPECT_LT (row.getPositiveScalePath().getBounds().getBottom(), 71.0f) << "only 0, +6 and +12 dB";

    const auto image = renderRow (row);
    const juce::Colour red (0xffff0000);

    for (const int rowY : { 0, 24, 48 })
        EXPECT_TRUE (nearlyEqual (image.getPixelAt (51, rowY), red)) << "mark at row " << rowY;

    EXPECT_TRUE (nearlyEqual (image.getPixelAt (51, 71), juce::Colour (scaleWhite))) << "-6 dB in the scale colour";
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (51, 283), juce::Colour (scaleWhite))) << "-60 dB on the bottom row";
}

//==============================================================================
namespace
{
struct Names : ChannelNamesCallback
{
    juce::String getInputChannelName (int index, bool shortForm) override
    {
        calls.add ("in " + juce::String (index) + (shortForm ? " short" : " long"));
        return "WW";
    }

    juce::String getOutputChannelName (int index, bool shortForm) override
    {
        calls.add ("out " + juce::String (index) + (shortForm ? " short" : " long"));
        return "WW";
    }

    juce::StringArray calls;
};

int textPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    return countPixels (image, area, [] (int, int, juce::Colour c) { return c.getAlpha() > 0x80; });
}
} // namespace

TEST (VuMeterArrayNames, NamesComeFromTheSourceInShortFormOrFromTheMeters)
{
    Names names;

    for (const bool output : { false, true })
    {
        VuMeterArrayComponent row (juce::Colours::white, output);
        row.setFlat (true);
        row.setSize (400, 300);
        row.setNumChannels (2);

        const auto own = renderRow (row);
        EXPECT_GT (textPixels (own, { 0, 284, 50, 16 }), 0) << "the meter's own name \"1\" below it";
        EXPECT_EQ (textPixels (own, { 50, 284, 16, 16 }), 0);

        row.setChannelNameSource (&names);
        const auto named = renderRow (row);
        EXPECT_GT (textPixels (named, { 0, 284, 50, 16 }), textPixels (own, { 0, 284, 50, 16 })) << "\"WW\" is wider than \"1\"";
        EXPECT_EQ (names.calls[0], output ? "out 0 short" : "in 0 short");
        EXPECT_EQ (names.calls[1], output ? "out 1 short" : "in 1 short");
        names.calls.clear();

        row.setNamesOnTop (true);
        row.setChannelNameSource (nullptr);
        const auto onTop = renderRow (row);
        EXPECT_GT (textPixels (onTop, { 0, 0, 50, 16 }), 0);
        EXPECT_EQ (row.getMeter (0)->getY(), 16);
    }
}

TEST (VuMeterArrayColours, SkinChangesReachTheReadouts)
{
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> store;
    TestRow row;
    EXPECT_EQ (row.getMaxPeakValue().findColour (juce::Label::textColourId), juce::Colours::white) << "the fallback";
    EXPECT_EQ (row.getResetLabel().findColour (juce::Label::textColourId), juce::Colours::black);
    EXPECT_EQ (row.getResetLabel().findColour (juce::Label::backgroundColourId), juce::Colours::white.withAlpha ((juce::uint8) 0x80));

    // The colour references hear of the change before the row re-applies its label colours.
    store->setColour ("VuMeterArrayComponentLabelColour", juce::Colour (0xff102040));
    EXPECT_TRUE (runMessageLoopUntil ([&row]
                                      { return row.getMaxPeakValue().findColour (juce::Label::textColourId) != juce::Colours::white; }));

    for (auto* label : { &row.getMaxPeakTitle(), &row.getMaxPeakValue(), &row.getMaxRmsTitle(), &row.getMaxRmsValue() })
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xff102040));

    EXPECT_EQ (row.getResetLabel().findColour (juce::Label::textColourId), juce::Colours::white) << "contrasting";
    EXPECT_EQ (row.getResetLabel().findColour (juce::Label::backgroundColourId), juce::Colour (0x80102040));

    row.setShowMax (true);
    row.setSize (400, 300);
    const auto image = renderRow (row);
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (2, 2), juce::Colour (0x4cffffff), 3)) << "the read-out area in the contrasting colour";
}
