/*
 * Paints one frame of a spectrum display from the analysis thread's latest output: background
 * gradient, peak focus band, filled channel areas with optional shine strips, a shade gradient,
 * contours, RMS and hold curves, peak labels, statistics text and a CPU warning. Text is drawn by
 * drawText, which assembles glyph outlines built once by buildGlyphTable at a fixed reference
 * height and scales them to each font's height. valuesLock guards the dB range and background
 * colours, which paintSpectrum copies before it takes mainLock, and mainLock guards the scale and
 * the rest of the paint. Every instance writes its smoothed paint duration into one static map
 * shared by all instances, under its own key, and removes that entry when destroyed.
 */
#include "analysis/SpectrumDisplayComponent.h"

#include "analysis/NoteNames.h"
#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "analysis/SpectrumAnalyzerThread.h"

#include <algorithm>
#include <cmath>

namespace QxLib
{
namespace
{
using RenderState = SpectrumDisplayComponent::RenderState;

// Function-local static, created on first call, so every RenderState points at the same map and
// totalPaintTime can sum the paint times of all live displays.
RenderState::PaintTimes& sharedPaintTimes()
{
    static RenderState::PaintTimes times;
    return times;
}

// The atomic increment gives each instance its own key even when displays are created on different
// threads; the first key handed out is 1.
int nextPaintTimeKey()
{
    static std::atomic<int> counter { 0 };
    return ++counter;
}

// Glyph outlines are built at this height; drawText scales them by fontHeight / 40, so a 10 px
// label font draws them at a quarter size.
constexpr float glyphReferenceHeight = 40.0f;
// Only printable ASCII from space to tilde gets an outline; drawText skips every other character.
constexpr int firstGlyph = 32, lastGlyph = 126;
const char* const glyphTypeface = "DejaVu Sans";
} // namespace

// The constructor only takes a key; the map entry appears on the first setOwnPaintTime or
// paintSpectrum call, so ownPaintTime returns 0 before that.
RenderState::RenderState()
    : paintTimes (&sharedPaintTimes()),
      paintTimeKey (nextPaintTimeKey()),
      statisticsFont (glyphTypeface, 12.0f, juce::Font::plain),
      glyphFont (glyphTypeface, glyphReferenceHeight, juce::Font::plain),
      labelFont (glyphTypeface, 10.0f, juce::Font::plain),
      focusFont (glyphTypeface, 14.0f, juce::Font::plain),
      badgeFont (glyphTypeface, 9.0f, juce::Font::plain)
{
}

// Erasing under the shared lock means totalPaintTime never adds the time of a display that has
// been destroyed.
RenderState::~RenderState()
{
    const juce::ScopedLock sl (paintTimes->lock);
    paintTimes->times.erase (paintTimeKey);
}

// The table is indexed directly by character code, so slots 0 to 31 stay default-constructed, with
// an empty outline. Each character is laid out with its baseline at the ascent, which puts the top
// of the text line at y = 0 in the outline. The spacing here is 0.2 × 40 = 8 reference pixels.
void RenderState::buildGlyphTable()
{
    glyphs.assign ((size_t) lastGlyph + 1, {});
    const float spacing = 0.2f * glyphFont.getHeight();

    for (int c = firstGlyph; c <= lastGlyph; ++c)
    {
        const auto text = juce::String::charToString ((juce::juce_wchar) c);
        juce::GlyphArrangement arrangement;
        arrangement.addLineOfText (glyphFont, text, 0.0f, glyphFont.getAscent());

        auto& glyph = glyphs[(size_t) c];
        arrangement.createPath (glyph.outline);
        const auto ink = glyph.outline.getBounds();

        // Outlines start at their ink; the pen adds a fixed spacing after each glyph.
        if (ink.isEmpty())
        {
            glyph.outline.clear();
            // For a glyph with no ink, such as the space, the spacing is subtracted so that
            // drawText's spacing plus advance adds up to the font's own width for that character;
            // jmax keeps the advance from going negative.
            glyph.advance = juce::jmax (0.0f, glyphFont.getStringWidthFloat (text) - spacing);
        }
        else
        {
            // Moving the ink to x = 0 and using the ink width as the advance replaces the font's
            // side bearings with the fixed 8-pixel spacing.
            glyph.outline.applyTransform (juce::AffineTransform::translation (-ink.getX(), 0.0f));
            glyph.advance = ink.getWidth();
        }
    }
}

// Builds one path for the whole string and fills it once. Each glyph is scaled by k and placed at
// the pen, which then moves by (spacing + advance) × k. With labelFont at 10 px, k = 0.25, so each
// glyph is followed by 2 px. A newline moves the pen down one font height and back to x = 0, so d
// is the width of the last line, trailing spacing included. Vertical placement always assumes a
// single line of text.
void RenderState::drawText (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                            float x, float y, float w, float h, int justification) const
{
    const float fontHeight = font.getHeight();
    const float k = fontHeight / glyphFont.getHeight();
    const float spacing = 0.2f * glyphFont.getHeight();
    juce::Path path;
    float penX = 0.0f, penY = 0.0f;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '\n')
        {
            penX = 0.0f;
            penY += fontHeight;
            continue;
        }

