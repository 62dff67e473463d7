/*
 * Paints the overlay's window each frame: the game frame from a three-slot ring, then either a
 * plain bordered screen or a device skin over its glass, with the screen filters, the
 * pressed-button look and the close button. paint picks one of three layouts from the shell flags
 * and calls the other members in a fixed order, so later draws cover earlier ones. Costly images
 * are kept in paintCaches and rebuilt only when their inputs change: the RGB copy of the frame,
 * the rescaled skin, the filter overlay, the glow image and the close button. The anonymous
 * helpers draw the filter overlays into an image in device pixels.
 */
#include "game/engine/PuLeNOverlay.h"

#include "game/engine/DeviceSkins.h"
#include "game/graphics/DrawingKit.h"

#include <cmath>

namespace vorna
{
namespace
{

juce::uint8 alphaByte (float a)
{
    if (a <= 0.0f)
        return 0;
    if (a >= 1.0f)
        return 255;
    return (juce::uint8) juce::roundToInt (255.0f * a);
}

void vignette (juce::Graphics& g, int w, int h, float a)
{
    // Radial gradient from the centre to the corner (0, 0), so its radius reaches every corner and
    // darkens only the outer rim.
    juce::ColourGradient gradient (juce::Colours::transparentBlack, (float) w / 2.0f, (float) h / 2.0f,
                                   juce::Colours::black.withAlpha (alphaByte (a)), 0.0f, 0.0f, true);
    // The stop at 0.62 keeps the inner 62% of that radius fully clear, so only the outer 38%
    // shades toward black at alpha a.
    gradient.addColour (0.62, juce::Colours::transparentBlack);
    g.setGradientFill (gradient);
    g.fillRect (0, 0, w, h);
}

void sheen (juce::Graphics& g, int w, int h, float a)
{
    const float fw = (float) w, fh = (float) h;
    // White at alpha a in the top-left corner, fading to nothing at (0.55w, 0.4h), filled only
    // inside the top-left triangle that follows.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (alphaByte (a)), 0.0f, 0.0f,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), 0.55f * fw, 0.4f * fh, false));
    juce::Path triangle;
    triangle.addTriangle (0.0f, 0.0f, 0.78f * fw, 0.0f, 0.0f, 0.62f * fh);
    g.fillPath (triangle);

    // A thin diagonal strip parallel to the triangle's long edge, drawn at 80% of the sheen alpha.
    g.setColour (juce::Colours::white.withAlpha (alphaByte (0.8f * a)));
    juce::Path band;
    band.startNewSubPath (0.7f * fw, 0.0f);
    band.lineTo (0.76f * fw, 0.0f);
    band.lineTo (0.0f, 0.58f * fh);
    band.lineTo (0.0f, 0.52f * fh);
    band.closeSubPath();
    g.fillPath (band);
}

void dust (juce::Graphics& g, int q, int r)
{
    // The fixed seed gives the same marks every time the overlay is rebuilt, and every draw below
    // consumes values in order. Adding, removing or reordering a draw moves all the marks after
    // it.
    juce::Random random (260926);
    // Keeps each value below 1, so positions such as next() * Q stay inside the image.
    auto next = [&random] { return std::min (0.9999999f, random.nextFloat()); };
    const float Q = (float) q, R = (float) r, m = (float) std::min (q, r);

    // Nine soft blobs, each with a radius of 6% to 16% of the shorter side and a centre alpha of
    // 0.05 to 0.10.
    for (int i = 0; i < 9; ++i)
    {
        const float x = next() * Q, y = next() * R;
        const float rho = (0.1f * next() + 0.06f) * m;
        const float a = 0.05f * next() + 0.05f;
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (alphaByte (a)), x, y,
                                                 juce::Colours::white.withAlpha ((juce::uint8) 0), x + rho, y, true));
        g.fillEllipse (x - rho, y - rho, 2.0f * rho, 2.0f * rho);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 11));
    const float smudgeLine = std::max (1.0f, 0.004f * m);
    // Three smudges, each made of seven concentric ellipse outlines, placed within the middle half
    // of the width and a little below the middle of the height.
    for (int i = 0; i < 3; ++i)
    {
        const float x = (0.5f * next() + 0.25f) * Q;
        const float y = (0.5f * next() + 0.3f) * R;
        for (int k = 0; k < 7; ++k)
        {
            // Each ring shrinks by 12% of the first, so f runs from 1.0 down to 0.28.
            const float f = 1.0f - 0.12f * (float) k;
            g.drawEllipse (x - 0.09f * m * f, y - 0.12f * m * f, 0.18f * m * f, 0.24f * m * f, smudgeLine);
        }
    }

    // 140 specks of 0.2% to 0.6% of the shorter side (never under one pixel), each with an alpha
    // of 0.12 to 0.37.
    for (int i = 0; i < 140; ++i)
    {
        const float x = next() * Q, y = next() * R;
        const float size = std::max (1.0f, (0.004f * next() + 0.002f) * m);
        const float a = 0.25f * next() + 0.12f;
        g.setColour (juce::Colour ((juce::uint8) 0xd8, (juce::uint8) 0xd8, (juce::uint8) 0xd0, alphaByte (a)));
        g.fillEllipse (x, y, size, size);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 18));
    const float scratchLine = std::max (1.0f, 0.0025f * m);
    for (int i = 0; i < 4; ++i)
    {
        const float x0 = next() * Q, y0 = next() * R;
        const float length = (0.25f * next() + 0.15f) * m;
        // The angle lies in [0, pi), so every scratch runs rightward-down, straight down or
        // leftward-down from its start point.
        const float theta = next() * juce::MathConstants<float>::pi;
        g.drawLine (x0, y0, x0 + length * std::cos (theta), y0 + length * std::sin (theta), scratchLine);
    }
}

