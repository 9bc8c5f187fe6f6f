/*
 * Sets the framework's default look-and-feel, then has the shared skin store push its colour
 * bindings onto it.
 */
#include "gui/DefaultLookAndFeel.h"

#include "gui/SkinStoreInternal.h"

namespace QxLib
{
void installDefaultLookAndFeel (juce::LookAndFeel* lookAndFeel)
{
    juce::Desktop::getInstance().setDefaultLookAndFeel (lookAndFeel);

    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> store;
    store->notifyColoursChanged();
}
} // namespace QxLib
