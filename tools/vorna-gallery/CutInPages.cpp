// Gallery pages of the MAX MAGNET cut-in: a contact sheet of its frames (first and repeated)
// and the magnet-clear banner's count.

#include "GalleryPages.h"

#include "game/engine/PuLeNOverlay.h"

namespace
{
/** Runs a cut-in to time t in 16 ms frames (so its particles are where play would have them)
    and paints that frame. */
juce::Image cutInFrame (float t, bool repeated)
{
    vorna::PuLeNOverlay console (true);
    console.play.phase = 4;
    console.rules.cutInActive = true;
    console.rules.cutInSeenBefore = repeated;
    console.rules.cutInLength = 11.0f;
    console.rules.timeLeft = 23.46f;
    console.play.stage = 20;
    console.play.orderKinds = { 0, 1, 2, 3, 4 };
    // There are five order slots: the first three get true and 0.5, the last two false and -1.
    for (int i = 0; i < 5; ++i)
        console.board.orderSlots.push_back ({ i, i < 3, i < 3 ? 0.5f : -1.0f, false });
    console.board.orderCursor = 3;
    // The fixed seed makes every render of the same t and repetition come out the same.
    console.board.rng.setSeed (23);
    // A repeated cut-in starts its clock at 4.3 s. A repeated frame at 4.5 s therefore runs about
    // 13 steps: twelve of 16 ms, then one of about 8 ms.
    float previous = repeated ? 4.3f : 0.0f;
    while (previous < t)
    {
        // The last step is clipped to t, so the clock ends exactly on the asked time rather than
        // up to 16 ms past it.
        const float elapsed = std::min (t, previous + 0.016f);
        console.play.gameClock += elapsed - previous;
        console.advanceCutIn (elapsed - previous, elapsed);
        previous = elapsed;
    }
    // The timer is set to what is left of the 11 s length, e.g. 10.5 for t = 0.5.
    console.rules.cutInTimer = 11.0f - t;

    juce::Image frame (juce::Image::ARGB, 320, 480, true);
    juce::Graphics g (frame);
    console.drawCutIn (g, t);
    return frame;
}

juce::Image sheet (const std::vector<std::pair<float, bool>>& frames, int columns)
{
    // Rows are rounded up, so eight frames in four columns fill two rows and four frames fill one.
    const int rows = ((int) frames.size() + columns - 1) / columns;
    juce::Image out (juce::Image::ARGB, columns * 330, rows * 500, true);
    juce::Graphics g (out);
    g.fillAll (juce::Colour (0xff404040));
    for (int i = 0; i < (int) frames.size(); ++i)
    {
        // Each 330 by 500 cell holds the 320 by 480 frame inset by 5 pixels, with its label below
        // it at y + 482.
        const int x = (i % columns) * 330 + 5, y = (i / columns) * 500 + 5;
        g.drawImageAt (cutInFrame (frames[(size_t) i].first, frames[(size_t) i].second), x, y);
        g.setColour (juce::Colours::white);
        g.setFont (juce::FontOptions (11.0f));
        // The label shows the time with two decimals, and "(repeated)" for repeated cut-ins.
        g.drawText (juce::String (frames[(size_t) i].first, 2) + " s" + (frames[(size_t) i].second ? " (repeated)" : ""),
                    x, y + 482, 320, 12, juce::Justification::centredLeft);
    }
    return out;
}

const RegisterGalleryPage cutInEarly ("cut-in-first-half", [] {
    return sheet ({ { 0.5f, false }, { 1.3f, false }, { 1.9f, false }, { 2.2f, false },
                    { 3.3f, false }, { 3.9f, false }, { 4.1f, false }, { 4.83f, false } }, 4);
});
const RegisterGalleryPage cutInLate ("cut-in-second-half", [] {
    return sheet ({ { 5.4f, false }, { 5.7f, false }, { 6.1f, false }, { 6.5f, false },
                    { 7.0f, false }, { 8.2f, false }, { 9.7f, false }, { 10.6f, false } }, 4);
});
const RegisterGalleryPage cutInRepeated ("cut-in-repeated", [] {
    return sheet ({ { 4.5f, true }, { 4.83f, true }, { 5.9f, true }, { 9.7f, true } }, 4);
});
} // namespace
