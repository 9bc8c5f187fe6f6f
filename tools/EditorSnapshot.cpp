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
}

EditorSnapshot::Shown::Shown (juce::AudioPluginInstance& instance)
{
    if (! instance.hasEditor())
    {
        error = instance.getName() + " has no editor";
        return;
    }

    auto* editor = instance.createEditorIfNeeded();

    if (editor == nullptr)
    {
        error = instance.getName() + " did not create its editor";
        return;
    }

    window = std::make_unique<EditorWindow> (editor);
}

EditorSnapshot::Shown::~Shown() = default;

juce::Rectangle<int> EditorSnapshot::Shown::getBounds() const
{
    return window != nullptr ? window->getBounds() : juce::Rectangle<int>();
}

void EditorSnapshot::Shown::showAt (juce::Point<int> topLeft)
{
    if (window == nullptr)
        return;

    window->setTopLeftPosition (topLeft);
    window->addToDesktop (0);
    window->setVisible (true);
}

juce::Rectangle<int> EditorSnapshot::Shown::getScreenArea() const
{
    if (window == nullptr)
        return {};

    const auto scale = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale;
    return (window->getScreenBounds().toDouble() * scale).getSmallestIntegerContainer();
}

unsigned long EditorSnapshot::Shown::getNativeWindow() const
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

//==============================================================================
void EditorSnapshot::pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

EditorSnapshot::Grab EditorSnapshot::grabWhenSettled (juce::Rectangle<int> area)
{
    // On a busy machine the editor may paint late: grab until the picture shows more than one
    // colour and the same twice in a row, for at most maxSettleMs.
    Grab grab;
    std::vector<std::uint32_t> previous;
    std::string grabError;
    const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) maxSettleMs;

    for (;;)
    {
        if (! X11ScreenGrab::grab (area.getX(), area.getY(), area.getWidth(), area.getHeight(), grab.pixels, grabError))
        {
            grab.error = grabError;
            return grab;
        }

        const auto& pixels = grab.pixels;
        const auto oneColour = std::all_of (pixels.begin(), pixels.end(), [&pixels] (std::uint32_t p) { return p == pixels.front(); });
        grab.settled = pixels == previous && ! oneColour;

        if (grab.settled || juce::Time::getMillisecondCounter() >= giveUp)
            break;

        previous = pixels;
        pump (100);
    }

    grab.distinctColours = (int) std::unordered_set<std::uint32_t> (grab.pixels.begin(), grab.pixels.end()).size();
    return grab;
}

EditorSnapshot::Result EditorSnapshot::capture (juce::AudioPluginInstance& instance, const juce::File& pngFile, int settleMs,
                                                const std::function<bool()>& shownUntil)
{
    Result result;
    Grab grab;

    {
        Shown shown (instance);

        if (shown.getError().isNotEmpty())
        {
            result.error = shown.getError();
            return result;
        }

        shown.showAt ({ 0, 0 });
        pump (settleMs);

        const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) maxSettleMs;

        while (shownUntil && ! shownUntil() && juce::Time::getMillisecondCounter() < giveUp)
            pump (100);

        result.area = shown.getScreenArea();
        grab = grabWhenSettled (result.area);
        result.settled = grab.settled;
        result.error = grab.error;
    }

    pump (50);

    if (result.error.isNotEmpty())
        return result;

    juce::Image image (juce::Image::ARGB, result.area.getWidth(), result.area.getHeight(), false);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour (grab.pixels[(size_t) y * (size_t) image.getWidth() + (size_t) x]));

    result.distinctColours = grab.distinctColours;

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
