/*
 * Tests the equalizer's filter-type selector for one band. It covers the kind menu and the name
 * menu built from the band's current type, how a chosen type is written to that band's host
 * parameters, and the result handler that drops results once its owner component is gone. It also
 * checks how kind items, the type button and the embedded kind icons are drawn. Menus are
 * flattened by entriesOf, and an icon's black line is located by darkPixelBounds. Each test builds
 * its own EqualizerOwner and calls prepare before it touches the Core.
 */
#include "equalizer/BandParameterSlots.h"
#include "equalizer/FIRKernel.h"
#include "equalizer/EqualizerFilterTypes.h"
#include "equalizer/gui/BasicFilterPopUpCustomComponent.h"
#include "equalizer/gui/BasicFilterTypButton.h"
#include "equalizer/gui/FilterKindIcons.h"
#include "equalizer/gui/FilterTypeMenu.h"

#include "../../support/ReviewImage.h"
#include "../EqualizerOwner.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PelmoraTest;
using namespace QxLib::Equalizer::GUI;

namespace
{
// One menu item as read back from a PopupMenu, so that whole menus can be compared as plain
// vectors.
struct MenuEntry
{
    int id;
    int kind; // of the custom item, -2 for a plain item
    juce::String text;
};

// Walks every item with MenuItemIterator. Items whose custom component is a
// BasicFilterPopUpCustomComponent record its filterKind, and all others record -2, so tests can
// tell icon items from plain text items.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        auto* custom = dynamic_cast<BasicFilterPopUpCustomComponent*> (item.customComponent.get());
        entries.push_back ({ item.itemID, custom != nullptr ? custom->filterKind : -2, item.text });
    }

    return entries;
}

std::vector<int> idsOf (const juce::PopupMenu& menu)
{
    std::vector<int> ids;

    for (const auto& e : entriesOf (menu))
        ids.push_back (e.id);

    return ids;
}

// Goes through setValueNotifyingHost with the type's normalised value, so the Core sees the new
// type exactly as it would see a host change.
void setType (EqualizerOwner& owner, int band, int type)
{
    owner.bandParameter (band, QxLib::Equalizer::slotFilterType)->setValueNotifyingHost (QxLib::Equalizer::filterTypeToNormalised (type));
}

// Ids of the standard kind menu in display order, with -1 for "none" first; entry i of that menu
// carries kind i, as the first test checks.
const std::vector<int> standardIds { -1, 2, 6, 10, 7, 1, 3, 5, 9 };

/** The bounds of the mostly opaque, nearly black pixels: the icon's line. */
juce::Rectangle<int> darkPixelBounds (const juce::Image& image)
{
    // Stays empty when no pixel passes both thresholds, and the tests read an empty result as "no
    // icon drawn".
    juce::Rectangle<int> bounds;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 0x80 && c.getBrightness() < 0.2f)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}
} // namespace

//==================================================================================================
TEST (FilterTypeSelector, KindMenuOffersTheBandsFamilyWhereItCanAndStandardOtherwise)
{
    struct Case
    {
        int bandType;
        std::vector<int> ids;
    };

    // Families substitute their own type for a kind only where they have one. Bessel and Legendre
    // keep the standard 6, 10 and 7, while Butterworth replaces every kind but "none" and the
    // last. Types 0 and 10 yield the plain standard list. Each case is checked against both the
    // kind menu and createFilterTypeMenu with its first argument true.
    const Case cases[] = {
        { 10, standardIds },
        { 21, { -1, 21, 22, 20, 23, 14, 16, 17, 9 } },  // Butterworth
        { 60, { -1, 60, 6, 10, 7, 55, 57, 58, 9 } },    // Bessel: no low shelf, bell, ...
        { 68, { -1, 68, 6, 10, 7, 64, 66, 67, 9 } },    // Legendre
        { 0, standardIds },
    };

    EqualizerOwner owner (1);
    owner.prepare();

    for (const auto& c : cases)
    {
        setType (owner, 0, c.bandType);
        EXPECT_EQ (idsOf (createFilterKindMenu (owner.core.get(), 0)), c.ids) << "type " << c.bandType;
        EXPECT_EQ (idsOf (createFilterTypeMenu (true, owner.core.get(), 0)), c.ids) << "type " << c.bandType;
    }

    // A band index the single-band owner lacks, and a null Core, both fall back to the standard
    // list instead of failing.
    EXPECT_EQ (idsOf (createFilterKindMenu (owner.core.get(), 4)), standardIds) << "no band 4";
    EXPECT_EQ (idsOf (createFilterKindMenu (nullptr, 0)), standardIds);

    // Each item shows its kind: "none" first, then 1 to 8.
    const auto entries = entriesOf (createFilterKindMenu (owner.core.get(), 0));
    ASSERT_EQ (entries.size(), 9u);

    // Row 0 is "none" with kind -1, and each later row i shows kind i, so the kind order is fixed
    // whatever family supplies the ids.
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ (entries[i].kind, i == 0 ? -1 : (int) i);

    // No deprecated or not-offered type is ever offered.
    for (int family = 0; family <= 8; ++family)
        for (int kind = 1; kind <= 8; ++kind)
            EXPECT_EQ (QxLib::Equalizer::getFilterAvailability (getFilterTypeForKind (family, kind)), 0);

    // Kind 0 maps to type 0 even inside a non-standard family.
    EXPECT_EQ (getFilterTypeForKind (1, 0), 0);
}

