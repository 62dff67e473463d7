/*
 * Checks the share card from its pure helpers up to the overlay that shows and saves it. The
 * `sharecard` functions are tested first. They pick styles, format numbers, hold the pixel
 * patterns, measure and draw big numbers, choose the export folder and write the PNG. The
 * `ShareCardConsole` fixture then drives `PuLeNOverlay` by hand. It stops the timer and calls
 * `updateShareCard` in 10 ms ticks, so each test opens the card, steps past the 0.4 s guard and
 * only then presses. `ScopedPictures` and `ScopedDesktop` point the folder roots, the launcher and
 * the display variables at test values, so exports land in a temporary folder and launches are
 * only recorded.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/records/ShareCard.h"
#include "platform/Launcher.h"
#include "platform/SpecialFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <set>

using namespace vorna;

TEST (ShareCardTest, StyleWeightsAndNeverTheSameTwice)
{
    // Each row is a style already on show (-1 for none), a uniform draw `u` and the style expected
    // back. From -1 the cut points fall between 0.38/0.39 and 0.76/0.77. From 2, 0.62 still gives
    // 1 and 0.63 already gives 3.
    struct Row { int current; float u; int style; };
    const Row rows[] = {
        { -1, 0.0f, 1 }, { -1, 0.38f, 1 }, { -1, 0.39f, 2 }, { -1, 0.76f, 2 }, { -1, 0.77f, 3 }, { -1, 1.0f, 3 },
        { 1, 0.0f, 2 },  { 1, 0.62f, 2 },  { 1, 0.63f, 3 },  { 2, 0.62f, 1 },  { 2, 0.63f, 3 },  { 3, 0.49f, 1 },
        { 3, 0.51f, 2 }, { 3, 0.9999999f, 2 },
    };
    for (const auto& r : rows)
        EXPECT_EQ (sharecard::pickStyle (r.current, r.u), r.style) << r.current << " " << r.u;

    // Sweeps u over 1001 even steps from 0 to 1 for each of the three styles, proving a style is
    // never picked twice in a row at any draw.
    for (int current = 1; current <= 3; ++current)
        for (int i = 0; i <= 1000; ++i)
            ASSERT_NE (sharecard::pickStyle (current, (float) i / 1000.0f), current);
    // Style 3 reuses layout 1; only style 2 has a layout of its own.
    EXPECT_EQ (sharecard::layoutForStyle (1), 1);
    EXPECT_EQ (sharecard::layoutForStyle (2), 2);
    EXPECT_EQ (sharecard::layoutForStyle (3), 1);
}

TEST (ShareCardTest, ThousandsSeparators)
{
    // A negative cap means `formatThousands` without a limit. Otherwise a value above the cap
    // prints as the cap, so 1234567 under 99999 gives "99,999", while 42 stays "42". A negative
    // value keeps its sign ahead of the first group.
    struct Row { int64_t value; int64_t cap; const char* text; };
    const Row rows[] = {
        { 0, -1, "0" },           { 999, -1, "999" },        { 1000, -1, "1,000" },       { 123456, -1, "123,456" },
        { 1234567, -1, "1,234,567" }, { -1234, -1, "-1,234" }, { 1234567, 99999, "99,999" },
        { 1234567, 999999, "999,999" }, { 12345678, 9999999, "9,999,999" }, { 42, 99999, "42" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (r.cap < 0 ? sharecard::formatThousands (r.value) : sharecard::formatThousandsCapped (r.value, r.cap),
                   juce::String (r.text)) << r.value;
}

TEST (ShareCardTest, BigDigitsAndCameraPatterns)
{
    for (int d = 0; d < 10; ++d)
    {
        // Digits 0 to 9 each have `bigDigitRowCount` rows of exactly 10 cells; index 10 has no
        // pattern.
        const auto* rows = sharecard::bigDigitRows (d);
        ASSERT_NE (rows, nullptr);
        for (int r = 0; r < sharecard::bigDigitRowCount; ++r)
            EXPECT_EQ (std::strlen (rows[r]), 10u) << d << " " << r;
    }
    EXPECT_EQ (sharecard::bigDigitRows (10), nullptr);
    // Both camera patterns, pressed and not, are 12 cells wide on every row.
    for (bool pressed : { false, true })
        for (int r = 0; r < sharecard::cameraRowCount; ++r)
            EXPECT_EQ (std::strlen (sharecard::cameraRows (pressed)[r]), 12u);

    // The widths fit an advance of 24 px per digit and 8 per comma, less a trailing 4 px gap. So
    // "7" is 24 - 4 = 20 and "1,234" is 4 * 24 + 8 - 4 = 100.
    EXPECT_EQ (sharecard::bigNumberWidth ("7"), 20);
    EXPECT_EQ (sharecard::bigNumberWidth ("1,234"), 4 * 24 + 8 - 4);

    // The image starts fully transparent, so any pixel the drawing misses reads back as 0.
    juce::Image img (juce::Image::ARGB, 80, 40, true);
    {
        juce::Graphics g (img);
        // Each pattern cell is 2 px square. "8" spans x 0 to 19 and the comma starts at 24. The
        // "1" starts at 24 + 8 = 32, and its first filled cell, 4, lands at 40.
        sharecard::drawBigNumber (g, "8,1", 0, 0, 0xFFD02828);
    }
    const auto at = [&img] (int x, int y) { return img.getPixelAt (x, y).getARGB(); };
    EXPECT_EQ (at (4, 0), 0xFFD02828u);   // "..######.." starts at cell 2
    EXPECT_EQ (at (2, 0), 0u);
    EXPECT_EQ (at (0, 4), 0xFFD02828u);   // "##......##"
    EXPECT_EQ (at (6, 4), 0u);
    EXPECT_EQ (at (24, 22), 0xFFD02828u); // the comma's 4 x 4 block
    EXPECT_EQ (at (27, 25), 0xFFD02828u);
    EXPECT_EQ (at (26, 26), 0xFFD02828u); // and its 2 x 2 tail
    EXPECT_EQ (at (24, 26), 0u);
    EXPECT_EQ (at (32 + 8, 0), 0xFFD02828u);   // "1" after the comma: "....##...."
}

namespace
{
/** A pictures folder of our own while it lives; an empty root means "no pictures folder". */
struct ScopedPictures
{
    // Each instance makes its own temporary root, which the destructor deletes.
    juce::File root = test::makeTempFolder ("pics");
    explicit ScopedPictures (bool available = true)
    {
        // The appdata and docs roots always sit inside the temporary root; only the pictures root
        // becomes an empty `File` when `available` is false.
        platform::setFolderRoots (root.getChildFile ("appdata"), root.getChildFile ("docs"),
                                  available ? root.getChildFile ("Pictures") : juce::File());
    }
    ~ScopedPictures()
    {
        // Roots are cleared before the folder is deleted, so no later lookup resolves into the
        // removed tree.
        platform::clearFolderRoots();
        root.deleteRecursively();
    }
};

