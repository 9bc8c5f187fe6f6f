/*
 * Builds and runs the product editor's top bar. The constructor adds the buttons and listens to
 * clicks on the ones the bar handles itself. It also registers with the skin store, the
 * processor's layout flags, the page switcher and the float aux manager, then replays each source
 * once so colours and toggle states start current. resized lays the buttons out leftward from the
 * right edge, keeping in u the distance from the right edge to the left side of the last placed
 * button, and leaves freeWidth, statusRight and badgeX for paint and mouseDown. A 500 ms timer
 * rebuilds the status line, and clicks and change messages are passed on to the processor or the
 * switcher.
 */
#include "extras/StandardTopComponent.h"

#include "extras/StandardBasicGuiElements.h"
#include "gui/ItemSelector.h"
#include "gui/LabColour.h"
#include "processor/Identifiers.h"
#include "processor/QXAudioProcessor.h"
#include "processor/SkinColourIdentifiers.h"

namespace QxLib
{
namespace
{
// Id given to the aux name prompt and matched in handleCommandMessage, where the confirmed text
// becomes the aux send's name.
constexpr int auxNameCommand = 1;
} // namespace

StandardTopComponent::StandardTopComponent (QXAudioProcessor& p, StandardBasicGuiElements& gui, juce::Drawable* logo)
    : processor (&p),
      basicGui (&gui),
      logoDrawable (logo),
      gradientTopColour (SkinColourIds::FlatDesign_Top_Gradient_1),
      gradientBottomColour (SkinColourIds::FlatDesign_Top_Gradient_2),
      bottomLineColour (SkinColourIds::FlatDesign_Top_Bottom_Line)
{
    // Always added visible; resized places the panel, aux and A/B buttons only while they are
    // visible, so a product can hide them.
    for (juce::Button* b : { static_cast<juce::Button*> (&previousButton), static_cast<juce::Button*> (&selectorButton),
                             static_cast<juce::Button*> (&nextButton), static_cast<juce::Button*> (&optionsButton),
                             static_cast<juce::Button*> (&auxSendButton), static_cast<juce::Button*> (&topBarButton),
                             static_cast<juce::Button*> (&rightBarButton), static_cast<juce::Button*> (&bottomBarButton),
                             static_cast<juce::Button*> (&leftBarButton), static_cast<juce::Button*> (&abSwapButton),
                             static_cast<juce::Button*> (&abStoreButton) })
        addAndMakeVisible (b);

    // Added hidden: the product shows analyzer, refresh and extra when it wants them, and resized
    // shows the status button itself when features ask for it and the gap allows.
    for (juce::Button* b : { static_cast<juce::Button*> (&analyzerButton), static_cast<juce::Button*> (&statusButton),
                             static_cast<juce::Button*> (&refreshButton), static_cast<juce::Button*> (&extraButton) })
        addChildComponent (b);

    // Only buttons whose action is coded in buttonClicked get this listener; options, analyzer,
    // status, refresh and extra are left to the product's buttonCallbacks.
    for (juce::Button* b : { static_cast<juce::Button*> (&previousButton), static_cast<juce::Button*> (&selectorButton),
                             static_cast<juce::Button*> (&nextButton), static_cast<juce::Button*> (&auxSendButton),
                             static_cast<juce::Button*> (&topBarButton), static_cast<juce::Button*> (&rightBarButton),
                             static_cast<juce::Button*> (&bottomBarButton), static_cast<juce::Button*> (&leftBarButton),
                             static_cast<juce::Button*> (&abSwapButton), static_cast<juce::Button*> (&abStoreButton) })
        b->addListener (this);

    // Both A/B buttons show the processor's comparison flag from the start; refreshComparisonFlags
    // keeps them in step after each store or swap.
    abSwapButton.aActive = abStoreButton.aActive = processor->getComparisonFlag();

    skinStore->addChangeListener (this);
    processor->getLayoutFlagsBroadcaster().addChangeListener (this);
    basicGui->switcher.addChangeListener (this);
    // The processor's sends live in the float registry; a double one would never hear of them.
    auxManager->addChangeListener (this);

    // Replays one change per source so skin colours, the four panel toggles, the selector toggle
    // and the aux send toggle are set before any broadcaster sends its first message.
    for (juce::ChangeBroadcaster* source : { static_cast<juce::ChangeBroadcaster*> (&skinStore.get()),
                                             &processor->getLayoutFlagsBroadcaster(),
                                             static_cast<juce::ChangeBroadcaster*> (&basicGui->switcher),
                                             static_cast<juce::ChangeBroadcaster*> (&auxManager.get()) })
        changeListenerCallback (source);

    // statusText stays empty until the first tick, so no status text shows for the first half
    // second.
    startTimer (statusTimerIntervalMs);
}

StandardTopComponent::~StandardTopComponent()
{
    changeListeners.removeAll();
    buttonCallbacks.removeAll();
    // Undoes each registration made in the constructor, so no broadcaster calls back into a
    // destroyed bar.
    skinStore->removeChangeListener (this);
    processor->getLayoutFlagsBroadcaster().removeChangeListener (this);
    basicGui->switcher.removeChangeListener (this);
    auxManager->removeChangeListener (this);
    stopTimer();
}

//==============================================================================
void StandardTopComponent::timerCallback()
{
    // The oversampling manager read must match the precision the processor runs in, since float
    // and double processing keep separate managers.
    const bool doublePrecision = processor->isUsingDoublePrecision();
    const int factor = doublePrecision ? processor->getDoubleOversamplingManager().factor
                                       : processor->getFloatOversamplingManager().factor;
    // Before the first preparation the manager has applied nothing, which processes as x1.
    const int shownFactor = juce::isPositiveAndNotGreaterThan (factor, 256) ? factor : 1;

    const auto text = processor->getVersionString() + (doublePrecision ? " AP64 x" : " AP32 x") + juce::String (shownFactor)
                    + " " + juce::String (processor->getTotalNumInputChannels()) + "/"
                    + juce::String (processor->getTotalNumOutputChannels()) + "/"
                    + juce::String (processor->getNumProcessedChannels()) + "/" + juce::String (processor->getChannelLimit());

    // Comparing first means the twice-a-second timer repaints only when a value in the line
    // changed.
    if (text != statusText)
    {
        statusText = text;
        repaint();
    }
}

//==============================================================================
void StandardTopComponent::placeButton (juce::Button& button, int x, int y, int width, int height)
{
    button.setBounds (x, y, width, height);
}

juce::Button* StandardTopComponent::connectButtons (juce::Button* button, juce::Button* rightNeighbour)
{
    // A missing button leaves the chain unchanged.
    if (button == nullptr)
        return rightNeighbour;

    // Buttons join only when they touch exactly; by default the three selector parts touch, while
    // groupGap keeps options and the aux send button apart.
    const bool joined = ! separateButtons && button->isVisible() && rightNeighbour != nullptr
                     && button->getRight() == rightNeighbour->getX();

    if (joined)
    {
        // Only the right or left flag is changed, so top and bottom joints set for the stacked A/B
        // pair survive.
        button->setConnectedEdges (button->getConnectedEdgeFlags() | juce::Button::ConnectedOnRight);
        rightNeighbour->setConnectedEdges (rightNeighbour->getConnectedEdgeFlags() | juce::Button::ConnectedOnLeft);
    }
    else
    {
        button->setConnectedEdges (button->getConnectedEdgeFlags() & ~juce::Button::ConnectedOnRight);

        if (rightNeighbour != nullptr)
            rightNeighbour->setConnectedEdges (rightNeighbour->getConnectedEdgeFlags() & ~juce::Button::ConnectedOnLeft);
    }

    // Returning the neighbour for a hidden button lets the next button to the left join past it.
    return button->isVisible() ? button : rightNeighbour;
}

void StandardTopComponent::resized()
{
    const int w = getWidth();
    // Overrides of zero or less fall back to the defaults of the basic elements; by default the
    // buttons keep margin + 1 pixels from the top and the bottom of the bar.
    const int rightMargin = rightMarginOverride > 0 ? rightMarginOverride : basicGui->margin;
    const int top = buttonTopOverride > 0 ? buttonTopOverride : basicGui->margin + 1;
    const int h = buttonHeightOverride > 0 ? buttonHeightOverride : basicGui->topBarHeight - 2 * basicGui->margin - 2;
    const int h2 = h / 2;

    // u grows by each button's width before place, since place puts the button at w - u; with
    // width 600, margin 4 and buttonWidth 30 the options button lands at x 566.
    int u = rightMargin + buttonWidth;
    juce::Button* right = nullptr;

    // Each call also runs the joint check, leaving in right the leftmost visible button placed so
    // far.
    const auto place = [&] (juce::Button& button, int width)
    {
        placeButton (button, w - u, top, width, h);
        right = connectButtons (&button, right);
    };

    logoArea = { logoLeft, logoTop, (float) w - logoLeft, logoHeight };
    // Without a logo, logoBounds stays empty, so the status button and the product text start near
    // the left edge.
    logoBounds = {};

    if (logoDrawable != nullptr)
    {
        const auto drawableBounds = logoDrawable->getDrawableBounds();
        // The drawable is fitted into logoArea with logoPlacement; paint repeats the same
        // transform to draw it.
        logoBounds = drawableBounds.transformedBy (logoPlacement.getTransformToFit (drawableBounds, logoArea));
    }

    place (optionsButton, buttonWidth);

    // Options, next, selector and previous are placed even when hidden; continuing the example,
    // next lands at 538, selector at 418 and previous at 398, touching each other but 8 pixels
    // away from options.
    u += groupGap + 20;
    place (nextButton, 20);
    u += 120;
    place (selectorButton, 120);
    u += 20;
    place (previousButton, 20);
    u += groupGap;

    // Placed right to left, so on screen the visible ones read left, top, bottom, right bar, then
    // aux send.
    for (auto* button : { static_cast<juce::Button*> (&auxSendButton), static_cast<juce::Button*> (&rightBarButton),
                          static_cast<juce::Button*> (&bottomBarButton), static_cast<juce::Button*> (&topBarButton),
                          static_cast<juce::Button*> (&leftBarButton) })
    {
        if (button->isVisible())
        {
            u += buttonWidth;
            place (*button, buttonWidth);
        }
    }

    bool abStacked = false;

    if (abSideBySide)
    {
        // Left over from a stacked layout, the vertical joints would draw wrongly side by side.
        abSwapButton.setConnectedEdges (abSwapButton.getConnectedEdgeFlags() & ~juce::Button::ConnectedOnBottom);
        abStoreButton.setConnectedEdges (abStoreButton.getConnectedEdgeFlags() & ~juce::Button::ConnectedOnTop);

        // Side by side, the store button sits right of the swap button, each placed only while
        // visible.
        for (auto* button : { static_cast<juce::Button*> (&abStoreButton), static_cast<juce::Button*> (&abSwapButton) })
        {
            if (button->isVisible())
            {
                u += buttonWidth;
                place (*button, buttonWidth);
            }
        }
    }
    else
    {
        // Stacked, the flags are set outright, clearing left or right joints from an earlier
        // layout before connectButtons adds the right one back.
        abSwapButton.setConnectedEdges (juce::Button::ConnectedOnBottom);
        abStoreButton.setConnectedEdges (juce::Button::ConnectedOnTop);

        // The pair shares one column, swap in the upper half and store in the lower, each h / 2
        // high, so an odd h leaves the last pixel row empty; only the swap button's visibility
        // decides whether the column is placed.
        if (abSwapButton.isVisible())
        {
            u += buttonWidth;
            placeButton (abSwapButton, w - u, top, buttonWidth, h2);
            placeButton (abStoreButton, w - u, top + h2, buttonWidth, h2);
            connectButtons (&abSwapButton, right);
            connectButtons (&abStoreButton, right);
            // Store becomes the chain's right end, which the analyser step below takes as the sign
            // of a stacked pair.
            right = &abStoreButton;
            abStacked = true;
        }
    }

    if (analyzerButton.isVisible())
    {
        u += buttonWidth;
        placeButton (analyzerButton, w - u, top, buttonWidth, h);

        // Beside a stacked pair the analyser must join both halves: this call joins it to the swap
        // button, and the next call joins it to the store button and returns the analyser as the
        // new right end.
        if (abStacked && right == &abStoreButton)
            connectButtons (&analyzerButton, &abSwapButton);

        right = connectButtons (&analyzerButton, right);
    }

    if (extraButton.isVisible())
    {
        // The product's extra button is set apart from the others by groupGap.
        u += groupGap + buttonWidth;
        place (extraButton, buttonWidth);
    }

    // The badge slot sits badgeSpacing left of the leftmost button; badgeX is always computed, but
    // u grows by the badge and its spacing on both sides only when a badge is set.
    badgeX = w - badgeSpacing - badgeWidth - u;

    if (badgePath != nullptr)
        u += badgeWidth + 2 * badgeSpacing;

    if (refreshButton.isVisible())
    {
        // With a badge, refresh sits right against the badge's spacing; without one, groupGap
        // separates it from the buttons.
        u += buttonWidth + (badgePath != nullptr ? 0 : groupGap);
        place (refreshButton, buttonWidth);
    }

    // The status button fills the gap between logo and buttons, groupGap from each, only when
    // wanted and over 130 pixels wide; e.g. a logo ending at 108 with u = 300 at width 600 gives
    // 116 to 292, 176 wide, so it shows.
    const int gapLeft = (int) (logoBounds.getRight() + (float) groupGap);
    const int gapRight = w - groupGap - u;
    const bool statusWanted = (features & wantsStatusButton) != 0 && gapRight - gapLeft > 130;
    statusButton.setVisible (statusWanted);

    if (statusWanted)
        statusButton.setBounds (juce::Rectangle<int> (juce::Point<int> (gapLeft, top), juce::Point<int> (gapRight, top + h)));

    // freeWidth is the left edge of the leftmost placed element; paint and mouseDown treat
    // everything left of it as free.
    freeWidth = w - u;
    statusRight = w - u;

    // With reserveRefreshSpace, the status text ends where it would with the refresh button shown,
    // even while that button is hidden.
    if (! refreshButton.isVisible() && reserveRefreshSpace)
        statusRight -= buttonWidth + (badgePath != nullptr ? 0 : groupGap);
}

//==============================================================================
void StandardTopComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // Text colours contrast with the bottom gradient colour whether or not the gradient is drawn.
    const auto contrast = getContrastingTextColour (gradientBottomColour.getColour());

