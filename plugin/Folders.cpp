/*
 * Finds the settings and preset folders under the platform's application-data and documents
 * folders, with process-wide overrides for the preset root and the game settings folder. It also
 * backs up user presets on a background thread. backupUserPresets walks the User folder and reads
 * each preset without blocking. It writes a preset into a dated backup folder beside the preset
 * root only when the bytes differ from the existing copy. PresetBackup drives this through a
 * function-local static owner. The owner's mutex guards the started flag and the thread, and its
 * destructor stops and joins the thread.
 */
#include "plugin/Folders.h"

#include "editor/PresetFiles.h"
#include "platform/FileReplace.h"
#include "platform/RegularFile.h"
#include "platform/SpecialFolders.h"

#include <mutex>
#include <thread>

namespace vorna
{
namespace
{
    const char* const makerFolder = "QUIRSO";
    const char* const settingsFolderName = "VORNA";
    const char* const presetRootName = "VORNA 1U";

    juce::File childOf (const juce::File& base, const char* a, const char* b)
    {
        // An empty base means the platform named no folder. Returning an empty File, rather than a
        // relative child, keeps callers' emptiness checks meaningful.
        if (base == juce::File())
            return {};
        return base.getChildFile (a).getChildFile (b);
    }
} // namespace

juce::File& presetRootOverride()
{
    // Built on first call; callers assign through the returned reference, and an empty File means
    // no override.
    static juce::File f;
    return f;
}

juce::File& gameSettingsFolderOverride()
{
    static juce::File f;
    return f;
}

juce::File getSettingsFolder()
{
    return childOf (platform::userApplicationDataFolder(), makerFolder, settingsFolderName);
}

juce::File gameSettingsFolder()
{
    if (gameSettingsFolderOverride() != juce::File())
        return gameSettingsFolderOverride();
    return getSettingsFolder();
}

juce::File getPresetRootFolder()
{
    if (presetRootOverride() != juce::File())
        return presetRootOverride();
    return childOf (platform::userDocumentsFolder(), makerFolder, presetRootName);
}

juce::File getUserPresetFolder()
{
    const auto root = getPresetRootFolder();
    if (root == juce::File())
        return {};
    auto user = root.getChildFile ("User");
    // A failed creation is ignored; backupUserPresets rechecks isDirectory.
    if (! user.isDirectory())
        (void) user.createDirectory();
    return user;
}

void backupUserPresets (const std::atomic<bool>* stopRequested)
{
    // A null pointer means the backup never stops early.
    const auto stopping = [stopRequested] { return stopRequested != nullptr && stopRequested->load(); };

    const auto user = getUserPresetFolder();
    if (user == juce::File() || ! user.isDirectory())
        return;

    // Not recursive: only presets directly inside User are backed up.
    const auto list = user.findChildFiles (juce::File::findFiles, false, "*.vornapreset");
    if (list.isEmpty())
        return;

    const auto root = getPresetRootFolder();
    // The last folder is named from the current day, so runs on the same day share one folder and
    // skip files that have not changed.
    const auto target = root.getParentDirectory()
                            .getChildFile ("_backup")
                            .getChildFile (presetRootName)
                            .getChildFile (juce::Time::getCurrentTime().formatted ("%Y-%m-%d"));
    (void) target.createDirectory();

    for (const auto& f : list)
    {
        // Checked once before each file, so a stop request waits for at most one read and one
        // write.
        if (stopping())
            return;

        // Read without ever blocking: a FIFO or device named like a preset would otherwise
        // hold this thread for good, and with it the join when the plug-in unloads. What the
        // loader would refuse (not a regular file, beyond the preset size cap) is not copied.
        const auto source = platform::readRegularFile (f, (size_t) maxPresetFileBytes);
        if (source.status != platform::RegularFileRead::Status::ok)
            continue;

        const auto d = target.getChildFile (f.getFileName());
        // An existing backup with equal bytes is left alone, so a repeated run on the same day
        // rewrites only the presets that changed.
        if (const auto backup = platform::readRegularFile (d, (size_t) maxPresetFileBytes);
            backup.status == platform::RegularFileRead::Status::ok && backup.bytes == source.bytes)
            continue;

        (void) replaceFileContents (d, source.bytes.data(), source.bytes.size());
    }
}

namespace
{
    // started stays true after the thread ends, so stopAndWait followed by startOnce starts
    // nothing. The lock is held across the join, so startOnce blocks while a stop is in progress.
    struct BackupOwner
    {
        std::mutex lock;
        std::thread worker;
        std::atomic<bool> stop { false };
        bool started = false;

        ~BackupOwner() { stopAndJoin(); }

        void stopAndJoin()
        {
            const std::lock_guard<std::mutex> g (lock);
            // Set before the join, so the worker leaves at its next check between files.
            stop = true;
            if (worker.joinable())
                worker.join();
        }
    };

    // Destroyed when the module is unloaded (or the process exits), which joins the thread.
    BackupOwner& backupOwner()
    {
        static BackupOwner owner;
        return owner;
    }
} // namespace

bool PresetBackup::startOnce()
{
    auto& owner = backupOwner();
    const std::lock_guard<std::mutex> g (owner.lock);
    if (owner.started)
        return false;
    owner.started = true;
    owner.stop = false;
    // The owner is a static that is captured by reference. It outlives the thread, because its
    // destructor joins the thread.
    owner.worker = std::thread ([&owner] { backupUserPresets (&owner.stop); });
    return true;
}

void PresetBackup::stopAndWait()
{
    backupOwner().stopAndJoin();
}

bool PresetBackup::wasStarted()
{
    auto& owner = backupOwner();
    const std::lock_guard<std::mutex> g (owner.lock);
    return owner.started;
}
} // namespace vorna