/** Replaces the program launcher and the display variables while it lives. */
struct ScopedDesktop
{
    // Each launch is kept as its arguments joined by "|", which the tests compare against strings
    // such as "xdg-open|<folder>".
    juce::StringArray launched;
    // Captured before the constructor changes them; the destructor puts them back through `set`.
    juce::String oldDisplay = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    juce::String oldWayland = juce::SystemStats::getEnvironmentVariable ("WAYLAND_DISPLAY", {});

    explicit ScopedDesktop (bool display)
    {
        platform::setLauncher ([this] (const juce::StringArray& args) { launched.add (args.joinIntoString ("|")); return true; });
        set ("DISPLAY", display ? ":77" : "");
        // Wayland's variable is always cleared, so `DISPLAY` alone decides whether a display is
        // seen.
        set ("WAYLAND_DISPLAY", "");
    }
    ~ScopedDesktop()
    {
        platform::setLauncher ({});
        set ("DISPLAY", oldDisplay);
        set ("WAYLAND_DISPLAY", oldWayland);
    }
    static void set (const char* name, const juce::String& value)
    {
        // An empty value unsets the variable rather than setting it to "", so a variable that was
        // empty when captured is restored as unset.
        if (value.isEmpty())
            unsetenv (name);
        else
            setenv (name, value.toRawUTF8(), 1);
    }
};