    // Without topBarGradient nothing fills the background here; with it, the gradient runs to h -
    // 2 and the last row is a one-pixel line in bottomLineColour.
    if (basicGui->topBarGradient)
    {
        g.setGradientFill (juce::ColourGradient (gradientTopColour.getColour(), 0.0f, 0.0f, gradientBottomColour.getColour(),
                                                 0.0f, (float) (h - 2), false));
        g.fillRect (0, 0, w, h - 1);
        g.setColour (bottomLineColour.getColour());
        g.fillRect (0, h - 1, w, 1);
    }

    // The status line is faint: at the top it ends 4 pixels from the right edge; at the bottom it
    // ends 5 pixels left of statusRight, in a 9-pixel band starting 13 pixels above the bottom.
    if (showStatusText && freeWidth > 10)
    {
        g.setFont (juce::Font ("DejaVu Sans", 9.0f, juce::Font::plain));
        g.setColour (contrast.withAlpha (0.2f));

        if (statusTextAtTop)
            g.drawText (statusText, 0, 0, w - 4, 15, juce::Justification::centredRight, true);
        else
            g.drawText (statusText, 0, h - 13, statusRight - 5, 9, juce::Justification::centredRight, true);
    }

    // The badge is centred vertically at badgeX shifted by badgeOffset, inside badgeWidth by
    // badgeHeight.
    if (badgePath != nullptr)
        badgePath->drawWithin (g, juce::Rectangle<int> (badgeOffset + badgeX, h / 2 - badgeHeight / 2, badgeWidth, badgeHeight).toFloat(),
                               juce::RectanglePlacement::centred, 1.0f);

