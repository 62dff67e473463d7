#pragma once

#include "coffee/remote/PuLeNRemote.h"
#include "game/engine/BoardState.h"
#include "game/engine/CutInPicture.h"
#include "game/engine/CutInTimeline.h"
#include "game/engine/InputRouting.h"
#include "game/engine/InputState.h"
#include "game/engine/LessonRules.h"
#include "game/engine/PresentationCues.h"
#include "game/engine/SideBar.h"
#include "game/engine/StageEndState.h"
#include "game/engine/WindowPlacement.h"
#include "game/graphics/DrawingKitPanels.h"
#include "game/graphics/GlyphFont.h"
#include "game/graphics/SpriteSet.h"
#include "game/graphics/TitleScreen.h"
#include "game/story/ScenePlayback.h"
#include "game/story/ScenePages.h"
#include "game/story/SceneScript.h"
#include "game/story/Finale.h"
#include "game/sound/PuLeNApu.h"
#include "game/sound/SoundState.h"
#include "game/records/MemoriesAlbum.h"
#include "game/records/RankingScreen.h"
#include "game/records/RecordFiles.h"
#include "game/records/Roulette.h"
#include "game/records/ShareCard.h"
#include "game/records/TimeAttack.h"
#include "game/records/TimeAttackResult.h"
#include "game/records/StageMapState.h"
#include "game/records/WorldRanking.h"
#include "game/story/StoryProgress.h"

#include <functional>
#include <map>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <vector>

namespace vorna
{
struct WrBoard;
struct SoundGameFacts;
struct StoryMusicFacts;

/** The PuLeN game console: one component that owns the whole game. It ticks every 16 ms on
    the message thread, runs the play phases and paints a 320 x 480 frame.

    The state is kept in field groups named by concern; each group's operations live in a
    source file of their own (PuLeNOverlay*.cpp under game/engine, game/graphics,
    game/records and game/story). Rules, timelines and layouts are small pure functions over
    those groups. Headless use: stop the timer, then drive tick() or update() by hand. */
class PuLeNOverlay : public juce::Component, public juce::Timer
{
public:
    /** A headless console (the stage map's preview) is silent from the first line of its
        constructor on, so not even the loaders' migrations write a file, and its timer is
        left stopped: its owner drives it by hand. */
    explicit PuLeNOverlay (bool headlessSilent = false);
    ~PuLeNOverlay() override;

    //==============================================================================
    // Host hooks: empty means the feature is off; every caller tests the hook first.
    std::function<void()> onClose;
    std::function<void (juce::Rectangle<int>, bool)> onGuestScreenRect;
    std::function<void (int)> onChooseBareWindow;
    std::function<void (int)> onLaunchShogi;
    std::function<void()> onAudioDeviceOpened;
    std::function<void (int, float)> onHaptic;
    std::function<void (bool, std::function<void (int)>)> onRankingConnect;
    std::function<void (int, int64_t, int64_t)> onRankingSubmit;
    std::function<void (int, int, std::function<void (const WrBoard&)>)> onRankingFetch;

    //==============================================================================
    // Field groups.

    /** The tick's own bookkeeping. */
    struct LoopState
    {
        double lastTickMs = 0.0;
        double nextRecordRetryMs = 0.0;   // when the tick next retries the writes a busy lock kept back
        float realFrameTime = 0.0f;   // last frame time clamped to 0..0.25 s, consumed by update
        int tickCount = 0;
        SideBarLook sideBarLook;         // what the side bar showed at the last tick
        juce::Rectangle<int> popupArea;  // the volume popup's area the last tick repainted
    };

    /** The play phase machine: 0 title, 1 stage intro, 2 order presentation, 3 pieces
        appear, 4 play, 5 clear, 6 time up, 7 results. */
    struct PhaseState
    {
        int phase = 0;
        float phaseClock = 0.0f;
        float gameClock = 0.0f;
        int stage = 1;
        int score = 0;
        bool paused = false;
        bool timedOut = false;
        bool introShown = false;
        bool pointerHeld = false;
        int titleVariant = 4;                 // 4, 5 or 6
        float titleHiScoreCountUp = -1.0f;    // -1 idle
        std::vector<int> orderKinds;
        PresentationTimeline presentation;
        int lastPresentedCue = -1;
        bool pendingStart = false;
        int pendingStage = 1;
        int pendingScore = 0;
        bool timeAttack = false;
        bool replayMode = false;
        int lesson = -1;                      // -1 no lesson
        float transitionClock = -1.0f;        // the lesson fade, -1 idle
        int practiceSelection = 0;
        bool boardScenePending = false;
        float feverTimer = 0.0f;
        bool countToneOn = false;
        bool secondPartOn = false;
        int songLayerLevel = 3;
    };

    /** The phone-play prompt after stage 10: 0 closed, 1 opening, 2 open, 3 closing. */
    struct YesNoPrompt
    {
        int state = 0;
        float clock = 0.0f;
        int hover = 0;
        int answer = -1;
        bool asked = false;
        bool declined = false;
    };

    /** Which screens and hosting modes are active (the window and menus own them). */
    struct ShellState
    {
        bool shellWindowMode = false;
        bool shellLayoutValid = false;
        bool bareWindowMode = false;
        bool skinShellActive = false;
        bool menuOpen = false;
        bool guestMode = false;
        bool gameSelectOpen = false;
        bool setupPending = false;
        bool setupMenuShown = false;
        bool clockOn = true;
        bool phoneScreenOpen = false;
        bool hapticsOn = true;
        bool hapticRunning = false;
        bool magnetCharging = false;

        // Device skins and layout (component pixels unless named otherwise).
        int skinIndex = 0;
        int chosenSkin = 0;
        bool bareChosen = false;
        bool bareSkinSaved = false;
        int screenFilter = 0;
        float zoom = 0.0f;
        int zoomPercent = 0;
        juce::Point<int> preferredScreenSize;
        juce::Point<int> shellScreenOffset;
        float shellScale = 1.0f;
        float pixelScale = 1.0f;
        float deviceScale = 1.0f;
        juce::Point<float> skinOrigin, skinSize;
        juce::Rectangle<float> screenBounds, glassBounds;
        int pressedSkinButton = -1;
        bool skinButtonDown = false;
        float skinButtonPressClock = -1.0f;
        float filterBannerClock = -1.0f;
        float menuClock = 0.0f;
        juce::Rectangle<int> savedDesktopScreenRect;
        /** The displays the own window is placed on; empty means the desktop's. */
        std::function<std::vector<DisplayArea>()> displaySource;