juce::Image rgbPicture()
{
    // An RGB image has no alpha channel; filling it orange leaves no blank pixel for the export to
    // keep or drop.
    juce::Image img (juce::Image::RGB, 960, 1440, true);
    img.clear (img.getBounds(), juce::Colours::orange);
    return img;
}

bool isPngRgb (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // 26 bytes reach the IHDR colour-type byte: an 8-byte signature, 4 bytes of length, 4 of chunk
    // type, 8 of width and height, then bit depth at 24 and colour type at 25.
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 26)
        return false;
    const auto* b = static_cast<const uint8_t*> (bytes.getData());
    return b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G' && b[25] == 2;   // colour type 2: RGB
}
} // namespace

TEST (ShareCardTest, ExportFolderIsNeverTheRoot)
{
    {
        ScopedPictures pictures;
        // With no override the export goes into a `PuLeN` subfolder of Pictures. An absolute
        // override is used as it is, and a relative one is refused with an empty `File`.
        EXPECT_EQ (sharecard::exportFolder ({}), pictures.root.getChildFile ("Pictures").getChildFile ("PuLeN"));
        EXPECT_EQ (sharecard::exportFolder (pictures.root.getFullPathName()), pictures.root);
        EXPECT_EQ (sharecard::exportFolder ("relative/folder"), juce::File());
    }
    {
        ScopedPictures none (false);
        EXPECT_EQ (sharecard::exportFolder ({}), juce::File());
    }
    {
        auto root = test::makeTempFolder ("slash");
        // A pictures root of "/" must be refused rather than written into.
        platform::setFolderRoots (root, root, juce::File ("/"));
        EXPECT_EQ (sharecard::exportFolder ({}), juce::File());
        platform::clearFolderRoots();
    }
}

TEST (ShareCardTest, ExportWritesAnRgbPngWithAUniqueName)
{
    ScopedPictures pictures;
    const auto folder = sharecard::exportFolder ({});
    // The names below are built from this timestamp: two-digit year, month and day, then hour,
    // minute and second. Later saves with the same timestamp get "_2", "_3" and so on.
    const auto when = juce::Time (2026, 11, 13, 9, 5, 7);   // months count from 0
    const auto first = sharecard::exportPicture (rgbPicture(), folder, when);
    const auto second = sharecard::exportPicture (rgbPicture(), folder, when);
    const auto third = sharecard::exportPicture (rgbPicture(), folder, when);

    EXPECT_EQ (first.getFileName(), "PuLeN_261213_090507.png");
    EXPECT_EQ (second.getFileName(), "PuLeN_261213_090507_2.png");
    EXPECT_EQ (third.getFileName(), "PuLeN_261213_090507_3.png");
    for (const auto& f : { first, second, third })
    {
        EXPECT_EQ (f.getParentDirectory(), folder);
        EXPECT_TRUE (isPngRgb (f)) << f.getFullPathName();
        const auto decoded = juce::ImageFileFormat::loadFrom (f);
        EXPECT_EQ (decoded.getWidth(), 960);
        EXPECT_EQ (decoded.getHeight(), 1440);
    }

    // Failures leave nothing behind.
    EXPECT_EQ (sharecard::exportPicture (rgbPicture(), juce::File(), when), juce::File());
    // A plain file in place of a folder means "sub" cannot be created under it, so the export must
    // fail.
    const auto blocker = pictures.root.getChildFile ("not-a-folder");
    blocker.replaceWithText ("x");
    EXPECT_EQ (sharecard::exportPicture (rgbPicture(), blocker.getChildFile ("sub"), when), juce::File());
    EXPECT_EQ (sharecard::exportPicture ({}, folder, when), juce::File());
    // Still exactly the three files from above, so none of the failed calls left a partial file.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3);
}

namespace
{
struct ShareCardConsole : ::testing::Test
{
    // Game settings go to a scoped folder named "share" for the life of each test.
    test::ScopedGameSettingsFolder settings { "share" };
    std::unique_ptr<PuLeNOverlay> c;