    if (logoDrawable != nullptr)
        logoDrawable->draw (g, 1.0f, logoPlacement.getTransformToFit (logoDrawable->getDrawableBounds(), logoArea));

    const auto productText = processor->getExtraTopBarText();

    // The product text goes either in a 13-pixel band starting 3 pixels under the logo or from 10
    // pixels right of the logo down to 5 pixels above the bottom, both ending at freeWidth and
    // skipped when narrower than 11 pixels.
    if (productText.isNotEmpty())
    {
        juce::Rectangle<int> area;

        if (productTextBelowLogo)
            area = juce::Rectangle<int>::leftTopRightBottom ((int) logoBounds.getX(), (int) logoBounds.getBottom() + 3, freeWidth,
                                                             (int) logoBounds.getBottom() + 16);
        else
            area = juce::Rectangle<int>::leftTopRightBottom ((int) logoBounds.getRight() + 10, 0, freeWidth, h - 5);

        if (area.getWidth() > 10)
        {
            g.setFont (juce::Font ("DejaVu Sans", 12.0f, juce::Font::plain));
            g.setColour (contrast.withAlpha (0.5f));
            g.drawText (productText, area, juce::Justification::bottomLeft, true);
        }
    }

    if (auto* send = processor->getActiveAuxSend())
    {
        const auto name = send->getDisplayName();

        if (name.isNotEmpty())
        {
            // The aux name box starts at x 260, or further left when freeWidth - 8 is smaller, and
            // ends 8 pixels short of freeWidth; e.g. freeWidth 400 gives 260 to 392, while
            // freeWidth 200 leaves zero width. The text may shrink to half size on one line.
            const int x = juce::jmin (freeWidth - 8, 260);
            const auto area = juce::Rectangle<float> ((float) x, 6.0f, (float) (freeWidth - 8 - x), logoHeight).getSmallestIntegerContainer();
            g.setFont (juce::Font ("DejaVu Sans", 12.0f, juce::Font::plain));
            g.setColour (contrast.withAlpha (0.5f));
            g.drawFittedText ("Aux Send: " + name, area, juce::Justification::topRight, 1, 0.5f);
        }
    }
}

