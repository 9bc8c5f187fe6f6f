#include "audiopool/TriggerAssociatedDragableComponent.h"

#include "audiopool/TriggerActionMapping.h"

namespace QxLib
{
TriggerAssociatedDragableComponent::TriggerAssociatedDragableComponent (Trigger t, TriggerActionMapping* m)
    : trigger (t), mapping (m), mappingChecker (m)
{
    if (mappingAlive())
        mapping->addChangeListener (this);

    triggerAsyncUpdate();
}

TriggerAssociatedDragableComponent::~TriggerAssociatedDragableComponent()
{
    if (mappingAlive())
        mapping->removeChangeListener (this);
}

TriggerAction TriggerAssociatedDragableComponent::getAction() const
{
    return mappingAlive() ? mapping->getAction (trigger) : TriggerAction();
}

juce::String TriggerAssociatedDragableComponent::getTriggerXml() const
{
    auto copy = trigger;
    return copy.toXmlString();
}

void TriggerAssociatedDragableComponent::handleAsyncUpdate()
{
    actionChanged (trigger, getAction());
}

void TriggerAssociatedDragableComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (! mappingAlive() || source != static_cast<juce::ChangeBroadcaster*> (mapping))
        return;

    actionChanged (trigger, mapping->getAction (trigger));
    repaint();
}

//==============================================================================
void TriggerAssociatedDragableComponent::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;

    if (! (e.mods.isPopupMenu() || e.mods.isCtrlDown()) || ! mappingAlive())
        return;

    juce::PopupMenu menu;
    menu.addItem (deleteItem, "delete");
    menu.addItem (cutItem, "cut");
    menu.addItem (copyItem, "copy");
    menu.addItem (pasteItem, "paste");

    showMenu (menu, [safeThis = juce::Component::SafePointer<TriggerAssociatedDragableComponent> (this)] (int result)
              {
                  if (safeThis != nullptr)
                      safeThis->menuItemChosen (result);
              });
}

void TriggerAssociatedDragableComponent::showMenu (const juce::PopupMenu& menu, std::function<void (int)> callback)
{
    juce::PopupMenu copy (menu);
    copy.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), std::move (callback));
}

void TriggerAssociatedDragableComponent::menuItemChosen (int itemId)
{
    if (! mappingAlive())
        return;

    switch (itemId)
    {
        case deleteItem:
            mapping->removeAction (trigger);
            break;
        case cutItem:
            copyAction();
            mapping->removeAction (trigger);
            break;
        case copyItem:
            copyAction();
            break;
        case pasteItem:
            pasteAction();
            break;
        default:
            break;
    }
}

void TriggerAssociatedDragableComponent::copyAction()
{
    auto action = getAction();

    if (! action.isValid())
        return;

    copyTextToClipboard (action.toXmlString());
    mapping->setAction (Trigger (-1, Trigger::CopiedActionTriggerType), action.getPlayPlan(), action.getColour());
}

void TriggerAssociatedDragableComponent::pasteAction()
{
    // The clipboard is outside input: it goes through the same restore (and its limits on stored
    // numbers) as a saved state, into a temporary that only replaces this trigger's action.
    TriggerAction pasted;

    if (pasted.restoreFromXml (getTextFromClipboard()))
        mapping->setAction (trigger, pasted.getPlayPlan(), pasted.getColour());
}

void TriggerAssociatedDragableComponent::copyTextToClipboard (const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard (text);
}

juce::String TriggerAssociatedDragableComponent::getTextFromClipboard()
{
    return juce::SystemClipboard::getTextFromClipboard();
}

//==============================================================================
void TriggerAssociatedDragableComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || dragging || ! e.mouseWasDraggedSinceMouseDown()
        || e.getDistanceFromDragStart() < dragThreshold || e.mods.isRightButtonDown())
        return;

    dragging = true;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    if (container == nullptr)
        return;

    auto image = createComponentSnapshot (getLocalBounds()).convertedToFormat (juce::Image::ARGB);
    image.multiplyAllAlphas (dragImageAlpha);
    const auto offset = -e.getPosition();

    container->startDragging (getTriggerXml(), this, juce::ScaledImage (image), false, &offset, &e.source);
}

bool TriggerAssociatedDragableComponent::isInterestedInDragSource (const SourceDetails&)
{
    return true;
}

void TriggerAssociatedDragableComponent::itemDragEnter (const SourceDetails&)
{
    dragOver = true;
    repaint();
}

void TriggerAssociatedDragableComponent::itemDragMove (const SourceDetails&)
{
}

void TriggerAssociatedDragableComponent::itemDragExit (const SourceDetails&)
{
    dragOver = false;
    repaint();
}

void TriggerAssociatedDragableComponent::itemDropped (const SourceDetails& details)
{
    dragOver = false;
    const auto text = details.description.toString();
    Trigger dropped;

    if (dropped.isStateXml (text))
    {
        if (dropped.restoreFromXml (text) && mappingAlive())
            mapping->moveAction (dropped, trigger);
    }
    else
    {
        otherItemDropped (details);
    }

    repaint();
}
} // namespace QxLib
