// The impulse-channel rows of the left panel's patch bay: what a row shows for its channel's
// action, files dropped from the file browser, the "Audio File Issues" window after a drop, the
// drag-hover ring, and a drop followed by a routing preset reaching the engine's output.
#include <gtest/gtest.h>

#include "../audiopool/AudioFileFixtures.h"
#include "LeftPanelFixture.h"
#include "audiopool/AudioFileIssuesComponent.h"
#include "audiopool/PlayPlanAction.h"
#include "audiopool/TriggerActionParameterTable.h"
#include "editor/ImpulseChannelContainingComponent.h"
#include "support/AllocationCounter.h"
#include "support/MouseEvents.h"
#include "support/Display.h"
#include "support/RenderProbe.h"

#include <cmath>

using PelmoraTest::runMessageLoopUntil;
using QxLib::ImpulseChannelContainingComponent;

namespace
{
struct ImpulseRowsTest : PelmoraTest::LeftPanelFixture
{
    ImpulseChannelContainingComponent& row (int channel)
    {
        auto* box = dynamic_cast<ImpulseChannelContainingComponent*> (panel().getPatchBay().getPatchbay().getLabelBox (channel));
        EXPECT_NE (box, nullptr) << channel;
        return *box;
    }

    juce::FileTreeComponent& tree() { return rightPanel().fileBrowser.getFileTreeComponent(); }

    /** Points the browser at the folder and selects the files there once the tree lists them. */
    void selectInBrowser (const juce::Array<juce::File>& files)
    {
        rightPanel().setBrowserRoot (folder.getFolder());

        const auto itemsOf = [&] {
            juce::Array<juce::TreeViewItem*> items;

            for (int i = 0; i < tree().getNumRowsInTree(); ++i)
                if (auto* item = tree().getItemOnRow (i); item != nullptr && files.contains (juce::File (item->getUniqueName())))
                    items.add (item);

            return items;
        };

        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! rightPanel().fileBrowser.getContents().isStillLoading()
                                                       && itemsOf().size() == files.size(); }));
        tree().clearSelectedItems();

        for (auto* item : itemsOf())
            item->setSelected (true, false);

        ASSERT_EQ (tree().getNumSelectedFiles(), files.size());
    }

    /** Drops the description on the row; the messages the drop posted have arrived on return. */
    void drop (ImpulseChannelContainingComponent& target, const juce::var& description)
    {
        target.itemDropped ({ description, &tree(), { 5, 5 } });
        ASSERT_TRUE (PelmoraTest::deliverPendingMessages());
    }

    juce::File writeStereo (const juce::String& name)
    {
        const auto file = folder.getFile (name);
        EXPECT_TRUE (PelmoraTest::writeAudioFile (file, PelmoraTest::makeSines (2, 1000, 48000.0), 48000.0,
                                                  PelmoraTest::FixtureFormat::wav16));
        return file;
    }

    QxLib::NonModalDialogContainer<juce::Component>::Dialog* issuesDialog() { return editor->getDialogContainer().getDialog(); }

    PelmoraTest::TemporaryFolder folder;
};

const QxLib::Trigger channel (int c) { return { c, QxLib::Trigger::ImpulseChannelTriggerType }; }
} // namespace

TEST_F (ImpulseRowsTest, RowsStartEmptyAndShowTheirNumbers)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return row (24).getLabel() == "<empty>"; }));

    for (int c : { 0, 3, 24 })
    {
        EXPECT_EQ (row (c).getLabel(), "<empty>");
        EXPECT_EQ (row (c).getChannelNumber(), c);
        EXPECT_EQ (row (c).getColour(), juce::Colour (ImpulseChannelContainingComponent::emptyColour));
    }

    // The number box on the left, a separator, the text on the right: all white on the grey.
    auto& r = row (3);
    r.setSize (300, 20);
    const auto image = r.createComponentSnapshot (r.getLocalBounds());
    const juce::Colour grey (ImpulseChannelContainingComponent::emptyColour);
    EXPECT_EQ (image.getPixelAt (30, 10), juce::Colour (0xFFFFFFFF)) << "separator";
    EXPECT_GT (PelmoraTest::countPixels (image, { 0, 0, 30, 20 }, [] (int, int, juce::Colour c) { return c.getBrightness() > 0.8f; }), 5)
        << "the number 4";
    EXPECT_GT (PelmoraTest::countPixels (image, { 200, 0, 100, 20 }, [] (int, int, juce::Colour c) { return c.getBrightness() > 0.8f; }), 20)
        << "\"<empty>\" right-justified";
    EXPECT_EQ (image.getPixelAt (100, 1), grey);
}

