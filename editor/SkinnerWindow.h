// The desktop window "Change GUI appearance" that holds a skin editor (SkinnerComponent) for one
// colour-group set. At most one exists in the process: the processor's showSkinEditorWindow
// replaces it, its close button deletes it, and the framework deletes it at shut-down at the
// latest. Message thread only.
#pragma once

#include "editor/SkinnerComponent.h"

namespace QxLib
{
class SkinnerWindow : public juce::DocumentWindow,
                      public juce::DeletedAtShutdown
{
public:
    /** A window on the desktop, close button only, owning a new editor for the set; the window
        keeps its own size. */
    explicit SkinnerWindow (const SkinGroupSet& groupSet, SkinnerComponent::SaveCheck saveCheck = {});
    ~SkinnerWindow() override;

    /** Opens the editor for the set (with the save check for its changes): deletes the open
        window, creates a new one centred at 400 x 450, resizable, native title bar, always on
        top, visible and in front. */
    static SkinnerWindow* show (const SkinGroupSet& groupSet, SkinnerComponent::SaveCheck saveCheck = {});

    /** The open skin editor window of the process, if any. */
    static SkinnerWindow* getOpenWindow() noexcept;

    /** Deletes the open window, if any. */
    static void closeOpenWindow();

    SkinnerComponent* getSkinner() const { return dynamic_cast<SkinnerComponent*> (getContentComponent()); }

    void closeButtonPressed() override;

private:
    static SkinnerWindow* openWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinnerWindow)
};
} // namespace QxLib
