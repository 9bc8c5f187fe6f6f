#include "EditorSnapshot.h"
#include "X11ScreenGrab.h"

#include <algorithm>
#include <unordered_set>

namespace
{
// A borderless window that follows the size of the editor inside it.
class EditorWindow : public juce::Component
{
public:
    explicit EditorWindow (juce::AudioProcessorEditor* editorToShow)
        : editor (editorToShow)
    {
        setOpaque (true);
        addAndMakeVisible (*editor);
        childBoundsChanged (editor.get());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == editor.get())
            setSize (juce::jmax (1, child->getWidth()), juce::jmax (1, child->getHeight()));
    }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

void pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
}

EditorSnapshot::Result EditorSnapshot::capture (juce::AudioPluginInstance& instance, const juce::File& pngFile, int settleMs)
{
    Result result;

    if (! instance.hasEditor())
    {
        result.error = instance.getName() + " has no editor";
        return result;
    }

    auto* editor = instance.createEditorIfNeeded();

    if (editor == nullptr)
    {
        result.error = instance.getName() + " did not create its editor";
        return result;
    }

    std::vector<std::uint32_t> pixels;
    std::string grabError;

    {
        EditorWindow window (editor);
        window.setTopLeftPosition (0, 0);
        window.addToDesktop (0);
        window.setVisible (true);
        pump (settleMs);

        const auto scale = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale;
        result.area = (window.getScreenBounds().toDouble() * scale).getSmallestIntegerContainer();

        // On a busy machine the editor may paint late: grab until the picture shows more than one
        // colour and the same twice in a row, for at most maxSettleMs.
        std::vector<std::uint32_t> previous;
        const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) maxSettleMs;

        while (result.error.isEmpty() && ! result.settled)
        {
            if (! X11ScreenGrab::grab (result.area.getX(), result.area.getY(), result.area.getWidth(),
                                       result.area.getHeight(), pixels, grabError))
            {
                result.error = grabError;
                break;
            }

            const auto oneColour = std::all_of (pixels.begin(), pixels.end(), [&pixels] (std::uint32_t p) { return p == pixels.front(); });
            result.settled = pixels == previous && ! oneColour;

            if (result.settled || juce::Time::getMillisecondCounter() >= giveUp)
                break;

            previous = pixels;
            pump (100);
        }
    }

    pump (50);

    if (result.error.isNotEmpty())
        return result;

    juce::Image image (juce::Image::ARGB, result.area.getWidth(), result.area.getHeight(), false);
    std::unordered_set<std::uint32_t> colours;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto argb = pixels[(size_t) y * (size_t) image.getWidth() + (size_t) x];
            colours.insert (argb);
            image.setPixelAt (x, y, juce::Colour (argb));
        }
    }

    result.distinctColours = (int) colours.size();

    pngFile.deleteFile();
    juce::FileOutputStream stream (pngFile);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        result.error = "cannot write " + pngFile.getFullPathName();
        return result;
    }

    result.saved = true;
    return result;
}