TEST (FilterTypeSelector, NameMenuListsTheKindsOfferedTypesFamilyByFamily)
{
    struct Case
    {
        int bandType;
        std::vector<juce::String> names;
    };

    // The name menu lists, family by family, the types of the current kind. Type 3 gives five
    // band-pass names, Butterworth's 21 gives four low-cut names, and all-pass exists only in the
    // standard family.
    const Case cases[] = {
        { 3, { "Standard Band Pass1", "Standard Band Pass2", "Butterworth Band Pass", "Bessel Band Pass", "Legendre Band Pass" } },
        { 21, { "Standard Low Cut", "Butterworth Low Cut", "Bessel Low Cut", "Legendre Low Cut" } },
        { 9, { "Standard All Pass" } },
    };

    EqualizerOwner owner (1);
    owner.prepare();

    for (const auto& c : cases)
    {
        setType (owner, 0, c.bandType);
        std::vector<juce::String> names;

        for (const auto& e : entriesOf (createFilterTypeMenu (false, owner.core.get(), 0)))
        {
            names.push_back (e.text);
            // Name items are plain text items (-2), and each text must equal getFilterTypeName of
            // its id, so id and label cannot drift apart.
            EXPECT_EQ (e.kind, -2);
            EXPECT_EQ (QxLib::Equalizer::getFilterTypeName (e.id), e.text);
        }

        EXPECT_EQ (names, c.names) << "type " << c.bandType;
    }

    // Type 0 has no kind: the name menu is empty and the kind menu opens instead.
    setType (owner, 0, 0);
    EXPECT_TRUE (entriesOf (createFilterTypeNameMenu (owner.core.get(), 0)).empty());
    // With an empty name menu, createFilterTypeMenu with false falls back to the kind menu. A
    // missing band falls back the same way.
    EXPECT_EQ (idsOf (createFilterTypeMenu (false, owner.core.get(), 0)), standardIds);
    EXPECT_EQ (idsOf (createFilterTypeMenu (false, owner.core.get(), 9)), standardIds) << "no band 9";
}