    void SetUp() override
    {
        c = std::make_unique<PuLeNOverlay>();
        // With the timer stopped, time advances only through `step`, which keeps every clock in
        // these tests exact.
        c->stopTimer();
        c->records = {};
        // The card needs a map screen beneath it; `ClocksGuardAndClosingWhenTheScreenUnderItGoes`
        // shows the card closing when `mapOpen` goes false.
        c->screens.mapOpen = true;
        c->play.phase = 0;
    }

    void step (float seconds)
    {
        // The 1e-4 slack stops float drift in `t` from adding a 31st tick to a 0.3 s step.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.01f)
            c->updateShareCard (0.01f);
    }

    void openStyle (int style)
    {
        // Opening picks the style at random and never repeats it, so this reopens up to 100 times
        // until both the style and the open flag match.
        for (int i = 0; i < 100 && (c->shareCard.style != style || ! c->screens.shareCardOpen); ++i)
            c->openShareCard();
        ASSERT_EQ (c->shareCard.style, style);
    }

    /** Opens the card and lets it settle: artwork in, guard run out. */
    void openSettled()
    {
        c->openShareCard();
        // Half a second outlasts both the 0.4 s guard and the 0.1 s delay before the artwork
        // appears.
        step (0.5f);
    }

    juce::Image card()
    {
        // 320 x 480 is the card's on-screen size; `renderShareCardImage` produces the same card at
        // 3x, 960 x 1440.
        juce::Image img (juce::Image::ARGB, 320, 480, true);
        juce::Graphics g (img);
        c->drawShareCard (g);
        return img;
    }
};

uint32_t argbAt (const juce::Image& img, int x, int y) { return img.getPixelAt (x, y).getARGB(); }
} // namespace

TEST_F (ShareCardConsole, OpeningPicksAFreshStyleEveryTime)
{
    std::set<int> seen;
    int previous = c->shareCard.style;
    // Before the first open no style has been picked, so -1 stands for none.
    EXPECT_EQ (previous, -1);
    for (int i = 0; i < 200; ++i)
    {
        c->openShareCard();
        const int style = c->shareCard.style;
        ASSERT_NE (style, previous);
        // Layout and the alternate flag follow from the style alone: 2 gives layout 2, 3 gives
        // layout 1 with `altStyle`.
        EXPECT_EQ (c->shareCard.layout, style == 2 ? 2 : 1);
        EXPECT_EQ (c->shareCard.altStyle, style == 3);
        EXPECT_TRUE (c->screens.shareCardOpen);
        // Every open rearms the 0.4 s guard and restarts the age from zero.
        EXPECT_FLOAT_EQ (c->shareCard.guard, 0.4f);
        EXPECT_FLOAT_EQ (c->shareCard.age, 0.0f);
        seen.insert (style);
        previous = style;
    }
    // 200 opens are enough to see all three styles come up.
    EXPECT_EQ (seen, (std::set<int> { 1, 2, 3 }));
}

TEST_F (ShareCardConsole, ClocksGuardAndClosingWhenTheScreenUnderItGoes)
{
    c->openShareCard();
    // 0.3 s into the 0.4 s guard leaves 0.1 s, so the press at (300, 20) is ignored.
    step (0.3f);
    EXPECT_NEAR (c->shareCard.age, 0.3f, 1e-3);
    EXPECT_NEAR (c->shareCard.guard, 0.1f, 1e-3);
    c->shareCardPress (300.0f, 20.0f);   // still guarded
    EXPECT_TRUE (c->screens.shareCardOpen);
    step (0.2f);
    EXPECT_FLOAT_EQ (c->shareCard.guard, 0.0f);
    EXPECT_TRUE (c->isShareCardActive());
    // Pausing play hides the card from `isShareCardActive` while leaving it open.
    c->play.paused = true;
    EXPECT_FALSE (c->isShareCardActive());
    c->play.paused = false;

    // x 279 falls outside the button column and x 300 falls inside it. The button at y 20 closes
    // the card and rearms the guard for the next open.
    c->shareCardPress (279.0f, 20.0f);   // outside the button column
    EXPECT_TRUE (c->screens.shareCardOpen);
    c->shareCardPress (300.0f, 20.0f);
    EXPECT_FALSE (c->screens.shareCardOpen);
    EXPECT_FLOAT_EQ (c->shareCard.guard, 0.4f);

    // The map closing under the card takes it away silently.
    openSettled();
    // The card closes within one 10 ms tick of the map going away.
    c->screens.mapOpen = false;
    step (0.02f);
    EXPECT_FALSE (c->screens.shareCardOpen);
    EXPECT_FALSE (c->isShareCardActive());
}