TEST_F (ImpulseRowsTest, StereoFileDroppedOnARowFillsItAndTheNextOne)
{
    const auto file = writeStereo ("Hall Left.wav");
    selectInBrowser ({ file });

    drop (row (3), ImpulseChannelContainingComponent::fileTreeDragDescription);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return row (4).getLabel() == "Hall Left C:1"; })) << row (4).getLabel();

    EXPECT_EQ (row (3).getLabel(), "Hall Left C:0");
    EXPECT_EQ (row (3).getChannelNumber(), 3);
    EXPECT_EQ (row (4).getChannelNumber(), 4);
    EXPECT_EQ (row (2).getLabel(), "<empty>");
    EXPECT_EQ (row (5).getLabel(), "<empty>");

    const auto action = project().getTriggerMapping().getAction (channel (3));
    EXPECT_EQ (row (3).getColour(), juce::Colour (action.getColour()));
    EXPECT_EQ (row (4).getColour(), juce::Colour (project().getTriggerMapping().getAction (channel (4)).getColour()));
    EXPECT_NE (row (3).getColour(), juce::Colour (ImpulseChannelContainingComponent::emptyColour));
    EXPECT_EQ (issuesDialog(), nullptr);

    // The rows as the user sees them in the patch bay: numbers 4 and 5, the file name, the colour.
    select (MainCategroies::patchBayCategory);
    auto& r = row (3);
    const auto image = r.createComponentSnapshot (r.getLocalBounds());
    PelmoraTest::saveSnapshot (panel().createComponentSnapshot (panel().getLocalBounds()), "left-panel-rows");
    EXPECT_EQ (image.getPixelAt (r.getWidth() / 3, 1), row (3).getColour());
    EXPECT_EQ (image.getPixelAt (30, r.getHeight() / 2), QxLib::getContrastingTextColour (row (3).getColour()));
}

TEST_F (ImpulseRowsTest, FilesThatCannotBeUsedAreListedWithoutRelocationAndTheOthersAssigned)
{
    PELMORA_REQUIRE_DISPLAY();
    const auto good = writeStereo ("a-good.wav");
    const auto missing = writeStereo ("b-missing.wav");
    selectInBrowser ({ good, missing });
    ASSERT_TRUE (missing.deleteFile());

    drop (row (0), ImpulseChannelContainingComponent::fileTreeDragDescription);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return row (1).getLabel() == "a-good C:1"; }));
    EXPECT_EQ (row (2).getLabel(), "<empty>");

    auto* dialog = issuesDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTitle(), "Audio File Issues");
    EXPECT_EQ (dialog->getButton1().getButtonText(), "Close");
    EXPECT_FALSE (dialog->getButton2().isVisible());

    auto* issues = dynamic_cast<QxLib::AudioFileIssuesComponent*> (dialog->getContent());
    ASSERT_NE (issues, nullptr);
    EXPECT_EQ (issues->getNumRows(), 1);
    EXPECT_EQ (issues->getItemList()[0].fileNameAbsolute, missing.getFullPathName());
    EXPECT_EQ (issues->getWidth(), 850 - 60);
    EXPECT_EQ (issues->getHeight(), 400);

    for (auto* c : issues->getContent().getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (c))
            EXPECT_NE (b->getButtonText(), "Relocate...");
}

TEST_F (ImpulseRowsTest, OtherDropsAndEmptySelectionsChangeNothing)
{
    const auto file = writeStereo ("x.wav");
    selectInBrowser ({ file });
    const auto actions = project().getTriggerMapping().getNumActions();

    for (const juce::var& description : { juce::var ("audiofiletree"), juce::var ("SomethingElse"), juce::var (7), juce::var() })
    {
        drop (row (0), description);
        EXPECT_EQ (project().getTriggerMapping().getNumActions(), actions) << description.toString();
    }

    tree().clearSelectedItems();
    drop (row (0), ImpulseChannelContainingComponent::fileTreeDragDescription);
    EXPECT_EQ (project().getTriggerMapping().getNumActions(), actions);
    EXPECT_EQ (project().getAudioPool().createItemInfoList().size(), 0);
    EXPECT_EQ (issuesDialog(), nullptr);
}

