// A framed holder for one component: paints a skin-coloured panel (shaded, sunken, light-bottomed
// or gradient) with an optional title row and places its content inside the panel. The editor
// frames its panels and meter rows in ComponentContainerTemplateOwned (gradient panels); the input
// box frames its text field in one (shaded panel). Message thread only.
#pragma once

#include "gui/SkinColourReference.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <type_traits>

namespace QxLib
{
class ComponentContainer : public juce::Component
{
public:
    /** Panel styles; any other value paints no panel, only the title. */
    enum Style
    {
        shadedPanel = 2,            ///< QXLookAndFeel::drawShadedPanel, outlined
        sunkenFrame = 3,            ///< a flat fill inside a dark 2-pixel rim with a 1-pixel inner bevel
        shadedPanelLightBottom = 4, ///< the shaded panel with a light bottom edge
        gradientPanel = 5           ///< QXLookAndFeel::drawGradientPanel
    };

    /** Frames the content, which becomes a visible child and is owned (deleted with the container).

        @param content         the framed component (may be null: the container then only paints)
        @param aspectRatio     width / height kept in the aspect mode; 0 means 1.0
        @param contentInsets   space between the panel edge and the content
        @param panelInsets     margin between the container's edge and the painted panel
        @param style           one of Style
        @param colour          the panel colour (copied; it keeps following the skin)
        @param shadeDepth      face shade height of the shaded panels, gradient depth of the gradient panel
        @param title           drawn above the content; empty for no title row
        @param titleHeight     height of the title row in pixels (reserved above the content
                               whatever the title; pass 0 with an empty title for no row)
        @param titleJustification  juce::Justification flags of the title
    */
    ComponentContainer (juce::Component* content, double aspectRatio, juce::BorderSize<int> contentInsets,
                        juce::BorderSize<int> panelInsets, int style, const SkinColourReference& colour,
                        float shadeDepth, const juce::String& title, float titleHeight, int titleJustification);

    /** Deletes the content when it is owned and still exists. */
    ~ComponentContainer() override;

    /** Keeps the position and sizes the container for a 240 x 25 content area plus title and insets. */
    void setDefaultSize();

    /** With the aspect mode on, the content keeps the aspect ratio, centred in the container, and no
        title row is reserved. Off by default. */
    void setKeepAspectRatio (bool shouldKeepAspectRatio);
    bool getKeepAspectRatio() const noexcept { return keepAspectRatio; }

    /** Whether the destructor deletes the content (on by default). */
    void setOwnsContent (bool shouldOwnContent) noexcept { ownsContent = shouldOwnContent; }
    bool getOwnsContent() const noexcept { return ownsContent; }

    /** The framed component, or null once it has been deleted elsewhere. */
    juce::Component* getContentComponent() const noexcept { return content.getComponent(); }

    int getStyle() const noexcept { return style; }
    const juce::String& getTitle() const noexcept { return title; }
    juce::Colour getPanelColour() const noexcept { return colour.getColour(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    double aspectRatio;
    juce::Component::SafePointer<juce::Component> content;
    bool ownsContent = true;
    bool keepAspectRatio = false;
    juce::BorderSize<int> contentInsets;
    juce::BorderSize<int> panelInsets;
    float shadeDepth;
    juce::String title;
    float titleHeight;
    int style;
    SkinColourReference colour;
    int titleJustification;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentContainer)
};

/** A ComponentContainer that also keeps a typed pointer to its content. The style is fixed by the
    type: a text field sits on a shaded panel, everything else on a gradient panel. */
template <class ContentType>
class ComponentContainerTemplateOwned : public ComponentContainer
{
public:
    static constexpr int fixedStyle = std::is_same_v<ContentType, juce::TextEditor> ? shadedPanel : gradientPanel;

    /** The arguments are those of ComponentContainer, without the style. */
    ComponentContainerTemplateOwned (ContentType* contentToFrame, double ratio, juce::BorderSize<int> contentBorder,
                                     juce::BorderSize<int> panelBorder, const SkinColourReference& panelColour,
                                     float depth, const juce::String& titleText, float titleRowHeight, int justification)
        : ComponentContainer (contentToFrame, ratio, contentBorder, panelBorder, fixedStyle, panelColour, depth,
                              titleText, titleRowHeight, justification),
          typedContent (contentToFrame)
    {
    }

    /** The framed component as its own type; null once it has been deleted elsewhere. */
    ContentType* getContent() const noexcept { return getContentComponent() != nullptr ? typedContent : nullptr; }

private:
    ContentType* typedContent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentContainerTemplateOwned)
};
} // namespace QxLib