// Whether the bare window's frame can go through drawFrameOnBlack: drawn 1:1 onto whole device pixels.
bool frameDrawnUnscaled (juce::Graphics& g, const juce::Image& frame, juce::Rectangle<int> screen)
{
    // drawFrameOnBlack reads the source as PixelARGB and copies it without scaling, so the format
    // must be ARGB, the sizes must match exactly and the context must map one logical pixel to one
    // physical pixel.
    return frame.getFormat() == juce::Image::ARGB && screen.getWidth() == frame.getWidth()
        && screen.getHeight() == frame.getHeight() && juce::exactlyEqual (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
}
} // namespace

void PuLeNOverlay::paint (juce::Graphics& g)
{
    // A valid skin layout with an active skin shell paints its own backdrop, so the window is not
    // filled at all.
    const bool ownShellWindow = shell.shellLayoutValid && shell.skinShellActive;
    // This tests the frame returned before frameIndex advances below.
    const bool frameOnBlack = shell.bareWindowMode && ! shell.shellLayoutValid
                           && frameDrawnUnscaled (g, currentFrame(), screenRect());
    if (frameOnBlack)
    {
        // The save state restores the clip after the black fill, which skips the screen area
        // because the opaque RGB copy will cover it.
        juce::Graphics::ScopedSaveState save (g);
        g.excludeClipRegion (screenRect());
        g.fillAll (juce::Colours::black);
    }
    else if (! ownShellWindow)
    {
        // Outside bare mode the window is dimmed to 78% black instead of being filled solid.
        g.fillAll (shell.bareWindowMode ? juce::Colours::black : juce::Colours::black.withAlpha (0.78f));
    }

    // Rotating the index each paint keeps the previous frames intact; (frameIndex + 2) % 3 is the
    // slot the index held one paint earlier, e.g. index 0 gives slot 2.
    frameIndex = (frameIndex + 1) % 3;
    auto& frame = currentFrame();
    // Guest mode shows only black, or the settings menu drawn onto it, and never calls
    // renderFrame.
    if (shell.guestMode)
    {
        frame.clear (frame.getBounds(), juce::Colours::black);
        if (shell.menuOpen)
        {
            juce::Graphics fg (frame);
            drawSettingsMenu (fg);
        }
    }
    else if (shell.gameSelectOpen)
    {
        juce::Graphics fg (frame);
        drawGameSelectMenu (fg);
    }
    else
    {
        renderFrame();
    }

    if (remotePhoneConnected() && ! shell.guestMode)
    {
        // The phase flips on every paint and a frame is posted only when it was off, so the remote
        // phone gets every second frame.
        const bool wasOff = ! paintCaches.remoteFramePhase;
        paintCaches.remoteFramePhase = ! paintCaches.remoteFramePhase;
        if (wasOff)
            postFrameToRemote (frame);
    }

    // Without a valid shell layout the frame fills screenRect, and the clock, side bar and volume
    // popup are drawn over it; this branch ends the paint.
    if (! shell.shellLayoutValid)
    {
        const auto screen = screenRect();
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        if (frameOnBlack)
            drawFrameOnBlack (g, frame, screen, paintCaches.opaqueFrame);
        else
            g.drawImage (frame, screen.toFloat());
        drawShareCardOver (g, screen.toFloat());
        drawClock (g);
        if (! shell.bareWindowMode)
        {
            g.setColour (juce::Colours::white.withAlpha (0.25f));
            const auto outline = screen.expanded (2);
            // The outline is two pixels larger than the screen on every side; withSize clamps a
            // negative width or height to zero.
            g.drawRect (outline.withSize (std::max (0, outline.getWidth()), std::max (0, outline.getHeight())), 2);
        }
        drawSideBar (g);
        drawVolumePopup (g);
        return;
    }

    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // A bare choice, or hovering the bare entry, shows just the frame and the share card, with no
    // skin or filters.
    if (shell.bareChosen || bareEntryHovered())
    {
        g.drawImage (frame, shell.screenBounds);
        drawShareCardOver (g, shell.screenBounds);
        return;
    }

    const auto& skin = skinAt (shell.skinIndex);
    g.setColour (juce::Colour (skin.backdropColour));
    g.fillRect (shell.glassBounds);
    g.drawImage (frame, shell.screenBounds);
    // Filter 2 lays the previous paint's frame over this one at 30% opacity, so moving pixels
    // leave a trail.
    if (shell.screenFilter == 2 && ! shell.guestMode)
    {
        g.setOpacity (0.3f);
        g.drawImage (frames[(frameIndex + 2) % 3], shell.screenBounds);
        g.setOpacity (1.0f);
    }
    drawShareCardOver (g, shell.screenBounds);
    if (shell.screenFilter > 0 && ! shell.guestMode)
        drawScreenFilter (g);

    // The device picture, pre-scaled to physical pixels while it is the skin in use.
    auto& picture = loadSkinImage (shell.skinIndex);
    if (picture.isValid())
    {
        const juce::Rectangle<float> area (shell.skinOrigin.x, shell.skinOrigin.y, shell.skinSize.x, shell.skinSize.y);
        const juce::Image* shown = &picture;
        // The physical-size cache is used unless the menu is open on a skin other than the chosen
        // one. A skin being browsed is drawn from the full picture, so the cache keeps the chosen
        // skin.
        if (! shell.menuOpen || shell.skinIndex == shell.chosenSkin)
        {
            // Sizes are in physical pixels, e.g. deviceScale 2 and a 400 by 800 skin give 800 by
            // 1600. Each is at least 1 so rescaled never gets a zero size.
            const int w = std::max (1, juce::roundToInt (shell.deviceScale * shell.skinSize.x));
            const int h = std::max (1, juce::roundToInt (shell.deviceScale * shell.skinSize.y));
            auto& cache = paintCaches.scaledSkinCache;
            if (paintCaches.scaledSkinIndex != shell.skinIndex || cache.getWidth() != w || cache.getHeight() != h)
            {
                cache = picture.rescaled (w, h, juce::Graphics::highResamplingQuality);
                paintCaches.scaledSkinIndex = shell.skinIndex;
            }
            shown = &cache;
        }
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.drawImage (*shown, area);
        drawPressedSkinButton (g);
    }
    drawCloseButton (g);
}

