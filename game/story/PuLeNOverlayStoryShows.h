// Members of PuLeNOverlay for the endings, the board scene and the finale, included inside the class body
// (game/engine/PuLeNOverlay.h) so that their list stays with their concern.
// State: the two blocks and the pictures and flashes kept beside them.
EndingState ending;
FinaleState finale;
FinaleShow finaleShow;
std::array<juce::Image, 10> medalSpinFrames;
BoardSceneState boardScene;
bool boardSceneSuppressed = false;   // set around a replay's stage setup: no pending scene
juce::Image boardSceneDarkFrame;
int boardSceneDarkLevel = -1;

// The endings (game/story/PuLeNOverlayEnding.cpp, painter game/graphics/PuLeNOverlayEndingPaint.cpp).
int endingMapScroll() const;
int endingSparkleState (int which) const;
void spawnEndingBurst();
void buildMedalSpinFrames();
void playEndingChime();
void playEndingArpeggio (int step);
void playEndingBlip();
void playEndingLaunchSound();
/** Mirrors the blocks' running flags and clocks into `screens` for the frame and the input. */
void syncStoryScreens();
/** Stops every sound and song layer as the endings and the finale begin. */
void silenceForStory();
void keepHiScoreOfStory (bool replay);
void returnToTitleUnderStory();

// The finale (game/story/PuLeNOverlayFinale.cpp, PuLeNOverlayFinaleLines.cpp; painters
// game/graphics/PuLeNOverlayFinalePaint.cpp, PuLeNOverlayFinaleCast.cpp).
void startFinale (bool replay, int kind);
/** The tick's frame time for the finale, kept in step with the chip's song. */
float finaleTickStep (float dt);
void closeFinale();
void markFinaleSeen();
bool showFinaleLine (int page);
bool showNextFinaleLine();
bool nextPageIsFinale() const;
void advanceFinaleLine();
void markFinale();
bool isFinaleTypingDone() const;
bool isFinaleCloseOffered() const;
bool isFinaleCloseReady() const;
void launchRocket (float x, float burstY, bool loud, int rings, bool whistle);
void burstFirework (float x, float y, int colourA, int colourB, int rings, float scale);
void updateFireworks (float dt);
void playSingPhrase();
void playFireworkBoom (bool big);
void playRocketWhistle();
juce::Image renderFinaleScreenshot();
CastPose finaleCastPose (int pos) const;
void drawFinaleCastMember (juce::Graphics& g, int pos, const CastPose& pose);
void drawFinaleCastProps (juce::Graphics& g, int pos, const CastPose& pose);
void drawPaintDrops (juce::Graphics& g);
void drawKickedBall (juce::Graphics& g);
void drawRufoChasers (juce::Graphics& g);
void drawFinaleTextBox (juce::Graphics& g);
void drawFinaleSky (juce::Graphics& g);
void drawFinaleHill (juce::Graphics& g);
void drawFireworks (juce::Graphics& g);
void drawThankYou (juce::Graphics& g);
void drawHillPosRow (juce::Graphics& g);
void drawFrontPosRow (juce::Graphics& g);
void drawGiantCreature (juce::Graphics& g);

// The board scene of stage 256 (game/story/PuLeNOverlayBoardScene.cpp, painter
// game/graphics/PuLeNOverlayBoardScenePaint.cpp).
void replayBoardScene();
bool showBoardSceneLine (int page);
/** The hop in px of a piece whose colour has just returned. */
int boardScenePieceHop (int pieceId) const;
/** How far the colour has risen up the piece, 0..1 (0 outside the board scene). */
float boardScenePieceColourProgress (int pieceId) const;
void markBoardSceneSeen();
void finishBoardScene();
void setSongVoiceLevel (int voice, int level);
/** The song's restart at the colour wave's first cue: its second part with only the triangle
    sounding, in one hold of the tone generator's lock. */
void startColourWaveSong();
