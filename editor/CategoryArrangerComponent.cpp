/*
 * Implements the category panel. Items and categories are held in owned arrays, and item
 * components are added hidden to the viewport's content. showCategoryList rebuilds the tabs and
 * shows only the components whose item lists the selected tab's id. Two helper objects feed state
 * back into the panel. Nested reads pointers and command ids stored as component properties,
 * writes caller variables and posts commands, and also runs the blink timer. myChangeListener
 * re-runs the layout on tab changes and recolours the tabs when the shared skin store changes.
 */
#include "editor/CategoryArrangerComponent.h"

#include "editor/InViewPortComponent.h"
#include "gui/LabColour.h"

#include <unordered_map>
#include <unordered_set>

namespace QxLib
{
namespace
{
// These property keys let any control carry a target address or a command id, which Nested reads
// back when the control changes.
const juce::Identifier selectedItemPtrProperty ("selectedItemPtr");
const juce::Identifier radioNumberProperty ("radioNumber");
const juce::Identifier floatPtrProperty ("floatPtr");
const juce::Identifier sendCommandIdProperty ("sendCommandId");

template <typename T>
T* addressIn (const juce::Component& c, const juce::Identifier& property)
{
    // A missing property gives a void var, which converts to 0, so the pointer is null and the
    // callers skip the write.
    return reinterpret_cast<T*> ((juce::pointer_sized_int) (juce::int64) c.getProperties()[property]);
}
} // namespace

CategoryArrangerComponent::CategoryArrangerComponent (int offset, const SkinColourReference& background,
                                                      const juce::String& textWhenEmpty)
    : changeListener (std::make_unique<myChangeListener> (*this)),
      emptyText (textWhenEmpty),
      tabBar (std::make_unique<juce::TabbedButtonBar> (juce::TabbedButtonBar::TabsAtTop)),
      viewport (std::make_unique<juce::Viewport> ("viewport")),
      backgroundColour (background),
      startOffset (offset)
{
    // The tab bar and the viewport start hidden; showCategoryList shows them once at least one tab
    // exists.
    addChildComponent (*tabBar);
    tabBar->addChangeListener (changeListener.get());
    store->addChangeListener (changeListener.get());

    // Passing true gives the viewport ownership of content, so content stays a raw pointer and is
    // deleted when the viewport is reset.
    content = new InViewPortComponent (*this);
    viewport->setViewedComponent (content, true);
    addChildComponent (*viewport);
}

CategoryArrangerComponent::~CategoryArrangerComponent()
{
    // The blink timer is stopped first, so its callback cannot walk the items while they are being
    // torn down.
    nested.stopTimer();
    tabBar->removeChangeListener (changeListener.get());
    store->removeChangeListener (changeListener.get());
    viewport.reset();
    tabBar.reset();
    categories.clear();
    items.clear();
    ownedComponents.clear();
}

void CategoryArrangerComponent::addCategory (Category* category)
{
    // Wrapping the raw pointer means a category with id 0 is deleted on the early return instead
    // of leaking.
    std::unique_ptr<Category> owned (category);
    if (owned == nullptr || owned->id == 0)
        return;
    categories.add (owned.release());
}

void CategoryArrangerComponent::addItem (ItemLayout* item)
{
    addOwnedItemLayout (item);
    refresh();
}

void CategoryArrangerComponent::addOwnedItem (ItemLayout* item)
{
    // The contains check keeps a component listed once in ownedComponents, so it is deleted only
    // once.
    if (item != nullptr && item->component != nullptr)
        if (! ownedComponents.contains (item->component.getComponent()))
            ownedComponents.add (item->component.getComponent());
    addOwnedItemLayout (item);
}

void CategoryArrangerComponent::addOwnedItemLayout (ItemLayout* item)
{
    std::unique_ptr<ItemLayout> owned (item);
    if (owned == nullptr || owned->component == nullptr)
        return;

    auto* c = owned->component.getComponent();
    // Earlier items of the same component are detached without deleting the component, which the
    // new layout goes on using.
    for (int i = items.size(); --i >= 0;)
        if (items[i]->component == c)
            detachItem (i, false);

    appendItemLayout (std::move (owned));
}

void CategoryArrangerComponent::appendItemLayout (std::unique_ptr<ItemLayout> item)
{
    auto* c = item->component.getComponent();
    items.add (item.release());
    // addChildComponent leaves the component hidden; showCategoryList decides whether it becomes
    // visible.
    content->addChildComponent (c);
}

juce::Label* CategoryArrangerComponent::addLabel (const juce::String& text, const juce::String& itemName,
                                                  juce::BorderSize<int> border, int categoryId)
{
    auto* label = new juce::Label ("__Label__", text);
    addOwnedItem (new ItemLayout (label, 30, 1000, false, border, itemName, categoryId));
    return label;
}

juce::TextButton* CategoryArrangerComponent::addCommandButton (const juce::String& buttonText, const juce::String& itemName,
                                                               int commandId, juce::BorderSize<int> border)
{
    auto* button = new juce::TextButton ("__Button__CommandMessage__" + juce::String (commandId));
    // The command id travels as a property that Nested::postCommand reads when the button is
    // clicked.
    button->getProperties().set (sendCommandIdProperty, commandId);
    button->setButtonText (buttonText);
    button->addListener (&nested);
    addOwnedItem (new ItemLayout (button, 30, 200, false, border, itemName, 2));
    return button;
}

void CategoryArrangerComponent::detachItem (int index, bool deleteOwnedComponent)
{
    auto* c = items[index]->component.getComponent();
    if (c != nullptr)
        content->removeChildComponent (c);
    items.remove (index);

    // When deleteOwnedComponent is false, an owned component stays in ownedComponents, and
    // removeObject deletes it only when the flag is true.
    if (c != nullptr && ownedComponents.contains (c))
    {
        if (deleteOwnedComponent)
            ownedComponents.removeObject (c, true);
    }
}

bool CategoryArrangerComponent::removeItem (juce::Component* component)
{
    // The search runs from the end, so only the component's last item is detached even if it has
    // several.
    for (int i = items.size(); --i >= 0;)
    {
        if (items[i]->component == component)
        {
            detachItem (i, true);
            refresh();
            return true;
        }
    }
    return false;
}

void CategoryArrangerComponent::replaceItems (const juce::Array<juce::Component*>& componentsToRemove,
                                              std::vector<std::unique_ptr<ItemLayout>> itemsToAdd)
{
    // Each listed component loses its last item, as removeItem would take it: one pass from the end.
    std::unordered_map<juce::Component*, int> removalsLeft;
    // A component listed twice loses its last two items.
    for (auto* c : componentsToRemove)
        ++removalsLeft[c];

    std::vector<ItemLayout*> keptReversed;
    std::vector<std::unique_ptr<ItemLayout>> removed;
    // Walking from the end takes each component's last items, as removeItem would. Kept items are
    // collected in reverse and then re-added in their original order.
    for (int i = items.size(); --i >= 0;)
    {
        auto* item = items.getUnchecked (i);
        const auto left = removalsLeft.find (item->component.getComponent());
        if (left != removalsLeft.end() && left->second > 0)
        {
            --left->second;
            removed.emplace_back (item);
        }
        else
        {
            keptReversed.push_back (item);
        }
    }

    // false empties the array without deleting anything: removed items now belong to removed, and
    // kept items are re-added below.
    items.clearQuick (false);
    for (auto k = keptReversed.rbegin(); k != keptReversed.rend(); ++k)
        items.add (*k);

    // The components are collected before removed.clear() deletes their layouts, which leaves the
    // components themselves alive.
    std::unordered_set<juce::Component*> leaving;
    for (const auto& item : removed)
        if (auto* c = item->component.getComponent())
            leaving.insert (c);
    removed.clear();

    // Walked from the end, the rows at the end of the list leave without moving the others.
    for (int i = content->getNumChildComponents(); --i >= 0;)
        if (leaving.count (content->getChildComponent (i)) > 0)
            content->removeChildComponent (i);

    // Owned components of removed items are deleted; components that are not owned are only taken
    // out of content.
    for (int i = ownedComponents.size(); --i >= 0;)
        if (leaving.count (ownedComponents.getUnchecked (i)) > 0)
            ownedComponents.remove (i, true);

    // A new item for a component without an item is appended directly. For example, a second new
    // item for the same component X goes through addOwnedItemLayout and replaces the first.
    std::unordered_set<juce::Component*> withItem;
    for (auto* item : items)
        withItem.insert (item->component.getComponent());

    for (auto& item : itemsToAdd)
    {
        if (item == nullptr || item->component == nullptr)
            continue;

        if (withItem.insert (item->component.getComponent()).second)
            appendItemLayout (std::move (item));
        else
            addOwnedItemLayout (item.release()); // replaces the component's earlier item
    }

    refresh();
}

void CategoryArrangerComponent::showCategories (int id1, int id2, int id3, int id4, int id5, int id6, int id7)
{
    juce::Array<int> ids;
    // Zeros are skipped, so showCategories (3, 0, 5) shows the ids {3, 5}.
    for (int id : { id1, id2, id3, id4, id5, id6, id7 })
        if (id != 0)
            ids.add (id);
    showCategoryList (ids, false);
}

void CategoryArrangerComponent::addShownCategory (int id)
{
    // Working on a copy lets showCategoryList see the new id as a change against shownCategoryIds.
    auto ids = shownCategoryIds;
    ids.addIfNotAlreadyThere (id);
    showCategoryList (ids, false);
}

void CategoryArrangerComponent::selectCategory (int id)
{
    const int k = shownCategoryIds.indexOf (id);
    // Ids beyond the number of tabs are ignored.
    if (k >= 0 && k < tabBar->getNumTabs())
        tabBar->setCurrentTabIndex (k);
}

void CategoryArrangerComponent::refresh()
{
    showCategoryList (shownCategoryIds, true);
}

void CategoryArrangerComponent::showCategoryList (const juce::Array<int>& ids, bool force)
{
    // Counted on every call, whether or not anything is rebuilt.
    ++numCategoryListsShown;

    if (ids != shownCategoryIds || force)
    {
        // The current tab index is kept across the rebuild if it is still in range; otherwise the
        // first tab is selected.
        const int k = tabBar->getCurrentTabIndex();
        const bool wasVisible = tabBar->isVisible();
        tabBar->clearTabs();

        for (int id : ids)
            for (auto* category : categories)
                if (category->id == id)
                    tabBar->addTab (category->title.isNotEmpty() ? category->title : juce::String ("empty"),
                                    backgroundColour.getColour(), -1);

        const int numTabs = tabBar->getNumTabs();
        if (numTabs == 0)
        {
            tabBar->setVisible (false);
            viewport->setVisible (false);
        }
        else
        {
            tabBar->setVisible (true);
            viewport->setVisible (true);
            // The tab is set without a change message, so myChangeListener does not re-enter this
            // method; the block below does the update instead.
            selectedTabIndex = 0;
            tabBar->setCurrentTabIndex (k >= 0 && k < numTabs ? k : 0, false);
        }

        // paint switches between the background and the empty text on the tab bar's visibility, so
        // a flip needs a repaint.
        if (wasVisible != tabBar->isVisible())
            repaint();
    }

    for (auto* item : items)
        if (item->component != nullptr)
            item->component->setEnabled (item->enabled);

    // The items are rearranged only when the ids or the selected tab changed, or when force is
    // set.
    if (! (ids == shownCategoryIds && selectedTabIndex == tabBar->getCurrentTabIndex() && ! force))
    {
        shownCategoryIds = ids;
        selectedTabIndex = tabBar->getCurrentTabIndex();

        // With no tabs, s is 0, which the ItemLayout constructor never inserts, so every item
        // whose categories came from the constructor is hidden.
        const int s = juce::isPositiveAndBelow (selectedTabIndex, shownCategoryIds.size()) ? shownCategoryIds[selectedTabIndex] : 0;
        for (auto* item : items)
            if (item->component != nullptr)
                item->component->setVisible (item->categoryIds.count (s) > 0);

        // content->resized runs before updateContentBounds reads contentWidth and contentHeight.
        content->resized();
        updateContentBounds();
        resized();
        content->repaint();
    }

    // Subclasses are told about visible items on every call, even when nothing was rearranged.
    notifyVisibleItems();
}

CategoryArrangerComponent::Category* CategoryArrangerComponent::getSelectedCategory() const
{
    // The first category with the selected id is returned; the result is null when no tab is
    // shown.
    const int id = juce::isPositiveAndBelow (selectedTabIndex, shownCategoryIds.size()) ? shownCategoryIds[selectedTabIndex] : 0;
    for (auto* category : categories)
        if (category->id == id)
            return category;
    return nullptr;
}

void CategoryArrangerComponent::updateContentBounds()
{
    // Content always sits at the origin, and the viewport scrolls over it.
    content->setBounds (0, 0, content->contentWidth, content->contentHeight);
}

void CategoryArrangerComponent::notifyVisibleItems()
{
    for (int i = 0; i < items.size(); ++i)
        if (auto* c = items[i]->component.getComponent())
            if (c->isVisible())
                itemBecameVisible (c);
}

void CategoryArrangerComponent::resized()
{
    // For a height of 200 the tab bar takes the top 30 px and the viewport the remaining 170 px.
    tabBar->setBounds (0, 0, getWidth(), tabBarHeight);
    viewport->setBounds (0, tabBarHeight, getWidth(), getHeight() - tabBarHeight);
    content->resized();
    updateContentBounds();
}

void CategoryArrangerComponent::paint (juce::Graphics& g)
{
    // With tabs shown, only the area below the tab bar is filled. Otherwise the empty text is
    // drawn in a colour that contrasts with the background.
    if (tabBar->isVisible())
    {
        g.setColour (backgroundColour.getColour());
        g.fillRect (0, tabBarHeight, getWidth(), getHeight() - tabBarHeight);
        return;
    }

    g.setColour (getContrastingTextColour (backgroundColour.getColour()));
    if (drawEmptyText)
        g.drawFittedText (emptyText, getLocalBounds(), juce::Justification::centred, 3, 0.0f);
}

void CategoryArrangerComponent::setSelectedItemPointer (juce::Component& c, juce::int32* target)
{
    // The address is stored as an int64 so that addressIn can cast it back to a pointer.
    c.getProperties().set (selectedItemPtrProperty, (juce::int64) (juce::pointer_sized_int) target);
}

void CategoryArrangerComponent::setFloatPointer (juce::Component& c, float* target)
{
    c.getProperties().set (floatPtrProperty, (juce::int64) (juce::pointer_sized_int) target);
}

//==============================================================================
void CategoryArrangerComponent::Nested::postCommand (juce::Component& c)
{
    // Controls without a command id read -1 and post nothing; an id of 0 is still posted.
    const int id = c.getProperties().getWithDefault (sendCommandIdProperty, -1);
    if (id >= 0)
        panel.postCommandMessage (id);
}

void CategoryArrangerComponent::Nested::buttonClicked (juce::Button* button)
{
    // The radio number is written, or -1 when the button has none.
    if (auto* target = addressIn<juce::int32> (*button, selectedItemPtrProperty))
        *target = (int) button->getProperties().getWithDefault (radioNumberProperty, -1);
    // The variable is written before the command is posted, so the command's handler reads the new
    // value.
    postCommand (*button);
}

void CategoryArrangerComponent::Nested::sliderValueChanged (juce::Slider* slider)
{
    if (auto* target = addressIn<float> (*slider, floatPtrProperty))
        *target = (float) slider->getValue();
    postCommand (*slider);
}

void CategoryArrangerComponent::Nested::comboBoxChanged (juce::ComboBox* box)
{
    if (auto* target = addressIn<juce::int32> (*box, selectedItemPtrProperty))
        *target = box->getSelectedItemIndex();
    postCommand (*box);
}

void CategoryArrangerComponent::Nested::timerCallback()
{
    // Only visible items that blink toggle their highlight; content repaints on every tick.
    for (auto* item : panel.items)
        if (item->component != nullptr && item->component->isVisible() && item->blinks)
            item->highlighted = ! item->highlighted;
    panel.content->repaint();
}

void CategoryArrangerComponent::myChangeListener::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == panel.tabBar.get())
    {
        // Only a real change of tab re-runs the layout, so a change message for the tab that is
        // already selected does no work.
        if (panel.tabBar->getCurrentTabIndex() != panel.selectedTabIndex)
            panel.showCategoryList (panel.shownCategoryIds, false);
    }
    else if (source == &panel.store.get() && panel.tabBar->getNumTabs() > 0)
    {
        // The store calls its listeners newest first, so the colour reference may not have
        // re-read the colour yet.
        panel.backgroundColour.changeListenerCallback (source);
        // Only tabs whose colour differs are recoloured.
        const auto colour = panel.backgroundColour.getColour();
        for (int i = 0; i < panel.tabBar->getNumTabs(); ++i)
            if (panel.tabBar->getTabBackgroundColour (i) != colour)
                panel.tabBar->setTabBackgroundColour (i, colour);
        panel.tabBar->repaint();
    }
}
} // namespace QxLib
