/*
 * Shows a band's filter order as a grid of slope buttons and reports a chosen order through its
 * change broadcast. Buttons 0 to 7 pick orders directly; button 8 opens a menu for orders without
 * a visible button, plus a disabled cross-fade note. resized hides buttons 5 to 7 as the selecter
 * shrinks and joins the visible ones into a grid. updateButtons keeps toggle and enabled states in
 * step with selectedIndex and numOrders.
 */
#include "equalizer/gui/SteepnessSelecter.h"

#include "equalizer/EqualizerCore.h"
#include "equalizer/EqualizerCoreFilter.h"
#include "gui/KeyboardFocus.h"
#include "processor/SkinColourIdentifiers.h"

namespace QxLib::Equalizer::GUI
{
namespace
{
/** Buttons "24" to "42": the ones a small selecter may hide. */
constexpr int firstHideableButton = 4;
constexpr int lastOrderButton = 7;

juce::String slopeText (int order)
{
    return juce::String (6 * order) + "db";
}
} // namespace

using Selecter = FilterBandParameterPanel::ParameterSlider::SteepnessSelecter;

Selecter::SteepnessSelecter (Core* c, int band) : core (c), bandIndex (band)
{
    // Button index equals the order it stands for; updateButtons, createMoreMenu and buttonClicked
    // rely on this.
    for (const char* text : { "Off", "6", "12", "18", "24", "30", "36", "42", "more" })
    {
        auto* button = buttons.add (new juce::TextButton (text));
        addAndMakeVisible (button);
        button->addListener (this);
    }

    // Colours are applied before the skin listener is registered, so the first look does not wait
    // for a skin change.
    updateColours();
    // Runs after the buttons are added so that it reaches all nine.
    disableKeyboardFocusOfDescendants (*this);
    // With selection 0 and zero orders, only "Off" ends up enabled and ticked.
    updateButtons();
    skinStore->addChangeListener (this);
}

Selecter::~SteepnessSelecter()
{
    // Unregisters from the shared skin store so that no later skin change reaches a destroyed
    // selecter.
    skinStore->removeChangeListener (this);

    for (auto* button : buttons)
        button->removeListener (this);
}

void Selecter::setSelection (int index, int orderCount, bool notify)
{
    // An unchanged pair returns early, so no change message is sent even with notify set.
    if (index == selectedIndex && orderCount == numOrders)
        return;

    selectedIndex = index;
    numOrders = orderCount;
    updateButtons();

    if (notify)
        sendChangeMessage();
}

void Selecter::updateButtons()
{
    for (int i = 0; i <= lastOrderButton; ++i)
    {
        auto& button = *buttons.getUnchecked (i);
        button.setToggleState (i == selectedIndex, juce::dontSendNotification);
        // Buttons are enabled up to and including numOrders; for example, numOrders 4 enables
        // "Off" to "24".
        button.setEnabled (i <= numOrders);
    }

    buttons.getUnchecked (moreButton)->setToggleState (selectedIndex > lastOrderButton, juce::dontSendNotification);
}

void Selecter::updateColours()
{
    using namespace SkinColourIds;

    for (auto* button : buttons)
        skinStore->skinTextButton (*button, FlatDesign_Surface_Button_2, FlatDesign_Surface_Button_2_Active,
                                   FlatDesign_Surface_Button_2_Text, FlatDesign_Surface_Button_2_Text);

    repaint();
}

int Selecter::getFirstCrossFadeOrder() const
{
    if (core == nullptr || core->getBand (bandIndex) == nullptr)
        return 0;

    const int type = core->getBandFilterType (bandIndex);

    // Checks orders 1 to numOrders - 1 in turn and returns the first one that needs a rebuild.
    for (int order = 1; order < numOrders; ++order)
        if (Core::Filter::needsRebuildForOrder (type, order))
            return order;

    return 0;
}

juce::PopupMenu Selecter::createMoreMenu() const
{
    juce::PopupMenu menu;

    // The hidden buttons' orders are offered on the same terms as their buttons.
    for (int i = firstHideableButton; i <= lastOrderButton; ++i)
        if (! buttons.getUnchecked (i)->isVisible())
            menu.addItem (i, slopeText (i), i <= numOrders, i == selectedIndex);

    // Orders 8 to numOrders - 1 have no button; for example, numOrders 10 adds "48db" and "54db".
    for (int i = lastOrderButton + 1; i < numOrders; ++i)
        menu.addItem (i, slopeText (i), true, i == selectedIndex);

    if (const int order = getFirstCrossFadeOrder(); order > 0)
    {
        menu.addSeparator();
        menu.addItem (crossFadeNoteItem, ">= " + juce::String (6 * order) + "dB crossfade-automation-mode", false, false);
    }

    return menu;
}

void Selecter::moreMenuChosen (int result, SteepnessSelecter* selecter)
{
    // The selecter pointer comes from the forComponent callback, which passes null once the
    // selecter is deleted; a dismissed menu gives 0.
    if (selecter == nullptr || result <= 0 || result == crossFadeNoteItem)
        return;

    selecter->choose (result);
}

void Selecter::choose (int index)
{
    if (index == selectedIndex)
        return;

    selectedIndex = index;
    updateButtons();
    sendChangeMessage();
}

void Selecter::resized()
{
    const int w = getWidth(), h = getHeight();
    // Widths above 100 px get three columns, otherwise two; buttons 0 to 3 and "more" always stay
    // visible.
    const int columns = w > 100 ? 3 : 2;

    buttons.getUnchecked (4)->setVisible (true);
    buttons.getUnchecked (5)->setVisible (h > 40);
    buttons.getUnchecked (6)->setVisible (h > 40);
    buttons.getUnchecked (7)->setVisible (h > 40 && w > 100);

    juce::Array<juce::TextButton*> visible;

    for (auto* button : buttons)
        if (button->isVisible())
            visible.add (button);

    const int m = visible.size();

    // Each button joins its neighbours inside the grid; for example, with 9 buttons in 3 columns,
    // button 4 connects on all four sides and button 0 only on the right and bottom.
    for (int j = 0; j < m; ++j)
    {
        int edges = 0;

        if (j < m - columns)
            edges |= juce::Button::ConnectedOnBottom;

        if (j % columns < columns - 1)
            edges |= juce::Button::ConnectedOnRight;

        if (j >= columns)
            edges |= juce::Button::ConnectedOnTop;

        if (j % columns > 0)
            edges |= juce::Button::ConnectedOnLeft;

        // The button repaints itself when its edges change.
        visible.getUnchecked (j)->setConnectedEdges (edges);
    }

    layout.defaultBorders = juce::BorderSize<int> (0);
    layout.defaultWidth = w / columns;
    // Row height is h divided by the number of full rows, at least 1; for example, w 80 and h 30
    // show 6 buttons in 2 columns, giving cells of 40 x 10.
    layout.defaultHeight = h / juce::jmax (1, m / columns);
    QLayout::setShrinkableByDefault (layout);
    layout.shrinkToFit = true;
    layout.shrinkHorizontally = false;
    layout.resizeInsteadOfTransform = false;
    layout.centreHorizontally = true;
    QLayout::layoutChildren (layout, this);
}

void Selecter::buttonClicked (juce::Button* button)
{
    // A button this selecter does not own gives index -1 and is ignored.
    const int index = buttons.indexOf (dynamic_cast<juce::TextButton*> (button));

    if (index < 0)
        return;

    if (index != moreButton)
    {
        choose (index);
        return;
    }

    createMoreMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button),
                                    juce::ModalCallbackFunction::forComponent (moreMenuChosen, this));
}

void Selecter::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateColours();
}
} // namespace QxLib::Equalizer::GUI