        // Characters below space, or beyond the table (every character if buildGlyphTable has not
        // run), are skipped without moving the pen.
        if (c < firstGlyph || (size_t) c >= glyphs.size())
            continue;

        const auto& glyph = glyphs[(size_t) c];
        // The scale is applied before the translation, so the pen position is in target pixels
        // rather than reference pixels.
        path.addPath (glyph.outline, juce::AffineTransform::scale (k).translated (penX, penY));
        penX += (spacing + glyph.advance) * k;
    }

    float d = penX;

    // Text wider than its box is squeezed horizontally to fit; for example d = 50 and w = 33 gives
    // a scale of 0.66. Boxes of 1 px or less are never squeezed.
    if (d > w && w > 1.0f)
    {
        path.applyTransform (juce::AffineTransform::scale (w / d, 1.0f));
        d = w;
    }

    const juce::Justification j (justification);
    float left = x, top = y;

    if (j.testFlags (juce::Justification::horizontallyCentred))
        left = x + (w - d) / 2.0f;
    else if (j.testFlags (juce::Justification::right))
        left = x + w - d;

    // Vertical centring uses one font height, so a label font of 10 in a box of height 3 starts
    // 3.5 px above the box's top.
    if (j.testFlags (juce::Justification::verticallyCentred))
        top = y + (h - fontHeight) / 2.0f;
    else if (j.testFlags (juce::Justification::bottom))
        top = y + h - fontHeight;

    // Nothing is filled when the clip region is empty.
    if (! g.getClipBounds().isEmpty())
        g.fillPath (path, juce::AffineTransform::translation (left, top));
}

// Taking mainLock keeps the scale from changing while paintSpectrum is running.
void RenderState::setScale (float s)
{
    const juce::ScopedLock sl (mainLock);
    scale = s;
}

float RenderState::getInputPeakDb() const
{
    const juce::ScopedLock sl (valuesLock);
    return inputPeakDb;
}

// Sums the smoothed paint times of every live display; returns 0 when no display has painted yet.
float RenderState::totalPaintTime() const
{
    const juce::ScopedLock sl (paintTimes->lock);
    float sum = 0.0f;

    for (const auto& entry : paintTimes->times)
        sum += entry.second;

    return sum;
}

float RenderState::ownPaintTime() const
{
    const juce::ScopedLock sl (paintTimes->lock);
    const auto found = paintTimes->times.find (paintTimeKey);
    return found != paintTimes->times.end() ? found->second : 0.0f;
}

// Overwrites this display's entry, creating it if it is missing.
void RenderState::setOwnPaintTime (float milliseconds)
{
    const juce::ScopedLock sl (paintTimes->lock);
    paintTimes->times[paintTimeKey] = milliseconds;
}

// NaN maps to 0, and other values are clamped to [0, size]; a negative size clamps everything to
// 0. Position 250 with size 200 gives 200, one past the last pixel row.
int RenderState::clampedPixel (float position, int size)
{
    return std::isnan (position) ? 0 : (int) juce::jlimit (0.0f, (float) juce::jmax (0, size), position);
}

// logFrequency is a natural logarithm of Hz. Below 1 kHz the value is rounded to whole Hz, so ln
// 440 gives "440Hz" and 999.7 Hz gives "1000Hz". From 1 kHz up it is shown in kHz with two decimal
// places.
juce::String RenderState::frequencyText (float logFrequency)
{
    const float f = std::exp (logFrequency);

    if (f < 1000.0f)
        return juce::String ((int) (f + 0.5f)) + "Hz";

    return juce::String (f / 1000.0f, 2) + "kHz";
}

// Joins the note name and the cents text from getNoteText with a space.
juce::String RenderState::noteText (float logFrequency)
{
    juce::String name, cents;
    getNoteText (logFrequency, name, cents);
    return name + " " + cents;
}

