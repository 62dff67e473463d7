#pragma once

#include <cstdint>
#include <vector>

namespace vorna::routing
{
// Where each pointer event and key goes. The console gathers the facts (which screens are
// open, which button lies under the pointer) and these functions pick the one handler that
// claims the event, in the console's fixed order; the console's members then run it.

//==============================================================================
// Mouse press.

struct PressFacts
{
    // Hosting and screens.
    bool guestMode = false;
    bool gameSelectOpen = false;
    bool skinShell = false;          // the component is its own window shaped like a device
    bool bareWindow = false;
    bool menuOpen = false;
    bool paused = false;
    bool yesNoActive = false;
    bool clockVisible = false;
    bool skinPictureShown = false;
    bool bareChosen = false;
    bool menuBareHovered = false;
    bool rightButton = false;

    // What lies under the press (only buttons that exist in the current mode hit).
    bool onSpeaker = false;
    bool onRestartRow = false;
    bool onPauseButton = false;
    bool onPhoneButton = false;
    bool onMenuButton = false;
    bool popupOpen = false;
    bool inPopup = false;
    bool inCloseCircle = false;
    bool inScreen = false;
    bool inClockStrip = false;
    int skinButton = -1;
};

enum class Press
{
    dropped,
    toggleVolumePopup,
    volumePopup,
    closePopup,          // the popup closes and nothing else sees the press
    closeWindow,         // the skin window's close button
    skinButton,
    menu,                // menuPointerDown with the game position
    windowDrag,
    menuRestartRow,      // closes the menu, then the close hook or the title
    menuCloseResume,
    openMenu,
    guestClose,
    gameSelectClose,
    gameSelectItem,
    clockToggle,
    restart,
    yesNo,
    pauseToggle,
    phone,
    pause,
    game
};

struct PressRoute
{
    bool closePopupFirst = false;    // the open popup closes, then the press goes on
    Press action = Press::dropped;
};

PressRoute routeMousePress (const PressFacts& f);

/** A game press while another input source may own a gesture. */
enum class Ownership
{
    take,            // the press starts a new gesture
    endOtherFirst,   // the other source's gesture ends (pointerUp), then the press starts one
    ignore           // the other source still holds something
};
/** The side bar's metrics the popup is placed by (icon scale, bar origin, inset, row offset). */
struct SideBarPlace
{
    float scale = 1.0f, x = 0.0f, y = 0.0f;
    int inset = 0, rowOffset = 0;
};
struct PopupPlace
{
    float x = 0.0f, y = 0.0f;
};
/** The volume popup's top-left: its column 11 under the speaker icon's centre column k, kept
    inside the component on whole icon pixels. */
PopupPlace volumePopupPlace (const SideBarPlace& m, int k, int componentWidth, int componentHeight);

Ownership gestureOwnership (bool activeSourceValid, bool sameSource, bool otherSourceButtonDown, bool holdingSomething);

//==============================================================================
// Mouse drag and release.

struct DragFacts
{
    bool windowDragging = false;
    bool volumeDragging = false;
    bool guestMode = false;
    bool gameSelectOpen = false;
    bool activeSourceValid = false;
    bool sameSource = false;
    bool paused = false;
};

enum class Drag { none, window, volume, game };
Drag routeMouseDrag (const DragFacts& f);

struct ReleaseFacts
{
    bool skinButtonDown = false;
    bool windowDragging = false;
    bool volumeDragging = false;
    bool guestMode = false;
    bool gameSelectOpen = false;
    bool pauseButtonPressed = false;
    bool activeSourceValid = false;
    bool sameSource = false;
    bool paused = false;
};

enum class Release
{
    none,
    windowDragEnd,
    volumeDragEnd,
    guestNotify,
    pauseUp,
    gestureEndOnly,   // the gesture's source lets go while paused: the game is not told
    gestureEnd        // pointerUp
};

struct ReleaseRoute
{
    bool releaseSkinButton = false;
    Release action = Release::none;
};
ReleaseRoute routeMouseRelease (const ReleaseFacts& f);

//==============================================================================
// Phone touches (kind 0 down, 1 move, 2 up) in game-screen units.

struct TouchFacts
{
    bool paused = false;
    bool yesNoActive = false;
    bool qrOpen = false;
};

enum class Touch { dropped, pauseDown, pauseUp, yesNo, closeQr, down, move, up };
Touch routeTouch (const TouchFacts& f, int kind);

/** Whether a position can be used at all: a touch from the network may carry NaN or
    infinity, which must never reach a float-to-int conversion. */
bool isUsablePosition (float x, float y);

//==============================================================================
// The game's own press (pointerDown), by screen.

struct GamePressFacts
{
    bool qrOpen = false;
    bool sceneRunning = false;
    bool endingRunning = false;
    bool finaleRunning = false;
    bool boardSceneRunning = false;
    bool fadeRunning = false;
    int phase = 0;
    float phaseClock = 0.0f;
    bool titleGuardPassed = true;
};

enum class GamePress { closeQr, sceneTap, ending, finaleTap, boardScene, ignored, skipTitleEntrance, titleScreens, playField };
GamePress routeGamePress (const GamePressFacts& f);

/** The title's entrance that a press skips, and where the skip puts the phase clock. */
inline constexpr float titleEntranceSeconds = 2.4f;
inline constexpr float titleSkipClock = 3.0f;

//==============================================================================
// Input guards on the high-resolution millisecond counter.

inline constexpr double titleGuardMs = 400.0;        // back to the title, or taken into the window
inline constexpr double subScreenGuardMs = 250.0;    // a sub-screen of the title closed
inline constexpr double pauseGuardMs = 250.0;        // presses right after pausing
inline constexpr double resumeGuardMs = 250.0;       // play-field presses after a resume button
inline constexpr double menuPlacedGuardMs = 120.0;   // the settings menu after the skin window moved

/** A guard "until" time has passed once the counter reaches it. */
constexpr bool guardPassed (double nowMs, double untilMs) { return nowMs >= untilMs; }
/** The pause screen takes presses only from pauseGuardMs after pausing. */
constexpr bool pauseGuardPassed (double nowMs, double pausedAtMs) { return nowMs - pausedAtMs >= pauseGuardMs; }

//==============================================================================
// The pause screen's buttons.

/** A square screen button: its id and centre; its box is the centre +- 32. */
struct ScreenButton
{
    int id = 0, x = 0, y = 0;
};
using PauseButton = ScreenButton;

inline constexpr int pauseLeave = 0, pauseRetry = 1, pauseResume = 4, pauseVibration = 7, pauseOutside = 8;

/** Leave, retry and resume in a stage's play (phases 3 and 4 without a story or replayed
    board scene); otherwise resume alone. */
std::vector<PauseButton> pauseButtonsFor (bool stageButtons);
/** The id of the first button whose 64 x 64 box holds the truncated point, -1 none. */
int pauseButtonAt (const std::vector<PauseButton>& buttons, float x, float y);
/** The vibration row's box (only when the host takes haptics). */
bool inVibrationRow (float x, float y);
/** What a pause-screen press records: the vibration row, a button, or "outside" (8; in
    the skin window the outside press opens the settings menu instead and records -1). */
int pausePressId (const std::vector<PauseButton>& buttons, bool vibrationRow, bool skinShell, float x, float y);

/** Whether the music runs again when the game resumes. */
struct ResumeMusicFacts
{
    bool endingRunning = false;
    bool boardSceneRunning = false;
    bool finaleRunning = false;
    double finaleClock = 0.0;
    double finaleSecondMark = -1.0;  // below 0 not set
    int phase = 0;
    bool pullRunning = false;
    bool cutInOrBanner = false;
    bool songActive = false;
    bool timeAttack = false;
    bool storySceneMusic = false;    // a story scene whose music plays and is not held
};
bool musicRunsAfterResume (const ResumeMusicFacts& f);

/** The hi-score after leaving a stage from the pause: the score the stage began with counts,
    the abandoned stage's points never do; a replay changes nothing. */
int32_t hiScoreAfterLeaving (int32_t hiScore, int32_t stageStartScore, bool replay);

//==============================================================================
// Play-field gestures.

inline constexpr float grabDistance = 10.0f;       // a drag beyond it grabs
inline constexpr float cancelTapDistance = 16.0f;  // with nothing under the press
inline constexpr float starCatchRadius = 34.0f;
inline constexpr float oniTapRadius = 26.0f;
inline constexpr float nearPieceRadius = 28.0f;
inline constexpr float pauseStripLeft = 124.0f, pauseStripRight = 219.0f, pauseStripBottom = 43.0f;

bool inPauseStrip (float x, float y);
/** The board area that near-piece presses may use. */
bool inBoardArea (float x, float y);
/** How far a group of n members reaches a press. */
float groupReach (int members);

struct Box
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    bool contains (float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};
/** The king's box grown to at least 48 x 48 (and by 4 px at least on each side). */
Box kingGrabArea (const Box& kingBox);
/** A piece's direct-hit box and the smaller box that keeps the magnet margin free. */
Box pieceHitBox (float x, float y, float lift);
Box pieceMarginBox (float x, float y, float lift);

/** What a release without a grab does (the press stayed pending). */
enum class Tap { nothing, groupJump, kingTap, deliver, ripple, miss };
struct TapFacts
{
    int pressedGroup = -1;
    int pressedPiece = -1;           // -2 the king's area
    bool fever = false;
    bool pieceActive = false;
    bool pieceVisible = false;
    bool pieceAsked = false;         // of the asked kind
    bool tapNoMiss = false;
    bool tapRipple = false;
};
Tap resolveTap (const TapFacts& f);

/** A miss costs 0.5 s of stage time, never past the limit. */
float timeUsedAfterMiss (float timeUsed, float timeLimit);
/** Tapping an oni costs 100 points, never below 0. */
int scoreAfterOniTap (int score);

//==============================================================================
// Keys.

struct KeyFacts
{
    bool guestOrSelect = false;
    bool menuOpen = false;
    bool hasCloseHook = false;
    bool rankingKeys = false;        // phase 0, ranking open, no scene, not paused, no menu, no pairing screen
    bool nameEntryOpen = false;
    bool shellLayout = false;        // a shell window with a valid layout
    bool bareWindow = false;
    bool shareCardClosable = false;  // the share card is open and may close here
    bool stageWindowOpen = false;    // the map's stage window (map open in phase 0)