        // Side bar clock.
        bool clockAvailable = false;
        juce::int64 clockOffsetMs = 0;
        juce::int64 lastClockMinute = -1;
    };

    /** What the paint keeps between frames. */
    struct PaintCaches
    {
        bool remoteFramePhase = false;
        juce::Image filterOverlay;
        int filterOverlayKind = -1;
        int filterOverlayKey = 0;
        juce::Image crtGlowImage;
        juce::Image scaledSkinCache;
        int scaledSkinIndex = -1;
        juce::Image opaqueFrame;   // the bare window's frame as RGB, see drawFrameOnBlack
        juce::Image closeButtonImage;
        juce::Image skinImages[7];
    };

    /** Screens opened from the title and the map. */
    struct ScreensState
    {
        bool mapOpen = false;
        bool memoriesOpen = false;
        bool codeEntryOpen = false;
        bool rankingOpen = false;
        bool practiceSelectOpen = false;
        bool shareCardOpen = false;
        bool endingActive = false;
        float endingClock = -1.0f;
        bool finaleActive = false;
        float finaleClock = -1.0f;
        bool sceneActive = false;
        int mapCursor = -1;
        int stageWindowIndex = -1;
    };

    /** The MENU page: what the pointer is over, the window it asked for and the thumbnails. */
    struct MenuState
    {
        int menuHover = -1;               // item row under the pointer
        int skinHover = -1;               // skin choice under the pointer, 64 the bare entry
        bool setupButtonHover = false;
        bool menuWindowEnlarged = false;
        double menuGuardUntilMs = 0.0;    // presses ignored until then (a window placement sets it)
        juce::Image thumbnails[7];        // each skin scaled once to 14 px wide
    };

    /** Guest mode (another game laid over the screen) and the game-select menu. */
    class GuestWatch : public juce::ComponentListener
    {
    public:
        explicit GuestWatch (PuLeNOverlay& ownerConsole) : owner (ownerConsole) {}
        ~GuestWatch() override;
        void componentMovedOrResized (juce::Component&, bool, bool) override;
        void componentVisibilityChanged (juce::Component&) override;
        void componentParentHierarchyChanged (juce::Component&) override;
        void componentBeingDeleted (juce::Component&) override;
        /** Listens to the owner and every parent up to the top-level component. */
        void watchAncestors();

    private:
        void stopWatching();
        PuLeNOverlay& owner;
        std::vector<juce::Component::SafePointer<juce::Component>> watched;
    };
    struct GuestState
    {
        bool silentBeforeGuest = false;
        std::unique_ptr<GuestWatch> guestWatch;
        bool guestRectSent = false;
        juce::Rectangle<int> lastGuestRect;
        bool lastGuestVisible = false;
        bool silentBeforeGameSelect = false;
        int gameSelectHover = -1;
        float gameSelectHoverClock = 0.0f;
    };

    /** The memory-code page: the digits typed so far and the shake after a wrong code. */
    struct CodeEntryState
    {
        int codeDigits[5] = { -1, -1, -1, -1, -1 };
        int codeDigitCount = 0;
        float codeShake = 0.0f;
        float codeEntryClock = 0.0f;   // since the page opened; drives the typewriter and its ticks
    };

    /** The phone remote this console started, its address, the QR of it and the touches its
        connection threads queue for the next tick. */
    struct RemoteState
    {
        std::unique_ptr<PuLeNRemote> server;
        juce::String remoteUrl;
        std::vector<std::vector<bool>> qrModules;
        juce::CriticalSection touchLock;
        std::vector<PuLeNRemote::Touch> touchQueue;
        bool closing = false;   // set under touchLock when the console starts to go
    };
    /** Touches kept for one tick at most; a flood drops the oldest moves first. */
    static constexpr size_t maxQueuedTouches = 256;

    /** What the MAX MAGNET cut-in shows besides its clocks (game/engine/PuLeNOverlayCutIn.cpp,
        game/graphics/PuLeNOverlayCutInPicture.cpp): its particles, the line laid out once in
        glyph pixels and every rotated sprite copy it has drawn. */
    struct CutInShow
    {
        std::vector<CutInParticle> cutInParticles;
        std::vector<CutInTextPixel> cutInTextPixels;
        bool cutInTextLaidOut = false;
        int cutInTextMinCol = 0x100000;
        int cutInTextMaxCol = -1;
        std::map<uint64_t, juce::Image> rotatedSprites;
    };

    /** What the play screen's painters keep between frames: the queue's cursor memory, the
        opaque-row cache of the order picture, where the magnet charge number goes this frame,
        the reused piece order, and the faded walk frames rebuilt by each stage setup. */
    struct PaintScratch
    {
        int queueCursorSeen = -1;
        float queueSlideStart = -10.0f;
        int firstOpaqueRow[8] {};
        bool firstOpaqueRowKnown[8] {};
        struct GaugeLabel
        {
            float x = -1000.0f, y = 0.0f;   // x -1000: nothing to draw
            int size = 0, segments = 0;
        } gaugeLabel;
        std::vector<int> pieceOrder;
        std::vector<bool> drawable;
        std::vector<float> footY;
        juce::Image fadedWalkFrames[8][4][2];
    };
    static constexpr float feverDuration = 10.0f;

    // The chip comes before its device state, so the device closes before the chip goes.
    PuLeNApu apu;
    SoundState sound;