TEST (FilterTypeSelector, ChosenTypeIsWrittenToTheBandsHostParameters)
{
    using namespace QxLib::Equalizer;
    // Two bands, so that writing band 1 can be shown to leave band 0 alone.
    EqualizerOwner owner (2);
    owner.prepare();
    auto* core = owner.core.get();
    setType (owner, 1, 60);

    // Result 55 with frequency 0 writes the type, normalised to 0.275, and leaves the frequency
    // parameter at its default.
    onFilterTypeChosen (55, core, 1, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ (owner.bandParameter (1, slotFilterType)->getValue(), 0.275f) << "Bessel High Cut";
    EXPECT_EQ (core->getBandFilterType (1), 55);
    EXPECT_FLOAT_EQ (owner.bandParameter (1, slotFrequency)->getValue(), EqualizerOwner::defaultValue (slotFrequency))
        << "no frequency given";

    // Result 0 is the dismissed menu and changes nothing.
    onFilterTypeChosen (0, core, 1, 0.0f, 0.0f); // dismissed
    EXPECT_EQ (core->getBandFilterType (1), 55);

    // Result -1, "none", writes a normalised value of exactly 0.
    onFilterTypeChosen (-1, core, 1, 0.0f, 0.0f);
    EXPECT_EQ (owner.bandParameter (1, slotFilterType)->getValue(), 0.0f) << "\"none\"";

    // A non-zero frequency and gain are written too, each through its own normalising function.
    onFilterTypeChosen (10, core, 1, 2500.0f, -7.5f);
    EXPECT_EQ (core->getBandFilterType (1), 10);
    EXPECT_FLOAT_EQ (owner.bandParameter (1, slotFrequency)->getValue(), frequencyToNormalised (2500.0));
    EXPECT_FLOAT_EQ (owner.bandParameter (1, slotGain)->getValue(), gainToNormalised (-7.5));
    EXPECT_EQ (owner.bandParameter (0, slotFilterType)->getValue(), 0.0f) << "only the chosen band";

    // A band the Core doesn't have writes nothing, not even the parameters past the last band.
    juce::Array<float> before;

    // Snapshot of every parameter. Bands 2 and 3 lie past this two-band owner's last band, -1 is
    // negative, and the Core is null in the last call; none of these may change any value.
    for (auto* p : owner.getParameters())
        before.add (p->getValue());

    for (int band : { 2, 3, -1 })
        onFilterTypeChosen (10, core, band, 1000.0f, 3.0f);

    onFilterTypeChosen (10, nullptr, 0, 1000.0f, 3.0f);

    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ (owner.getParameters()[i]->getValue(), before[i]) << i;
}

TEST (FilterTypeSelector, MenuResultCountsOnlyWhileTheOwnerLives)
{
    EqualizerOwner owner (1);
    owner.prepare();
    // The panel stands in as the handler's owner. Once reset, the handler must ignore result 55
    // and leave type 10 in place.
    auto panel = std::make_unique<juce::Component>();
    const auto handler = makeFilterTypeResultHandler (owner.core.get(), 0, panel.get(), 0.0f, 0.0f);

    handler (10);
    EXPECT_EQ (owner.core->getBandFilterType (0), 10);
    panel.reset();
    handler (55);
    EXPECT_EQ (owner.core->getBandFilterType (0), 10) << "the band panel is gone";

    // Without an owner the result always counts.
    makeFilterTypeResultHandler (owner.core.get(), 0, nullptr, 0.0f, 0.0f) (-1);
    EXPECT_EQ (owner.core->getBandFilterType (0), 0);
}

//==================================================================================================
TEST (FilterTypeSelector, KindItemIsAnIconBesideTheKindName)
{
    // Kind 3 must ask for 250 by 40 and fire on click without the menu's own item handling.
    BasicFilterPopUpCustomComponent item (3);
    int w = 0, h = 0;
    item.getIdealSize (w, h);
    EXPECT_EQ (w, 250);
    EXPECT_EQ (h, 40);
    EXPECT_TRUE (item.isTriggeredAutomatically());

    item.setSize (250, 40);
    // Three distinct colours, so exact pixel counts can tell which colour painted the name.
    item.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff30c030));
    item.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffff0000));
    item.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff0000ff));

    const auto render = [&] { return item.createComponentSnapshot (item.getLocalBounds(), true, 1.0f); };

    auto plain = render();
    EXPECT_EQ (plain.getPixelAt (2, 2).getAlpha(), 0) << "no background unless highlighted";
    // The icon lies in the left 105 pixels, at least 5 pixels in from the edge.
    const auto icon = darkPixelBounds (plain.getClippedImage ({ 0, 0, 105, 40 }));
    EXPECT_FALSE (icon.isEmpty());
    EXPECT_GE (icon.getX(), 5);
    EXPECT_LE (icon.getRight(), 105);

    // Counts exact matches only right of x 105, the name's area, so icon pixels never count.
    const auto countColour = [] (const juce::Image& image, juce::Colour colour)
    {
        int n = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 105; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) == colour)
                    ++n;

        return n;
    };

    EXPECT_GT (countColour (plain, juce::Colour (0xffff0000)), 20) << "the name in the text colour";

    // When highlighted, the background takes the highlight colour and the name switches wholly to
    // the highlighted text colour.
    item.setHighlighted (true);
    auto lit = render();
    EXPECT_EQ (lit.getPixelAt (2, 2), juce::Colour (0xff30c030));
    EXPECT_GT (countColour (lit, juce::Colour (0xff0000ff)), 20);
    EXPECT_EQ (countColour (lit, juce::Colour (0xffff0000)), 0);

    // "none" draws its name in the text colour but no icon.
    BasicFilterPopUpCustomComponent none (-1);
    none.setSize (250, 40);
    none.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffff0000));
    auto noneImage = none.createComponentSnapshot (none.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (darkPixelBounds (noneImage.getClippedImage ({ 0, 0, 105, 40 })).isEmpty()) << "\"none\" has no icon";
    EXPECT_GT (countColour (noneImage, juce::Colour (0xffff0000)), 10);

    // The whole kind menu as the look and feel colours it, "Bell" under the mouse.
    juce::Image menu (juce::Image::ARGB, 250, 9 * 40, true);
    {
        juce::Graphics g (menu);
        g.fillAll (juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::PopupMenu::backgroundColourId));

        for (int kind = -1; kind <= 8; ++kind)
        {
            if (kind == 0)
                continue;

            BasicFilterPopUpCustomComponent entry (kind);
            entry.setSize (250, 40);
            entry.setHighlighted (kind == 3);
            const int row = kind < 0 ? 0 : kind;
            g.drawImageAt (entry.createComponentSnapshot (entry.getLocalBounds(), true, 1.0f), 0, row * 40);
        }
    }
    writeReviewImage (menu, "filter-kind-menu");
}