//==============================================================================
void RenderState::rebuildColoursIfNeeded (const SpectrumAnalyzerConfiguration& configuration, int channels)
{
    // Rebuilds the per-channel colour cache only when the channel count, the effective brightness,
    // the colour halfway between the background colours, or the coloursDirty flag has changed;
    // otherwise it returns at once.
    float e = configuration.getBrightness();

    // With contours shown, or with RMS in analyser mode 2, brightness is capped at 1.3. This keeps
    // u at or above 0.57, so fills stay blended toward the background.
    if (configuration.getShowContour() || (configuration.getAnalzerMode() == 2 && configuration.getRMSOn()))
        e = juce::jmin (e, 1.3f);

    const auto mix = backgroundTopColour.interpolatedWith (backgroundBottomColour, 0.5f);

    if (channels == (int) channelColours.size() && e == brightnessUsed && mix == midColour && ! coloursDirty.load())
        return;

    // The flag is cleared before rebuilding, so a change flagged while the rebuild runs triggers
    // another rebuild on the next frame.
    coloursDirty = false;
    brightnessUsed = e;
    midColour = mix;
    // The hold curve uses a half-transparent text colour chosen to contrast with the mid
    // background.
    holdColour = getContrastingTextColour (midColour).withAlpha ((juce::uint8) 128);
    channelColours.assign ((size_t) juce::jmax (0, channels), {});
    labelTextColours.assign ((size_t) juce::jmax (0, channels), {});

    // x is how far each fill is blended toward the background. With brightness 1.5, u = 0.5. A
    // dark background whose brightest component is 51 (0.2) gives x = 0.5 − 0.3 = 0.2. A bright
    // background of 0.8 gives x = min(0.5, 0.8) = 0.5. Darker backgrounds therefore keep fills
    // closer to the channel colour.
    const float u = 1.0f - e / 3.0f;
    const float hsbBrightness = (float) juce::jmax (midColour.getRed(), midColour.getGreen(), midColour.getBlue()) / 255.0f;
    const float x = hsbBrightness < 0.5f ? juce::jmax (u - (0.5f - hsbBrightness), 0.0f) : juce::jmin (u, 0.8f);

    for (int i = 0; i < channels; ++i)
    {
        const auto k = configuration.getChannelColour (i);
        auto& c = channelColours[(size_t) i];
        // The fill is contrast-adjusted at 0.2 and then blended by x. The line is adjusted at 0.3
        // and not blended. The Lab form of the fill is kept so paintAreas can mix lightness.
        c.fill = SpectrumAnalyzerConfiguration::ensureContrast (k, midColour, 0.2f).interpolatedWith (midColour, x);
        c.line = SpectrumAnalyzerConfiguration::ensureContrast (k, midColour, 0.3f);
        c.lab = LabColour::fromRGB (c.fill);
        labelTextColours[(size_t) i] = getContrastingTextColour (c.fill);
    }
}

// Each index s of output->curves is a channel bit mask: bit ch set means channel ch contributes to
// that list of rectangles. Only the first 31 channels are considered. If no considered bit is set,
// the area is drawn in opaque black.
void RenderState::paintAreas (juce::Graphics& g, const SpectrumAnalyzerConfiguration& configuration)
{
    const auto& curves = output->curves;
    const bool mixColours = configuration.getMixColours();
    const size_t lists = curves.size();
    const bool withStrips = output->shineStrips1.size() == lists && output->shineStrips2.size() == lists
                         && output->shineStrips3.size() == lists;
    const int channels = (int) channelColours.size();

    for (size_t s = 0; s < lists; ++s)
    {
        if (curves[s].empty())
            continue;

        juce::Colour colour (0xff000000);

        if (mixColours)
        {
            int count = 0;
            float lightnessSum = 0.0f, lightnessMax = 0.0f;

            // Blending with weight 1/count keeps an equal-weight running average: the first
            // channel is taken whole, the second meets it halfway, the third takes a third, and so
            // on.
            for (int ch = 0; ch < channels && ch < 31; ++ch)
            {
                if ((s & ((size_t) 1 << ch)) == 0)
                    continue;

                const auto& cc = channelColours[(size_t) ch];
                ++count;
                colour = colour.interpolatedWith (cc.fill, 1.0f / (float) count);
                lightnessSum += cc.lab.L;
                lightnessMax = count == 1 ? cc.lab.L : juce::jmax (lightnessMax, cc.lab.L);
            }

            // For mixed areas, the lightness is set halfway between the mean and the maximum of
            // the channels' lightness; lightness 40 and 60 gives (50 + 60) / 2 = 55, so overlaps
            // do not turn muddy.
            if (count >= 2)
            {
                const float lightness = juce::jlimit (0.0f, 100.0f, (lightnessSum / (float) count + lightnessMax) / 2.0f);
                colour = LabColour::fromRGB (colour).withLightness (lightness).toRGB();
            }
        }
        else
        {
            // Without mixing, the highest channel whose bit is set decides the colour.
            for (int ch = juce::jmin (channels, 31); --ch >= 0;)
                if ((s & ((size_t) 1 << ch)) != 0)
                {
                    colour = channelColours[(size_t) ch].fill;
                    break;
                }
        }

        // Strips are drawn only when all three strip lists have one entry per curve list. They go
        // down in black at alpha 15, 31 and 46 before the area itself, so the area's rectangles
        // are painted over them.
        if (withStrips)
        {
            const std::vector<juce::Rectangle<float>>* strips[] = { &output->shineStrips1[s], &output->shineStrips2[s],
                                                                    &output->shineStrips3[s] };
            const juce::uint8 alphas[] = { 15, 31, 46 };

            for (int i = 0; i < 3; ++i)
            {
                g.setColour (juce::Colours::black.withAlpha (alphas[i]));

                for (const auto& r : *strips[i])
                    g.fillRect (r);
            }
        }

        g.setColour (colour);

        for (const auto& r : curves[s])
            g.fillRect (r);
    }
}

