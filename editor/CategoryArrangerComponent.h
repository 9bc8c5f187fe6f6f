// The library's category panel: a row of category tabs above a scrollable area that shows the
// components of the selected category, each with an optional name label. Subclasses (the
// editor's side panels, the skin editor) add categories and items in their constructor and end
// with showCategories; they are told through itemBecameVisible when one of their components has
// become visible. The panel also owns labels and command buttons it creates, and turns button
// clicks, slider moves and combo-box changes into writes to caller variables and command
// messages. Message thread only.
#pragma once

#include "gui/SkinColourReference.h"
#include "gui/SkinStoreInternal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>
#include <vector>

namespace QxLib
{
class InViewPortComponent;

class CategoryArrangerComponent : public juce::Component
{
public:
    struct Category
    {
        Category (int categoryId, const juce::String& categoryTitle, bool isHorizontal, int labelSizeToUse)
            : id (categoryId), title (categoryTitle), horizontal (isHorizontal), labelSize (labelSizeToUse) {}

        int id;
        juce::String title;
        bool horizontal;
        int labelSize;
    };

    struct ItemLayout
    {
        ItemLayout (juce::Component* c, int itemSize, int itemCrossSize, bool shouldFill, juce::BorderSize<int> itemBorder,
                    const juce::String& itemName, int categoryId)
            : size (itemSize), border (itemBorder), component (c), name (itemName), crossSize (itemCrossSize), fill (shouldFill)
        {
            if (categoryId != 0)
                categoryIds.insert (categoryId);
        }

        int size;
        juce::BorderSize<int> border;
        juce::Component::SafePointer<juce::Component> component;
        std::set<int> categoryIds;
        juce::String name;
        int crossSize;
        bool fill;
        bool endsRow = true;
        bool enabled = true;
        bool blinks = false;
        bool highlighted = false;
    };

    static constexpr int tabBarHeight = 30;

    CategoryArrangerComponent (int startOffset, const SkinColourReference& backgroundColour, const juce::String& emptyText);
    ~CategoryArrangerComponent() override;

    /** Takes ownership; a category with id 0 is deleted. It gets a tab only when its id is shown. */
    void addCategory (Category* category);

    /** Takes ownership of the layout (replacing an earlier item of the same component), adds the
        component to the content without showing it, then refreshes. */
    void addItem (ItemLayout* item);

    /** Like addItem, but the panel also owns the component; no refresh. */
    void addOwnedItem (ItemLayout* item);

    /** An owned label ("__Label__") as an item of size 30. */
    juce::Label* addLabel (const juce::String& text, const juce::String& itemName, juce::BorderSize<int> border, int categoryId);

    /** An owned text button that posts the command id to the panel, in category 2. */
    juce::TextButton* addCommandButton (const juce::String& buttonText, const juce::String& itemName, int commandId,
                                        juce::BorderSize<int> border);

    /** Detaches the last item of the component (deleting the component when the panel owns it),
        then refreshes. */
    bool removeItem (juce::Component* component);

    /** Removes the items of these components as removeItem does, appends these items as addItem
        does, and then refreshes once. Linear in the number of items, where a removeItem and an
        addItem per item would lay the whole list out again for each. */
    void replaceItems (const juce::Array<juce::Component*>& componentsToRemove,
                       std::vector<std::unique_ptr<ItemLayout>> itemsToAdd);

    /** Tabs for the non-zero ids in this order. */
    void showCategories (int id1, int id2 = 0, int id3 = 0, int id4 = 0, int id5 = 0, int id6 = 0, int id7 = 0);
    void addShownCategory (int id);
    void selectCategory (int id);
    void refresh();
    void showCategoryList (const juce::Array<int>& ids, bool force);

    Category* getSelectedCategory() const;
    void updateContentBounds();
    void notifyVisibleItems();

    /** How often showCategoryList has run: each run goes through every item, so this counts the
        work an update of the panel costs. */
    int getNumCategoryListsShown() const noexcept { return numCategoryListsShown; }

    /** Called for every item component that is visible after the items were arranged. */
    virtual void itemBecameVisible (juce::Component* component) = 0;

    void resized() override;
    void paint (juce::Graphics&) override;

    //==============================================================================
    const juce::OwnedArray<ItemLayout>& getItems() const noexcept { return items; }
    const juce::OwnedArray<Category>& getCategories() const noexcept { return categories; }
    const juce::Array<int>& getShownCategoryIds() const noexcept { return shownCategoryIds; }
    juce::TabbedButtonBar& getTabBar() noexcept { return *tabBar; }
    juce::Viewport& getViewport() noexcept { return *viewport; }
    InViewPortComponent& getContent() noexcept { return *content; }
    int getStartOffset() const noexcept { return startOffset; }
    juce::Colour getBackgroundColour() const noexcept { return backgroundColour.getColour(); }

    /** The control listener and blink timer (start it with the period wanted). */
    class Nested : public juce::Button::Listener,
                   public juce::Slider::Listener,
                   public juce::ComboBox::Listener,
                   public juce::Timer
    {
    public:
        explicit Nested (CategoryArrangerComponent& p) : panel (p) {}
        void buttonClicked (juce::Button*) override;
        void buttonStateChanged (juce::Button*) override {}
        void sliderValueChanged (juce::Slider*) override;
        void sliderDragStarted (juce::Slider*) override {}
        void sliderDragEnded (juce::Slider*) override {}
        void comboBoxChanged (juce::ComboBox*) override;
        void timerCallback() override;

    private:
        void postCommand (juce::Component&);
        CategoryArrangerComponent& panel;
    };

    Nested nested { *this };

    /** Points a control at an int32 or float variable of the caller (stored as 64-bit addresses). */
    static void setSelectedItemPointer (juce::Component& c, juce::int32* target);
    static void setFloatPointer (juce::Component& c, float* target);

    bool drawEmptyText = true;

private:
    void addOwnedItemLayout (ItemLayout* item);
    void appendItemLayout (std::unique_ptr<ItemLayout> item);
    void detachItem (int index, bool deleteOwnedComponent);

    class myChangeListener : public juce::ChangeListener
    {
    public:
        explicit myChangeListener (CategoryArrangerComponent& p) : panel (p) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override;

    private:
        CategoryArrangerComponent& panel;
    };

    std::unique_ptr<myChangeListener> changeListener;
    juce::OwnedArray<juce::Component> ownedComponents;
    juce::String emptyText;
    juce::Array<int> shownCategoryIds;
    int selectedTabIndex = 0;
    juce::OwnedArray<ItemLayout> items;
    juce::OwnedArray<Category> categories;
    std::unique_ptr<juce::TabbedButtonBar> tabBar;
    std::unique_ptr<juce::Viewport> viewport;
    InViewPortComponent* content = nullptr;
    SkinColourReference backgroundColour;
    int startOffset;
    int numCategoryListsShown = 0;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> store;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CategoryArrangerComponent)
};
} // namespace QxLib
