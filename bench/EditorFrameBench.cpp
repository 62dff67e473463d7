/*
 * Times one editor frame: a timer tick, then a paint of only the areas that tick marked dirty into
 * a window-sized image at the chosen scale. A repaint recorder set as the editor's cached image
 * collects those areas. Each frame clips the paint to them, adds up their size and clears them.
 * Sixty warm-up frames run before timing starts.
 */
#include "editor/VORNAEditor.h"
#include "platform/SpecialFolders.h"
#include "plugin/VORNAProcessor.h"
#include "tests/support/RepaintRecorder.h"
#include "ui/ThemePalette.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace vorna;

namespace
{
// One editor frame as a window runs it: the 33 ms tick, then a paint of what the tick asked to
// repaint into a window-sized image at the interface scale. Arguments: scale in percent, and
// whether the band meters move (1) or the editor idles in silence (0).
void editorFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::TemporaryFile settings;
    settings.getFile().createDirectory();
    // The folder roots point under a temporary directory for the run and are cleared at the end,
    // once the processor and editor are gone.
    platform::setFolderRoots (settings.getFile().getChildFile ("appdata"), settings.getFile().getChildFile ("docs"),
                              settings.getFile().getChildFile ("pics"));
    applyThemePalette (0);

    const float scale = (float) state.range (0) / 100.0f;
    const bool moving = state.range (1) != 0;
    {
        VORNAProcessor processor;
        VORNAEditor editor (processor);
        // With the editor's own timer stopped, only runFrame drives ticks.
        editor.stopTimer();
        editor.setVisible (true);
        auto* dirty = new test::RepaintRecorder (editor);
        editor.setCachedComponentImage (dirty);

        juce::Image window (juce::Image::RGB, juce::roundToInt ((float) editor.getWidth() * scale),
                            juce::roundToInt ((float) editor.getHeight() * scale), true);
        int frame = 0;
        long long paintedPixels = 0;
        const auto runFrame = [&] {
            if (moving)
            {
                // Each band swings between -42 and -6 dB, since -24 ± 18 gives that range, with
                // phases 2.1 rad apart, so the meters change every frame.
                for (size_t b = 0; b < 3; ++b)
                    processor.meters.bandLevelDb[b].store (-24.0f + 18.0f * std::sin ((float) frame * 0.37f + (float) b * 2.1f));
                processor.meterCounter.fetch_add (1);
            }
            ++frame;
            editor.timerTick (true);
            // A frame with nothing to repaint costs only the tick.
            if (dirty->areas.isEmpty())
                return;
            juce::Graphics g (window);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (dirty->areas);
            editor.paintEntireComponent (g, false);
            for (const auto& r : dirty->areas)
                paintedPixels += (long long) r.getWidth() * r.getHeight();
            dirty->areas.clear();
        };

        for (int i = 0; i < 60; ++i)
            runFrame();
        // The warm-up frames' areas are dropped so the counter covers timed frames only.
        paintedPixels = 0;
        long long frames = 0;
        for (auto _ : state)
        {
            runFrame();
            ++frames;
        }
        // The areas are in unscaled editor units, so at scale 2 the image pixels painted are about
        // four times this value.
        state.counters["design_px_painted_per_frame"] = frames > 0 ? (double) paintedPixels / (double) frames : 0.0;
        editor.setCachedComponentImage (nullptr);
    }
    state.SetLabel (juce::String (scale, 1).toStdString() + "x, " + (moving ? "moving meters" : "idle"));
    platform::clearFolderRoots();
}
} // namespace

BENCHMARK (editorFrame)->Args ({ 100, 0 })->Args ({ 100, 1 })->Args ({ 200, 0 })->Args ({ 200, 1 })->Unit (benchmark::kNanosecond);
