#include "game/engine/PuLeNOverlay.h"

#include "game/engine/Characters.h"
#include "game/engine/GameLanguage.h"
#include "game/graphics/EmbeddedResources.h"
#include "game/records/DeferredRecords.h"
#include "game/records/GameFiles.h"
#include "platform/Clock.h"

namespace vorna
{
PuLeNOverlay::PuLeNOverlay (bool headlessSilent)
{
    silent = headlessSilent;
    play.titleVariant = 4 + juce::Random::getSystemRandom().nextInt (3);
    language = gameLanguageFromPreferences (preferredLanguagesFromEnvironment());

    setWantsKeyboardFocus (true);
    setOpaque (false);

    for (auto& frame : frames)
        frame = juce::Image (juce::Image::ARGB, 320, 480, true);
    frameIndex = 0;

    loadSprites();
    if (! headlessSilent)
    {
        removeStaleGameFileTemporaries();
        // What an earlier close had to keep aside goes into the records before they are read.
        DeferredRecords::settleOrStartWriter();
    }
    loadHiScore (records);
    loadRankFile();
    loadCrown (records);
    {
        int size = 0;
        if (const auto* bytes = getNamedResource ("hime_scenes_txt", size); bytes != nullptr && size > 0)
            sceneScriptText = juce::String::fromUTF8 (bytes, size);
    }
    loadScenes();
    story = loadStoryProgress();
    loadStars (records, kingTipStage(), silent);
    loadStars2 (records);
    loadBestTimes (records);
    loadVolumeSettings();
    loadRescueCounts (records);

    if (! headlessSilent)
        startTimer (16);
    loop.lastTickMs = platform::nowMilliseconds();
}

PuLeNOverlay::~PuLeNOverlay()
{
    stopTimer();
    // The server's connection threads call back into the console: join them first.
    stopPhoneRemote();
    sound.bgmOn = sound.seOn = false;
    updateAudioDevice();
    if (! silent)
    {
        // The close is the one place that waits for the records' lock, briefly: what another
        // instance's lock kept back is written now under the lock when it comes in time, and
        // otherwise kept beside the records for the process's deferred writer.
        const RecordLockScope closing (closeLockWaitMs);
        flushRecordWrites();
        saveHiScore (false);
        if (records.rescueDirty)
            saveRescueCounts (records, silent);
        if (hasPendingRecordWrites())
            DeferredRecords::keep (records, story, ranking);
    }
}
void PuLeNOverlay::loadSprites()
{
    loadSpriteSet (sprites, characterKeys);
}

juce::Image PuLeNOverlay::decodeEmbeddedImage (const char* identifier) const
{
    int size = 0;
    const auto* bytes = getNamedResource (identifier, size);
    return bytes != nullptr ? decodeImageBytes (bytes, size) : juce::Image();
}
} // namespace vorna
