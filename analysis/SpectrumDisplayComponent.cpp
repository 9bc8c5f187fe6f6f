#include "analysis/SpectrumDisplayComponent.h"

#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "analysis/SpectrumAnalyzerThread.h"
#include "processor/SkinColourIdentifiers.h"

#include <algorithm>
#include <cmath>

namespace QxLib
{
namespace
{
constexpr int maxPopsPerFetch = 1002;
constexpr int workerStopTimeoutMs = 1000;
constexpr int workerWaitMs = 100;
constexpr int readyWaitSteps = 101;
constexpr float throttleLoad = 0.6f;
constexpr float throttleStep = 0.001f;
constexpr float lowestRenderRatio = 0.1f;
const juce::Rectangle<int> openGLBadge { 5, 5, 30, 9 };
} // namespace

//==============================================================================
SpectrumDisplayComponent::RangeStepper::RangeStepper (SpectrumDisplayComponent& ownerToUse)
    : owner (ownerToUse)
{
    startTimer (intervalMs);
}

SpectrumDisplayComponent::RangeStepper::~RangeStepper()
{
    stopTimer();
}

void SpectrumDisplayComponent::RangeStepper::step()
{
    auto shown = [this] { return (upFlag ? 1 : 0) | (downFlag ? 2 : 0) | (showCounter > 0 ? 4 : 0) | (autoAdjustFlag ? 8 : 0); };
    const int before = shown();
    advance();

    // The control is drawn over the display; painted into the OpenGL picture, it changes on
    // screen only when its part of the display is repainted.
    if (shown() != before)
        owner.repaint (getControlArea (owner.getWidth(), owner.getHeight()));
}

juce::Rectangle<int> SpectrumDisplayComponent::RangeStepper::getControlArea (int width, int height)
{
    return { width - controlWidth, 0, controlWidth, height };
}

void SpectrumDisplayComponent::RangeStepper::advance()
{
    auto& configuration = owner.getConfiguration();
    const float minDb = configuration.getDisplayMinDb();
    const float maxDb = configuration.getDisplayMaxDb();
    autoAdjustFlag = configuration.getAutoAdjustMinMaxDbID();

    if (stepDirection != 0)
    {
        // Both ends move together and stay inside the selectable range.
        const float lowest = configuration.minimumSelectableDb - minDb;
        const float highest = configuration.maximumSelectableDb - maxDb;
        const float delta = lowest <= highest ? juce::jlimit (lowest, highest, (float) stepDirection * stepDb) : 0.0f;

        if (delta != 0.0f)
        {
            configuration.setDisplayMinDb (minDb + delta);
            configuration.setDisplayMaxDb (maxDb + delta);
        }

        upFlag = stepDirection > 0;
        downFlag = stepDirection < 0;
        showCounter = showSteps;
        return;
    }

    upFlag = downFlag = false;

    if (showCounter > 0)
    {
        --showCounter;
        return;
    }

    if (! autoAdjustFlag)
        return;

    float loudest;

    {
        const juce::ScopedLock sl (owner.renderState.valuesLock);
        loudest = owner.renderState.maxLevelDb;
    }

    // The range keeps its width and moves in 6 dB steps when the loudest level leaves its top
    // or sinks below its middle.
    const float width = maxDb - minDb;

    if (! (loudest > -1000.0f) || ! (width > 0.0f) || (loudest <= maxDb && loudest >= maxDb - width / 2.0f))
        return;

    const float top = juce::jlimit (configuration.minimumSelectableDb + width, configuration.maximumSelectableDb,
                                    std::ceil (loudest / 6.0f) * 6.0f);

    if (top != maxDb)
    {
        configuration.setDisplayMinDb (top - width);
        configuration.setDisplayMaxDb (top);
    }
}

//==============================================================================
SpectrumDisplayComponent::SpectrumDisplayComponent (SpectrumAnalyzerThread& thread, int renderModeToUse, bool threadControl,
                                                    bool withLevelRangeControls, bool withRangeValues)
    : juce::Thread ("SpectrumDisplayRenderer"),
      showRangeValues (withRangeValues),
      levelRangeControls (withLevelRangeControls),
      controlsThread (threadControl),
      backgroundTop (SkinColourIds::Spectrum_Display_Background_Top, juce::Colours::white),
      backgroundBottom (SkinColourIds::Spectrum_Display_Background_Bottom, juce::Colours::white)
{
    analysisThread = &thread;
    renderState.analysisThread = &thread;
    renderState.buildGlyphTable();
    copySkinColours();
    rangeStepper = std::make_unique<RangeStepper> (*this);

    thread.addReceiver (this);
    getConfiguration().addChangeListener (this);
    skinBroadcaster = &skinStore->getReferenceBroadcaster();
    skinBroadcaster->addChangeListener (this);

    setOpaque (true);
    setRenderMode (renderModeToUse);
    startTimer (timerIntervalMs);

    // A worker started here would run while a derived class is still being constructed; it
    // starts from the message loop instead, once construction is over.
    constructed = true;

    if (renderModeToUse == 2)
        juce::MessageManager::callAsync ([display = juce::Component::SafePointer<SpectrumDisplayComponent> (this)]
        {
            if (display != nullptr && display->renderMode.load() == 2 && ! display->isThreadRunning())
                display->startThread();
        });
}

SpectrumDisplayComponent::~SpectrumDisplayComponent()
{
    stopTimer();

    if (controlsThread)
        analysisThread->stopAnalysis();

    skinBroadcaster->removeChangeListener (this);
    analysisThread->removeReceiver (this);
    getConfiguration().removeChangeListener (this);
    setRenderMode (1);

    if (auto* frame = openGLFrame.getComponent())
        frame->removeComponentListener (&frameWatcher);

    stopThread (workerStopTimeoutMs);
    cancelPendingUpdate();
}

SpectrumAnalyzerConfiguration& SpectrumDisplayComponent::getConfiguration() const
{
    return *analysisThread->getConfiguration();
}

//==============================================================================
void SpectrumDisplayComponent::newOutputAvailable()
{
    switch (renderMode.load())
    {
        case 1:
            triggerAsyncUpdate();
            break;
        case 2:
            if (analysisThread->isReceivingInput())
                notify();
            else
                triggerAsyncUpdate();
            break;
        case 3:
        {
            const juce::ScopedLock cl (contextLock);

            if (renderMode.load() == 3)
                openGLContext.triggerRepaint();

            break;
        }
        default:
            break;
    }
}

bool SpectrumDisplayComponent::fetchLatestOutput (const juce::String& statisticsSuffix)
{
    auto& rs = renderState;
    const juce::ScopedLock ml (rs.mainLock);
    std::unique_ptr<SpectrumAnalyzerAbstract::Output> latest;

    if (analysisThread->isThreadRunning())
        for (int i = 0; i < maxPopsPerFetch; ++i)
        {
            auto* next = outputs.pop();

            if (next == nullptr)
                break;

            latest.reset (next);
        }

    if (latest == nullptr)
        return false;

    rs.output = std::move (latest);
    const auto& o = *rs.output;

    {
        const juce::ScopedLock vl (rs.valuesLock);
        rs.displayWidth = o.displayWidth;
        rs.displayHeight = o.displayHeight;
        rs.numChannels = o.numChannels;
        rs.numPeaks = o.numPeaks;
        rs.maxLevelDb = o.maxLevelDb;
        rs.inputPeakDb = o.inputPeakDb;
        rs.displayMinDb = o.displayMinDb;
        rs.displayMaxDb = o.displayMaxDb;
        rs.fadingIn = o.fadingIn;
    }

    if (getConfiguration().getShowStatisticalData())
    {
        const float period = rs.framePeriod;
        const float shareBase = juce::jmax (period, 0.00001f);
        rs.statisticsText = juce::String (1000.0f / juce::jmax (period, 1.0f), 2) + "fps "
                          + analysisThread->getStatisticsText()
                          + " R:" + juce::String (rs.ownPaintTime() / shareBase, 2)
                          + " S:" + juce::String (rs.totalPaintTime() / shareBase, 2)
                          + " RR:" + juce::String (rs.renderRatio.load(), 2)
                          + " " + juce::String (o.inputPeakDb, 1) + "dB " + statisticsSuffix;
    }

    rs.cpuLoad = analysisThread->getCpuLoad();

    if (! o.peaks.empty())
    {
        const size_t count = (size_t) juce::jmax (0, o.numPeaks);
        rs.peaks.clear();
        rs.peaks.reserve (count * o.peaks.size());

        for (const auto& list : o.peaks)
            for (size_t i = 0; i < count; ++i)
                rs.peaks.push_back (i < list.size() ? list[i] : SpectrumPeakDetector::Peak {});

        std::stable_sort (rs.peaks.begin(), rs.peaks.end(),
                          [] (const auto& a, const auto& b) { return a.level < b.level; });
    }

    return true;
}

void SpectrumDisplayComponent::requestRepaint()
{
    if (renderMode.load() == 3)
        return;

    if (repaintInset <= 0)
        repaint();
    else
        repaint (getLocalBounds().reduced (repaintInset));
}

void SpectrumDisplayComponent::setRenderMode (int mode)
{
    if (mode == renderMode.load())
        return;

    {
        // The analysis thread triggers the context under this lock, so it never meets a context
        // that is being attached or detached.
        const juce::ScopedLock cl (contextLock);
        detachOpenGLContext();
        renderMode = mode;
    }

    if (mode != 2)
        stopThread (workerStopTimeoutMs);

    if (mode == 3)
        attachOpenGLContext();
    else if (mode == 2 && constructed)
        startThread();
}

void SpectrumDisplayComponent::setOpenGLFrame (juce::Component* frame)
{
    if (frame == this)
        frame = nullptr;

    if (frame == openGLFrame.getComponent())
        return;

    jassert (frame == nullptr || frame->isParentOf (this));
    const bool attached = renderMode.load() == 3;

    if (attached)
    {
        const juce::ScopedLock cl (contextLock);
        detachOpenGLContext();
    }

    if (auto* previous = openGLFrame.getComponent())
        previous->removeComponentListener (&frameWatcher);

    openGLFrame = frame;

    if (frame != nullptr)
        frame->addComponentListener (&frameWatcher);

    updateOpenGLArea();

    if (attached)
        attachOpenGLContext();
}

juce::Component& SpectrumDisplayComponent::getOpenGLTarget() noexcept
{
    if (auto* frame = openGLFrame.getComponent())
        return *frame;

    return *this;
}

void SpectrumDisplayComponent::attachOpenGLContext()
{
    const juce::ScopedLock cl (contextLock);
    auto& target = getOpenGLTarget();

    // Over the spectrum the display itself paints nothing; a frame's components are painted
    // into the picture after the renderer, so that they lie over the spectrum as on screen.
    openGLContext.setComponentPaintingEnabled (&target != this);
    openGLContext.setRenderer (this);
    openGLContext.attachTo (target);
    openGLContext.setContinuousRepainting (false);
    openGLContext.triggerRepaint();
}

void SpectrumDisplayComponent::detachOpenGLContext()
{
    openGLContext.detach();
    openGLContext.setRenderer (nullptr);
}

void SpectrumDisplayComponent::updateOpenGLArea()
{
    componentWidth = getWidth();
    componentHeight = getHeight();

    if (auto* frame = openGLFrame.getComponent())
    {
        const auto area = frame->getLocalArea (this, getLocalBounds());
        areaX = area.getX();
        areaY = area.getY();
        frameWidth = frame->getWidth();
        frameHeight = frame->getHeight();
    }
    else
    {
        areaX = areaY = 0;
        frameWidth = getWidth();
        frameHeight = getHeight();
    }
}

bool SpectrumDisplayComponent::isOverCornerButton (juce::Point<int> p) const
{
    const int w = getWidth(), h = getHeight();

    if (p.x < w - 17 || p.x >= w - 4)
        return false;

    return (p.y > 4 && p.y < 18) || (p.y >= h - 17 && p.y < h - 4);
}

void SpectrumDisplayComponent::copySkinColours()
{
    const juce::ScopedLock vl (renderState.valuesLock);
    renderState.backgroundTopColour = backgroundTop.getColour();
    renderState.backgroundBottomColour = backgroundBottom.getColour();
}

void SpectrumDisplayComponent::fillVerticalGradient (juce::Graphics& g, int width, int height, juce::Colour top, juce::Colour bottom)
{
    if (top == bottom)
    {
        g.setColour (top);
        g.fillAll();
    }
    else if (height > 1)
    {
        g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, (float) height, false));
        g.fillRect (0, 0, width, height);
    }
    else
    {
        g.setColour (bottom);
        g.fillRect (0, 0, width, height);
    }
}