TEST_F (ShareCardConsole, SaveExportsOnceAndShowsTheNotice)
{
    ScopedPictures pictures;
    ScopedDesktop desktop (true);
    c->openShareCard();
    step (0.2f);
    // A save press is refused until the card is 0.24 s old; a negative flash means no flash is
    // running.
    c->shareCardPress (300.0f, 60.0f);   // younger than 0.24 s
    EXPECT_LT (c->shareCard.flash, 0.0f);
    step (0.3f);
    c->shareCardPress (300.0f, 60.0f);
    EXPECT_FLOAT_EQ (c->shareCard.flash, 0.0f);
    step (0.05f);
    // A press during a running flash neither restarts it nor saves again; the flash keeps counting
    // from the first press.
    c->shareCardPress (300.0f, 60.0f);   // a second press during the flash does nothing
    EXPECT_NEAR (c->shareCard.flash, 0.05f, 1e-3);

    const auto folder = pictures.root.getChildFile ("Pictures").getChildFile ("PuLeN");
    EXPECT_FALSE (folder.exists());
    // The file is written during the flash, some time between 0.05 s and 0.11 s after the press,
    // not at the press itself.
    step (0.06f);
    ASSERT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_EQ (c->shareCard.lastFile.getParentDirectory(), folder);
    EXPECT_TRUE (c->shareCard.lastFile.getFileName().startsWith ("PuLeN_"));
    EXPECT_TRUE (isPngRgb (c->shareCard.lastFile));
    EXPECT_GE (c->shareCard.savedTime, 0.0f);
    // Only the default folder is opened, and with exactly one launch.
    EXPECT_EQ (desktop.launched, juce::StringArray ("xdg-open|" + folder.getFullPathName()));

    // The flash has ended within a further 0.3 s, and the saved notice is gone within 1.8 s more.
    step (0.3f);
    EXPECT_LT (c->shareCard.flash, 0.0f);
    step (1.8f);
    EXPECT_LT (c->shareCard.savedTime, 0.0f);

    // A second save in the same second gets a name of its own; without a display nothing is opened.
    ScopedDesktop headless (false);
    c->shareCardPress (300.0f, 60.0f);
    step (0.2f);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2);
    EXPECT_TRUE (headless.launched.isEmpty());

    // A custom folder is used as it is and not opened.
    const auto custom = pictures.root.getChildFile ("custom");
    // The override is set before this press and cleared after it. The 0.4 s step lets the previous
    // flash end first, so this press is accepted.
    screenshotFolderOverride() = custom.getFullPathName();
    ScopedDesktop again (true);
    step (0.4f);
    c->shareCardPress (300.0f, 60.0f);
    step (0.2f);
    screenshotFolderOverride() = {};
    EXPECT_EQ (custom.getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_TRUE (again.launched.isEmpty());
}

TEST_F (ShareCardConsole, WithoutAPicturesFolderTheExportFailsAndWritesNothing)
{
    ScopedPictures none (false);
    ScopedDesktop desktop (true);
    // The working directory and "/" are checked so a missing pictures folder cannot fall back to
    // either of them.
    const auto cwdFolder = juce::File::getCurrentWorkingDirectory().getChildFile ("PuLeN");
    const bool cwdHadIt = cwdFolder.exists();
    const auto previous = c->shareCard.lastFile;

    openSettled();
    c->shareCardPress (300.0f, 60.0f);
    step (0.4f);
    EXPECT_LT (c->shareCard.savedTime, 0.0f);   // no "saved" notice
    EXPECT_EQ (c->shareCard.lastFile, previous);
    EXPECT_FALSE (juce::File ("/PuLeN").exists());
    EXPECT_EQ (cwdFolder.exists(), cwdHadIt);
    EXPECT_TRUE (desktop.launched.isEmpty());
    // Called directly, the export reports failure as well.
    EXPECT_FALSE (c->exportShareCard (c->renderShareCardImage(), false));
}

