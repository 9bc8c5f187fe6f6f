// The library's look-and-feel: the framework's V2 look with buttons, combo boxes, menu bars, tabs,
// knobs and resizer bars drawn as rounded shapes shaded in CIE Lab space. One instance is the
// process default (installed by the application properties holder of the processor), the skin
// editor window sets one of its own, and FlatLookAndFeel (the editor's) derives from it. Its static
// painters are called directly by containers, the draggable box and the trigger table.
// Message thread only.
#pragma once

#include "gui/SkinStoreInternal.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class QXLookAndFeel : public juce::LookAndFeel_V2
{
public:
    QXLookAndFeel();
    ~QXLookAndFeel() override;

    //==============================================================================
    /** Lists an extension (without the dot) that file-browser rows hide; duplicates (case-sensitive)
        are ignored. */
    void addHiddenFileExtension (const juce::String& extension);
    const juce::StringArray& getHiddenFileExtensions() const noexcept { return hiddenFileExtensions; }

    /** The name a file-browser row shows: the first listed extension that ends the name (after a dot,
        case-sensitive) is removed once. */
    juce::String getDisplayedFileName (const juce::String& filename) const;

    //==============================================================================
    /** The toolkit's button-like shape; here the shaded lozenge. */
    virtual void drawButtonShape (juce::Graphics& g, float x, float y, float width, float height,
                                  const juce::Colour& colour, bool outlined, float cornerSize,
                                  bool connectedLeft, bool connectedRight, bool connectedTop, bool connectedBottom,
                                  bool pressed);

    /** The toolkit's panel-like shape; here the shaded panel. */
    virtual void drawPanelShape (juce::Graphics& g, float x, float y, float width, float height,
                                 const juce::Colour& colour, bool outlined, float cornerSize,
                                 bool connectedLeft, bool connectedRight, bool connectedTop, bool connectedBottom,
                                 bool shadedFace, float faceShadeHeight, bool lightBottom);

    //==============================================================================
    /** A rounded button body lit in Lab space: shadow (or outline), body and highlight. A negative
        corner size means half the smaller side; connected edges lose their rounding. */
    static void drawShadedLozenge (juce::Graphics& g, float x, float y, float width, float height,
                                   const juce::Colour& colour, bool outlined, float cornerSize,
                                   bool connectedLeft, bool connectedRight, bool connectedTop, bool connectedBottom,
                                   bool pressed);

    /** A rounded panel: shadow (or outline), shaded body and a plain, shaded or top-shaded face. */
    static void drawShadedPanel (juce::Graphics& g, float x, float y, float width, float height,
                                 const juce::Colour& colour, bool outlined, float cornerSize,
                                 bool connectedLeft, bool connectedRight, bool connectedTop, bool connectedBottom,
                                 bool shadedFace, float faceShadeHeight, bool lightBottom);

    /** A rounded box fading from a lighter top into the colour over gradientDepth pixels; nothing
        unless both sides exceed minimumSize. The five flags are accepted and ignored. */
    static void drawGradientPanel (juce::Graphics& g, float x, float y, float width, float height,
                                   const juce::Colour& colour, float minimumSize, float cornerSize,
                                   bool unused1, bool unused2, bool unused3, bool unused4, bool unused5,
                                   float gradientDepth);

    /** Appends a closed outline whose chosen corners are quarter circles of radius cornerSize. */
    static void makeRoundedPath (juce::Path& path, float x, float y, float width, float height, float cornerSize,
                                 bool roundTopLeft, bool roundTopRight, bool roundBottomLeft, bool roundBottomRight);

    /** Saturation x1.3 with focus (else x0.9, at most 1), then contrasted by 0.2 when pressed,
        else by 0.1 when highlighted. */
    static juce::Colour buttonBaseColour (juce::Colour colour, bool hasFocus, bool highlighted, bool pressed);

    //==============================================================================
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File& file,
                             const juce::String& filename, juce::Image* icon,
                             const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                             bool isDirectory, bool isItemSelected, int itemIndex,
                             juce::DirectoryContentsDisplayComponent&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    int getTabButtonOverlap (int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabButtonText (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar,
                                          bool isMouseOver, bool isMouseDragging) override;

protected:
    /** A button's background: the colour's saturation follows the keyboard focus, highlighting
        contrasts it by 0.1, a disabled button is half transparent. */
    void drawButtonBackgroundShape (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                    bool highlighted, bool pressed, bool outlined, float cornerSize);

    /** Both parts of a combo box as shaded shapes inset by `inset` pixels, plus the arrow when the
        box is enabled. */
    void drawComboBoxShapes (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                             int buttonW, int buttonH, juce::ComboBox& box, float inset, bool outlined);

    /** A vertical linear gradient from top at y0 to bottom at y1. */
    static juce::ColourGradient verticalGradient (juce::Colour top, float y0, juce::Colour bottom, float y1);

private:
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> store;
    juce::StringArray hiddenFileExtensions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QXLookAndFeel)
};
} // namespace QxLib