// Peaks with a NaN or negative frequency, a level at or below minDb, or a channel outside both
// numChannels and the colour arrays are skipped, so the array indexing below stays in range.
void RenderState::paintPeakLabels (juce::Graphics& g, int width, int height, const DisplayTransformer& transformer,
                                   float minDb, float maxDb)
{
    const float span = transformer.maxLogFrequency - transformer.minLogFrequency;
    const int channels = (int) channelColours.size();

    for (const auto& peak : peaks)
    {
        if (! (peak.logFrequency >= 0.0f) || ! (peak.level > minDb) || peak.channel < 0 || peak.channel >= numChannels
            || peak.channel >= channels)
            continue;

        // Level maps linearly from the bottom: minDb −90, maxDb 0, level −30 and height 300 give
        // 200 px up, so y = 100.
        const int y = height - clampedPixel ((peak.level - minDb) / (maxDb - minDb) * (float) height, height);
        const int column = span > 0.0f
                             ? clampedPixel ((peak.logFrequency - transformer.minLogFrequency) / span * (float) transformer.width, width)
                             : 0;
        // The label is a 39 × 18 box centred on the column, with a pointer down to the peak. top
        // is kept at or below 0 from the edge, and tip is at least 27, so the pointer always ends
        // 9 px or more below the box.
        const float left = (float) (column - 19);
        const float top = (float) juce::jmax (y - 27, 0);
        const float tip = (float) juce::jmax (y, 27);
        // Opacity stays at 0.9 until the remaining hold falls below 0.5, then fades linearly; a
        // hold of 0.25 gives 0.45.
        const float opacity = juce::jmin (juce::jmax (2.0f * peak.remainingHold, 0.0f), 1.0f) * 0.9f;

        juce::Path outline;
        outline.startNewSubPath (left, top);
        outline.lineTo (left + 39.0f, top);
        outline.lineTo (left + 39.0f, top + 18.0f);
        outline.lineTo (left + 29.25f, top + 18.0f);
        outline.lineTo (left + 19.5f, tip);
        outline.lineTo (left + 9.75f, top + 18.0f);
        outline.lineTo (left, top + 18.0f);
        outline.closeSubPath();

        g.setColour (juce::Colours::white.withAlpha (opacity));
        g.strokePath (outline, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (channelColours[(size_t) peak.channel].fill.withAlpha (opacity));
        g.fillPath (outline);

        g.setColour (labelTextColours[(size_t) peak.channel].withAlpha (opacity));
        drawText (g, labelFont, frequencyText (peak.logFrequency), left + 3.0f, top + 3.0f, 33.0f, 3.0f,
                  juce::Justification::centred);
        drawText (g, labelFont, noteText (peak.logFrequency), left + 3.0f, top + 12.0f, 33.0f, 3.0f,
                  juce::Justification::centred);
    }
}

// Preconditions: analysisThread and its configuration must exist, because both are dereferenced.
// The values are copied under valuesLock, which is released before mainLock is taken, so the two
// locks are never held together here.
void RenderState::paintSpectrum (juce::Graphics& g, int width, int height)
{
    float minDb, maxDb;
    juce::Colour top, bottom;

    {
        const juce::ScopedLock sl (valuesLock);
        minDb = displayMinDb;
        maxDb = displayMaxDb;
        top = backgroundTopColour;
        bottom = backgroundBottomColour;
    }

    const juce::ScopedLock ml (mainLock);
    const juce::Graphics::ScopedSaveState saved (g);

    if (scale != 1.0f)
        g.addTransform (juce::AffineTransform::scale (scale));

    const auto now = juce::Time::currentTimeMillis();
    // The frame period is smoothed with factor 0.1, and each interval is capped at 1000 ms so that
    // one long pause does not dominate: 16 ms smoothed and a 1000 ms gap gives 16 + 98.4 = 114.4.
    framePeriod += ((float) juce::jmin (now - lastPaintTime, (juce::int64) 1000) - framePeriod) * 0.1f;
    lastPaintTime = now;

    SpectrumDisplayComponent::fillVerticalGradient (g, width, height, top, bottom);

    auto* thread = analysisThread;
    auto& configuration = *thread->getConfiguration();
    const float focusStart = thread->getFocusStart();
    const float focusEnd = thread->getFocusEnd();

    // A focus start above −1 means a band is set. Start and end are fractions of the width, drawn
    // as a lightened band labelled in the plain mid colour.
    if (focusStart > -1.0f && width > 0)
    {
        const auto m = top.interpolatedWith (bottom, 0.5f);
        const int x = (int) (focusStart * (float) width);
        const int w = (int) ((focusEnd - focusStart) * (float) width);
        g.setColour (m.interpolatedWith (getContrastingTextColour (m), 0.22f));
        g.fillRect (x, 0, w, height);
        g.setColour (m);
        drawText (g, focusFont, " Peak Focus ", (float) x, 0.0f, (float) w, 20.0f,
                  juce::Justification::centred);
    }

    // Curves are drawn only while the thread runs and receives input, the range is non-zero and
    // output exists. A zero range would divide by zero in paintPeakLabels.
    if (thread->isThreadRunning() && thread->isReceivingInput() && maxDb != minDb && output != nullptr)
    {
        const auto transformer = thread->getDisplayTransformer();
        rebuildColoursIfNeeded (configuration, output->numChannels);
        paintAreas (g, configuration);

        // Bit 1 of the effect ID darkens the lower half with a gradient from transparent to the
        // bottom colour at alpha 76.
        if ((configuration.getThreeDEffectID() & 1) != 0)
        {
            const int half = height / 2;
            g.setGradientFill (juce::ColourGradient (midColour.withAlpha ((juce::uint8) 0), 0.0f, (float) (height - half),
                                                     bottom.withAlpha ((juce::uint8) 76), 0.0f, (float) height, false));
            g.fillRect (0, height - half, width, half);
        }

        for (size_t i = 0; i < output->contours.size(); ++i)
        {
            // Contours use the raw configuration colours, not the contrast-adjusted cache.
            g.setColour (configuration.getChannelColour ((int) i));
            g.strokePath (output->contours[i], juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }

        for (size_t i = 0; i < output->rmsCurves.size(); ++i)
        {
            // An RMS curve beyond the colour cache keeps whatever colour was set last.
            if (i < channelColours.size())
                g.setColour (channelColours[i].line);

            g.strokePath (output->rmsCurves[i], juce::PathStrokeType (2.0f));
        }

        g.setColour (holdColour);
        g.strokePath (output->holdCurve, juce::PathStrokeType (1.0f));

        paintPeakLabels (g, width, height, transformer, minDb, maxDb);
    }

    if (configuration.getShowStatisticalData())
    {
        g.setColour (juce::Colours::black);
        drawText (g, statisticsFont, statisticsText, 0.0f, (float) (height - 30), (float) width, 20.0f,
                  juce::Justification::centred);
    }

    if (cpuLoad > 0.97f)
    {
        const juce::Rectangle<float> box ((float) (width - 60), 10.0f, 30.0f, 15.0f);
        g.setColour (juce::Colour (0xffff0000));
        g.fillRect (box);
        g.setColour (juce::Colours::white);
        drawText (g, statisticsFont, ">CPU", box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                  juce::Justification::centred);
    }

    // lastPaintTime was set at the start of this paint, so duration covers the whole frame. The
    // map entry starts at 0, so the first frame stores 0.1 × duration.
    const float duration = (float) (juce::Time::currentTimeMillis() - lastPaintTime);
    const juce::ScopedLock tl (paintTimes->lock);
    auto& t = paintTimes->times[paintTimeKey];
    t += (duration - t) * 0.1f;
}
} // namespace QxLib