void SpectrumDisplayComponent::addListener (Listener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
}

void SpectrumDisplayComponent::removeListener (Listener* listener)
{
    listeners.removeAllInstancesOf (listener);
}

//==============================================================================
bool SpectrumDisplayComponent::findDetectedPeakAt (int width, int height, const juce::MouseEvent& e,
                                                   float& outLogFrequency, float& outLevel)
{
    auto& rs = renderState;
    const juce::ScopedLock ml (rs.mainLock);
    float minDb, maxDb;

    {
        const juce::ScopedLock vl (rs.valuesLock);
        minDb = rs.displayMinDb;
        maxDb = rs.displayMaxDb;
    }

    if (maxDb == minDb)
        return false;   // nothing is drawn for an empty range

    const auto transformer = analysisThread->getDisplayTransformer();
    const float span = transformer.maxLogFrequency - transformer.minLogFrequency;
    const auto p = e.getPosition();

    for (auto i = rs.peaks.size(); i-- > 0;)
    {
        const auto& peak = rs.peaks[i];

        if (! (peak.logFrequency >= 0.0f) || ! (peak.level > minDb))
            continue;

        const int y = height - RenderState::clampedPixel ((peak.level - minDb) / (maxDb - minDb) * (float) height, height);
        const int column = span > 0.0f ? RenderState::clampedPixel ((peak.logFrequency - transformer.minLogFrequency) / span
                                                                        * (float) transformer.width, width)
                                       : 0;

        if (p.x >= column - 19 && p.x < column + 20 && p.y >= juce::jmax (y - 27, 0) && p.y < juce::jmax (y, 27))
        {
            outLogFrequency = peak.logFrequency;
            outLevel = peak.level;
            return true;
        }
    }

    return false;
}