// Blending a frame pixel over opaque black leaves its (premultiplied) colour at full alpha, which is what
// drawing an RGB copy of it sets. Converting the visible part and drawing that costs about half of the
// blend, the largest part of the bare window's paint.
void PuLeNOverlay::drawFrameOnBlack (juce::Graphics& g, const juce::Image& frame, juce::Rectangle<int> screen, juce::Image& rgb)
{
    // Reallocated only on a size change. The pixels are not cleared, because only the visible
    // rectangle is converted and drawn.
    if (rgb.getWidth() != frame.getWidth() || rgb.getHeight() != frame.getHeight())
        rgb = juce::Image (juce::Image::RGB, frame.getWidth(), frame.getHeight(), false);

    // The visible part, in frame coordinates, e.g. screen (100, 50, 320, 480) and clip (0, 0, 300,
    // 200) give (0, 0, 200, 150).
    const auto shown = g.getClipBounds().getIntersection (screen) - screen.getPosition();
    if (shown.isEmpty())
        return;
    {
        // The BitmapData objects go out of scope before drawImageAt, so the converted pixels are
        // written back before the image is drawn.
        const juce::Image::BitmapData src (frame, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData dst (rgb, juce::Image::BitmapData::writeOnly);
        for (int y = shown.getY(); y < shown.getBottom(); ++y)
        {
            const auto* s = reinterpret_cast<const juce::PixelARGB*> (src.getPixelPointer (shown.getX(), y));
            auto* d = dst.getPixelPointer (shown.getX(), y);
            // The source is indexed as a packed PixelARGB row, and the destination steps by its
            // own pixelStride. set keeps the colour channels and drops the alpha.
            for (int x = 0; x < shown.getWidth(); ++x, d += dst.pixelStride)
                reinterpret_cast<juce::PixelRGB*> (d)->set (s[x]);
        }
    }
    g.drawImageAt (rgb, screen.getX(), screen.getY());
}

void PuLeNOverlay::drawScreenFilter (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState save (g);
    // Every filter draw is confined to the glass area, and the save state undoes the clip on
    // return.
    g.reduceClipRegion (shell.glassBounds.getSmallestIntegerContainer());

    auto& frame = currentFrame();
    if (shell.screenFilter == 1)
    {
        // The 80 by 120 glow image is allocated once and redrawn from the current frame on every
        // call. Stretching it back over the screen blurs the picture into a soft glow drawn at 22%
        // opacity.
        if (! paintCaches.crtGlowImage.isValid())
            paintCaches.crtGlowImage = juce::Image (juce::Image::ARGB, 80, 120, true);
        {
            juce::Graphics glow (paintCaches.crtGlowImage);
            glow.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            glow.drawImage (frame, juce::Rectangle<float> (0, 0, 80, 120));
        }
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (0.22f);
        g.drawImage (paintCaches.crtGlowImage, shell.screenBounds);
        g.setOpacity (1.0f);
    }

    // Everything below is in device pixels: q and r size the overlay to the glass, ox and oy place
    // the screen inside it, and s is the size of one screen cell.
    const float d = shell.deviceScale;
    const int q = std::max (1, juce::roundToInt (d * shell.glassBounds.getWidth()));
    const int r = std::max (1, juce::roundToInt (d * shell.glassBounds.getHeight()));
    const int ox = juce::roundToInt (d * (shell.screenBounds.getX() - shell.glassBounds.getX()));
    const int oy = juce::roundToInt (d * (shell.screenBounds.getY() - shell.glassBounds.getY()));
    const int s = std::max (1, juce::roundToInt (2.0f * shell.shellScale * d));
    // Packs the screen offset and cell size into one value, e.g. ox 12, oy 8 and s 4 give (12008)
    // * 100 + 4 = 1200804.
    const int key = (ox * 1000 + oy) * 100 + s;

    auto& overlay = paintCaches.filterOverlay;
    // Rebuilt only when the filter kind, overlay size, offset or cell size changes; otherwise the
    // cached overlay is reused.
    if (paintCaches.filterOverlayKind != shell.screenFilter || overlay.getWidth() != q || overlay.getHeight() != r
        || paintCaches.filterOverlayKey != key)
    {
        overlay = juce::Image (juce::Image::ARGB, q, r, true);
        juce::Graphics o (overlay);
        switch (shell.screenFilter)
        {
            case 1:
            {
                // Each row of the 240-row grid gets a dark line across the bottom 38% of its
                // height, e.g. s 4 gives lh 2. The line spans 160 cells.
                const int lh = std::max (1, juce::roundToInt (0.38f * (float) s));
                o.setColour (juce::Colour (0x4c000000));
                for (int y = oy; y < oy + 240 * s; y += s)
                    o.fillRect (ox, y + s - lh, 160 * s, lh);
                vignette (o, q, r, 0.45f);
                sheen (o, q, r, 0.05f);
                break;
            }
            case 2:
            {
                // Filter 2 tints the whole glass, then draws thin dark lines between cells. The
                // lines are 12% of s wide, with at least one pixel, at the 159 inner column and
                // 239 inner row boundaries.
                o.fillAll (juce::Colour (0x1a9bbc0f));
                const int lw = std::max (1, juce::roundToInt (0.12f * (float) s));
                o.setColour (juce::Colour (0x29000000));
                for (int k = 1; k <= 159; ++k)
                    o.fillRect (ox + k * s, oy, lw, 240 * s);
                for (int k = 1; k <= 239; ++k)
                    o.fillRect (ox, oy + k * s, 160 * s, lw);
                break;
            }
            case 3:
                vignette (o, q, r, 0.18f);
                sheen (o, q, r, 0.14f);
                break;
            // Any other filter value gets a faint sheen, a vignette and the dust marks.
            default:
                sheen (o, q, r, 0.08f);
                vignette (o, q, r, 0.16f);
                dust (o, q, r);
                break;
        }
        paintCaches.filterOverlayKind = shell.screenFilter;
        paintCaches.filterOverlayKey = key;
    }

    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Dividing by d maps the device-pixel overlay back to logical size, with its origin at the
    // glass corner. Low quality keeps the lines sharp when the scale is exact.
    g.drawImage (overlay, juce::Rectangle<float> (shell.screenBounds.getX() - (float) ox / d, shell.screenBounds.getY() - (float) oy / d,
                                                  (float) q / d, (float) r / d));
}

void PuLeNOverlay::drawPressedSkinButton (juce::Graphics& g)
{
    const auto& skin = skinAt (shell.skinIndex);
    // A pressed index outside the skin's button list draws nothing.
    if (shell.pressedSkinButton < 0 || shell.pressedSkinButton >= (int) skin.buttons.size())
        return;
    // Full depth while the button is held, then a linear fade over 0.12 s after release, e.g. a
    // clock of 0.06 gives 0.5.
    const float amount = shell.skinButtonDown ? 1.0f : juce::jlimit (0.0f, 1.0f, 1.0f - shell.skinButtonPressClock / 0.12f);
    if (amount <= 0.0f || (! shell.skinButtonDown && shell.skinButtonPressClock < 0.0f))
        return;
    auto& picture = loadSkinImage (shell.skinIndex);
    if (! picture.isValid())
        return;

    const auto toComponent = juce::AffineTransform::scale (shell.pixelScale).translated (shell.skinOrigin);
    const auto& button = skin.buttons[(size_t) shell.pressedSkinButton];
    auto outline = shapeToPath (button);
    outline.applyTransform (toComponent);
    const float d = shell.deviceScale;
    // The shift is rounded to whole device pixels, then converted back, e.g. pixelScale 1.5,
    // amount 1 and d 2 give round(9) / 2 = 4.5.
    const float shift = std::round (3.0f * shell.pixelScale * amount * d) / d;
    const auto delta = button.pressDirection * shift;

    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (outline);
    // The bounding boxes of lower-index buttons that overlap this one are cut out of the clip, so
    // an earlier button's area is never painted over.
    for (int i = 0; i < shell.pressedSkinButton; ++i)
    {
        auto earlier = shapeToPath (skin.buttons[(size_t) i]);
        earlier.applyTransform (toComponent);
        if (earlier.getBounds().intersects (outline.getBounds()))
            g.excludeClipRegion (earlier.getBounds().getSmallestIntegerContainer());
    }
    // First the button hole is darkened, then the skin picture is drawn shifted by delta inside
    // the shifted outline. The face appears pushed in its pressDirection and shaded by up to 22%.
    g.setColour (juce::Colour (0xff101010).withAlpha (0.85f));
    g.fillPath (outline);

    auto shifted = outline;
    shifted.applyTransform (juce::AffineTransform::translation (delta));
    // This clip intersects the outline clip already set, so the shifted face shows only where it
    // overlaps the original button shape.
    g.reduceClipRegion (shifted);
    g.drawImage (picture, juce::Rectangle<float> (shell.skinOrigin.x + delta.x, shell.skinOrigin.y + delta.y, shell.skinSize.x, shell.skinSize.y));
    g.setColour (juce::Colours::black.withAlpha (0.22f * amount));
    g.fillPath (shifted);
}

void PuLeNOverlay::drawCloseButton (juce::Graphics& g)
{
    const auto square = closeButtonSquare();
    if (square.isEmpty())
        return;
    // The 28 by 28 button image is built once, as a light ring around a dark disc with the cross
    // pattern on top, and then reused.
    if (! paintCaches.closeButtonImage.isValid())
    {
        paintCaches.closeButtonImage = juce::Image (juce::Image::ARGB, 28, 28, true);
        juce::Graphics c (paintCaches.closeButtonImage);
        fillPixelCircle (c, 14, 14, 7, 0xfff2f2f2);
        fillPixelCircle (c, 14, 14, 6, 0xff111111);
        static constexpr const char* cross[] = { "##....##", "###..###", ".######.", "..####..",
                                                 "..####..", ".######.", "###..###", "##....##" };
        drawBlockPattern (c, cross, 8, 6, 6, 0xfff2f2f2);
    }
    // Low quality keeps the pixel edges hard when the image is scaled to the square.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (paintCaches.closeButtonImage, square);
}
} // namespace vorna