TEST_F (ImpulseRowsTest, ActionOfAnUnknownPoolItemReadsNotFound)
{
    QxLib::PlayPlanAction plan;
    plan.atype = QxLib::PlayPlanAction::PlayPoolItemActionType;
    plan.codeNum = 999;
    plan.internalIdentChannelNumber = 3;
    project().getTriggerMapping().setAction (channel (5), plan, 0xFF336699);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return row (5).getLabel() == "not_found C:3"; })) << row (5).getLabel();
    EXPECT_EQ (row (5).getColour(), juce::Colour (0xFF336699));

    // A plan of another type names no pool item either.
    plan.atype = 2;
    plan.codeNum = 1;
    project().getTriggerMapping().setAction (channel (6), plan, 0xFF336699);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return row (6).getLabel() == "not_found C:3"; })) << row (6).getLabel();

    project().getTriggerMapping().removeAction (channel (5));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return row (5).getLabel() == "<empty>"; }));
    EXPECT_EQ (row (5).getColour(), juce::Colour (ImpulseChannelContainingComponent::emptyColour));
}

TEST_F (ImpulseRowsTest, HoveringDragDrawsARedRingAroundAContrastingFrame)
{
    QxLib::PlayPlanAction plan;
    plan.atype = QxLib::PlayPlanAction::PlayPoolItemActionType;
    project().getTriggerMapping().setAction (channel (2), plan, 0xFFFFFF00); // yellow: black contrast
    auto& r = row (2);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return r.getColour() == juce::Colour (0xFFFFFF00); }));
    r.setSize (200, 20);

    const juce::DragAndDropTarget::SourceDetails details (juce::var ("AudioFileTree"), &tree(), { 5, 5 });
    r.itemDragEnter (details);
    ASSERT_TRUE (r.isDragOver());
    auto image = r.createComponentSnapshot (r.getLocalBounds());

    struct Probe
    {
        int x, y;
        juce::uint32 colour;
    };

    for (const auto& p : { Probe { 0, 0, 0xFFFF0000 }, Probe { 1, 10, 0xFFFF0000 }, Probe { 199, 19, 0xFFFF0000 },
                           Probe { 100, 1, 0xFFFF0000 }, Probe { 2, 10, 0xFF000000 }, Probe { 100, 2, 0xFF000000 },
                           Probe { 197, 17, 0xFF000000 }, Probe { 100, 3, 0xFFFFFF00 }, Probe { 196, 16, 0xFFFFFF00 } })
        EXPECT_EQ (image.getPixelAt (p.x, p.y), juce::Colour (p.colour)) << p.x << ", " << p.y;

    r.itemDragExit (details);
    image = r.createComponentSnapshot (r.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xFFFFFF00));
    EXPECT_EQ (image.getPixelAt (100, 2), juce::Colour (0xFFFFFF00));
}