float SpectrumDisplayComponent::findNearestDetectedPeak (float logFrequency)
{
    const juce::ScopedLock ml (renderState.mainLock);

    if (renderState.peaks.empty())
        return -1.0f;

    float nearest = renderState.peaks.front().logFrequency;

    for (const auto& peak : renderState.peaks)
        if (std::abs (peak.logFrequency - logFrequency) < std::abs (nearest - logFrequency))
            nearest = peak.logFrequency;

    return nearest;
}

//==============================================================================
void SpectrumDisplayComponent::mouseDown (const juce::MouseEvent& e)
{
    if (levelRangeControls && isOverCornerButton (e.getPosition()))
    {
        rangeStepper->stepDirection = e.getPosition().y < 18 ? 1 : -1;
        return;
    }

    float logFrequency = 0.0f, level = 0.0f;

    if (findDetectedPeakAt (getWidth(), getHeight(), e, logFrequency, level))
    {
        const juce::Component::SafePointer<juce::Component> alive (this);

        for (int i = listeners.size(); --i >= 0 && alive != nullptr;)
            if (auto* listener = listeners[i])
                listener->detectedPeakClicked (this, std::exp (logFrequency), level);
    }
    else
    {
        analysisThread->setFocusRange (-1.0f, -1.0f);
    }
}