TEST (FilterTypeSelector, ButtonDrawsItsKindsIconOnePixelLowerWhilePressed)
{
    // A new button keeps its parameter index and starts at kind 0.
    BasicFilterTypButton button (42);
    EXPECT_EQ (button.getName(), "BasicFilterTypButton");
    EXPECT_EQ (button.parameterIndex, 42);
    EXPECT_EQ (button.filterKind, 0);

    button.setSize (120, 60);
    // White for both states, so only the icon's black line passes darkPixelBounds.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::white);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::white);

    const auto render = [&] (juce::Button::ButtonState state)
    {
        button.setState (state);
        return button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
    };

    EXPECT_TRUE (darkPixelBounds (render (juce::Button::buttonNormal)).isEmpty()) << "kind 0 has no icon";

    button.setFilterKind (5);
    EXPECT_EQ (button.filterKind, 5);

    writeReviewImage (render (juce::Button::buttonDown), "filter-kind-button-down");
    const auto up = darkPixelBounds (render (juce::Button::buttonNormal));
    const auto down = darkPixelBounds (render (juce::Button::buttonDown));
    ASSERT_FALSE (up.isEmpty());
    // Pressing moves the whole line down by exactly one pixel and nothing else.
    EXPECT_EQ (down, up.translated (0, 1));

    // Within the 5-pixel margin, centred, keeping the icon's 285:105 shape.
    EXPECT_GE (up.getX(), 5);
    EXPECT_LE (up.getRight(), 115);
    EXPECT_GE (up.getY(), 5);
    EXPECT_LE (up.getBottom(), 55);
    // The line's centre must be within 3 pixels of the button's centre at x 60.
    EXPECT_NEAR (up.getCentreX(), 60, 3);

    button.setToggleState (true, juce::dontSendNotification);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffffff00));
    const auto on = render (juce::Button::buttonNormal);
    // Pixel (60, 3) lies above the 5-pixel margin, so it shows the yellow on colour: full green
    // with little blue.
    EXPECT_EQ (on.getPixelAt (60, 3).withAlpha ((juce::uint8) 0xff).getGreen(), 0xff);
    EXPECT_LT (on.getPixelAt (60, 3).getBlue(), 0x40) << "the toggle-on colour";
}

TEST (FilterTypeSelector, KindIconsAreEmbeddedLineDrawingsOfOneSize)
{
    // Each kind 1 to 8 must give a 285 by 105 image with alpha, a transparent corner and a black
    // line.
    for (int kind = 1; kind <= 8; ++kind)
    {
        const auto icon = getFilterKindIcon (kind);
        ASSERT_TRUE (icon.isValid()) << kind;
        EXPECT_EQ (icon.getWidth(), 285);
        EXPECT_EQ (icon.getHeight(), 105);
        EXPECT_TRUE (icon.hasAlphaChannel());
        EXPECT_EQ (icon.getPixelAt (0, 0).getAlpha(), 0) << "transparent ground";
        EXPECT_FALSE (darkPixelBounds (icon).isEmpty()) << "a black line";
        // Image equality compares the shared pixel data, so two calls must return the same cached
        // image, and different kinds must never share one.
        EXPECT_TRUE (icon == getFilterKindIcon (kind)) << "decoded once, from the cache";

        for (int other = 1; other < kind; ++other)
            EXPECT_FALSE (icon == getFilterKindIcon (other));
    }

    // Kinds outside 1 to 8 give an invalid image.
    for (int kind : { -1, 0, 9, 100 })
        EXPECT_FALSE (getFilterKindIcon (kind).isValid()) << kind;
}