//==============================================================================
void StandardTopComponent::refreshComparisonFlags()
{
    // Each button repaints only when its flag changed.
    const bool flag = processor->getComparisonFlag();

    if (abSwapButton.aActive != flag)
    {
        abSwapButton.aActive = flag;
        abSwapButton.repaint();
    }

    if (abStoreButton.aActive != flag)
    {
        abStoreButton.aActive = flag;
        abStoreButton.repaint();
    }
}

void StandardTopComponent::promptForAuxSendName()
{
    juce::String name;

    // The suggested name falls back from the last aux send's name to the track name, then to "Aux
    // Send".
    if (auto last = processor->getLastAuxSend())
        name = last->getDisplayName();

    if (name.isEmpty())
        name = processor->getTrackName();

    if (name.isEmpty())
        name = "Aux Send";

    // The confirmation comes back to this bar as auxNameCommand, handled in handleCommandMessage.
    auxNameInput.show ("Enter Aux-Send (Track) Name", name, &auxSendButton, this, auxNameCommand);
}

void StandardTopComponent::buttonClicked (juce::Button* button)
{
    if (button == &abStoreButton)
    {
        processor->storeComparisonState();
        refreshComparisonFlags();
    }
    else if (button == &abSwapButton)
    {
        processor->swapComparisonState();
        refreshComparisonFlags();
    }
    else if (button == &selectorButton)
    {
        // Page 0 is the item selector page; changeListenerCallback then keeps this button lit
        // while that page is current.
        basicGui->switcher.showComponent (basicGui->getPage (0));
    }
    else if (button == &previousButton || button == &nextButton)
    {
        // The flag is true for the next button, which steps forward through the basic elements'
        // item selector.
        stepComboBoxSelection (basicGui->getItemSelector(), button == &nextButton);
    }
    else if (button == &topBarButton)
    {
        processor->setTopBarVisible (! processor->isTopBarVisible());

        // With exclusiveTopAndRightBar set, the right bar is hidden after the top bar toggles
        // either way; the right bar button does the same for the top bar.
        if ((features & exclusiveTopAndRightBar) != 0 && processor->isRightBarVisible())
            processor->setRightBarVisible (false);
    }
    else if (button == &rightBarButton)
    {
        processor->setRightBarVisible (! processor->isRightBarVisible());

        if ((features & exclusiveTopAndRightBar) != 0 && processor->isTopBarVisible())
            processor->setTopBarVisible (false);
    }
    else if (button == &leftBarButton || button == &bottomBarButton)
    {
        // After the flag flips the layout broadcaster is told, which among others updates this
        // bar's four panel toggles in changeListenerCallback.
        const auto& flag = button == &leftBarButton ? Ids::leftBarVisible : Ids::bottomBarVisible;
        processor->setPermanentFlag (flag, ! processor->getPermanentFlag (flag));
        processor->getLayoutFlagsBroadcaster().sendChangeMessage();
    }
    else if (button == &auxSendButton)
    {
        // A click on an active send turns it off and repaints to drop its name; otherwise the name
        // prompt opens, and the name is applied only when the prompt is confirmed.
        if (processor->getActiveAuxSend() != nullptr)
        {
            processor->deactivateAuxSend(); // tells the registry's listeners
            repaint();
        }
        else
        {
            promptForAuxSendName();
        }
    }
}