void SpectrumDisplayComponent::mouseDrag (const juce::MouseEvent& e)
{
    const int width = getWidth();

    if (width <= 0)
        return;

    analysisThread->setFocusRange ((float) juce::roundToInt (e.getMouseDownPosition().x) / (float) width,
                                   e.position.x / (float) width);
    requestRepaint();
}

void SpectrumDisplayComponent::mouseUp (const juce::MouseEvent&)
{
    rangeStepper->stepDirection = 0;
}

void SpectrumDisplayComponent::visibilityChanged()
{
    timerCallback();
}

void SpectrumDisplayComponent::timerCallback()
{
    if (! controlsThread)
        return;

    if (isShowing())
    {
        if (! analysisThread->isThreadRunning())
            analysisThread->reconfigure();

        return;
    }

    analysisThread->stopAnalysis();

    auto& rs = renderState;
    const juce::ScopedLock ml (rs.mainLock);
    rs.output.reset();

    const juce::ScopedLock vl (rs.valuesLock);
    rs.displayWidth = rs.displayHeight = rs.numChannels = rs.numPeaks = 0;
    rs.maxLevelDb = rs.inputPeakDb = -10000.0f;
    rs.displayMinDb = -120.0f;
    rs.displayMaxDb = 0.0f;
    rs.fadingIn = true;
}

void SpectrumDisplayComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &getConfiguration())
    {
        renderState.coloursDirty = true;
    }
    else if (source != nullptr && source == skinBroadcaster)
    {
        // The references may hear of the change after this display; let them read it first.
        backgroundTop.changeListenerCallback (source);
        backgroundBottom.changeListenerCallback (source);
        copySkinColours();
        renderState.coloursDirty = true;
    }
}

//==============================================================================
void SpectrumDisplayComponent::paint (juce::Graphics& g)
{
    const int mode = renderMode.load();

    if (mode == 1)
    {
        renderState.setScale (1.0f);
        renderState.paintSpectrum (g, getWidth(), getHeight());
        return;
    }

    if (mode != 2)
        return;

    renderState.setScale (juce::jmin (g.getInternalContext().getPhysicalPixelScaleFactor(), 2.0f));
    float period;

    {
        const juce::ScopedLock ml (renderState.mainLock);
        period = renderState.framePeriod;
    }

    const float decay = BackgroundRenderingManager::afterglowDecay (getConfiguration().getShineTrough(), period);

    if (analysisThread->isReceivingInput() && renderManager.drawLatest (g, getWidth(), getHeight(), decay))
        return;

    renderState.setScale (1.0f);
    renderState.paintSpectrum (g, getWidth(), getHeight());
}

void SpectrumDisplayComponent::moved()
{
    updateOpenGLArea();
}

void SpectrumDisplayComponent::resized()
{
    updateOpenGLArea();
    double lowest, highest;

    {
        const juce::ScopedLock vl (renderState.valuesLock);
        lowest = renderState.lowestFrequency;
        highest = renderState.highestFrequency;
    }

    analysisThread->setDisplayTransformer ({ getWidth(), getHeight(), std::log ((float) lowest), std::log ((float) highest) });
}

void SpectrumDisplayComponent::handleAsyncUpdate()
{
    const int mode = renderMode.load();
    const bool receiving = analysisThread->isReceivingInput();

    if (receiving && mode == 1)
    {
        if (! fetchLatestOutput ({}))
            return;

        float period;

        {
            const juce::ScopedLock ml (renderState.mainLock);
            period = renderState.framePeriod;
        }

        const float load = renderState.totalPaintTime() / juce::jmax (period, 0.0001f);
        float ratio = renderState.renderRatio.load();
        ratio = load > throttleLoad ? juce::jmax (lowestRenderRatio, ratio - throttleStep)
                                    : juce::jmin (1.0f, ratio + throttleStep);
        renderState.renderRatio = ratio;

        const int before = (int) frameAccumulator;
        frameAccumulator += ratio;

        if ((int) frameAccumulator > before)
        {
            requestRepaint();
            frameAccumulator -= (float) (int) frameAccumulator;
        }

        return;
    }

    if (receiving && mode == 3)
        return;

    requestRepaint();
}

