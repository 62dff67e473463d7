#pragma once

#include "coffee/CoffeeWindow.h"
#include "editor/AutoScanLayer.h"
#include "editor/EditorLayout.h"
#include "editor/Hints.h"
#include "editor/PolledAttachments.h"
#include "editor/ShortcutOverlay.h"
#include "editor/StereoMemories.h"
#include "plugin/VORNAProcessor.h"
#include "ui/BandStrip.h"
#include "ui/LookAndFeelRack.h"
#include "ui/RackButtons.h"
#include "ui/ScopeDisplay.h"
#include "ui/SpectrumDisplay.h"
#include "ui/ThemePalette.h"
#include "ui/ThresholdBar.h"
#include "ui/ValueLCD.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/** Makes every button, combo box and slider in the tree refuse keyboard focus, so the host
    keeps its keyboard shortcuts while the user works the rack. */
void stopControlsTakingFocus (juce::Component& root);

using StereoMemory = vorna::StereoMemory;

/** The rack editor. It works in design units (980 wide) and is scaled as a whole by
    VORNAEditorShell; every child sits at a fixed design rectangle, moved only by the folds. */
class VORNAEditor : public juce::AudioProcessorEditor,
                    public juce::FileDragAndDropTarget,
                    public juce::Timer
{
public:
    explicit VORNAEditor (VORNAProcessor& processor);
    ~VORNAEditor() override;

    //==============================================================================
    /** Records where the pointer is, for the editor and every child, and passes the moves
        over the AUTO FIZZO! lamp (a button, which takes them from the editor) on to the
        hint rules. */
    class PtrTracker : public juce::MouseListener
    {
    public:
        explicit PtrTracker (VORNAEditor& e) : editor (e) {}
        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

    private:
        void store (const juce::MouseEvent&, bool inside);
        void forwardToHints (const juce::MouseEvent&);
        VORNAEditor& editor;
    };

    /** A stereo memory slot's button: left clicks carry their modifiers, a right press and a
        double click have their own callbacks. */
    class MemButton : public juce::ToggleButton
    {
    public:
        MemButton();
        ~MemButton() override;

        std::function<void (juce::ModifierKeys)> onClickWithMods;
        std::function<void (const juce::MouseEvent&)> onRightClick;
        std::function<void (const juce::MouseEvent&)> onDoubleClick;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;

    protected:
        using juce::ToggleButton::clicked;
        void clicked (const juce::ModifierKeys&) override;
    };

    /** The preset box: lets its owner rescan before the menu opens and take the chosen item
        itself (so choosing the selected item again still reaches the owner). */
    class RescanComboBox : public juce::ComboBox
    {
    public:
        RescanComboBox() : juce::ComboBox (juce::String()) {}
        ~RescanComboBox() override;

        std::function<void()> onBeforePopup;
        std::function<bool (const juce::MouseEvent&)> onPress;
        std::function<void (int)> onItemChosen;

        void mouseDown (const juce::MouseEvent&) override;
        void showPopup() override;
    };

    /** The corner grip: dragging it right scales the editor up, Alt snaps to the size presets,
        a double click returns to 1.0. */
    class ScaleGrip : public juce::Component
    {
    public:
        ScaleGrip();
        void setEditor (VORNAEditor* e) { editor = e; }

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;

        VORNAEditor* editor = nullptr;
        float startScale = 1.0f;
        juce::Point<int> pressPos;
    };

    /** The air band switch: "AIR" while the band boosts, "HI CUT" in a warning colour while it
        cuts, with a short cross-fade between the two. */
    class AirBandButton : public juce::TextButton
    {
    public:
        /** Alphas, horizontal offsets (px) and colour mix (0 air, 1 hi cut) of the two captions. */
        struct CaptionState
        {
            float airAlpha = 1.0f, hiCutAlpha = 0.0f, airOffset = 0.0f, hiCutOffset = -6.0f, mix = 0.0f;
        };
        static constexpr double fadeMs = 180.0;
        static CaptionState restingState (bool hiCut) noexcept;
        static CaptionState blend (const CaptionState& from, const CaptionState& to, float e) noexcept;
        /** Eased progress of a fade that started at start, at now. */
        static float easedProgress (double startMs, double nowMs) noexcept;

        AirBandButton();
        ~AirBandButton() override;

        void setHiCutMode (bool hiCut, bool animate);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

        bool isHiCut() const noexcept { return hiCut; }
        bool isAnimating() const noexcept { return animating; }
        /** The state the next paint draws. */
        CaptionState displayedState() const noexcept;
        juce::Colour getHiCutColour() const noexcept { return hiCutColour; }
        /** Alpha factor of the captions for the button's toggle and hover state. */
        float captionAlpha (bool highlighted) const noexcept;
        /** One display refresh: ends a fade that has run its time. */
        void onDisplayRefresh();

        const juce::String airCaption, hiCutCaption;

    private:
        void updateHiCutColour();

        bool hiCut = false;
        bool animating = false;
        double animStart = 0.0;
        CaptionState fromState, toState;
        juce::Font captionFont;
        juce::Colour cachedFaceLight, cachedFaceMid;
        juce::Colour hiCutColour { 0xffff7a59 };
        std::unique_ptr<juce::VBlankAttachment> vblank;
    };

    /** Flames and the AUTO badge over the multiband unit; ignores the mouse. */
    class FlameOverlay : public juce::Component
    {
    public:
        explicit FlameOverlay (VORNAEditor& e) : editor (e) {}
        void paint (juce::Graphics&) override;

        /** Repaints only the parts (band dots, caption dot, fire, lamp glow, AUTO badge) whose
            look changed since they were last asked for. The overlay covers the whole editor, so
            repainting all of it would repaint everything beneath it every tick. */
        void repaintChanges();

    private:
        /** What the next paint draws, worked out once for painting and for repainting. */
        struct Scene
        {
            struct Dot
            {
                bool shown = false, hot = false;
                juce::Point<float> at;
                float level = 0.0f, scale = 1.0f;
            };
            Dot bands[3], caption;
            struct Fire
            {
                bool shown = false;
                float x = 0.0f, y = 0.0f, size = 0.0f, fade = 0.0f, boost = 0.0f;
            } fire;
        };
        Scene scene() const;

        /** One part's look and the area it covers, as last asked to be repainted. */
        struct Part
        {
            std::array<float, 6> look {};
            juce::Rectangle<int> area;
        };
        static constexpr int numParts = 7;
        std::array<Part, numParts> requested {};

        VORNAEditor& editor;
    };

    /** Pulses over the section an assistant works on; ignores the mouse. */
    using AutoScanLayer = vorna::AutoScanLayer;

    /** The full-editor sheet of mouse and keyboard shortcuts. */
    using ShortcutOverlay = vorna::ShortcutOverlay;

    //==============================================================================
    // Overrides.
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void setScaleFactor (float newScale) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void timerCallback() override;

    //==============================================================================
    // Scaling.
    void setUiScale (float scale, bool persist, bool snapToPreset);
    void updateScaleTransform();
    void updateConstrainerLimits();

    // Layout and folding.
    juce::Rectangle<int> layoutRect (juce::StringRef name) const;
    juce::Rectangle<int> sectionRect (int i) const { return folds.sectionRect (i); }
    int sectionCount() const { return folds.sectionCount(); }
    int foldOffset (int k) const { return folds.foldOffset (k); }
    int editorHeight() const { return folds.editorHeight(); }
    juce::Rectangle<int> foldSwitchRect (int i) const { return folds.foldSwitchRect (i); }
    juce::Rectangle<int> cornerButtonRect() const { return folds.cornerButtonRect(); }
    juce::Rectangle<int> bottomBarRect() const { return folds.bottomBarRect(); }
    juce::Rectangle<int> foldedStripRect (int i) const { return folds.foldedStripRect (i); }
    juce::Point<int> designPointAt (juce::Point<int> p) const { return folds.designPointAt (p); }
    juce::Rectangle<int> visibleRect (juce::Rectangle<int> r) const { return folds.visibleRect (r); }
    bool allSectionsOpen() const { return folds.allSectionsOpen(); }
    void writeRackMask();
    int readRackMask() const;
    void openAllSections();
    int unitPlateAt (juce::Point<int>) const { return 0; }
    void deferIdleTransaction();
    /** Re-reads the fold state from "rackMask" and takes the height it gives. */
    void reloadFoldState();
    /** One tick of the fold animation; true when a section moved. */
    bool stepFoldAnimation();

    // Painting.
    /** The inputs of the editor's own face (the skin's palette, power switches, folds): a tick that
        finds them changed repaints the editor. */
    struct FaceInputs
    {
        std::array<std::uint32_t, vorna::numPaletteEntries> palette {};
        std::array<bool, vorna::numRackSections> open {}, powered {};
        std::array<float, vorna::numRackSections> fold {};
        bool compOn = false;
        bool operator== (const FaceInputs&) const = default;
    };
    FaceInputs faceInputs() const;
    /** The part of the face that stays still between frames: background, title band with its
        logo, the multiband panels, labels and glints. */
    void paintStillFace (juce::Graphics&);
    void drawRackFaceplates (juce::Graphics&);
    void drawScrew (juce::Graphics&, float cx, float cy);
    void drawActivityDot (juce::Graphics&, juce::Point<float> point, float level, bool hot, float scale);
    void drawAutoFizzoBadge (juce::Graphics&);
    juce::Colour faceplateAccent() const;

    // Filled in by the callbacks, mouse, hints, presets, memories, credits and coffee-break work.
    void powerClicked (int index, juce::ModifierKeys mods);
    void setBoolParameter (const char* id, bool on);
    void handAutoToManual();
    void startAutoFizzo();
    void resetMultibandSection();
    void stepPreset (int delta);
    void presetChosen (int id);
    void rebuildPresetMenu();
    void selectPresetByName (const juce::String& typedName);
    /** Keeps the box in step with host program changes and the "presetName" property. */
    void syncPresetBox();
    void showSavePresetDialog();
    void applyStereoUseCase (int index);
    void updateStereoButtons();
    void updateMemoryButtons();
    void loadStereoMemory();
    void saveStereoMemory();
    void handleStereoMemory (int slot, juce::ModifierKeys mods);
    void armMemoryClear (int slot);
    void beginMemoryRename (int slot);
    void endMemoryRename (bool commit);
    float depthLcdValue() const;
    float autoGainLcdValue (int band) const;
    float limCeilLcdValue() const;
    void showCredit (int page, bool anchored);
    void closeCredit();
    void showCoffeeDialog();
    void openCoffeeWindow (bool shogi);
    void releaseCoffeeWindow();
    void openCoffeeWindowForDebug();
    void raiseScanLayer();
    juce::Rectangle<int> scanTargetRect (int target) const;

    // Timer and mouse helpers.
    /** One timer tick; the steps after the hidden-window check run only when showing. */
    void timerTick (bool showing);
    /** Brings every bound control (the knobs, the low-cut and air switches, the stereo mode's
        buttons) to its parameter's current value, for the changes made since the last call.
        The tick calls it; the controls register no listener on their parameters, so host
        automation on the audio thread reaches the window only through here. */
    void refreshBoundControls();
    void stepCreditHover();
    void stepScope();
    void stepFlames();
    void stepAutoFizzoLamp();
    void dimUnits();
    void repaintChanges();
    /** Writes a value in the parameter's own unit (snapped) as one host gesture. */
    void setParameterWithGesture (const char* id, float value);
    /** A name plate's double press: 1 TRIM, 2 EQ, 3 multiband, 4 STEREO, 5 LIMITER. */
    void resetUnit (int unit);
    /** Bottom-bar button under an editor point: 0 sheet, 1 coffee break, 2 credits, -1 none. */
    int bottomBarButtonAt (juce::Point<int> p) const;
    /** Index into powerList of the folded strip's LED at the point, -1 for none. */
    int powerLedAt (juce::Point<int> p, int maxDistance) const;
    /** The hint fields below as the shared hover and dwell rules take them, and back. */
    vorna::HintState hintState() const;
    void setHintState (const vorna::HintState&);
    /** The hint rules' step for a pointer at an editor point (mouse moves over the editor and
        over the lamp). */
    void updateHintHover (juce::Point<int> pos);

    //==============================================================================
    // State. Public so the pages, the timer's helpers and the tests can reach it.
    juce::Rectangle<int> creditAnchor { 24, 6, 290, 52 };
    std::unique_ptr<juce::Component> creditContent;
    std::unique_ptr<juce::CallOutBox> creditCallout;
    juce::uint32 creditHoverStart = 0, creditLeaveStart = 0, creditKeepOpenUntil = 0;
    bool creditAutoOpenArmed = true;

    PtrTracker ptrTracker { *this };
    juce::Point<int> pointerPos { -9999, -9999 };
    bool pointerInside = false;

    juce::Image titleLogoImage;

    /** paintStillFace drawn once at the device's pixel size and kept while its inputs, the
        scale and the size stay the same; builds counts how often it was drawn. */
    struct FaceLayer
    {
        juce::Image image;
        FaceInputs inputs;
        float scale = 0.0f;
        juce::Rectangle<int> bounds;
        int builds = 0;
    } faceLayer;
    /** The face inputs as the timer last asked the editor to show them. */
    FaceInputs requestedFace;

    float autoFizzoLevelAvg = -60.0f, autoFizzoGlow = 0.0f;
    int lastMeterCounter = 0;
    juce::uint32 meterCounterChangedAt = 0;

    VORNAProcessor& processor;
    vorna::LookAndFeelRack rackLookAndFeel;

    vorna::SpectrumDisplay spectrumDisplay;
    vorna::ScopeDisplay scopeDisplay;
    vorna::ThresholdBar thresholdBars[3];
    vorna::BandStrip bandStrip;
    juce::TextButton scopeClearButton;

    juce::Slider trimKnob, stFocusKnob, stWidthKnob, eqFreqKnob, airGainKnob, depthSlider,
        gainHighKnob, gainMidKnob, gainLowKnob, limGainKnob, limCeilKnob;

    vorna::AutoLamp limiterAutoLamp, trimAutoLamp, fizzoAutoLamp;

    float flameLevel[3] {};
    float flameSeen[3] { -1.0f, -1.0f, -1.0f };
    bool flameHot = false;

    vorna::PowerButton trimPower, evenPower, stereoPower, eqPower, compPower, limPower;

    juce::ToggleButton stereoUseCaseButtons[5];
    bool memoryRowShown = false;
    vorna::StereoMemoryBank stereoMemories;
    MemButton memButtons[8];
    int memoryArmSlot = -1;
    int memoryArmAction = 0;
    juce::uint32 memoryArmTime = 0;
    /** The rename field over a memory button (memoryNameEditor, memoryNameSlot). */
    vorna::StereoMemoryRename memoryRename { *this, stereoMemories };

    juce::ToggleButton monoButton, masterButton, thruButton;
    juce::TextButton lowCutButton { "LOW CUT" };
    AirBandButton airButton;
    juce::TextButton resetButton { "RESET" };
    juce::TextButton undoButton, redoButton;
    juce::TextButton presetUpButton { "up" }, presetDownButton { "down" };
    RescanComboBox presetBox;
    juce::Array<juce::File> presetList;
    bool userPresetActive = false;
    int shownProgram = -1;
    juce::String shownPresetName;
    juce::uint32 transactionHoldUntil = 0;
    bool useCaseHighlightOff = false;
    int platePressed = 0, plateFlash = 0;
    juce::uint32 platePressedAt = 0, plateFlashAt = 0;
    int hintShownId = -1, hintHoverId = -1;
    juce::Rectangle<int> hintRect;
    juce::String hintText;
    bool hintWarm = false;
    juce::uint32 hintHoverStart = 0, hintLeaveAt = 0;

    /** The rack's fold state; sectionOpen and foldAmount name its two arrays. */
    vorna::RackFolds folds;
    std::array<bool, vorna::numRackSections>& sectionOpen = folds.sectionOpen;
    int seenStateGeneration = 0;
    std::array<float, vorna::numRackSections>& foldAmount = folds.foldAmount;
    int foldSwitchClicked = -1;
    juce::uint32 foldSwitchClickedAt = 0;
    int foldSwitchHover = -1;
    float foldSwitchGlow[vorna::numRackSections] {};
    int bottomBarHover = -1;
    float bottomBarReveal = 1.0f;

    ScaleGrip scaleGrip;
    bool resizeGuard = false;
    float hostScale = 1.0f;
    float uiScale = 1.0f;
    bool shellManaged = false;

    std::unique_ptr<ShortcutOverlay> shortcutSheet;
    std::unique_ptr<vorna::CoffeeWindow> coffeeWindow;
    bool coffeeWindowWasOpen = false;

    struct PowerEntry
    {
        vorna::PowerButton* button;
        const char* parameterId;
    };
    std::vector<PowerEntry> powerList;

    vorna::ValueLCD trimLcd, brAmountLcd, stFocusLcd, stWidthLcd, eqFreqLcd, airGainLcd, depthLcd,
        gainLowLcd, gainMidLcd, gainHighLcd, limGainLcd, limCeilLcd;

    std::unique_ptr<vorna::PolledButtonAttachment> lowCutAttachment, airAttachment;
    std::unique_ptr<FlameOverlay> flameOverlay;
    std::unique_ptr<AutoScanLayer> autoScanLayer;

    struct LayoutEntry
    {
        const char* name;
        juce::Rectangle<int> rect;
    };
    std::vector<LayoutEntry> layoutList;

    std::unique_ptr<vorna::PolledSliderAttachment> knobAttachments[11];
    std::unique_ptr<vorna::PolledParameterAttachment> stModeAttachment;
    juce::RangedAudioParameter* stModeParameter = nullptr;
    bool powerClickBusy = false;

    /** The eleven knobs in attachment order (entry k belongs to knobAttachments[k]). */
    std::array<juce::Slider*, 11> knobs() noexcept;
    /** Raw value of a parameter, 0 for an unknown ID. */
    float rawValue (const char* id) const noexcept;

private:
    void styleRotaryKnob (juce::Slider&);
    void placeChildren();
    void shiftChildrenForFolds();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VORNAEditor)
};