    LoopState loop;
    RemoteState remote;
    PaintCaches paintCaches;
    PaintScratch paintScratch;
    PhaseState play;
    YesNoPrompt yesNo;
    ShellState shell;
    ScreensState screens;
    MenuState menu;
    GuestState guest;
    CodeEntryState codeEntry;
    GameRecords records;
    /** The player's ranking name and tag, the service state and both boards
        (game/records/PuLeNOverlayRanking.cpp; pure steps in game/records/WorldRanking, RankFile). */
    WorldRankingState ranking;
    /** The ranking screen, the album's page and the time attack's total
        (game/records/PuLeNOverlayRankingScreen.cpp, PuLeNOverlayMemories.cpp, PuLeNOverlayTimeAttack.cpp). */
    RankingScreenState rankingScreen;
    MemoriesState memories;
    TimeAttackRun timeAttackRun;
    StoryProgress story;
    BoardState board;
    PlayRulesState rules;
    /** The magnet's charge and pulls (game/engine/PuLeNOverlayMagnet.cpp). */
    MagnetState magnet;
    /** The stage's outcome and the results tally (game/engine/PuLeNOverlayStageEnd.cpp,
        game/engine/PuLeNOverlayResults.cpp; pure steps in game/engine/ResultsTally). */
    ResultsState results;
    /** The end screens' own flags (game/graphics/PuLeNOverlayEndScreens.cpp). */
    EndScreenState endScreen;
    CutInShow cutInShow;
    InputState input;
    /** The running lesson (game/engine/PuLeNOverlayLessons.cpp; tables in LessonRules). */
    LessonState lesson;
    /** The result panel of a finished time attack, and the ranking screen's pressed control. */
    TimeAttackResult timeAttackResult;
    int rankingPressedId = -1;
    /** The stage map's page, buttons, page turn and stage window (game/records/PuLeNOverlayMap.cpp,
        PuLeNOverlayStageWindow.cpp; pure rules in game/records/StageMapLayout). */
    StageMapState stageMap;
    /** The roulette (game/records/PuLeNOverlayRoulette.cpp; its steps in game/records/Roulette). */
    RouletteState roulette;
    /** The stage window's headless, silent copy that renders previews; made by the first one. */
    std::unique_ptr<PuLeNOverlay> previewConsole;

    /** Every decoded sprite and picture (and the pixel typeface), loaded at construction. */
    SpriteSet sprites;
    /** The glyph font's caches; it rasterises from sprites.gameTypeface. */
    GlyphFontState glyphFont;

    using Scene = SceneScript::Scene;
    /** The story scenes in script order, in the game language. */
    std::vector<Scene> scenes;
    juce::String sceneScriptText;
    /** Draws pool scenes; apart from the play generator, so a draw never changes a stage. */
    juce::Random sceneRandom;
    //==============================================================================
    // Demonstration clips: the clip block is scenePlayback.clip (game/story/PuLeNOverlayClips.cpp,
    // painters game/graphics/PuLeNOverlayClipPaint.cpp and PuLeNOverlayClipBoards.cpp; pure steps
    // in game/story/TipClipEngine and game/graphics/ClipLayout).
    void setUpTipClip (const Scene& scene);
    void updateTipClipScene (float dt);
    void tipClipTap (float x, float y);
    void stepTipClip (float dt);
    void seekTipClip (float t);
    void runTipClipEvents (float from, float to);
    void updateClipMusic();
    void updateClipConfetti (float dt);
    int markIndexAt (float t) const;
    int firstPositionMark() const;
    bool tipClipPointerAt (float t, float& x, float& y) const;
    int captionBlockWidth (const juce::StringArray& lines);
    juce::Rectangle<int> captionBubbleRect (const CaptionBubble& bubble);
    EndLineLayout endLineLayout();
    juce::Point<int> guidePosition (float T) const;
    void drawTipClip (juce::Graphics& g);
    void drawPointerHand (juce::Graphics& g, float t);
    void drawClipCaption (juce::Graphics& g);
    void drawCaptionLines (juce::Graphics& g, const CaptionBubble& bubble, juce::Rectangle<int> rect, int lineCount);
    void drawClipOrderQueue (juce::Graphics& g, const int* kinds, int count, int first, float lastDone, int highlighted,
                             uint32_t colour, int maxShown);
    void drawStackClip (juce::Graphics& g, float t);
    void drawChainClip (juce::Graphics& g, float t);
    void drawKingClip (juce::Graphics& g, float t);
    void drawTimeClipBoard (juce::Graphics& g, float t);
    void drawClipPiece (juce::Graphics& g, int kind, float x, float y, float lift, int facing, int walkFrame);
    void drawClipNyoki (juce::Graphics& g, int kind, float x, float y, float p);
    void drawPosCreature (juce::Graphics& g, float x, float y, float lift, int size, bool squash);
    void drawSparkleRing (juce::Graphics& g, float x, float y, int size);
    void drawMagnetLine (juce::Graphics& g, float x1, float y1, float x2, float y2, int index);
    /** A piece popping out of the ground at progress t (0.5 s sprout, then the rise). */
    void drawNyoki (juce::Graphics& g, int kind, int x, int y, float t, bool allowFaded);

    /** The scene that plays, with the demonstration clip's block (game/story/PuLeNOverlayScenePlayer.cpp, PuLeNOverlaySceneInput.cpp,
        game/graphics/PuLeNOverlaySceneScreen.cpp; pure steps in game/story/ScenePages). */
    ScenePlayback scenePlayback;

    void playScene (int sceneIndex, int returnMode, int returnStage, bool fromAlbum);
    void closeScene();
    void startSceneRoulette();
    void showNextPage();
    bool isPageFullyShown() const;
    /** Song time now: seconds since songStartStamp on the high-resolution clock. */
    float sceneClock() const;
    void markSceneSeen();
    int characterIndexOf (const juce::String& key) const;
    int mainCharacterOf (const Scene& scene) const;
    const Scene* currentScene() const;
    void playTypeTick();
    void playSceneWhoosh();
    // Steps and sounds of the player (game/story/PuLeNOverlayScenePlayer.cpp, PuLeNOverlaySceneSound.cpp).
    void pageStep (float dt);
    void showDonePages();
    void startSungPage (const juce::String& pageText);
    void startSceneBacking();
    void playIntroThump();
    void playCastChime();
    void playNameCardFanfare();
    void playArrivalSound (int character);
    void playPageEffectSound (const juce::String& fx);
    // The scene screen and its cast (game/graphics/PuLeNOverlaySceneScreen.cpp, PuLeNOverlaySceneCast.cpp).
    void drawDialogueLines (juce::Graphics& g, uint32_t colour, int top, int bottom);
    juce::String speakerPlateText (int kind) const;
    juce::String choiceLabel (int side) const;
    void drawMiniPosPlain (juce::Graphics& g, int x, int y, uint32_t colour);
    void drawCharaIntro (juce::Graphics& g, int character, bool force);
    void drawCastMember (juce::Graphics& g, int character, int scale, int baseline);
    void drawPrincessScaled (juce::Graphics& g, int top, int scale);
    void drawDuoCast (juce::Graphics& g, bool visible);
    void drawDuoMember (juce::Graphics& g, int character, int x, int bob);
    void drawGatheringCast (juce::Graphics& g, bool visible);
    scenepages::CastPose castRunInPosition (int slot) const;
    // Owned by the map and the roulette.
    int pickRouletteStage (bool preferStage241, bool allBands);
    void startRoulette (bool demo, int target);
    void playRouletteStage (int index);
    juce::Image renderStagePreview (int stage);

