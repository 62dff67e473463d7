// Gallery pages of the game console's hosting: bare and plain windows, and the device skins
// with each screen filter.

#include "GalleryPages.h"

#include "game/engine/DeviceSkins.h"
#include "game/engine/PuLeNOverlay.h"

namespace
{
juce::Image paintConsole (vorna::PuLeNOverlay& console, int w, int h)
{
    console.setSize (w, h);
    console.updateLayout();
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillCheckerBoard (image.getBounds().toFloat(), 16.0f, 16.0f, juce::Colour (0xff404040), juce::Colour (0xff505050));
    console.paint (g);
    return image;
}

juce::Image hosting (bool bare)
{
    vorna::PuLeNOverlay console (true);
    console.shell.bareWindowMode = bare;
    return bare ? paintConsole (console, 352, 480) : paintConsole (console, 420, 520);
}

// Every skin side by side with the given filter; a skin whose picture is missing shows the
// screen alone.
juce::Image skins (int filter)
{
    const auto& table = vorna::skinTable();
    const int cellW = 620, cellH = 1130;
    juce::Image sheet (juce::Image::ARGB, cellW * (int) table.size(), cellH, true);
    juce::Graphics g (sheet);
    for (int i = 0; i < (int) table.size(); ++i)
    {
        vorna::PuLeNOverlay console (true);
        console.shell.shellWindowMode = true;
        console.shell.skinIndex = console.shell.chosenSkin = i;
        console.shell.screenFilter = filter;
        g.drawImageAt (paintConsole (console, cellW, cellH), i * cellW, 0);
    }
    return sheet;
}

const RegisterGalleryPage bare ("game-console-bare", [] { return hosting (true); });
const RegisterGalleryPage plain ("game-console-plain", [] { return hosting (false); });
const RegisterGalleryPage filter0 ("game-skins-filter0", [] { return skins (0); });
const RegisterGalleryPage filter1 ("game-skins-filter1-crt", [] { return skins (1); });
const RegisterGalleryPage filter2 ("game-skins-filter2-lcd", [] { return skins (2); });
const RegisterGalleryPage filter3 ("game-skins-filter3-glass", [] { return skins (3); });
const RegisterGalleryPage filter4 ("game-skins-filter4-dust", [] { return skins (4); });
} // namespace
