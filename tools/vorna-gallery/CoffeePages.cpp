// The coffee-break chooser as the editor's coffee button shows it: with and without a usable
// web view, in Japanese and in English.
#include "GalleryPages.h"

#include "coffee/CoffeeWindow.h"
#include "editor/EditorLayout.h"
#include "editor/VORNAEditor.h"
#include "platform/SpecialFolders.h"
#include "plugin/Folders.h"
#include "ui/ThemePalette.h"

namespace
{
// A rack with two sections below the title band, so the bottom bar and its coffee button exist.
const vorna::RackSectionTable& twoSections()
{
    static const vorna::RackSectionTable table { {
        { "TRIM", "trim_on", { 0, 64, 980, 0 } },
        { "EVEN", "even_on", { 0, 64, 980, 0 } },
        { "EQ", "eq_on", { 0, 64, 980, 0 } },
        { "multiband", "comp_on", { 0, 64, 980, 80 } },
        { "STEREO", "st_on", { 0, 144, 980, 80 } },
        { "LIMITER", "lim_on", { 0, 224, 980, 0 } },
    } };
    return table;
}

bool webViewYes() { return true; }
bool webViewNo() { return false; }

// The chooser's call-out box for one language and web-view answer, painted alone.
juce::Image chooserShot (const char* languageCode, bool webOk)
{
    // A settings folder of our own, so the language choice never touches the user's.
    const auto root = juce::File::createTempFile ("coffee-gallery");
    root.createDirectory();
    vorna::platform::setFolderRoots (root.getChildFile ("appdata"), root.getChildFile ("docs"), root.getChildFile ("pics"));
    vorna::getSettingsFolder().createDirectory();
    vorna::getSettingsFolder().getChildFile ("language.txt").replaceWithText (languageCode);
    vorna::setRackSectionTable (&twoSections());
    vorna::setWebViewCheck (webOk ? &webViewYes : &webViewNo);

    juce::Image shot;
    {
        VORNAProcessor processor;
        VORNAEditor editor (processor);
        editor.showCoffeeDialog();
        for (auto* child : editor.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                shot = box->createComponentSnapshot (box->getLocalBounds(), true, 2.0f);
    }

    vorna::setWebViewCheck (nullptr);
    vorna::setRackSectionTable (nullptr);
    vorna::platform::clearFolderRoots();
    root.deleteRecursively();
    return shot;
}

const RegisterGalleryPage chooserPage ("coffee-chooser", []
{
    vorna::applyThemePalette (0);
    const struct { const char* language; bool webOk; } cells[] = { { "ja", false }, { "ja", true }, { "en", false }, { "en", true } };
    std::vector<juce::Image> shots;
    int cellW = 1, cellH = 1;
    for (const auto& c : cells)
    {
        shots.push_back (chooserShot (c.language, c.webOk));
        cellW = std::max (cellW, shots.back().getWidth());
        cellH = std::max (cellH, shots.back().getHeight());
    }
    juce::Image sheet (juce::Image::ARGB, 2 * cellW + 30, 2 * cellH + 30, true);
    juce::Graphics g (sheet);
    g.fillAll (vorna::ThemePalette::background);
    for (size_t i = 0; i < shots.size(); ++i)
        if (shots[i].isValid())
            g.drawImageAt (shots[i], 10 + (int) (i % 2) * (cellW + 10), 10 + (int) (i / 2) * (cellH + 10));
    return sheet;
});
} // namespace
