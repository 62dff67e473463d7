#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <span>

namespace vorna
{
/** The process-wide colours, flags and numbers every painter reads at paint time.
    Only applyThemePalette writes them; a skin replaces all of them at once. */
struct ThemePalette
{
    static inline juce::Colour background, panel, popupBackground, inset, edgeLine;
    static inline juce::Colour faceMid, faceLight, faceDark, faceInk;
    static inline juce::Colour accent, text, textDim;
    static inline juce::Colour lcdText, lcdDim, lcdBackground, lcdBorder;
    static inline juce::Colour ledOn, ledOff;
    static inline juce::Colour thresholdLitOver, thresholdUnlitUnder, thresholdBackground;
    static inline juce::Colour knobBodyDark, knobBodyLight, knobPointer;
    static inline juce::Colour spectrumPoint, spectrumAnalyser;
    static inline juce::Colour useCaseA, useCaseB, useCaseC;
    static inline juce::Colour thresholdLitUnder;
    static inline juce::Colour bandLow, bandMid, bandHigh, bandLowEdge, bandMidEdge, bandHighEdge;
    static inline juce::Colour popupHighlight, spectrumGrid, thresholdUnlitOver;
    static inline juce::Colour scopeBackground, scopeRing, scopeAxis, scopeRim, scopeGlow, scopeGlowEdge;
    static inline juce::Colour scopeCurve, scopeFill, scopeLabel, scopeLabelHot, scopeHold, scopeGuide;
    static inline juce::Colour screwLight, screwShade, screwEdge;
    static inline juce::Colour pageTabText, spectrumPeakPoint, thresholdMarker, spectrumCurve;
    static inline juce::Colour knobOutline;
    static inline juce::Colour rockerHousing, rockerRim, rockerSunkTop, rockerSunkBottom, rockerRaisedTop, rockerRaisedBottom;
    static inline juce::Colour sliderTrack;
    static inline juce::Colour lampHighlight, lampOn, lampBase, lampOffHighlight, lampOffBase, lampBezelTop, lampBezelBottom;
    static inline juce::Colour monoBadgeGlow;
    static inline bool lcdAccent = false;
    static inline bool hsbDarkening = false;
    static inline float faceplateAccentScale = 0.0f;
    static inline float bandTextDarken = 0.0f;
    static inline bool sparkles = false;
    static inline juce::Colour titleStripTop, titleStripBottom, iconInk, wordmark, heading;
    static inline bool screws = false;
    static inline float lcdButtonEdge = 0.0f;
    static inline float bandTint = 0.0f;
    static inline bool flatLook = false;
};

inline constexpr int numSkins = 16;

/** Skin names in index order, as the skin list shows them. */
extern const std::array<const char*, numSkins> skinNames;

/** Writes every palette entry for a skin; indices outside 1..15 select skin 0. */
void applyThemePalette (int skinIndex);

/** The stored skin from "theme.txt"; 0 when the file is missing, invalid or out of range. */
int readThemeIndex();

/** One palette entry, in the order applyThemePalette writes them. Exactly one target is set. */
struct PaletteEntry
{
    const char* role;
    juce::Colour* colour = nullptr;
    bool* flag = nullptr;
    float* number = nullptr;
};

inline constexpr int numPaletteEntries = 88;

std::span<const PaletteEntry, numPaletteEntries> paletteEntries();

/** An entry's current value as one word: ARGB for a colour, 0 or 1 for a flag, the bits of a number. */
std::uint32_t paletteValue (const PaletteEntry& entry);

/** The value a skin (0..15) gives entry i, in the same form as paletteValue. */
std::uint32_t skinValue (int skinIndex, int entryIndex);
} // namespace vorna
