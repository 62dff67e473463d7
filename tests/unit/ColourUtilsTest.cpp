/*
 * Checks for colour and text helpers: WCAG luminance and contrast, readableColour's search for a
 * readable shade, capBrightness in its scaling and HSB modes, the high-cut EQ response, shortcut
 * wording for Windows, and alphaTimes. Most tests loop over tables of inputs and expected values.
 * capBrightness depends on global ThemePalette state, so each of its tests calls applyThemePalette
 * first. The test that switches to the HSB palette switches back to palette 0 before it ends.
 */
#include "ui/ColourUtils.h"
#include "ui/EqResponse.h"
#include "ui/ShortcutText.h"
#include "ui/ThemePalette.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
// Compares alpha, red, green and blue separately within a tolerance on the 0..255 scale, for
// results where scaling may land one step off. Each failure prints the display string of the
// actual colour.
void expectNear (juce::Colour actual, juce::Colour expected, int tolerance, const char* what = "")
{
    EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << what << " " << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << what << " " << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << what << " " << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << what << " " << actual.toDisplayString (true);
}
} // namespace

TEST (ColourContrast, LuminanceAndRatiosFollowWcag)
{
    const juce::Colour white (0xFFFFFFFF), black (0xFF000000);
    // Luminance follows WCAG: each channel is linearised, and dark channels fall on the straight
    // segment (10 / 255 / 12.92 for 0x0A). The ratio is (lighter + 0.05) / (darker + 0.05) in
    // either argument order, so black and white give 1.05 / 0.05 = 21.
    EXPECT_FLOAT_EQ (relativeLuminance (white), 1.0f);
    EXPECT_FLOAT_EQ (relativeLuminance (black), 0.0f);
    EXPECT_FLOAT_EQ (relativeLuminance (juce::Colour (0x00FFFFFF)), 1.0f); // alpha plays no part
    EXPECT_NEAR (relativeLuminance (juce::Colour (0xFF777777)), 0.1845f, 1e-3f);
    EXPECT_NEAR (relativeLuminance (juce::Colour (0xFF0A0A0A)), 10.0f / 255.0f / 12.92f, 1e-6f); // linear segment
    EXPECT_DOUBLE_EQ (contrastRatio (black, white), 21.0);
    EXPECT_DOUBLE_EQ (contrastRatio (white, black), 21.0);

    struct Case { juce::uint32 colour, bg1, bg2; float ratio; bool meets; };
    // meetsContrast requires the ratio against both backgrounds. Black passes 3:1 on white but not
    // on 0x222222, so either order of those backgrounds fails.
    const Case cases[] = {
        { 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 21.0f, true },
        { 0xFF767676, 0xFFFFFFFF, 0xFFFFFFFF, 4.5f, true },  // the darkest grey that passes on white
        { 0xFF777777, 0xFFFFFFFF, 0xFFFFFFFF, 4.5f, false },
        { 0xFF000000, 0xFFFFFFFF, 0xFF222222, 3.0f, false }, // both backgrounds must pass
        { 0xFF000000, 0xFF222222, 0xFFFFFFFF, 3.0f, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (meetsContrast (juce::Colour (c.colour), juce::Colour (c.bg1), juce::Colour (c.bg2), c.ratio), c.meets)
            << std::hex << c.colour;
}

TEST (ColourContrast, ReadableColourStepsTowardsContrastOrFallsBack)
{
    struct Case { juce::uint32 colour, bg1, bg2; float ratio; juce::uint32 expected; };
    // A darkening step scales red, green and blue together: on the first step, E3/FF, 6C/7A and
    // 4F/59 all come to about 0.89, and alpha is kept. When no step can reach the ratio, as with
    // 21:1 against the colour's own grey, the result is black or white, chosen by the sum of the
    // two backgrounds' luminances. That sum is 2 x 0.1845 = 0.369 for 0x777777, which counts as
    // light, and 0.324 for 0x707070, which counts as dark.
    const Case cases[] = {
        { 0x80FFFFFF, 0xFF000000, 0xFF101010, 4.5f, 0x80FFFFFF },  // already readable: bit for bit
        { 0xFFFF7A59, 0xFFFFFFFF, 0xFFFFFFFF, 3.0f, 0xFFE36C4F },  // first darkening step
        { 0xFFFF7A59, 0xFFFFFFFF, 0xFFFFFFFF, 4.5f, 0xFFBB5941 },  // third step, bytes scaled together
        { 0x66303060, 0xFF000000, 0xFF202020, 4.5f, 0x668686A2 },  // lightening on dark, alpha kept
        { 0xFF777777, 0xFF777777, 0xFF777777, 21.0f, 0xFF000000 }, // luminance sum 0.369: light, black
        { 0xFF707070, 0xFF707070, 0xFF707070, 21.0f, 0xFFFFFFFF }, // luminance sum 0.324: dark, white
    };
    for (const auto& c : cases)
        EXPECT_EQ (readableColour (juce::Colour (c.colour), juce::Colour (c.bg1), juce::Colour (c.bg2), c.ratio).getARGB(), c.expected)
            << std::hex << c.colour << " ratio " << c.ratio;
}

TEST (ColourContrast, CapBrightnessLeavesDarkBackgroundsAlone)
{
    applyThemePalette (0);
    // On each of these backgrounds, every colour tried comes back bit for bit, translucent ones
    // included.
    for (juce::uint32 bg : { 0xFF000000u, 0xFF191A1Cu, 0xFF8C8C8Cu, 0xFF202830u })
        for (juce::uint32 c : { 0xFFFFFFFFu, 0x806FDD6Au, 0xFFFFC04Au })
            EXPECT_EQ (capBrightness (juce::Colour (c), juce::Colour (bg)).getARGB(), c) << std::hex << bg;
}

TEST (ColourContrast, CapBrightnessScalesDownToTheTarget)
{
    applyThemePalette (0); // scaling, not HSB steps
    ASSERT_FALSE (ThemePalette::hsbDarkening);
    struct Case { juce::uint32 colour, background, expected; };
    // The target is the background's perceived brightness minus 0.25, as the check after the table
    // shows. For 0xB0B0B0 that is about 0.69 - 0.25 = 0.44, which white meets once scaled to
    // 0x707070 (112 / 255 ≈ 0.44).
    const Case cases[] = {
        { 0xFFFFFFFF, 0xFFB0B0B0, 0xFF707070 }, // brightness 1 against target 0.44
        { 0x80FFC04A, 0xFFE8ECF8, 0x80D7A23E }, // alpha stays
        { 0xFF6FDD6A, 0xFFFFFFFF, 0xFF6DDA68 }, // just above target 0.75: a small step
        { 0xFF404040, 0xFFFFFFFF, 0xFF404040 }, // already below the target
    };
    for (const auto& c : cases)
    {
        const auto result = capBrightness (juce::Colour (c.colour), juce::Colour (c.background));
        expectNear (result, juce::Colour (c.expected), 1);
    }
    const float target = perceivedBrightness (juce::Colour (0xFFB0B0B0)) - 0.25f;
    EXPECT_NEAR (perceivedBrightness (capBrightness (juce::Colours::white, juce::Colour (0xFFB0B0B0))), target, 0.005f);
}

TEST (ColourContrast, CapBrightnessInHsbStepsWhenTheSkinAsks)
{
    applyThemePalette (6);
    ASSERT_TRUE (ThemePalette::hsbDarkening);
    // White on white: brightness x 0.9 per step until at most 0.7, i.e. four steps to 0.6561; alpha becomes opaque.
    const auto grey = capBrightness (juce::Colour (0x80FFFFFF), juce::Colours::white);
    expectNear (grey, juce::Colour (0xFFA7A7A7), 1);

    // A saturated colour gains saturation while it darkens, and stops after ten steps at most.
    const auto amber = capBrightness (juce::Colour (0xFFFFC04A), juce::Colours::white);
    EXPECT_LE (perceivedBrightness (amber), 0.7f);
    EXPECT_GT (amber.getSaturation(), juce::Colour (0xFFFFC04A).getSaturation());
    EXPECT_NEAR (amber.getHue(), juce::Colour (0xFFFFC04A).getHue(), 0.01f);
    // Ten steps at 0.9 each leave the brightness no lower than 0.9^10 ≈ 0.35, which is checked
    // here with 0.01 of slack.
    EXPECT_GE (amber.getBrightness(), std::pow (0.9f, 10.0f) - 0.01f);
    // Against a background of brightness 0.61 the target is 0.31: white stops at the tenth step (0.35).
    const auto capped = capBrightness (juce::Colours::white, juce::Colour (0xFF9C9C9C));
    EXPECT_NEAR (capped.getBrightness(), std::pow (0.9f, 10.0f), 0.01f);

    // ThemePalette::hsbDarkening is global state, so palette 0 is restored here for the tests that
    // expect scaling.
    applyThemePalette (0);
}

TEST (EqResponse, HighCutCurveByTable)
{
    const double fs = 48000.0;
    struct Case { double f, corner, gain, slope, low, high; };
    // Each row bounds the response between low and high dB rather than fixing one value. A gain of
    // 0 is flat whatever the slope, and a slope of 0 is the shelf alone, reaching its gain near
    // Nyquist. The last row pins a floor at -120 dB.
    const Case cases[] = {
        { 100.0, 8000.0, 0.0, 1.0, -0.01, 0.01 },        // no cut: flat whatever the slope
        { 20000.0, 8000.0, 0.0, 1.0, -0.01, 0.01 },
        { 20.0, 8000.0, -12.0, 0.0, -0.05, 0.05 },       // plain shelf: unity low, the gain near Nyquist
        { 23900.0, 8000.0, -12.0, 0.0, -12.1, -11.5 },
        { 100.0, 2000.0, -12.0, 1.0, -0.05, 0.05 },      // steepest slope passes the lows
        { 20000.0, 2000.0, -12.0, 1.0, -120.0, -60.0 },  // and sinks toward -96 dB above the corner
        { 23990.0, 1000.0, -200.0, 0.0, -120.0, -120.0 }, // the floor
    };
    for (const auto& c : cases)
    {
        const double db = eqResponseDb (c.f, c.corner, c.gain, c.slope, fs);
        EXPECT_GE (db, c.low - 1e-9) << c.f << " " << c.gain << " " << c.slope;
        EXPECT_LE (db, c.high + 1e-9) << c.f << " " << c.gain << " " << c.slope;
    }

    // Steeper slopes cut harder above the corner.
    double previous = 1.0;
    // Each steeper slope must give less at 16 kHz than the one before it. previous starts at 1.0,
    // which is above any negative response.
    for (double slope : { 0.0, 0.33, 0.66, 1.0 })
    {
        const double db = eqResponseDb (16000.0, 4000.0, -12.0, slope, fs);
        EXPECT_LT (db, previous) << slope;
        previous = db;
    }

    // Frequencies at or below zero give the same result as 1 Hz, and slopes outside 0..1 give the
    // same result as the nearer end.
    EXPECT_DOUBLE_EQ (eqResponseDb (0.0, 4000.0, -6.0, 0.5, fs), eqResponseDb (1.0, 4000.0, -6.0, 0.5, fs));
    EXPECT_DOUBLE_EQ (eqResponseDb (-50.0, 4000.0, -6.0, 0.5, fs), eqResponseDb (1.0, 4000.0, -6.0, 0.5, fs));
    EXPECT_DOUBLE_EQ (eqResponseDb (9000.0, 4000.0, -6.0, 7.0, fs), eqResponseDb (9000.0, 4000.0, -6.0, 1.0, fs));
    EXPECT_DOUBLE_EQ (eqResponseDb (9000.0, 4000.0, -6.0, -2.0, fs), eqResponseDb (9000.0, 4000.0, -6.0, 0.0, fs));
    // A slope at or below 0.0005 is the shelf alone.
    EXPECT_DOUBLE_EQ (eqResponseDb (9000.0, 4000.0, -6.0, 0.0004, fs), eqResponseDb (9000.0, 4000.0, -6.0, 0.0, fs));
}

TEST (ShortcutText, MacSymbolsBecomeWindowsNames)
{
    const auto u = [] (const char* s) { return juce::String::fromUTF8 (s); };
    struct Case { juce::String in, out; };
    // A symbol directly before a key or word gains a "+", but not when a "+" already follows
    // (spaced or not) or when "=" follows. Two symbols come out as Ctrl+Shift+ in either order.
    // Option becomes Alt only when written with a capital O, and text with no marker passes
    // through unchanged.
    const Case cases[] = {
        { u ("\xe2\x8c\x98+Click"), "Ctrl+Click" },
        { u ("\xe2\x8c\xa5+Right-click"), "Alt+Right-click" },
        { u ("Option+click for solo, \xe2\x8c\x98+click for everything else."), "Alt+click for solo, Ctrl+click for everything else." },
        { u ("\xe2\x87\xa7\xe2\x8c\x98Z"), "Ctrl+Shift+Z" },
        { u ("\xe2\x8c\x98="), "Ctrl=" },
        { u ("\xe2\x8c\x98Z"), "Ctrl+Z" },
        { u ("\xe2\x8c\x98 + drag"), "Ctrl + drag" },
        { u ("\xe2\x87\xa7 + \xe2\x8c\xa5 drag"), "Shift + Alt+ drag" },
        { u ("\xe2\x8c\x98\xe2\x87\xa7Z"), "Ctrl+Shift+Z" },
        { "Option + wheel", "Alt + wheel" },
        { "option+click", "option+click" }, // case-sensitive, no marker
        { "Double-click to reset", "Double-click to reset" },
        { u ("\xe3\x83\x80\xe3\x83\x96\xe3\x83\xab\xe3\x82\xaf\xe3\x83\xaa\xe3\x83\x83\xe3\x82\xaf"), u ("\xe3\x83\x80\xe3\x83\x96\xe3\x83\xab\xe3\x82\xaf\xe3\x83\xaa\xe3\x83\x83\xe3\x82\xaf") },
    };
    for (const auto& c : cases)
        EXPECT_EQ (shortcutTextForWindows (c.in), c.out) << c.in;
}

TEST (ColourUtils, AlphaTimesTruncatesOrRoundsAndClamps)
{
    struct Case { juce::uint8 alpha; float factor; AlphaRounding rounding; juce::uint8 expected; };
    // The product of alpha and factor is truncated or rounded to nearest as asked, then clamped to
    // 0..255. So 99 x 0.333 gives 32 truncated but 33 rounded, and a factor of 3 or -1 hits the
    // clamp.
    const Case cases[] = {
        { 200, 0.5f, AlphaRounding::truncate, 100 },
        { 101, 0.5f, AlphaRounding::truncate, 50 },   // 50.5 cut
        { 101, 0.51f, AlphaRounding::nearest, 52 },   // 51.51
        { 99, 0.333f, AlphaRounding::truncate, 32 },  // 32.97
        { 99, 0.333f, AlphaRounding::nearest, 33 },
        { 120, 3.0f, AlphaRounding::nearest, 255 },   // a glow factor above 1 saturates
        { 120, -1.0f, AlphaRounding::truncate, 0 },
    };
    for (const auto& c : cases)
    {
        const auto in = juce::Colour (10, 20, 30).withAlpha (c.alpha);
        const auto out = alphaTimes (in, c.factor, c.rounding);
        EXPECT_EQ (out.getAlpha(), c.expected) << (int) c.alpha << " x " << c.factor;
        // Setting both colours to alpha 255 compares only red, green and blue, which must come
        // through unchanged.
        EXPECT_EQ (out.withAlpha ((juce::uint8) 255), in.withAlpha ((juce::uint8) 255)) << "colour unchanged";
    }
}
