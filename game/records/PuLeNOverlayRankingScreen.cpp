// The WORLD RANKING screen: opening from the title's trophy, the service's connect, submit and
// fetch through the host hooks (offline against the eight rivals while they are empty), the
// name entry, presses, releases, keys and the screen's clock. The pure steps are in
// game/records/RankingScreen and WorldRanking; the painters in
// game/graphics/PuLeNOverlayRankingPaint.cpp.

#include "game/engine/PuLeNOverlay.h"

#include "game/engine/ScreenButtons.h"
#include "game/records/RankingScreen.h"
#include "game/records/TimeAttack.h"
#include "game/sound/SoundRecipes.h"
#include "platform/Clock.h"

#include <limits>

namespace vorna
{
namespace rankingflow
{
// A title press is blocked for this many milliseconds after the ranking screen closes.
constexpr double closeGuardMs = 250.0;
// Each of the two boards asks the service for this many entries.
constexpr int fetchCount = 50;
} // namespace rankingflow

juce::Rectangle<int> PuLeNOverlay::rankingButtonRect() const
{
    const bool replayable = hasReplayableScenes();
    const bool progress = hasProgress();
    // The button sits below the other title rows: base 300, plus 28 with progress, plus 56 more
    // when there are replayable scenes. With both, y is 384.
    const int y = replayable ? (progress ? 384 : 356) : (progress ? 328 : 300);
    return { 146, y, 28, 26 };
}

bool PuLeNOverlay::rankingButtonPress (float x, float y)
{
    if (! isRankingAvailable())
        return false;
    // The hit area is 12 px wider on each side and 4 px taller on each side than the 28 by 26
    // button, making 52 by 34.
    const auto r = rankingButtonRect().expanded (12, 4);
    if (! screenbuttons::inBox (x, y, r.getX(), r.getY(), r.getWidth(), r.getHeight()))
        return false;
    openRankingScreen();
    return true;
}

void PuLeNOverlay::openRankingScreen()
{
    screens.rankingOpen = true;
    rankingScreen.rankingRevealTime = 0.0f;
    rankingPressedId = -1;
    rankingScreen.nameEntryOpen = false;
    rankingScreen.nameKeyPressed = -1;
    timeAttackResult.panelShown = false;
    playOpenSound();
    // rankingOpened is set and saved only on the first opening.
    if (! ranking.rankingOpened)
    {
        ranking.rankingOpened = true;
        saveRankFile();
    }
    // Connecting needs a player name. Without one the name entry opens first, and closing or
    // committing it connects.
    if (ranking.playerName.isNotEmpty())
        connectRanking();
    else
        openNameEntry();
    repaint();
}

void PuLeNOverlay::openTimeAttackBoard()
{
    screens.rankingOpen = true;
    rankingScreen.rankingMode = 1;
    rankingScreen.rankingRevealTime = 0.0f;
    rankingScreen.nameEntryOpen = false;
    rankingScreen.nameKeyPressed = -1;
    rankingPressedId = -1;
    timeAttackResult.panelShown = false;
}

//==============================================================================
// The service behind the host hooks. Completions hold a safe pointer: once the console is
// gone they do nothing.

void PuLeNOverlay::connectRanking()
{
    if (! isRankingOnline())
        return;
    auto& r = ranking;
    // State 0 means connected, so submit and fetch go straight out. State 1 means a connect is
    // already pending. Any other state starts a new connect.
    if (r.rankingState == 0)
    {
        submitScores();
        fetchBoards();
        return;
    }
    if (r.rankingState == 1)
        return;
    r.rankingState = 1;
    juce::Component::SafePointer<PuLeNOverlay> self (this);
    // Status 0 means connected (state 0); any other status means failed (state 2).
    onRankingConnect (true, [self] (int status) {
        // The SafePointer turns null once the overlay is deleted, so a late completion does
        // nothing.
        if (self == nullptr)
            return;
        self->ranking.rankingState = status == 0 ? 0 : 2;
        if (status == 0)
        {
            self->submitScores();
            self->fetchBoards();
        }
        self->repaint();
    });
}

void PuLeNOverlay::submitScores()
{
    // Nothing is sent unless connected, with a submit hook, a name and a non-silent overlay. A
    // score is sent only if above 0, and a time only if at least 1.
    if (ranking.rankingState != 0 || ! onRankingSubmit || ranking.playerName.isEmpty() || silent)
        return;
    const auto tag = packPlayerTag();
    if (records.hiScore > 0)
        onRankingSubmit (0, records.hiScore, tag);
    if (ranking.bestTimeAttack >= 1)
        onRankingSubmit (1, ranking.bestTimeAttack, tag);
}

void PuLeNOverlay::saveHiScore (bool submit)
{
    // A silent copy (the stage window's preview) never touches the player's records.
    if (silent)
        return;
    saveHiScoreFile (records);
    // The new hi-score is submitted only when the caller asks and the service is connected with a
    // name.
    if (submit && ranking.rankingState == 0 && onRankingSubmit && ranking.playerName.isNotEmpty() && records.hiScore > 0)
        onRankingSubmit (0, records.hiScore, packPlayerTag());
}

void PuLeNOverlay::fetchBoards()
{
    if (! isRankingOnline() || ranking.rankingState != 0)
        return;
    // Bumping the serial makes results from any earlier fetch round stale; takeRankingBoard drops
    // them.
    const int serial = ++ranking.rankingRequestSerial;
    juce::Component::SafePointer<PuLeNOverlay> self (this);
    for (int mode = 0; mode < 2; ++mode)
    {
        // Each board stays busy until a result with the current serial arrives.
        ranking.boardBusy[(size_t) mode] = true;
        onRankingFetch (mode, rankingflow::fetchCount, [self, mode, serial] (const WrBoard& fetched) {
            if (self != nullptr)
                self->takeRankingBoard (mode, serial, fetched);
        });
    }
}

void PuLeNOverlay::takeRankingBoard (int mode, int serial, const WrBoard& fetched)
{
    // A stale or out-of-range result is dropped without clearing the busy flag; the newer round
    // clears it.
    if (serial != ranking.rankingRequestSerial || mode < 0 || mode > 1)
        return;
    ranking.boardBusy[(size_t) mode] = false;
    // A failed fetch only clears busy and repaints.
    if (fetched.ok)
    {
        if (fetched.hasOwn && fetched.own.value > 0)
        {
            // For time attack a lower time is better. The fetched own time is adopted when there
            // is no local time or the fetched one is faster.
            if (mode == 1)
            {
                if (ranking.bestTimeAttack < 1 || fetched.own.value < ranking.bestTimeAttack)
                    ranking.bestTimeAttack = fetched.own.value;
            }
            else if (fetched.own.value > records.hiScore)
            {
                // The hi-score is a 32-bit record: a larger value from the service saturates.
                records.hiScore = (int32_t) std::min<int64_t> (fetched.own.value, std::numeric_limits<int32_t>::max());
                // Saving with submit false keeps the value just received from being sent back to
                // the service.
                saveHiScore (false);
            }
            if (ranking.playerName.isEmpty())
            {
                juce::String name;
                int icon = -1;
                unpackPlayerTag (fetched.own.tag, name, icon);
                if (name != "???")
                    ranking.playerName = screenbuttons::sanitizePlayerName (name);
            }
        }
        takeFetchedBoard (ranking.boards[(size_t) mode], fetched);
        // The rank file is saved after every accepted board.
        saveRankFile();
    }
    repaint();
}

bool PuLeNOverlay::isRankingBusy() const
{
    return ranking.rankingState == 1 || ranking.boardBusy[0] || ranking.boardBusy[1];
}

//==============================================================================
int64_t PuLeNOverlay::rankingOwnValue (int mode) const
{
    return mode == 0 ? (int64_t) records.hiScore : ranking.bestTimeAttack;
}

int PuLeNOverlay::ownRankingRowY() const
{
    int ownIndex = -1;
    const int mode = rankingScreen.rankingMode;
    // The rows are built only to learn the own row's index.
    buildRankingRows (mode, rankingOwnValue (mode), ownIndex);
    return vorna::ownRankingRowY (ownIndex);
}

void PuLeNOverlay::closeRankingScreen()
{
    screens.rankingOpen = false;
    rankingScreen.nameEntryOpen = false;
    timeAttackResult.panelShown = false;
    rankingPressedId = -1;
    rankingScreen.nameKeyPressed = -1;
    playButtonBlip();
    // titleInputGuardMs holds an absolute time on platform::nowMilliseconds, closeGuardMs ahead of
    // now.
    titleInputGuardMs = platform::nowMilliseconds() + rankingflow::closeGuardMs;
    repaint();
}

void PuLeNOverlay::openNameEntry()
{
    rankingScreen.nameEntryOpen = true;
    // The entry starts with the current name so it can be edited rather than retyped.
    rankingScreen.nameEntryText = ranking.playerName;
    rankingScreen.nameKeyPressed = -1;
    rankingScreen.nameShake = 0.0f;
}

void PuLeNOverlay::closeNameEntry()
{
    rankingScreen.nameEntryOpen = false;
    rankingScreen.rankingRevealTime = 0.0f;
    playButtonBlip();
    // Closing the entry without committing still tries to connect; connectRanking returns at once
    // while offline.
    connectRanking();
}

int PuLeNOverlay::nameKeyAt (float x, float y) const { return rankingscreen::nameKeyAt (x, y); }

void PuLeNOverlay::pressNameKey (int key)
{
    using R = rankingscreen::NameKeyResult;
    auto& s = rankingScreen;
    // applyNameKey edits the text in place and reports the outcome, which picks the sound and
    // shake here.
    switch (rankingscreen::applyNameKey (s.nameEntryText, key))
    {
        case R::appended:
            playMenuClick();
            break;
        case R::refused:
        case R::emptyCommit:
            playDeniedSound();
            s.nameShake = rankingscreen::shakeLength;
            break;
        case R::deleted:
            playButtonBlip();
            break;
        case R::emptyDelete:
            playDeniedSound();
            break;
        case R::committed:
            // The committed text is sanitized before it becomes the name, is saved, and is used to
            // connect.
            ranking.playerName = screenbuttons::sanitizePlayerName (s.nameEntryText);
            s.nameEntryOpen = false;
            s.rankingRevealTime = 0.0f;
            saveRankFile();
            playSuccessChime();
            connectRanking();
            break;
        case R::nothing:
            break;
    }
    repaint();
}

void PuLeNOverlay::closeTimeAttackPanel()
{
    // Closing the panel restarts the row reveal from zero.
    timeAttackResult.panelShown = false;
    rankingScreen.rankingRevealTime = 0.0f;
    playButtonBlip();
    // A new time without a name opens the entry, so that the time can carry one.
    if (ranking.playerName.isNotEmpty() || ranking.bestTimeAttack < 1)
        connectRanking();
    else
        openNameEntry();
}

void PuLeNOverlay::selectRankingMode (int mode)
{
    // Only modes 0 and 1 are accepted, and picking the current tab does nothing.
    if (mode == rankingScreen.rankingMode || mode < 0 || mode > 1)
        return;
    rankingScreen.rankingMode = mode;
    rankingScreen.rankingRevealTime = 0.0f;
    playPageFlipSound();
}

//==============================================================================
void PuLeNOverlay::rankingPress (float x, float y)
{
    // The pressed id is cleared first, so a press that hits nothing leaves no control pressed.
    rankingPressedId = -1;
    auto& s = rankingScreen;
    rankingscreen::PressFacts f;
    f.nameEntryOpen = s.nameEntryOpen;
    f.panelShown = timeAttackResult.panelShown;
    f.panelClock = timeAttackResult.panelClock;
    f.mode = s.rankingMode;
    // The own row's position and reveal state matter only while the board itself is showing.
    if (! s.nameEntryOpen && ! f.panelShown)
    {
        int ownIndex = -1;
        const auto rows = buildRankingRows (f.mode, rankingOwnValue (f.mode), ownIndex);
        f.ownRowY = vorna::ownRankingRowY (ownIndex);
        const int shown = rankingscreen::revealCount (s.rankingRevealTime, (int) rows.size());
        // The own row counts as revealed once the slot it occupies has shown: its index, or slot
        // maxRowsShown - 1 when it lies further down.
        f.ownRowRevealed = ownIndex >= 0 && std::min (ownIndex, rankingscreen::maxRowsShown - 1) < shown;
    }
    const auto r = rankingscreen::pressAt (f, x, y);
    // With the entry open, the press selects a key; otherwise it selects a control id.
    if (s.nameEntryOpen)
        s.nameKeyPressed = r.nameKey;
    else
        rankingPressedId = r.pressedId;
    repaint();
}

bool PuLeNOverlay::rankingRelease (float x, float y)
{
    // Returning false leaves the release to other handlers when the screen is closed, play is
    // running or a scene shows.
    if (! screens.rankingOpen || play.phase != 0 || screens.sceneActive)
        return false;
    auto& s = rankingScreen;
    if (s.nameEntryOpen)
    {
        const int key = s.nameKeyPressed;
        s.nameKeyPressed = -1;
        // The back key acts only if the release lands in the back box; any other key acts only if
        // released on the same key.
        if (key == rankingscreen::nameBack)
        {
            if (screenbuttons::inBackBox (x, y))
                closeNameEntry();
        }
        else if (key >= 0 && nameKeyAt (x, y) == key)
        {
            pressNameKey (key);
        }
        repaint();
        return true;
    }

    const int id = rankingPressedId;
    rankingPressedId = -1;
    repaint();
    // Only the own row has a position that varies, so its y is passed; other controls get -1.
    if (id < 0 || ! rankingscreen::releaseInControl (id, x, y, id == rankingscreen::ownRow ? ownRankingRowY() : -1))
        return true;
    switch (id)
    {
        case rankingscreen::backButton:
            if (timeAttackResult.panelShown)
                closeTimeAttackPanel();
            else
                closeRankingScreen();
            break;
        case rankingscreen::retryRun:
        case rankingscreen::startRun:
            startTimeAttack();
            break;
        case rankingscreen::scoreTab:
        case rankingscreen::timeAttackTab:
            // The mode is the id's offset from scoreTab; selectRankingMode ignores any result
            // outside 0..1.
            selectRankingMode (id - rankingscreen::scoreTab);
            break;
        case rankingscreen::ownRow:
            openNameEntry();
            playOpenSound();
            break;
        default:
            break;
    }
    return true;
}

bool PuLeNOverlay::rankingKeysActive() const
{
    // Keys reach the ranking only in phase 0 with no scene, pause, menu or phone screen in front.
    return screens.rankingOpen && play.phase == 0 && ! screens.sceneActive && ! play.paused && ! shell.menuOpen
           && ! shell.phoneScreenOpen;
}

void PuLeNOverlay::rankingKey (const routing::KeyRoute& route)
{
    using routing::Key;
    const bool panel = timeAttackResult.panelShown;
    switch (route.action)
    {
        // Letters go by their index, while 26 and 27 are the delete and commit keys in
        // applyNameKey's numbering.
        case Key::nameLetter: pressNameKey (route.letterIndex); break;
        case Key::nameDelete: pressNameKey (26); break;
        case Key::nameCommit: pressNameKey (27); break;
        case Key::nameCancel: closeNameEntry(); break;
        case Key::rankingEsc:
            if (panel)
                closeTimeAttackPanel();
            else
                closeRankingScreen();
            break;
        case Key::rankingReturn:
            // Return starts a run from the panel once panelInputDelay has passed; without the
            // panel, only on the time-attack tab.
            if (panel ? timeAttackResult.panelClock >= rankingscreen::panelInputDelay : rankingScreen.rankingMode == 1)
                startTimeAttack();
            break;
        case Key::rankingTab:
            if (! panel)
                selectRankingMode (route.tab);
            break;
        // The other routed actions have no meaning on this screen.
        case Key::consumed:
        case Key::closeMenuResume:
        case Key::closeHook:
        case Key::cycleFilter:
        case Key::openMenu:
        case Key::closeShareCard:
        case Key::closeStageWindow:
            break;
    }
    repaint();
}

//==============================================================================
void PuLeNOverlay::updateRankingScreen (float dt)
{
    auto& s = rankingScreen;
    auto& panel = timeAttackResult;
    const float revealBefore = s.rankingRevealTime;
    s.rankingRevealTime += dt;
    // Once every row that can show has shown, no tick is left to play: skip building the rows.
    const bool revealing = rankingscreen::revealCount (revealBefore, rankingscreen::maxRowsShown) < rankingscreen::maxRowsShown;
    if (revealing && ! s.nameEntryOpen && ! panel.panelShown)
    {
        int ownIndex = -1;
        const int mode = s.rankingMode;
        const int rows = (int) buildRankingRows (mode, rankingOwnValue (mode), ownIndex).size();
        // One tick plays for each row revealed this frame, counted as the difference in
        // revealCount across the two times.
        const int newlyShown = rankingscreen::revealCount (s.rankingRevealTime, rows) - rankingscreen::revealCount (revealBefore, rows);
        for (int i = 0; i < newlyShown; ++i)
            playMenuTick();
    }
    // The shake counts down by dt and stops at zero.
    s.nameShake = std::max (0.0f, s.nameShake - dt);

    if (panel.panelShown)
    {
        const float before = panel.panelClock;
        panel.panelClock += dt;
        // panelCues compares the clock before and after this step, so each cue fires in the one
        // frame that crosses it.
        const auto cues = timeattack::panelCues (before, panel.panelClock, panel.cleared, panel.newRecord, panel.resultRank);
        if (cues.risingTickStep >= 0 && canPlaySound())
            recipes::risingTick (apu, cues.risingTickStep);
        if (cues.successChime)
            playSuccessChime();
        if (cues.recordSound)
        {
            if (canPlaySound())
                recipes::record (apu);
            // The haptic event is sent even when sound is not allowed.
            sendHapticEvent (30, 0.0f);
        }
        if (cues.endingChime)
            playEndingChime();
    }
    // The screen repaints every update, whether or not anything changed.
    repaint();
}
} // namespace vorna
