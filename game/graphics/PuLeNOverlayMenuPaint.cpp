// Painters of the MENU page and the game-select menu.

#include "game/engine/PuLeNOverlay.h"

#include "game/engine/DeviceSkins.h"
#include "game/engine/SettingsMenuLayout.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/PixelFonts.h"

namespace vorna
{
namespace
{
// light is used for text and the hovered frame, grey for off values, the caption and the chosen
// skin's frame, and orange for the filter banner.
constexpr uint32_t light = 0xfff7f7f7;
constexpr uint32_t grey = 0xff8a8a8a;
constexpr uint32_t orange = 0xfff8b800;

// Shows the cursor on even 0.267 s intervals. A clock of 0.3, for example, gives interval 1, so
// the cursor is hidden. Negative clocks give negative remainders, which also hide it.
bool cursorShown (float clock) { return ((int) std::floor (clock / 0.267f)) % 2 == 0; }

// The frame sits 4 pixels outside the picture on each side and is 2 pixels thick.
void drawFrameAround (juce::Graphics& g, juce::Rectangle<int> picture, uint32_t argb)
{
    g.setColour (juce::Colour (argb));
    g.drawRect (picture.expanded (4), 2);
}

// Drawn in place of an image for choice 64: a grey box with a black block and five 2×2 squares
// near its top.
void drawBareEntryThumb (juce::Graphics& g, juce::Rectangle<int> r)
{
    g.setColour (juce::Colour (0xffbcbcbc));
    g.fillRect (r);
    g.setColour (juce::Colours::black);
    g.fillRect (r.getX() + 2, r.getY() + 10, 24, 36);
    for (auto [dx, dy] : { std::pair { 20, 2 }, { 24, 2 }, { 22, 4 }, { 20, 6 }, { 24, 6 } })
        g.fillRect (r.getX() + dx, r.getY() + dy, 2, 2);
}
} // namespace

// The panel's position and height come from geometryFor, based on the number of rows and whether
// setup mode is on. Every row, caption and OK position is then taken from that geometry, so the
// layout follows the number of items that menuItems returns.
void PuLeNOverlay::drawSettingsMenu (juce::Graphics& g)
{
    using namespace settingsmenu;
    const auto rows = menuItems();
    const int n = (int) rows.size();
    const bool setup = shell.setupMenuShown;
    const auto geometry = geometryFor (n, setup);
    const int top = geometry.top;

    g.setColour (juce::Colour (0x99000000));
    g.fillRect (0, 0, 320, 480);
    g.setColour (juce::Colours::black);
    drawPanel (g, 28, top, 264, geometry.panelHeight, false);

    // Title, or the new filter's name for a moment after it changed.
    if (setup)
        drawText (g, uiString (skinPictureShown() ? 39 : 32), 160, top + 14, light, 2);
    else if (shell.filterBannerClock >= 0.0f && shell.filterBannerClock <= 1.6f)
        drawText (g, uiString (33 + juce::jlimit (0, 4, shell.screenFilter)), 160, top + 14, orange, 2);
    else
        drawBigText (g, "MENU", 160, top + 18, 2, light, 0, 0);

    for (int i = 0; i < n; ++i)
    {
        const int kind = rows[(size_t) i];
        juce::String label;
        // Any kind not listed falls to uiString(31).
        switch (kind)
        {
            case music: label = "BGM"; break;
            case effects: label = "SE"; break;
            case size: label = uiString (38); break;
            case phonePlay: label = uiString (30); break;
            case toTitle: label = uiString (19); break;
            default: label = uiString (31); break;
        }
        const int textY = geometry.rowTextY (i);
        drawText (g, label, 76 + textWidth (label, 2) / 2, textY, light, 2);

        juce::String value;
        uint32_t valueColour = light;
        if (kind == music || kind == effects)
        {
            const bool on = kind == music ? sound.bgmOn : sound.seOn;
            value = on ? "ON" : "OFF";
            valueColour = on ? light : grey;
        }
        else if (kind == size)
        {
            // The zoom is shown as a percentage; for example, 1.5 shows as "150%".
            value = juce::String (juce::roundToInt (shell.zoom * 100.0f)) + "%";
        }
        if (value.isNotEmpty())
        {
            const int w = textWidth (value, 2) + 2;   // the glyph advances x 2
            const int x = valueTextLeft (w);
            // Subtracting the 2 added above centres the value in its glyph width; a w of 0 or less
            // is treated as 0.
            drawText (g, value, x + std::max (0, w - 2) / 2, textY, valueColour, 2);
        }
        if (menu.menuHover == i && cursorShown (shell.menuClock))
            drawMiniPos (g, 50, geometry.rowCursorY (i), light, 0xff000000, -1.0f, 0);
    }

    drawText (g, uiString (32), 160, geometry.captionY(), grey, 2);

    if (setup)
    {
        const auto ok = uiString (40);
        const int w = textWidth (ok, 2) + 2;
        drawText (g, ok, 160, geometry.okTextY(), light, 2);
        if (menu.setupButtonHover && cursorShown (shell.menuClock))
            drawMiniPos (g, cursorXBefore (w), geometry.okCursorY(), light, 0xff000000, -1.0f, 0);
    }

    // Thumbnails with the hovered (else the current) one framed.
    const auto choices = skinChoices();
    // The hovered thumbnail is framed first. Without a hover, the current skin is framed only in
    // shell window mode, and -1 frames nothing.
    const int framed = menu.skinHover >= 0 ? menu.skinHover : (shell.shellWindowMode ? shell.skinIndex : -1);
    for (int k = 0; k < (int) choices.size(); ++k)
    {
        const int choice = choices[(size_t) k];
        const auto slot = thumbSlot (k, (int) choices.size(), geometry.bandTop());
        juce::Rectangle<int> picture;
        if (choice == 64)
        {
            // The placeholder's corner is rounded down to even coordinates to stay on the
            // two-pixel grid.
            picture = { (slot.getX() + 2) & ~1, (slot.getY() + 12) & ~1, 28, 48 };
            drawBareEntryThumb (g, picture);
        }
        else
        {
            // Thumbnails are made on first use by scaling the full skin to 14 pixels wide, then
            // kept in a slot indexed by the choice clamped to 0–6. If no image loads, the entry is
            // skipped without a frame.
            auto& thumb = menu.thumbnails[juce::jlimit (0, 6, choice)];
            if (! thumb.isValid())
            {
                const auto& full = loadSkinImage (choice);
                if (full.isValid())
                    thumb = full.rescaled (14, thumbScaledHeight (full.getWidth(), full.getHeight()), juce::Graphics::highResamplingQuality);
            }
            if (! thumb.isValid())
                continue;
            picture = thumbPictureRect (slot, thumb.getWidth(), thumb.getHeight());
            // The source height is half the drawn height, so each source row fills two screen
            // rows; source rows below that are not drawn.
            const int shownSourceHeight = picture.getHeight() / 2;
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImage (thumb, picture.getX(), picture.getY(), picture.getWidth(), picture.getHeight(), 0, 0, thumb.getWidth(),
                         shownSourceHeight);
        }
        // The light hover or current frame takes priority over the grey frame that marks the
        // chosen skin.
        if (choice == framed)
            drawFrameAround (g, picture, light);
        else if (shell.shellWindowMode && choice == shell.chosenSkin)
            drawFrameAround (g, picture, grey);
    }
}

// Base glyphs are forced for the entry names and then restored. The cursor blinks only while the
// settings menu is closed; when it is open, the menu is painted over the list.
void PuLeNOverlay::drawGameSelectMenu (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    const bool savedBase = glyphFont.baseGlyphsOnly;
    glyphFont.baseGlyphsOnly = true;
    const int offered = onLaunchShogi ? 2 : 1;
    for (int i = 0; i < offered; ++i)
    {
        // The first entry is Latin text; the second is a fixed UTF-8 string and is shown only when
        // onLaunchShogi is set.
        const juce::String text = i == 0 ? juce::String ("PuLeN") : juce::String (juce::CharPointer_UTF8 ("\xe5\xb0\x86\xe6\xa3\x8b"));
        const int w = textWidth (text, 2) + 2;
        drawTextLeft (g, text, settingsmenu::centredTextLeft (w), 208 + 40 * i, 0xff111111, 2);
        if (guest.gameSelectHover == i && ! shell.menuOpen && ((int) std::floor (guest.gameSelectHoverClock / 0.267f)) % 2 == 0)
            drawMiniPos (g, settingsmenu::cursorXBefore (w), 214 + 40 * i, 0xff111111, 0xff111111, -1.0f, 0);
    }
    glyphFont.baseGlyphsOnly = savedBase;
    if (shell.menuOpen)
        drawSettingsMenu (g);
}
} // namespace vorna
