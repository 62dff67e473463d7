#pragma once

#include <atomic>
#include <juce_core/juce_core.h>

namespace vorna
{
/** The process-wide preset-root override; empty means "documents + QUIRSO/VORNA 1U". */
juce::File& presetRootOverride();

/** Application data + "QUIRSO/VORNA". Not created. Empty when the system names no
    application-data folder. */
juce::File getSettingsFolder();

/** The game's settings folder: its override when set, else the settings folder. */
juce::File gameSettingsFolder();
juce::File& gameSettingsFolderOverride();

/** Documents + "QUIRSO/VORNA 1U", or the override. Not created. Empty when unknown. */
juce::File getPresetRootFolder();

/** The preset root's "User" folder, created when missing (failure ignored). Empty when
    the preset root is unknown; then nothing is created. */
juce::File getUserPresetFolder();

/** Copies the user presets into "_backup/VORNA 1U/<date>" beside the preset root,
    skipping files whose backup already has the same bytes. Only regular files within the
    preset size cap are read, without blocking, and copied; anything else is skipped. Stops
    between files once stopRequested becomes true. */
void backupUserPresets (const std::atomic<bool>* stopRequested = nullptr);

/** Runs backupUserPresets once per process on its own thread. The owner is process-wide
    and joins the thread when the module unloads, so a host that loads and unloads the
    plug-in at once never leaves the thread running inside unmapped code. */
class PresetBackup
{
public:
    /** Starts the backup if this process has not started one yet; returns true if it did. */
    static bool startOnce();

    /** Asks a running backup to stop after its current file and waits for it. */
    static void stopAndWait();

    /** Whether a backup was started in this process. */
    static bool wasStarted();
};
} // namespace vorna