    // The key.
    bool esc = false, ret = false, backspace = false, del = false, left = false, right = false;
    bool shift = false, ctrl = false, alt = false;
    char32_t character = 0;
};

enum class Key
{
    consumed,              // nothing happens; no key reaches the host
    closeMenuResume,
    closeHook,
    nameLetter,            // with letterIndex
    nameDelete,
    nameCommit,
    nameCancel,
    rankingEsc,
    rankingReturn,
    rankingTab,            // with tab
    cycleFilter,
    openMenu,
    closeShareCard,
    closeStageWindow
};

struct KeyRoute
{
    Key action = Key::consumed;
    int letterIndex = -1;
    int tab = -1;
};
KeyRoute routeKey (const KeyFacts& f);

//==============================================================================
// Hover over the MENU page (game-screen units).

/** The page's top: (300 - 38 n - 44 with the setup button) / 2, made even downwards. */
int settingsMenuTop (int itemCount, bool setupShown);
/** The last item row under the truncated point, -1 none. */
int menuRowAt (int itemCount, bool setupShown, int x, int y);
/** Whether the truncated point is on the setup button (only shown on the first run). */
bool onSetupButton (int itemCount, bool setupShown, int x, int y);

struct SkinHoverFacts
{
    int itemCount = 0;
    bool setupShown = false;
    std::vector<int> choices;        // skin indices, 64 for the bare entry
    int tableSize = 0;               // skins in the table
    bool bareEntry = false;          // the host offers the bare window
    int currentHover = -1;
    Box currentThumb;                // the hovered choice's thumbnail, when currentHover >= 0
};
inline constexpr int bareChoice = 64;
/** The skin choice under the point: the hovered one while the point stays on its grown
    thumbnail, else the last slot that holds it, -1 none. */
int skinChoiceAt (const SkinHoverFacts& f, float x, float y);

/** A..Z from ASCII letters of either case, -1 otherwise (no locale rules). */
int asciiLetterIndex (char32_t c);
} // namespace vorna::routing
