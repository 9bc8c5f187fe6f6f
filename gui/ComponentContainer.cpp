/*
 * Implements the framed holder. The constructor adopts the content as a visible child. resized
 * places the content below the title row inside both insets, or, in the aspect mode, in the
 * largest centred box of the ratio. paint draws the chosen panel style and then the title. The
 * content is watched through a SafePointer, so a deletion elsewhere leaves null rather than a
 * dangling pointer.
 */
#include "gui/ComponentContainer.h"

#include "gui/LabColour.h"
#include "gui/QXLookAndFeel.h"

namespace QxLib
{
namespace
{
constexpr int defaultContentWidth = 240, defaultContentHeight = 25;
// The same translucent black and white as the toolkit's bevel colours, used by the sunken frame.
const juce::Colour bevelBlack (0x66000000), bevelWhite (0x66ffffff);
} // namespace

// A zero ratio becomes 1.0 so the aspect mode never divides by zero.
ComponentContainer::ComponentContainer (juce::Component* contentToFrame, double ratio, juce::BorderSize<int> contentBorder,
                                        juce::BorderSize<int> panelBorder, int panelStyle, const SkinColourReference& panelColour,
                                        float depth, const juce::String& titleText, float titleRowHeight, int justification)
    : aspectRatio (ratio == 0.0 ? 1.0 : ratio), content (contentToFrame), contentInsets (contentBorder),
      panelInsets (panelBorder), shadeDepth (depth), title (titleText), titleHeight (titleRowHeight), style (panelStyle),
      colour (panelColour), titleJustification (justification)
{
    if (contentToFrame != nullptr)
        addAndMakeVisible (contentToFrame);
}

ComponentContainer::~ComponentContainer()
{
    if (ownsContent)
        delete content.getComponent();
}

void ComponentContainer::setDefaultSize()
{
    // Example: no insets and a 20-pixel title give 240 x 45.
    setSize (defaultContentWidth + contentInsets.getLeftAndRight() + panelInsets.getLeftAndRight(),
             defaultContentHeight + (int) titleHeight + contentInsets.getTopAndBottom() + panelInsets.getTopAndBottom());
    // resized is called directly so the content is laid out even when setSize keeps the old size
    // and triggers no resize.
    resized();
}

void ComponentContainer::setKeepAspectRatio (bool shouldKeepAspectRatio)
{
    keepAspectRatio = shouldKeepAspectRatio;
    resized();
}

void ComponentContainer::resized()
{
    auto* c = content.getComponent();
    if (c == nullptr)
        return;

    const int w = getWidth(), h = getHeight();

    if (! keepAspectRatio)
    {
        const int top = (int) titleHeight + panelInsets.getTop() + contentInsets.getTop();
        const int left = panelInsets.getLeft() + contentInsets.getLeft();
        c->setBounds (left, top, w - left - panelInsets.getRight() - contentInsets.getRight(),
                      h - top - panelInsets.getBottom() - contentInsets.getBottom());
        return;
    }

    // r is the container's own width over height, and a zero height counts as square. Example: for
    // 400 x 100 with ratio 2.0, r is 4, so the area is 200 x 100 at x 100. With ratio 8.0 it would
    // be 400 x 50 at y 25.
    const double r = h == 0 ? 1.0 : (double) w / (double) h;
    const int areaWidth = aspectRatio > r ? w : (int) ((double) h * aspectRatio);
    const int areaHeight = aspectRatio > r ? (int) ((double) w / aspectRatio) : h;
    const juce::Rectangle<int> area ((w - areaWidth) / 2, (h - areaHeight) / 2, areaWidth, areaHeight);
    // The insets are subtracted after fitting, so the ratio governs the area including them.
    c->setBounds (panelInsets.subtractedFrom (contentInsets.subtractedFrom (area)));
}

void ComponentContainer::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const juce::Rectangle<int> p (panelInsets.getLeft(), panelInsets.getTop(), w - panelInsets.getLeftAndRight(),
                                  h - panelInsets.getTopAndBottom());
    const auto k = colour.getColour();
    const auto px = (float) p.getX(), py = (float) p.getY(), pw = (float) p.getWidth(), ph = (float) p.getHeight();

    switch (style)
    {
        case shadedPanel:
        case shadedPanelLightBottom:
            QXLookAndFeel::drawShadedPanel (g, px, py, pw, ph, k, true, 3.0f, false, false, false, false, false,
                                            shadeDepth, style == shadedPanelLightBottom);
            break;

        case gradientPanel:
            QXLookAndFeel::drawGradientPanel (g, px, py, pw, ph, k, 1.0f, 3.0f, false, false, false, false, false, shadeDepth);
            break;

        case sunkenFrame:
        {
            g.setColour (k);
            // The fill stops 2 pixels in, under the dark rim. The second bevel lights the inner
            // top-left edge and darkens the inner bottom-right edge by one pixel. jmax keeps the
            // sizes non-negative on a tiny panel.
            g.fillRect (p.reduced (2));
            juce::LookAndFeel_V2::drawBevel (g, p.getX(), p.getY(), juce::jmax (0, p.getWidth()), juce::jmax (0, p.getHeight()),
                                             2, bevelBlack, bevelBlack, true, false);
            juce::LookAndFeel_V2::drawBevel (g, p.getX() + 2, p.getY() + 2, juce::jmax (0, p.getWidth() - 4),
                                             juce::jmax (0, p.getHeight() - 4), 1, bevelWhite, bevelBlack, true, true);
            break;
        }

        default:
            break;
    }

    if (title.isEmpty())
        return;

    const int left = contentInsets.getLeft() + panelInsets.getLeft();
    const int top = contentInsets.getTop() + panelInsets.getTop();
    // The font is 70% of the row height, and the text may squeeze horizontally to 0.7 to fit on
    // one line, in a colour that contrasts with the panel.
    g.setFont (titleHeight * 0.7f);
    g.setColour (getContrastingTextColour (k));
    g.drawFittedText (title, left, top, w - left - contentInsets.getRight() - panelInsets.getRight(), (int) titleHeight,
                      juce::Justification (titleJustification), 1, 0.7f);
}
} // namespace QxLib