void StandardTopComponent::handleCommandMessage (int commandId)
{
    // Other command ids are ignored.
    if (commandId != auxNameCommand)
        return;

    processor->setAuxSendName (auxNameInput.getEditor().getText());
    repaint();
}

void StandardTopComponent::mouseDown (const juce::MouseEvent& e)
{
    // Right clicks and clicks over the button row do nothing here.
    if (e.x < freeWidth && ! e.mods.isRightButtonDown())
        basicGui->switcher.showComponent (basicGui->getPage (2));
}

juce::RectangleList<int> StandardTopComponent::getSelectorArea() const
{
    // Before the first layout all three bounds are empty and so is the returned list; the selector
    // joins the union only when its bounds are not empty.
    auto area = previousButton.getBounds().getUnion (nextButton.getBounds());

    if (! selectorButton.getBounds().isEmpty())
        area = area.getUnion (selectorButton.getBounds());

    juce::RectangleList<int> list;

    if (! area.isEmpty())
        list.add (area);

    return list;
}

//==============================================================================
void StandardTopComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &skinStore.get())
    {
        applySkinColours();
    }
    else if (source == &processor->getLayoutFlagsBroadcaster())
    {
        // dontSendNotification keeps these updates from reaching buttonClicked, which would toggle
        // the bars again.
        topBarButton.setToggleState (processor->isTopBarVisible(), juce::dontSendNotification);
        leftBarButton.setToggleState (processor->getPermanentFlag (Ids::leftBarVisible), juce::dontSendNotification);
        rightBarButton.setToggleState (processor->isRightBarVisible(), juce::dontSendNotification);
        bottomBarButton.setToggleState (processor->getPermanentFlag (Ids::bottomBarVisible), juce::dontSendNotification);
    }
    else if (source == &basicGui->switcher)
    {
        selectorButton.setToggleState (basicGui->switcher.isCurrentComponent (basicGui->getPage (0)), juce::dontSendNotification);
    }
    else if (source == &auxManager.get())
    {
        // Lit while the processor has an active aux send; the repaint adds or removes its name.
        auxSendButton.setToggleState (processor->getActiveAuxSend() != nullptr, juce::dontSendNotification);
        repaint();
    }
}

