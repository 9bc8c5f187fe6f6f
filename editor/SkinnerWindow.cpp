#include "editor/SkinnerWindow.h"

namespace QxLib
{
SkinnerWindow* SkinnerWindow::openWindow = nullptr;

SkinnerWindow::SkinnerWindow (const SkinGroupSet& groupSet, SkinnerComponent::SaveCheck saveCheck)
    : juce::DocumentWindow ("Change GUI appearance", juce::Colour (0xff555555), juce::DocumentWindow::closeButton, true)
{
    setContentOwned (new SkinnerComponent (groupSet, std::move (saveCheck)), false);
}

SkinnerWindow::~SkinnerWindow()
{
    if (openWindow == this)
        openWindow = nullptr;
    clearContentComponent();
}

SkinnerWindow* SkinnerWindow::show (const SkinGroupSet& groupSet, SkinnerComponent::SaveCheck saveCheck)
{
    closeOpenWindow();

    auto* window = new SkinnerWindow (groupSet, std::move (saveCheck));
    window->centreWithSize (400, 450);
    window->setResizable (true, false);
    window->setUsingNativeTitleBar (true);
    window->setVisible (true);
    window->setAlwaysOnTop (true);
    window->toFront (true);
    openWindow = window;
    return window;
}

SkinnerWindow* SkinnerWindow::getOpenWindow() noexcept
{
    return openWindow;
}

void SkinnerWindow::closeOpenWindow()
{
    delete openWindow; // the destructor forgets it
}

void SkinnerWindow::closeButtonPressed()
{
    openWindow = nullptr;
    delete this;
}
} // namespace QxLib
