#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class VORNAProcessor;

namespace vorna
{
/** The equaliser graph: two running analyser curves over a dB and frequency grid, the response
    of the low cut and the air band, and a draggable point for each of the two bands. The editor
    timer feeds the analysers and repaints it. */
class SpectrumDisplay : public juce::Component
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBands = 72;
    static constexpr float floorDb = -84.0f;

    /** One analyser: the frame being collected and the 72 band levels (dB, -84..0). */
    struct AnalyserCurve
    {
        AnalyserCurve();
        std::vector<float> samples;
        int fill = 0;
        std::array<float, numBands> bands;
    };

    explicit SpectrumDisplay (VORNAProcessor& processor);
    ~SpectrumDisplay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    /** Appends the first count values of analysisScratch to the curve and analyses every
        completed 2048-sample frame. */
    void pushSamples (AnalyserCurve& curve, int count);
    /** Follows the processor's preset note; called on every editor timer tick. */
    void syncPresetNote();
    /** Called after a preset has been loaded or imported. */
    void presetChanged();
    /** Wants keyboard focus exactly while a point is selected. */
    void updateKeyboardFocus();

    /** Called when a point drag or a group drag begins. */
    std::function<void()> onPointGrab;

    /** The editor timer reads the analysis queues into this buffer (2048 floats). */
    std::vector<float> analysisScratch;
    AnalyserCurve curveA, curveB;

    // Read by tests and the gallery: the geometry and selection left by the last paint.
    juce::Rectangle<float> getPlotArea() const noexcept { return plotArea; }
    juce::Point<float> getLowCutPoint() const noexcept { return lcPoint; }
    juce::Point<float> getAirPoint() const noexcept { return airPoint; }
    bool isLowCutSelected() const noexcept { return lcSelected; }
    bool isAirSelected() const noexcept { return airSelected; }
    int getDragMode() const noexcept { return dragMode; }
    juce::uint32 getBumpStart() const noexcept { return bumpStart; }

private:
    struct ShownValues
    {
        float lowCutHz, q, airHz, airGainDb, airSlope;
        bool lcOn, airOn, eqOn;
    };
    ShownValues shownValues() const;
    float xOf (float hz) const;
    float hzOf (float x) const;
    float responseDb (float hz, const ShownValues&) const;
    double sampleRate() const;
    int pointAt (juce::Point<float> p) const;
    void clearSelection();
    void beginGroupDrag (bool fine);
    void bump (bool contact, int pushing, int other);
    void setNoteText (const juce::String& text);
    void write (juce::RangedAudioParameter* p, float realValue);
    void writeNormalised (juce::RangedAudioParameter* p, float normalised);
    void switchOn (juce::RangedAudioParameter* p);
    float realValue (juce::RangedAudioParameter* p) const;
    float normalisedValue (juce::RangedAudioParameter* p) const;
    bool isOn (juce::RangedAudioParameter* p) const;
    void paintAnalyserCurve (juce::Graphics&, const AnalyserCurve&, juce::Colour) const;

    VORNAProcessor& processor;
    juce::RangedAudioParameter *eqFreq = nullptr, *eqAirFreq = nullptr, *eqAirGain = nullptr, *eqAirSlope = nullptr,
                               *eqQ = nullptr, *eqLcOn = nullptr, *eqAirOn = nullptr;
    juce::RangedAudioParameter *gpOn = nullptr, *gpFreq = nullptr, *gpGain = nullptr, *gpQ = nullptr, *gpMute = nullptr;

    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> window;
    std::vector<float> fftBuffer;

    juce::Rectangle<float> plotArea;
    juce::Point<float> lcPoint, airPoint;
    bool lcPointActive = false, airPointOn = false;
    bool lcSelected = false, airSelected = false;
    int dragMode = 0;
    float dragStartX = 0.0f;
    float startQ = 0.0f, startSlope = 0.0f, startAirGain = 0.0f;
    bool slopeDrag = false;
    bool guardAgainstAir = false, guardAgainstLowCut = false;
    bool inContact = false, dragArmed = false;
    bool groupPending = false, groupFine = false, groupStarted = false;
    float groupStartLcX = 0.0f, groupStartAirX = 0.0f, groupStartQ = 0.0f, groupStartSlope = 0.0f, groupStartAirGain = 0.0f;
    bool groupSlope = false;
    juce::uint32 bumpStart = 0;
    int bumpPoint = 0, bumpOther = 0;
    bool noteVisible = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumDisplay)
};
} // namespace vorna