    /** Game language 0 ja, 1 en, 2 zh, 3 ko, 4 es. */
    int language = 1;
    /** A console that makes no sound, writes no file, starts no scene and sends no haptics. */
    bool silent = false;

    /** The three frame images; currentFrame is the one last painted. */
    juce::Image frames[3];
    int frameIndex = 0;
    juce::Image& currentFrame() { return frames[frameIndex]; }

    //==============================================================================
    // The loop.
    void timerCallback() override;
    /** One tick at the given high-resolution time in milliseconds. */
    void tick (double nowMs);
    /** One game step with the clamped frame time. */
    void update (float dt);
    void enterPhase (int newPhase);
    void yesNoClick (float x, float y);
    void returnToTitle();

    /** The continue point a return to the title records. */
    int stageToContinue() const;
    bool isUnlockedAheadStage (int stage) const;

    //==============================================================================
    // Hosting: skins, layout, hit testing, paint, side bar and clock.
    juce::Rectangle<int> screenRect() const;
    void updateLayout();
    void resized() override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    float currentDeviceScale() const;
    juce::Image& loadSkinImage (int skin);
    int skinButtonAt (juce::Point<float> componentPoint) const;
    void loadSkinSettings();
    void saveSkinSettings();
    void cycleScreenFilter();
    void drawScreenFilter (juce::Graphics& g);
    void drawPressedSkinButton (juce::Graphics& g);
    void drawCloseButton (juce::Graphics& g);
    /** Draws an ARGB frame 1:1 at `screen` as it shows over opaque black, through an RGB copy in `rgb`. */
    static void drawFrameOnBlack (juce::Graphics& g, const juce::Image& frame, juce::Rectangle<int> screen, juce::Image& rgb);
    juce::Rectangle<float> closeButtonSquare() const;

    // The own shell window: zoom steps and placement on the desktop.
    bool setZoomPercent (int percent, std::optional<juce::Point<int>> anchor = std::nullopt);
    const juce::Displays::Display* displayOfScreen() const;
    void placeShellWindow (juce::Point<int> screenPos, juce::Point<int> screenOffset, juce::Point<int> windowSize,
                           bool keepInsideWorkArea);
    void fitShellWindowToSkin();
    void layoutAtShellPosition();
    void refreshShellGeometry();