void StandardTopComponent::applySkinColours()
{
    // These thirteen buttons and the status button below share the skin's top button colours, with
    // one text colour for both states.
    for (juce::Button* b : { static_cast<juce::Button*> (&selectorButton), static_cast<juce::Button*> (&previousButton),
                             static_cast<juce::Button*> (&nextButton), static_cast<juce::Button*> (&optionsButton),
                             static_cast<juce::Button*> (&abSwapButton), static_cast<juce::Button*> (&abStoreButton),
                             static_cast<juce::Button*> (&analyzerButton), static_cast<juce::Button*> (&auxSendButton),
                             static_cast<juce::Button*> (&topBarButton), static_cast<juce::Button*> (&leftBarButton),
                             static_cast<juce::Button*> (&bottomBarButton), static_cast<juce::Button*> (&rightBarButton),
                             static_cast<juce::Button*> (&extraButton) })
        skinStore->skinTextButton (*b, SkinColourIds::FlatDesign_Top_Button, SkinColourIds::FlatDesign_Top_Button_Active,
                                   SkinColourIds::FlatDesign_Top_Button_Text, SkinColourIds::FlatDesign_Top_Button_Text);

    // Refresh has no fill, so its text contrasts with the colour halfway between the two gradient
    // colours.
    const auto mix = skinStore->getColour (SkinColourIds::FlatDesign_Top_Gradient_1, juce::Colours::black, true)
                         .interpolatedWith (skinStore->getColour (SkinColourIds::FlatDesign_Top_Gradient_2, juce::Colours::black, true), 0.5f);
    const auto refreshText = getContrastingTextColour (mix);
    refreshButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    refreshButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    refreshButton.setColour (juce::TextButton::textColourOffId, refreshText);
    refreshButton.setColour (juce::TextButton::textColourOnId, refreshText);

    skinStore->skinTextButton (statusButton, SkinColourIds::FlatDesign_Top_Button, SkinColourIds::FlatDesign_Top_Button_Active,
                               SkinColourIds::FlatDesign_Top_Button_Text, SkinColourIds::FlatDesign_Top_Button_Text);
}
} // namespace QxLib