TEST_F (ShareCardConsole, WithoutAUsableHomeTheExportFailsAndWritesNothing)
{
    // The system's own folder lookup, as a host run with an empty HOME would see it.
    platform::clearFolderRoots();
    ScopedDesktop desktop (true);
    const juce::String savedHome = std::getenv ("HOME");
    const bool rootHadPictures = juce::File ("/Pictures").exists();
    // An empty, root or relative HOME must each yield no pictures folder, and so no export.
    for (const char* home : { "", "/", "relative/home" })
    {
        SCOPED_TRACE ("HOME=\"" + juce::String (home) + "\"");
        ::setenv ("HOME", home, 1);
        EXPECT_EQ (platform::userPicturesFolder(), juce::File());
        EXPECT_EQ (sharecard::exportFolder ({}), juce::File());
        EXPECT_FALSE (c->exportShareCard (rgbPicture(), true));
    }
    ::setenv ("HOME", savedHome.toRawUTF8(), 1);
    // "/Pictures" is only checked when it did not exist before, so a host that already has one
    // does not fail.
    if (! rootHadPictures)
    {
        EXPECT_FALSE (juce::File ("/Pictures").exists());
    }
    EXPECT_TRUE (desktop.launched.isEmpty());
    // With HOME back, the system lookup answers HOME/Pictures again.
    EXPECT_EQ (platform::userPicturesFolder(), juce::File (savedHome).getChildFile ("Pictures"));
}

TEST_F (ShareCardConsole, SilentConsoleNeverExports)
{
    ScopedPictures pictures;
    // An overlay built with `true` refuses every export and never creates the pictures folder.
    PuLeNOverlay silentConsole (true);
    EXPECT_FALSE (silentConsole.exportShareCard (rgbPicture(), false));
    EXPECT_FALSE (pictures.root.getChildFile ("Pictures").exists());
}

TEST_F (ShareCardConsole, LayoutsRender)
{
    c->records.rescued = { 1234567, 0, 5, 0, 0, 0, 0, 12 };

    // Layout 2: cream, red frame, dotted rows, counts uncapped to 999,999.
    openStyle (2);
    step (0.5f);
    auto two = card();
    // Sample points cover the background, the frame at both side edges and the dotted rows. x 18
    // hits a dot and x 20 hits a gap. The last probe is seven rows lower at 30 px per row.
    EXPECT_EQ (argbAt (two, 160, 470), 0xFFF3EAD2u);
    EXPECT_EQ (argbAt (two, 2, 240), 0xFFC8321Eu);
    EXPECT_EQ (argbAt (two, 316, 240), 0xFFC8321Eu);
    EXPECT_EQ (argbAt (two, 18, 212), 0xFFB8AB8Au);
    EXPECT_EQ (argbAt (two, 20, 212), 0xFFF3EAD2u);
    EXPECT_EQ (argbAt (two, 18, 212 + 30 * 7), 0xFFB8AB8Au);
    EXPECT_EQ (argbAt (two, 290, 10), 0xFFF3EAD2u);   // the close box in the card's colour

    // Layout 1: white, artwork on top once it arrived, the big total in red.
    openStyle (1);
    // `openStyle` leaves the age near zero, before the 0.1 s point where the artwork appears.
    const auto early = card();
    EXPECT_EQ (argbAt (early, 160, 150), 0xFFFFFFFFu);   // no artwork before 0.1 s
    step (0.5f);
    const auto one = card();
    int artwork = 0, digits = 0;
    // Samples every 4 px across the artwork area and counts non-white pixels; the second loop
    // counts red pixels in the band of the big total.
    for (int y = 0; y < 204; y += 4)
        for (int x = 0; x < 280; x += 4)
            artwork += argbAt (one, x, y) != 0xFFFFFFFFu ? 1 : 0;
    for (int y = 250; y < 278; ++y)
        for (int x = 0; x < 320; ++x)
            digits += argbAt (one, x, y) == 0xFFD02828u ? 1 : 0;
    EXPECT_GT (artwork, 1000);
    EXPECT_GT (digits, 400);
    EXPECT_EQ (argbAt (one, 300, 60), 0xFF111111u);   // the camera icon's lens ring row
    EXPECT_EQ (argbAt (one, 288, 60), 0xFF111111u);

    // The flash whitens the whole card for its first 0.1 s.
    c->shareCard.flash = 0.05f;
    const auto flash = card();
    EXPECT_EQ (argbAt (flash, 160, 100), 0xFFFFFFFFu);
    EXPECT_EQ (argbAt (flash, 288, 60), 0xFFFFFFFFu);
    c->shareCard.flash = -1.0f;
}