    /** The bare hosting window's size rule: the screen keeps 2 : 3 with the side bar beside it. */
    class BareConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        int top = 0, left = 0, bottom = 0, right = 0;   // the window frame's border
        int minimumScreenHeight = 240;

        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                          const juce::Rectangle<int>& limits, bool stretchingTop, bool stretchingLeft,
                          bool stretchingBottom, bool stretchingRight) override;
    };

    juce::Rectangle<int> sideButtonRect (int row) const;
    juce::Rectangle<int> speakerButtonRect() const;
    juce::Rectangle<int> pauseButtonRect() const;
    void drawSideBar (juce::Graphics& g);
    SideBarLook sideBarLook() const;
    bool clockVisible() const;
    juce::String clockText() const;
    void drawClock (juce::Graphics& g);
    void setClockOn (bool on);

    /** Whether any sound layer is on with a level above 0 (the side bar's speaker). */
    bool anySoundAudible() const;
    /** Whether a phone is connected to this console's remote server. */
    bool remotePhoneConnected() const;
    void postFrameToRemote (const juce::Image& frame);
    void drawShareCardOver (juce::Graphics& g, juce::Rectangle<float> area);
    void drawVolumePopup (juce::Graphics& g);
    void drawGameSelectMenu (juce::Graphics& g);
    void drawSettingsMenu (juce::Graphics& g);
    bool bareEntryHovered() const;
    /** An embedded picture by its resource identifier ("skin1_png"); null when absent. */
    juce::Image decodeEmbeddedImage (const char* identifier) const;

    //==============================================================================
    // Text in the game's own fonts.
    GlyphFontContext fontContext();
    juce::String uiString (int row) const;
    int textWidth (const juce::String& text, int size);
    void drawText (juce::Graphics& g, const juce::String& text, int centreX, int top, uint32_t argb, int size);
    void drawTextLeft (juce::Graphics& g, const juce::String& text, int left, int top, uint32_t argb, int size);

    //==============================================================================
    // The drawing kit's parts that need the sprites, the texts or the game clock.
    /** The mini POS icon, sampled from the white POS picture at its first drawing. */
    MiniPosGrid miniPosGrid {};
    bool miniPosGridReady = false;
    void drawPanel (juce::Graphics& g, int x, int y, int width, int height, bool fillWithColour);
    int dialogueBoxY() const;
    void drawRoundButton (juce::Graphics& g, const RoundButton& button, bool pressed, bool light, int radius);
    /** The pause menu's vibration switch row. */
    void drawVibrationRow (juce::Graphics& g, bool pressed);
    /** With a time below 0 the icon has no rainbow. */
    void drawMiniPos (juce::Graphics& g, int x, int y, uint32_t light, uint32_t dark, float time, int phase);
    /** The frame drawn so far, blurred, over the whole screen (the backdrop of panels). */
    void drawBlurredFrame (juce::Graphics& g);

    //==============================================================================
    // The frame.

    /** The colours fixed at the start of every frame; fever turns the board black. */
    struct FrameScheme
    {
        uint32_t background = 0xFFFFFFFF;
        uint32_t text = 0xFF111111;
        uint32_t paper = 0xFFFFFFFF;
        uint32_t red = 0xFFDD2222;
    };
    FrameScheme frameScheme;

    static FrameScheme frameSchemeFor (bool fever);
    /** Paints the whole current frame, then the fade-out steps of the ending and the lesson fade. */
    void renderFrame();
    void drawPlayScreen();
    /** A copy of the current frame stepped `level` palette rows darker. */
    juce::Image makeDarkenedFrame (int level);
    void drawDarkenedFrame (juce::Graphics& g, int level);
    /** The fade level of a fade clock: 1 from 0 s, one more each 0.1 s, 4 (black) from 0.3 s. */
    static int fadeLevel (float clock);

    // Screen painters; each draws one screen into the frame.
    void drawTitleScreen (juce::Graphics& g);
    void drawStageIntro (juce::Graphics& g);
    void drawOrderPresentation (juce::Graphics& g);

    // The title and the stage intro (game/graphics/PuLeNOverlayTitle.cpp, TitleScreen).
    TitleLogoCache titleLogo;
    /** The logo to draw this frame: the logo, its grey twin during a blink, or the rainbow copy. */
    const juce::Image& titleLogoImage();
    bool titleLogoIsRainbow() const;
    int titleHiScoreShown() const;
    float presentationTimeScale() const;
    // Title rows and buttons that other screens own.
    int memoriesRowY() const;
    bool hasReplayableScenes() const;
    bool isRankingAvailable() const;
    void drawRankingButton (juce::Graphics& g, bool highlighted);
    void drawPlayField (juce::Graphics& g);
    void drawEndScreens (juce::Graphics& g);
    /** The time-up board's pieces in list order, then the oni. */
    void drawEndScreenPieces (juce::Graphics& g);
    /** The memory code over the blurred frame: the mascot, the caption and five characters. */
    void drawMemoryCodePanel (juce::Graphics& g);
    void drawEnding (juce::Graphics& g);
    void drawFinale (juce::Graphics& g);
    void drawFinaleControls (juce::Graphics& g);
    void drawOverlayScreens (juce::Graphics& g);

    // The MAX MAGNET cut-in picture and the count-up title of the magnet-clear banner
    // (game/graphics/PuLeNOverlayCutInPicture.cpp).
    void drawCutIn (juce::Graphics& g, float elapsed);
    void drawMagnetClearBanner (juce::Graphics& g, const juce::String& label, int points, float elapsed,
                                float showFrom, float countFrom, float countTo, int y, int scale, uint32_t colour);
    bool cutInActorPose (int actor, float t, CutInPose& pose) const;
    void drawCutInActor (juce::Graphics& g, int actor, const CutInPose& pose, float clipBottom);
    void drawRotatedSprite (juce::Graphics& g, const juce::Image& sprite, int key, float x, float y, int scale, int angle);
    const juce::Image& rotatedSprite (const juce::Image& sprite, int key, int scale, int angle);
    void drawLandingDust (juce::Graphics& g, float x, float y, float age);
    void drawCutInKing (juce::Graphics& g, float t);
    void drawCutInTime (juce::Graphics& g);
    void drawCutInText (juce::Graphics& g, int top, int pixelW, int pixelH, int mode, float shine, float t);

    // The play screen's painters over the console's state (game/graphics/PuLeNOverlayPlayField.cpp).
    void drawPiece (juce::Graphics& g, const Piece& piece);
    void drawOrderQueue (juce::Graphics& g, bool finished);
    int orderListClearance (int size);
    void drawHud (juce::Graphics& g);
    void drawFloatingEffects (juce::Graphics& g, const std::vector<FloatingEffect>& list, bool clipLayout);
    void drawKing (juce::Graphics& g, float x, float y, int size);
    void drawKingShimmer (juce::Graphics& g, float cx, float cy, int size, bool band);
    void drawKingQueue (juce::Graphics& g);
    void drawActiveKing (juce::Graphics& g);
    /** A group standing on the board (or lifted by `hop`): its POS picture, or a king with its
        shimmer when it has more than 16 members. */
    void drawStandingGroup (juce::Graphics& g, const PieceGroup& grp, int size);
    const juce::Image& standingGroupPicture (const PieceGroup& grp) const;
    /** The active king in its arrival jump (shadow and flip frame), when one runs; false otherwise. */
    bool drawKingArrival (juce::Graphics& g);
    // Drawn over the play field by other concerns.
    void drawBoardScene (juce::Graphics& g);
    bool lessonShowsOrderStrip() const;

    //==============================================================================
    // The MENU page (settings and the first-run skin setup).
    std::vector<int> menuItems() const;
    int menuItemCount() const;
    /** The item kind of a row, -1 for a row that does not exist. */
    int menuItemAt (int row) const;
    std::vector<int> skinChoices() const;
    juce::Rectangle<int> skinThumbRect (int choice) const;
    /** Whether the device picture is drawn around the screen (skin-shell drawing). */
    bool skinPictureShown() const;
    void menuPointerDown (float x, float y);
    void performMenuItem (int kind);
    void chooseSkin (int choice);
    void playMenuTick();
    void toggleMusic();
    void toggleEffects();

    // Guest mode and the game-select menu; dormant while their host hooks stay empty.
    void setGuestMode (bool on);
    void closeGameSelectMenu();
    int gameSelectItemAt (juce::Point<int> screenPixel) const;
    void chooseGameSelectItem (int item);
    juce::Rectangle<int> screenRectOnDesktop() const;
    void broughtToFront() override;

    // The memory-code keypad.
    /** Opens the memory-code page from the title, empty. */
    void openCodeEntry();
    void pressCodeKey (float x, float y);
    /** The digit button 0..7 under a game-screen point, -1 none. */
    static int codeKeyAt (float x, float y);

    // The screens laid over every frame.
    void drawPauseScreen (juce::Graphics& g);
    void drawPhonePrompt (juce::Graphics& g);
    void drawPhoneScreen (juce::Graphics& g);

    //==============================================================================
    // Members filled by the game's other concerns; until then they do nothing.
    void playUpdate (float dt);
    void setupStage();
    void startStage (int stage, bool fromIntro);
    void endTimeAttack (bool finished);
    void advanceTimeAttack();
    void tickOrderSlotClocks (float dt);
    float tallySpeed (float dt);
    double silentBonusPoints() const;
    std::vector<ResultButton> resultButtons() const;
    int resultButtonAt (float x, float y) const;
    void retryStage();
    void startTimeAttack();
    bool isResultsTallyDone() const;
    void prepareResults();
    void updateResultsTally (float dt);
    void advancePiecesAppearing (float dt);
    /** Whether phase 3 brings the piece in (placing it when its appear time comes). */
    bool comesInWithTheOpening (const Piece& p) const;
    /** Deals the cells of the pieces the opening brings in and holds them (once per opening). */
    void dealOpening();
    /** Frees the held cells of pieces the opening did not bring in. */
    void releaseOpeningCells();
    int pieceCount() const;
    bool boardSceneRunning() const;
    void startBoardScene (int mode);
    void updateBoardScene (float dt);
    bool updateScene (float dt);
    bool updateEnding (float dt);
    bool updateFinale (float dt);
    void updateRoulette (float dt);
    void updateRankingScreen (float dt);
    void updateLesson (float dt);
    void lessonEvent (int kind, int value);
    void startLesson (int index);
    void resetLessonState();
    void updateShareCard (float dt);
    void updateCodeEntry (float dt);
    void updateKingLeave (float tdt);
    void updateGroupsAfterTimeOut (float dt);
    void ageEffects (float tdt);
    void resetPlayExtras();
    void stopMagnetCharge();
    void openSettingsMenu();
    void closeSettingsMenu (bool animate);
    void releaseHolds();
    void startPhoneRemote();
    /** Called on a connection thread: appends the touch for the next tick. */
    void queueTouch (const PuLeNRemote::Touch& touch);
    void drainTouches();
    void sendHapticEvent (int code, float strength);
    void cancelHaptics();
    void setHapticsEnabled (bool on);
    /** Stops the phone remote and joins its threads before anything it calls into goes. */
    void stopPhoneRemote();

    // Pointer and menu handlers the touches are routed to.
    bool pauseMenuOpen() const;
    void pausePointerDown (float x, float y);
    void pausePointerUp (float x, float y);
    void pointerDown (float x, float y);
    void pointerDrag (float x, float y);
    void pointerUp (float x, float y);
    void playButtonBlip();
    void notifyGuestRect (bool force);
    void updateSideBarClock();
    bool saveStoryProgressIfAllowed();
    /** Remembers where CONTINUE starts (clamped to 0..512) and saves the story when it changed. */
    void recordContinueStage (int stage);

    // Sound: the gate, switches, device, volume and the recipes (game/sound/SoundConsole.h).
    bool canPlaySound() const;
    SoundGameFacts soundFacts() const;
    StoryMusicFacts storyMusicFacts() const;
    void queueSceneSong (double from, double delay);
    void setFinaleSongSync (double finaleClock);
    void soundSwitchedOn (bool wasSilent, bool musicLayer);
    void updateAudioDevice();
    void saveVolumeSettings();
    void playDecideSound();
    void playScoreTick();
    void playSuccessChime();
    void playOpenSound();
    void playMenuClick();
    void playPresentationBeep();
    void playClearFanfare();
    void stopSong();
    void startMainSongIfIdle();
    /** The music steps of a phase change: before the phase's own entry (stage intro resets,
        count tone) and after it (hold, running, fever and drums). */
    void phaseMusicBeforeEntry (int newPhase);
    void setPhaseMusic (int newPhase, bool afterTimeOut);
    void resetSongLayerLevels();
    void holdSongForResults();

    // Records and story.
    /** How long the close waits for the records' lock: another writer mostly holds it for one
        read and write, far less than this, and a host closing the window waits no longer. What
        is still kept back then goes to DeferredRecords, never into a record without the lock. */
    static constexpr int closeLockWaitMs = 250;
    void saveHiScore (bool submit);
    /** Writes the record files whose save found the records' lock busy, when it is free now
        (the tick retries a few times a second; never waits). */
    void flushRecordWrites();
    bool hasPendingRecordWrites() const;
    int kingTipStage() const;
    void loadSprites();
    void loadScenes();
    void loadSceneTranslation();
    /** The scene due before or after the stage, an index into scenes or -1 (game/story/SceneLookup). */
    int findSceneForStage (int stage, bool before);
    bool isFreeStage (int stage) const;
    bool castIntroduced (const Scene& scene, int stage) const;
    /** The stages the roulette may open, from its first band that has any. */
    std::vector<int> rouletteCandidates() const;
    void loadRankFile();
    /** Writes the rank file; never in a silent console. */
    void saveRankFile();
    int favouriteCharacter() const;
    int64_t packPlayerTag() const;
    /** Online only while the connect and fetch hooks are both set and the console is not silent. */
    bool isRankingOnline() const;
    bool isBoardFetched (int mode) const;
    std::vector<RankingRow> buildRankingRows (int mode, int64_t ownValue, int& ownIndex) const;
    int32_t rankForValue (int mode, int64_t value, bool& fromBoard) const;

    // The ranking screen, the album and the time attack (game/records/PuLeNOverlayRankingScreen.cpp,
    // PuLeNOverlayMemories.cpp, PuLeNOverlayTimeAttack.cpp; painters in
    // game/graphics/PuLeNOverlayRankingPaint.cpp, PuLeNOverlayMemoriesPaint.cpp).
    juce::Rectangle<int> rankingButtonRect() const;
    /** The title's trophy: opens the screen when the press lies on it; false otherwise. */
    bool rankingButtonPress (float x, float y);
    void openRankingScreen();
    /** The screen on the time-attack tab after a run: reveal restarted, nothing pressed. */
    void openTimeAttackBoard();
    void connectRanking();
    void submitScores();
    void fetchBoards();
    /** A fetch completion; a stale serial is dropped. */
    void takeRankingBoard (int mode, int serial, const WrBoard& board);
    bool isRankingBusy() const;
    int64_t rankingOwnValue (int mode) const;
    int ownRankingRowY() const;
    void closeRankingScreen();
    void openNameEntry();
    void closeNameEntry();
    int nameKeyAt (float x, float y) const;
    void pressNameKey (int key);
    void closeTimeAttackPanel();
    void selectRankingMode (int mode);
    /** The ranking screen's release; false when the screen does not take it. */
    bool rankingRelease (float x, float y);
    bool rankingKeysActive() const;
    void rankingKey (const routing::KeyRoute& route);
    bool rankingButtonPressed (int id, int centreX, int centreY) const;
    void drawRankingScreen (juce::Graphics& g);
    void drawNameEntry (juce::Graphics& g);
    /** The pause menu's leave during a run: no result, the time-attack board. */
    void leaveTimeAttack();
    std::vector<int> replayableScenes() const;
    bool isSelfIntroScene (const Scene& scene) const;
    juce::String sceneTitle (const Scene& scene) const;
    void openMemories();
    void loadVolumeSettings();

    //==============================================================================
    // Board rules: cells, pieces, groups, kings, wandering, play update, deliveries, oni.
    KingCover kingCover() const;
    bool isCellUnderKing (int col, int row) const;
    bool isCellFree (int col, int row) const;
    void clearPieceCells (Piece& p);
    bool randomFreeCell (int& col, int& row);
    bool findFreeCell (float x, float y, int& col, int& row, bool preferOpen) const;
    bool respawnPiece (Piece& p);
    /** Puts the piece on a free cell drawn from the given generator. */
    bool respawnPiece (Piece& p, juce::Random& random);
    void grabPiece (int index);
    void dropHeldPiece();
    void grabGroup (int index);
    void releaseGroup();
    void scatterPieces (float x, float y);
    Piece* findSparePiece (const Piece& p);
    int kingSpriteSize() const;
    void advanceOrderCursor();
    void tickOrderSlot (int i);
    int64_t totalRescued() const;
    int orderSlotIconSize() const;
    float orderSlotX (int i) const;
    float orderSlotY (int i) const;
    void pairPieces (int a, int b);
    void updateGroups (float dt, bool inPlay);
    void addSpray (float x, float y);
    void addStarItem (float x, float y);
    void catchOni (int oniIndex);
    /** Removes group g; heldGroup and pressedGroup keep naming the same groups. */
    void removeGroup (int g);
    bool kingMayChange() const;
    void promoteKing();
    void checkKingChange (bool repeat);
    void crownGroup (int g, bool toKing);
    void swapKingOut();
    void nextQueuedKing();
    int insertQueuedKing (const KingQueueEntry& entry);
    void placeQueuedKings();
    void layoutKingQueue();
    int queuedKingX (int i) const;
    int queuedKingWidth (int i) const;
    void resetKingAnimations();
    int magnetCapacity() const;
    float pieceSpeedFactor (const Piece& p) const;
    void wanderStep (Piece& p, float dt, float speed);
    void boardMotion (float dt);
    void updateOnis (float dt);
    void returnPendingPieces (float dt);
    void deliverPiece (int pieceIndex);
    /** Places a new oni (a test or a later spawner): chaser, on a free cell. */
    bool placeOni (Piece oni, int col, int row);

    // Later concerns the rules call (magnet, cut-in, stage end, lessons, chip, graphics).
    void playGrabSound();
    void playReleaseSound();
    void playPosSound();
    void playStarSound();
    void playChainSound (int chain);
    void playReachSound();
    void playTimeGainSound();
    void playTapSound();
    void playLowCue();
    void playSuperKingSound();
    void chipQueueTone (int voice, double hz, double delay, double duration, float volume, float duty, float pan);
    void chipQueueNoise (double delay, double duration, float volume, float rate);
    void chipReserveVoices (double seconds);
    void chipSetTempo (double tempo);
    void chipSetSongSecondPart (bool on);
    void chipSetBeatLayers (int n);
    void chipSetSongLayers (int n);
    void chipSetFever (bool on);
    void chipSetMusicRunning (bool on);
    void chipSetSongVoiceLevels (int level);
    void addFloatingText (const juce::String& text, float x, float y, uint32_t colour, float life);
    void advanceCutIn (float dt, float elapsed);
    const std::vector<CutInTextPixel>& layoutCutInText();
    void magnetChargeStep (float dt);
    void releaseMagnet();
    /** Whether a press on the king may start charging (fever off, a settled king that is not
        magnetised, no pull, banner or cut-in); the pointer routing tests the press area. */
    bool magnetChargeAllowed() const;
    void startMagnetCharge();
    /** The pointer let go of the magnet: the drums and count tone stop, then the release. */
    void finishMagnetCharge();
    void playMagnetClearSound (double delay, double span);
    /** Empties the cut-in's particles when a banner or cut-in starts or ends. */
    void resetCutInParticles();
    void updateMagnetPull (float dt);
    void resetMagnet();
    void resetBoardSceneState();
    void rebuildGreySprites();
    void stageTimedOut();
    void stageCleared();
    void finishLessonRound();
    float lessonSpeedFactor() const;
    bool placeLessonPiece (Piece& p);

    // Lessons (game/engine/PuLeNOverlayLessons.cpp) and their panels
    // (game/graphics/PuLeNOverlayLessonPaint.cpp).
    juce::String sceneCaptionText (const juce::String& sceneName, const juce::String& mark) const;
    juce::StringArray captionLinesFor (const char* sceneName, const char* mark1, const char* mark2) const;
    juce::String lessonTitle (int lesson) const;
    std::vector<int> unlockedTips() const;
    int nextUnlockedLesson() const;
    int practiceRowY() const;
    void setLessonCaption (int step);
    void applyLessonCaption (const juce::StringArray& lines, int position, int hintKind);
    void retryLesson();
    bool hasFreePair() const;
    bool isLessonCaptionCovered() const;
    std::vector<int> lessonOrderKinds() const;
    void setupLessonBoard();
    void drawLessonHighlight (juce::Graphics& g, bool withArrow);
    void drawTimeAttackResult (juce::Graphics& g);
    /** The width of a lesson caption's block in the glyph font. */
    int lessonCaptionWidth (const juce::StringArray& lines);

    // Members the menus and overlay screens call whose concerns are still to come (drawing
    // kit, own-window placement, and the screens of the map, album, ranking, practice,
    // memory code and scenes).
    double titleInputGuardMs = 0.0;
    juce::Point<int> largestScreenOffset() const;
    juce::Point<int> largestShellWindowSize() const;
    void playDeniedSound();
    void drawMap (juce::Graphics& g);
    void drawStageWindow (juce::Graphics& g, bool full);
    void drawStageWindowZoom (juce::Graphics& g, float t);
    void drawShareCard (juce::Graphics& g);
    void drawMemories (juce::Graphics& g);
    void drawRankingScreens (juce::Graphics& g);
    void drawPracticeScreen (juce::Graphics& g);
    void drawSceneScreen (juce::Graphics& g);
    void drawCodeEntry (juce::Graphics& g);
    void drawLessonOverlay (juce::Graphics& g, bool paused);

    //==============================================================================
    // Pointer input, the pause and the keyboard (PuLeNOverlayInput.cpp, PuLeNOverlayGestures.cpp,
    // PuLeNOverlayPause.cpp, PuLeNOverlayKeys.cpp; the decisions are in InputRouting).
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    /** Component position to game-screen units (unclamped). */
    juce::Point<float> screenToGame (juce::Point<float> componentPoint) const;
    /** Whether a component point lies on the skin window's close button. */
    bool hitsCloseButton (juce::Point<float> componentPoint) const;
    void openVolumePopupAtSpeaker();
    void toggleClock();

    using PauseButton = routing::ScreenButton;
    std::vector<PauseButton> pauseButtons() const;
    int pressedPauseButton = -1;
    void pauseGame();
    void resumeGame();
    void performPauseButton (int id);
    void leaveStageFromPause();

    // Play-field gestures (phases 1 to 7).
    void playFieldPress (float x, float y);
    void playFieldDrag (float x, float y);
    void playFieldRelease();
    void tapRipple();
    void tapMiss();
    bool isCutInOrBannerRunning() const;
    bool isMaxMagnetCutInRunning() const;

    // Members the input calls whose concerns are still to come (scenes, endings, title and
    // screen buttons, lessons, map).
    void sceneTap (float x, float y);
    void finaleTap (float x, float y);
    void endingPointerDown (float x, float y);
    void boardScenePointerDown (float x, float y);
    void titleScreenPress (float x, float y);
    /** The screen buttons' releases; true when one of them took the release. */
    bool screenButtonsRelease (float x, float y);
    bool handleKingLessonRelease();
    bool isLessonBlockedPoint (float x, float y) const;
    bool lessonShowsDemo() const;
    void lessonResultButtons (std::vector<PauseButton>& buttons) const;
    float lessonResultClock() const;
    void selectLesson (int lesson);
    void exitLesson();
    void openMap();
    bool hasProgress() const;
    // The screens the title's press and the screen buttons' releases reach (title, map, share
    // card, ranking, album, lessons, scenes, endings).
    void mapPress (float x, float y);
    void rankingPress (float x, float y);
    void memoriesPress (float x, float y);
    /** Starts an ending that is due; false when none is. */
    bool startPendingEnding();
    void startEnding (int kind, bool replay);
    /** Whether a story scene or the board scene is being replayed (no clear time counts then). */
    bool sceneReplayRunning() const;
    bool boardSceneReplayRunning() const;

    // The stage map, its roulette and stage window (game/records/PuLeNOverlayMap.cpp,
    // PuLeNOverlayRoulette.cpp, PuLeNOverlayStageWindow.cpp; painters in
    // game/graphics/PuLeNOverlayMapPaint.cpp).
    bool isPageFlipping() const;
    bool canFlipPage() const;
    void flipToPage (int page);
    int nextStageDotOnPage() const;
    std::vector<int> markedStageDots() const;
    int markedStageDotAt (float x, float y) const;
    /** The release of a pressed map button; true when a map button was pressed. */
    bool mapButtonRelease (float x, float y);
    /** The release of a map button pressed over a scene's done pages (game/story/PuLeNOverlaySceneInput.cpp). */
    void sceneMapButtonRelease (float x, float y);
    void playStageFromMap (int index, int world);
    void playPageFlipSound();
    void deletePreviewConsole();
    std::vector<int> allRouletteCandidates() const;
    void openStageWindow (int index, bool noPreview, int stageNumber);
    void stageWindowPress (float x, float y);
    void drawMapPage (juce::Graphics& g, int page, int xOffset);
    void drawRouletteBanner (juce::Graphics& g);
    // Owned by the endings and the scene player.
    void drawMapCells (juce::Graphics& g, int x0, int y0, int bob, bool blink, const int sparkle[2], int yOffset,
                       int level, int highlight, int highlightLift);
    bool isShareCardClosable() const;
    void closeShareCard();

    // The endings and the finale.
#include "game/story/PuLeNOverlayStoryShows.h"

    // The share card (game/records/PuLeNOverlayShareCard.cpp; painter
    // game/graphics/PuLeNOverlayShareCardPaint.cpp; pure parts in game/records/ShareCard).
    ShareCardState shareCard;
    void openShareCard();
    /** Open and belonging to the screen under it, not paused, no phone screen. */
    bool isShareCardActive() const;
    void shareCardPress (float x, float y);
    void playShutterSound();
    /** The 960 x 1440 export picture. */
    juce::Image renderShareCardImage();
    /** Writes the picture into the export folder; the finale's screenshot uses it too. */
    bool exportShareCard (const juce::Image& image, bool reveal);
    /** The logo and the buttons (the parts the device-resolution pass redraws on top). */
    void drawShareCardChrome (juce::Graphics& g);
    void drawShareCardTotal (juce::Graphics& g, int y, uint32_t colour);
    void drawShareCardNotice (juce::Graphics& g);
    // The scene player's steps that hold the card.
    bool sceneInCardStep() const;
    bool sceneShowsDonePages() const;
    void finishScene();

private:
    void presentationStep (float dt);
    void openYesNoIfDue();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PuLeNOverlay)
};
} // namespace vorna
