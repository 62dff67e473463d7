/*
 * Lays out the console skin picture around the game screen and answers geometry questions about
 * it. updateLayout chooses a scale, either the saved zoom or the largest pixel-exact fit, and
 * writes pixelScale, skinOrigin, screenBounds and glassBounds into the shell state. It then marks
 * the layout valid. screenRect, closeButtonSquare, hitTest and skinButtonAt all read that state
 * and fall back to bare or plain rects while the layout is invalid. Skin pictures are decoded
 * lazily into paintCaches. The side bar, its clock and the persisted skin settings also live here;
 * persistence is skipped while `silent` is set.
 */
#include "game/engine/PuLeNOverlay.h"

#include "game/engine/DeviceSkins.h"
#include "game/engine/ShellWindow.h"
#include "game/engine/SideBar.h"
#include "game/engine/SkinSettings.h"
#include "game/engine/WindowPlacement.h"
#include "game/graphics/PixelFonts.h"
#include "game/records/GameFiles.h"

#include <cmath>

namespace vorna
{
namespace
{

// The largest pixel-exact scale q = i / (2 d) at which a size fits the box; 0 when the screen
// would be shorter than 300 pixels there.
float pixelExactFit (juce::Point<float> unit, float w, float h, float d, float componentScale)
{
    // Candidates step by 1/(2d). With d = 1 that is 0.5, 1.0, 1.5 and so on, and the loop stops at
    // the first that overflows the box less a 2-pixel margin. Example: unit (400, 600) in a
    // 1000×800 box fits at 1.0 (400×600) but not at 1.5 (900 > 798), so q = 1.0. Then 1.0 × 480 ≥
    // 300 at component scale 1, so 1.0 is returned.
    float q = 0.0f;
    for (int i = 1; i <= 64; ++i)
    {
        const float candidate = (float) i / (2.0f * d);
        if (unit.x * candidate > w - 2.0f || unit.y * candidate > h - 2.0f)
            break;
        q = candidate;
    }
    if (q * 480.0f * componentScale < 300.0f)
        return 0.0f;
    return q;
}
void applySkinLayout (PuLeNOverlay::ShellState& shell, const SkinLayout& l)
{
    // Copies the computed layout into the shell state and marks it valid; this is the only place
    // here that sets shellLayoutValid to true.
    shell.pixelScale = l.pixelScale;
    shell.skinOrigin = l.origin;
    shell.skinSize = l.size;
    shell.screenBounds = l.screen;
    shell.glassBounds = l.glass;
    shell.shellLayoutValid = true;
}
} // namespace

void PuLeNOverlay::layoutAtShellPosition()
{
    applySkinLayout (shell, skinLayoutAround (shell.skinIndex, shell.shellScale, shell.shellScreenOffset.toFloat()));
}

float PuLeNOverlay::currentDeviceScale() const
{
    // Takes the peer's platform scale when the component is on screen, otherwise the primary
    // display's scale. It multiplies that by the component's own scale and floors the result at
    // 0.25 so later divisions stay finite.
    float displayScale = 1.0f;
    if (auto* peer = getPeer())
        displayScale = (float) peer->getPlatformScaleFactor();
    else if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        displayScale = (float) display->scale;
    return std::max (0.25f, juce::Component::getApproximateScaleFactorForComponent (this) * displayScale);
}

juce::Image& PuLeNOverlay::loadSkinImage (int skin)
{
    // The index is clamped to the seven cached slots. A picture is decoded on first use; a failed
    // decode leaves the slot invalid and is retried on the next call.
    const int index = juce::jlimit (0, 6, skin);
    auto& slot = paintCaches.skinImages[index];
    if (! slot.isValid())
        slot = decodeEmbeddedImage (skinAt (index).resourceName);
    return slot;
}

void PuLeNOverlay::updateLayout()
{
    // Validity is cleared first and set again only by a branch that lays out successfully. If
    // neither branch applies, screenRect falls back to the bare or plain rect.
    const bool wasValid = shell.shellLayoutValid;
    shell.shellLayoutValid = false;
    shell.deviceScale = currentDeviceScale();
    const auto& skin = skinAt (shell.skinIndex);
    const bool hasPicture = loadSkinImage (shell.skinIndex).isValid();

    auto layoutAround = [this] (juce::Point<float> screenTopLeft)
    {
        applySkinLayout (shell, skinLayoutAround (shell.skinIndex, shell.shellScale, screenTopLeft));
    };

    // Shell window with a saved zoom: the zoom becomes the scale and the screen keeps its stored
    // offset.
    if (shell.skinShellActive && shell.shellWindowMode && shell.zoom > 0.0f && hasPicture)
    {
        shell.shellScale = shell.zoom;
        layoutAtShellPosition();
    }
    else if (shell.shellWindowMode && getWidth() >= 1 && getHeight() >= 1 && hasPicture)
    {
        const float d = shell.deviceScale;
        const float componentScale = juce::Component::getApproximateScaleFactorForComponent (this);
        // Tries the size of the largest skin first, so every skin gets the same scale. Only when
        // that fits nowhere is the current skin's own size used.
        float q = pixelExactFit (largestSkinSizeAtUnitScale(), (float) getWidth(), (float) getHeight(), d, componentScale);
        if (q <= 0.0f)
            q = pixelExactFit (skinSizeAtUnitScale (shell.skinIndex), (float) getWidth(), (float) getHeight(), d, componentScale);
        if (q > 0.0f)
        {
            shell.shellScale = q;
            // q scales the 320-unit-wide game screen; p converts that into a scale for the skin
            // picture's own pixel units, and the picture is then centred in the component.
            const float p = q * 320.0f / skin.screenRect.getWidth();
            const juce::Point<float> origin { ((float) getWidth() - (float) skin.width * p) / 2.0f,
                                              ((float) getHeight() - (float) skin.height * p) / 2.0f };
            // Rounds to the device pixel grid. Example: d = 1.5 and v = 10.2 give round(15.3) /
            // 1.5 = 10.0.
            auto snap = [d] (float v) { return std::round (d * v) / d; };
            const auto screen = origin + skin.screenRect.getPosition() * p;
            layoutAround ({ snap (screen.x), snap (screen.y) });
        }
    }

    // Losing the layout closes an open settings menu. Gaining it while paused opens the menu,
    // except in guest mode.
    if (wasValid && ! shell.shellLayoutValid && shell.menuOpen)
        closeSettingsMenu (false);
    else if (! wasValid && shell.shellLayoutValid && play.paused && ! shell.menuOpen && ! shell.guestMode)
        openSettingsMenu();
    notifyGuestRect (false);
    repaint();
}

void PuLeNOverlay::resized()
{
    // Layout depends on component size only in shell window mode; the other modes compute their
    // rects on demand in screenRect.
    if (shell.shellWindowMode)
        updateLayout();
}

juce::Rectangle<int> PuLeNOverlay::screenRect() const
{
    // Order: skin layout, then the bare window rect, then the plain rect sized from the preferred
    // screen size.
    if (shell.shellLayoutValid)
        return shell.screenBounds.toNearestInt();
    if (shell.bareWindowMode)
        return bareScreenRect (getWidth(), getHeight());
    return plainScreenRect (getWidth(), getHeight(), shell.preferredScreenSize);
}

bool PuLeNOverlay::bareEntryHovered() const
{
    return shell.menuOpen && menu.skinHover == routing::bareChoice;
}

juce::Rectangle<float> PuLeNOverlay::closeButtonSquare() const
{
    // There is no close button without a shown skin picture, or while the bare entry is chosen or
    // hovered.
    if (! shell.skinShellActive || ! shell.shellLayoutValid || shell.bareChosen || bareEntryHovered())
        return {};
    const auto& skin = skinAt (shell.skinIndex);
    const auto& picture = paintCaches.skinImages[juce::jlimit (0, 6, shell.skinIndex)];
    if (! picture.isValid())
        return {};

    // Walk from the picture's top-right corner towards the glass's until the device body starts.
    const float side = skin.screenRect.getWidth() * 14.0f / 320.0f;
    const juce::Point<float> corner ((float) skin.width, 0.0f);
    const juce::Point<float> target (skin.glassRect.getRight(), skin.glassRect.getY());
    juce::Point<float> anchor ((float) skin.width - side, side);
    const float length = corner.getDistanceFrom (target);
    // A zero-length walk gets a zero direction, so the loop samples only the corner once.
    const auto direction = length > 0.0f ? (target - corner) / length : juce::Point<float>();
    for (float t = 0.0f; t <= length; t += 0.5f)
    {
        const auto p = corner + direction * t;
        const int ix = juce::jlimit (0, picture.getWidth() - 1, (int) (p.x * (float) picture.getWidth() / (float) skin.width));
        const int iy = juce::jlimit (0, picture.getHeight() - 1, (int) (p.y * (float) picture.getHeight() / (float) skin.height));
        if (picture.getPixelAt (ix, iy).getAlpha() >= 128)
        {
            anchor = p - direction * (0.35f * side);
            break;
        }
    }
    // If no opaque pixel was found, the anchor stays one side in from the top-right corner. The
    // clamp keeps it at least one side away from every edge of the picture.
    anchor = { juce::jlimit (side, (float) skin.width - side, anchor.x), juce::jlimit (side, (float) skin.height - side, anchor.y) };

    const float squareSide = 28.0f * shell.shellScale;
    const auto centre = anchor * shell.pixelScale + shell.skinOrigin;
    // The square's top-left is kept inside the component, then floored onto the device pixel grid
    // of step 1/deviceScale.
    const float grid = 1.0f / std::max (shell.deviceScale, 0.25f);
    float x = juce::jlimit (0.0f, std::max (0.0f, (float) getWidth() - squareSide), centre.x - squareSide / 2.0f);
    float y = juce::jlimit (0.0f, std::max (0.0f, (float) getHeight() - squareSide), centre.y - squareSide / 2.0f);
    x = std::floor (x / grid) * grid;
    y = std::floor (y / grid) * grid;
    return { x, y, squareSide, squareSide };
}

bool PuLeNOverlay::hitTest (int x, int y)
{
    // The order of these tests decides who gets the click. Without a layout the whole component
    // takes it. With the menu open the screen takes it. In bare mode only the screen counts.
    // Otherwise the close circle (2 px slack), the glass and opaque picture pixels count.
    if (! shell.shellLayoutValid)
        return true;
    const juce::Point<float> p ((float) x, (float) y);
    if (shell.menuOpen && shell.screenBounds.contains (p))
        return true;
    if (shell.bareChosen || bareEntryHovered())
        return shell.screenBounds.contains (p);

    // Adding half a pixel tests the pixel's centre, not its corner.
    const auto q = p + juce::Point<float> (0.5f, 0.5f);
    const auto close = closeButtonSquare();
    if (! close.isEmpty() && q.getDistanceFrom (close.getCentre()) <= close.getWidth() / 2.0f + 2.0f)
        return true;
    if (shell.glassBounds.contains (q))
        return true;

    const auto& picture = paintCaches.skinImages[juce::jlimit (0, 6, shell.skinIndex)];
    if (! picture.isValid() || ! juce::Rectangle<float> (shell.skinOrigin.x, shell.skinOrigin.y, shell.skinSize.x, shell.skinSize.y).contains (q))
        return false;
    const auto& skin = skinAt (shell.skinIndex);
    const int ix = juce::jlimit (0, picture.getWidth() - 1,
                                 (int) ((q.x - shell.skinOrigin.x) / shell.pixelScale * (float) picture.getWidth() / (float) skin.width));
    const int iy = juce::jlimit (0, picture.getHeight() - 1,
                                 (int) ((q.y - shell.skinOrigin.y) / shell.pixelScale * (float) picture.getHeight() / (float) skin.height));
    // Pixels of alpha 23 or less let the click pass through to whatever lies behind the window.
    return picture.getPixelAt (ix, iy).getAlpha() > 23;
}

int PuLeNOverlay::skinButtonAt (juce::Point<float> componentPoint) const
{
    // The pixelScale guard keeps the conversion into skin units from dividing by zero.
    if (! shell.shellLayoutValid || shell.pixelScale <= 0.0f)
        return -1;
    const auto skinPoint = (componentPoint - shell.skinOrigin) / shell.pixelScale;
    return skinButtonIndexAt (skinAt (shell.skinIndex), skinPoint);
}

void PuLeNOverlay::loadSkinSettings()
{
    // The current skin and filter are seeded as defaults before reading. Only the saved-bare flag,
    // filter, zoom and setup flag are taken back from the result.
    SkinSettings s;
    s.chosenSkin = shell.chosenSkin;
    s.screenFilter = shell.screenFilter;
    readSkinSettings (s);
    shell.bareSkinSaved = s.bareSkinSaved;
    shell.screenFilter = s.screenFilter;
    shell.zoomPercent = s.zoomPercent;
    shell.setupPending = s.setupPending;
}

void PuLeNOverlay::saveSkinSettings()
{
    // Nothing is written while `silent` is set, which includes all of guest mode.
    if (silent)
        return;
    SkinSettings s;
    s.chosenSkin = shell.chosenSkin;
    s.bareSkinSaved = shell.bareSkinSaved;
    s.screenFilter = shell.screenFilter;
    s.zoomPercent = shell.zoomPercent;
    s.setupPending = shell.setupPending;
    vorna::saveSkinSettings (s);
}

void PuLeNOverlay::cycleScreenFilter()
{
    if (shell.guestMode || shell.gameSelectOpen)
        return;
    // Cycles through filters 0–4 and wraps. Resetting the overlay cache kind to -1 makes the
    // painter rebuild the filter overlay.
    shell.screenFilter = (shell.screenFilter + 1) % 5;
    shell.filterBannerClock = 0.0f;
    paintCaches.filterOverlayKind = -1;
    saveSkinSettings();
    playMenuClick();
    repaint();
}

//==============================================================================
juce::Rectangle<int> PuLeNOverlay::sideButtonRect (int row) const
{
    return sideBarButtonRect (computeSideBarMetrics (screenRect(), getWidth(), getHeight(), shell.bareWindowMode), row);
}

juce::Rectangle<int> PuLeNOverlay::speakerButtonRect() const
{
    // The speaker button exists only without a skin layout and outside guest and game-select
    // modes; the pause button is also absent in bare window mode.
    if (shell.shellLayoutValid || shell.guestMode || shell.gameSelectOpen)
        return {};
    return sideButtonRect (1);
}

juce::Rectangle<int> PuLeNOverlay::pauseButtonRect() const
{
    if (shell.shellLayoutValid || shell.guestMode || shell.gameSelectOpen || shell.bareWindowMode)
        return {};
    return sideButtonRect (2);
}

void PuLeNOverlay::drawSideBar (juce::Graphics& g)
{
    if (shell.shellLayoutValid)
        return;
    // In cover mode only the cross and, in plain mode, the gear are drawn. Otherwise the rows run
    // restart 0, speaker 1, pause/play 2 (plain only), phone 3 (2 in bare), gear 4 (plain only).
    const auto m = computeSideBarMetrics (screenRect(), getWidth(), getHeight(), shell.bareWindowMode);
    const bool plain = ! shell.bareWindowMode;
    const auto white = juce::Colours::white;

    auto cell = [&m] (int row) { return juce::Point<float> (m.x + (float) m.inset * m.scale, m.y + (float) (13 * row + m.rowOffset) * m.scale); };
    // Rows whose button rect is empty are skipped, so icons only appear where a clickable button
    // exists.
    auto icon = [&] (int row, const char* const* rows, int count, int dx, int dy, juce::Colour colour, int slash = 0)
    {
        if (! sideBarButtonRect (m, row).isEmpty())
            drawRowIcon (g, cell (row), m.scale, rows, count, dx, dy, colour, slash);
    };

    const auto look = sideBarLook();
    if (look.cover)
    {
        icon (0, sideBarIcons::cross, 7, 1, 1, white);
        if (plain)
            icon (1, sideBarIcons::gear, 10, 0, 0, white);
        return;
    }

    icon (0, sideBarIcons::restart, 8, 1, 1, white);
    icon (1, sideBarIcons::speaker, 8, 1, 1, look.audible ? white : juce::Colour (0xff7b7b7b));
    // A muted speaker is drawn grey; a second call with no rows and slash value 10 is then drawn
    // over it in white.
    if (! look.audible)
        icon (1, sideBarIcons::speaker, 0, 0, 1, white, 10);
    if (plain)
    {
        if (look.paused)
            icon (2, sideBarIcons::play, 9, 3, 0, white);
        else
            icon (2, sideBarIcons::pause, 8, 2, 1, white);
    }
    icon (plain ? 3 : 2, sideBarIcons::phone, 10, 1, 0, look.phoneLit ? juce::Colour (0xff58c470) : white);
    if (plain)
        icon (4, sideBarIcons::gear, 10, 0, 0, white);
}

SideBarLook PuLeNOverlay::sideBarLook() const
{
    // The first field is the cover flag, true in guest mode or with the game-select menu open.
    return { shell.guestMode || shell.gameSelectOpen, anySoundAudible(), play.paused, remotePhoneConnected() };
}

bool PuLeNOverlay::clockVisible() const
{
    // The clock shows only without a skin layout, when not silent, and when the strip above the
    // screen is tall enough.
    return shell.clockAvailable && ! shell.shellLayoutValid && ! silent && clockFitsAbove (screenRect());
}

juce::String PuLeNOverlay::clockText() const
{
    return clockTextFor (juce::Time::currentTimeMillis() + shell.clockOffsetMs);
}

void PuLeNOverlay::updateSideBarClock()
{
    if (! shell.clockAvailable)
        return;
    // Repaints at most once per minute of offset-adjusted time, and then only the strip above the
    // side bar's top (at least 1 pixel).
    const auto minute = (juce::Time::currentTimeMillis() + shell.clockOffsetMs) / 60000;
    if (minute == shell.lastClockMinute)
        return;
    shell.lastClockMinute = minute;
    if (clockVisible())
        repaint (0, 0, getWidth(), std::max (1, (int) computeSideBarMetrics (screenRect(), getWidth(), getHeight(), shell.bareWindowMode).y));
}

void PuLeNOverlay::drawClock (juce::Graphics& g)
{
    if (! clockVisible() || ! shell.clockOn)
        return;
    const auto r = screenRect();
    // The text is drawn at 1× into a 40×10 image and scaled by k, the screen width over 320, with
    // low-quality resampling so the pixels stay blocky.
    const float k = r.getWidth() < 1 ? 1.0f : (float) r.getWidth() / 320.0f;
    juce::Image text (juce::Image::ARGB, 40, 10, true);
    {
        juce::Graphics tg (text);
        drawTinyText (tg, clockText().toRawUTF8(), 0, 0, 0xff888888, 1);
    }
    // The gap above the screen in game units, minus 8, rounded down to even. Example: y = 90 and k
    // = 2 give 45 − 8 = 37, then 36, so the text sits at 90 − 72 = 18.
    const int marginRows = ((int) std::floor ((float) r.getY() / k) - 8) & ~1;
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (text, juce::Rectangle<float> ((float) r.getX() + 8.0f * k, (float) r.getY() - (float) marginRows * k, 40.0f * k, 10.0f * k));
}

void PuLeNOverlay::setClockOn (bool on)
{
    // The choice is stored in the state in any case but written to file only when not silent.
    shell.clockOn = on;
    if (! silent)
        writeGameFile (clockFilePath(), on ? "1\n" : "0\n");
}
} // namespace vorna