TEST_F (ImpulseRowsTest, DroppedImpulseWithStereoRoutingIsHeardAsItsConvolution)
{
    constexpr int length = 1500;
    constexpr int block = 512;
    juce::AudioBuffer<float> kernel (2, length);

    for (int i = 0; i < length; ++i)
    {
        kernel.setSample (0, i, (float) (std::exp (-i / 200.0) * std::cos (0.05 * i) * 0.5));
        kernel.setSample (1, i, (float) (std::exp (-i / 100.0) * std::sin (0.11 * i + 0.3) * 0.5));
    }

    const auto file = folder.getFile ("room.wav");
    ASSERT_TRUE (PelmoraTest::writeAudioFile (file, kernel, 48000.0, PelmoraTest::FixtureFormat::wavFloat));
    selectInBrowser ({ file });

    auto before = rebuildCount();
    drop (row (0), ImpulseChannelContainingComponent::fileTreeDragDescription);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return row (0).getLabel() == "room C:0" && row (1).getLabel() == "room C:1"; }))
        << row (0).getLabel() << ", " << row (1).getLabel();
    ASSERT_TRUE (rebuiltSince (before)) << "the new mapping alone is rebuilt";

    before = rebuildCount();
    rightPanel().getRoutingButton (1).triggerClick(); // "Stereo To Stereo"
    ASSERT_TRUE (rebuiltSince (before));
    const auto status = project().getContainer().getStatus();
    ASSERT_FALSE (status.hasError) << project().getContainer().getErrorMessage();

    // The host's callbacks: silence until the engine has faded in, then noise on both inputs.
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    const auto callback = [&] {
        const juce::ScopedLock sl (processor->getCallbackLock());
        processor->processBlock (buffer, midi);
    };

    for (int b = 0; b < 20; ++b)
    {
        buffer.clear();
        callback();
    }

    std::vector<float> input[2], output[2];
    juce::Random random (5);
    size_t allocations = 0;

    for (int b = 0; b < 8; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                input[ch].push_back (random.nextFloat() - 0.5f);
                buffer.setSample (ch, i, input[ch].back());
            }

        {
            PelmoraTest::ScopedAllocationCounter counter;
            callback();
            allocations += counter.getCount();
        }

        for (int ch = 0; ch < 2; ++ch)
            output[ch].insert (output[ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + block);
    }

    EXPECT_EQ (allocations, 0u) << "the audio thread allocates nothing";
    EXPECT_TRUE (project().getContainer().getStatus().engineActive);

    // The views of the new project: the kernel overview and the two rows of the parameter table.
    select (MainCategroies::impulseCategory);
    ASSERT_NE (project().getKernelThumbnail(), nullptr);
    auto& overview = panel().getImpulseWorkSpace();
    const auto overviewImage = overview.createComponentSnapshot (overview.getLocalBounds());
    PelmoraTest::saveSnapshot (panel().createComponentSnapshot (panel().getLocalBounds()), "left-panel-impulses");
    const auto painted = PelmoraTest::paintedBounds (overviewImage, 100);
    EXPECT_GT (painted.getHeight(), overview.getHeight() / 2) << "both kernel channels drawn";
    EXPECT_GT (painted.getWidth(), 10);

    select (MainCategroies::parameterCategory);
    PelmoraTest::saveSnapshot (panel().createComponentSnapshot (panel().getLocalBounds()), "left-panel-parameter");
    EXPECT_EQ (panel().getParameterTable().getCellText (1, QxLib::TriggerActionParameterTable::nameColumn), file.getFullPathName());

    // Output k is input k convolved with file channel k at the wet level (the wet gain is scaled by
    // 44100 / sample rate); the dry path is off.
    const double gain = project().getAutomationParameters().getWetGain() * 44100.0 / 48000.0;

    for (int ch = 0; ch < 2; ++ch)
    {
        double worst = 0.0, peak = 0.0;

        for (size_t n = 0; n < output[ch].size(); ++n)
        {
            double expected = 0.0;

            for (int i = 0; i < length && i <= (int) n; ++i)
                expected += kernel.getSample (ch, i) * input[ch][n - (size_t) i];

            expected *= gain;
            peak = std::max (peak, std::abs (expected));
            worst = std::max (worst, std::abs (expected - output[ch][n]));
        }

        EXPECT_GT (peak, 0.05) << ch;
        EXPECT_LT (worst, 1.0e-4 * peak) << "output " << ch << ", peak " << peak;
    }
}

TEST_F (ImpulseRowsTest, FileDraggedWithTheMouseFromTheBrowserOntoARow)
{
    PELMORA_REQUIRE_DISPLAY();
    const auto file = writeStereo ("Plate.wav");
    selectInBrowser ({ file });

    auto* peer = showInWindow();
    ASSERT_NE (peer, nullptr);
    select (MainCategroies::patchBayCategory);
    rightPanel().selectCategory (1); // "File Browser"
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tree().isShowing(); }));

    juce::TreeViewItem* item = nullptr;
    for (int i = 0; i < tree().getNumRowsInTree(); ++i)
        if (auto* candidate = tree().getItemOnRow (i); candidate != nullptr && candidate->getUniqueName() == file.getFullPathName())
            item = candidate;

    ASSERT_NE (item, nullptr);
    const auto from = editor->getLocalPoint (&tree(), item->getItemPosition (true).getCentre()).toFloat();
    auto& target = row (7);
    const auto to = editor->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();

    juce::int64 time = juce::Time::currentTimeMillis();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    const auto down = PelmoraTest::leftButton;
    peer->handleMouseEvent (mouse, from, {}, 0.0f, 0.0f, ++time);
    peer->handleMouseEvent (mouse, from, down, 0.0f, 0.0f, ++time);

    for (int step = 1; step <= 20; ++step)
    {
        peer->handleMouseEvent (mouse, from + (to - from) * ((float) step / 20.0f), down, 0.0f, 0.0f, ++time);
        ASSERT_TRUE (PelmoraTest::deliverPendingMessages());

        if (step == 19)
            EXPECT_TRUE (target.isDragOver()) << "the row shows the hover ring";
    }

    peer->handleMouseEvent (mouse, to, {}, 0.0f, 0.0f, ++time);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return row (8).getLabel() == "Plate C:1"; })) << row (7).getLabel();
    EXPECT_EQ (row (7).getLabel(), "Plate C:0");
    EXPECT_FALSE (target.isDragOver());

    // The drag image fades out in a window of its own; one still fading when the process ends
    // would be closed after the display connection.
    EXPECT_TRUE (runMessageLoopUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    editor->removeFromDesktop();
}