//==============================================================================
void SpectrumDisplayComponent::run()
{
    auto& rm = renderManager;

    while (! threadShouldExit() && renderMode.load() == 2)
    {
        wait (workerWaitMs);

        if (threadShouldExit() || renderMode.load() != 2)
            break;

        auto readScale = [this]
        {
            const juce::ScopedLock ml (renderState.mainLock);
            return renderState.scale;
        };

        const auto suffix = " ImgR: " + juce::String (rm.imagesCreated.load()) + " " + juce::String (rm.imagesDropped.load())
                          + " " + juce::String (rm.imagesResized.load()) + " " + juce::String (rm.imagesSkipped.load())
                          + "P" + juce::String (readScale(), 2);

        if (! fetchLatestOutput (suffix))
            continue;

        int w, h;

        {
            const juce::ScopedLock vl (renderState.valuesLock);
            w = renderState.displayWidth;
            h = renderState.displayHeight;
        }

        if (w > 0 && h > 0)
        {
            const float scale = readScale();   // the scale of the paint that asked for this frame
            const int imageWidth = (int) ((float) w * scale), imageHeight = (int) ((float) h * scale);
            std::unique_ptr<juce::Image> image (rm.freeImages.pop());

            if (image == nullptr)
            {
                image = std::make_unique<juce::Image> (juce::Image::ARGB, imageWidth, imageHeight, false, juce::SoftwareImageType());
                ++rm.imagesCreated;
            }
            else if (image->getWidth() != imageWidth || image->getHeight() != imageHeight)
            {
                image = std::make_unique<juce::Image> (juce::Image::ARGB, imageWidth, imageHeight, false, juce::SoftwareImageType());
                ++rm.imagesResized;
            }

            if (image->isValid())
            {
                juce::Graphics g (*image);
                renderState.paintSpectrum (g, w, h);
            }

            for (int step = 0; step < readyWaitSteps && rm.readyImages.getFreeSpace() <= 1 && ! threadShouldExit(); ++step)
                juce::Thread::sleep (1);

            if (rm.readyImages.getFreeSpace() > 1)
                rm.readyImages.push (image.release());
            else
                ++rm.imagesDropped;
        }

        triggerAsyncUpdate();
    }
}

void SpectrumDisplayComponent::renderOpenGL()
{
    renderingOpenGL = true;
    fetchLatestOutput ({});

    const float scale = (float) openGLContext.getRenderingScale();
    const int w = componentWidth.load(), h = componentHeight.load();
    const int targetWidth = frameWidth.load(), targetHeight = frameHeight.load();
    const juce::Point<int> origin (areaX.load(), areaY.load());
    const bool framed = origin != juce::Point<int>() || targetWidth != w || targetHeight != h;

    if (w > 0 && h > 0 && targetWidth > 0 && targetHeight > 0)
    {
        // Outside the display the frame's components cover the picture; where they leave gaps,
        // nothing of an earlier picture may show.
        if (framed)
            juce::OpenGLHelpers::clear (juce::Colours::black);

        if (auto context = juce::createOpenGLGraphicsContext (openGLContext, juce::roundToInt ((float) targetWidth * scale),
                                                              juce::roundToInt ((float) targetHeight * scale)))
        {
            juce::Graphics g (*context);
            g.addTransform (juce::AffineTransform::translation ((float) origin.x * scale, (float) origin.y * scale));
            g.reduceClipRegion (0, 0, juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale));
            renderState.setScale (scale);
            renderState.paintSpectrum (g, w, h);

            // The badge also comes from the glyph table: framework text is not for this thread.
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setColour (juce::Colours::black);
            g.fillRect (openGLBadge);
            g.setColour (juce::Colours::white);
            renderState.drawText (g, renderState.badgeFont, "OpenGL", (float) openGLBadge.getX(),
                                  (float) openGLBadge.getY(), (float) openGLBadge.getWidth(), (float) openGLBadge.getHeight(),
                                  juce::Justification::centred);
        }
    }

    renderingOpenGL = false;
}
} // namespace QxLib