TEST_F (ShareCardConsole, ExportPictureHasNoButtonsOrNotice)
{
    openStyle (2);
    step (0.5f);
    // A positive `savedTime` puts the saved notice on screen so it can be compared with the
    // export.
    c->shareCard.savedTime = 0.5f;
    const auto on = card();
    EXPECT_EQ (argbAt (on, 288, 60), 0xFF111111u);
    // Counts non-background pixels in the notice area. `scale` maps the card's coordinates onto
    // the 3x export.
    const auto inkInNotice = [] (const juce::Image& img, int scale)
    {
        int n = 0;
        for (int y = 420; y < 468; ++y)
            for (int x = 80; x < 240; ++x)
                n += argbAt (img, scale * x, scale * y) != 0xFFF3EAD2u ? 1 : 0;
        return n;
    };

    const auto picture = c->renderShareCardImage();
    EXPECT_EQ (picture.getWidth(), 960);
    EXPECT_EQ (picture.getHeight(), 1440);
    EXPECT_EQ (picture.getFormat(), juce::Image::RGB);
    // At 3x the camera button's place shows only background, while the frame at the edge is still
    // drawn.
    EXPECT_EQ (argbAt (picture, 3 * 288 + 1, 3 * 60 + 1), 0xFFF3EAD2u);
    EXPECT_GT (inkInNotice (on, 1), inkInNotice (picture, 3) + 2000);   // the notice is not exported
    EXPECT_EQ (argbAt (picture, 3 * 2 + 1, 3 * 240), 0xFFC8321Eu);
    // The export-only flags are switched off again once rendering is done.
    EXPECT_FALSE (c->shareCard.exportMode);
    EXPECT_FALSE (c->shareCard.suppressLargeLogo);

    // Layout 1: the artwork at full resolution fills the top 612 rows.
    openStyle (1);
    // Rendered without stepping, at age zero, yet the export still carries the artwork, unlike the
    // on-screen card.
    const auto first = c->renderShareCardImage();
    int coloured = 0;
    for (int y = 0; y < 612; y += 6)
        for (int x = 0; x < 960; x += 6)
            coloured += argbAt (first, x, y) != 0xFFFFFFFFu ? 1 : 0;
    EXPECT_GT (coloured, 10000);
}

TEST_F (ShareCardConsole, DeviceResolutionPassOnlyWhileActive)
{
    openStyle (1);
    step (0.5f);
    // At 640 x 960 the screen is twice the card's size, so the button at (300, 60) is probed at
    // (600, 120).
    juce::Image screen (juce::Image::ARGB, 640, 960, true);
    {
        juce::Graphics g (screen);
        c->drawShareCardOver (g, { 0.0f, 0.0f, 640.0f, 960.0f });
    }
    EXPECT_NE (argbAt (screen, 320, 200), 0u);              // artwork at the screen's resolution
    EXPECT_EQ (argbAt (screen, 2 * 300, 2 * 60), 0xFF111111u);   // buttons on top
    EXPECT_EQ (argbAt (screen, 320, 900), 0u);              // the rest is the frame's

    // With the map closed the card is not active, and `drawShareCardOver` draws nothing.
    c->screens.mapOpen = false;
    juce::Image none (juce::Image::ARGB, 640, 960, true);
    {
        juce::Graphics g (none);
        c->drawShareCardOver (g, { 0.0f, 0.0f, 640.0f, 960.0f });
    }
    EXPECT_EQ (argbAt (none, 320, 200), 0u);
}
