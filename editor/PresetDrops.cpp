/*
 * Handles preset files dropped on the editor. The first path with the preset extension is picked
 * and must be a regular file within the size cap. Its state is then read to see which extra units
 * are switched on. When none are, the import callback runs at once. Otherwise an alert notice
 * lists those units and the preset's origin, and its modal callback either imports the file or
 * opens the full-edition page. Importing copies the file into the user folder, reusing an
 * identical copy or taking a free numbered name, and loads it as one undo step.
 */
#include "editor/PresetDrops.h"

#include "editor/PresetFiles.h"
#include "editor/SettingsFiles.h"
#include "platform/Launcher.h"
#include "platform/RegularFile.h"
#include "plugin/Folders.h"
#include "plugin/VORNAProcessor.h"

#include <array>

namespace vorna
{
namespace
{
    struct UnitName
    {
        const char* powerId;
        const char* name;
    };

    // The units whose power switch, when on, makes a drop show the notice; their order here is the
    // order their names appear in the message.
    constexpr std::array<UnitName, 4> noticeUnits { {
        { "trim_on", "TRIM" },
        { "eq_on", "KOL-EQ" },
        { "st_on", "KOL-S2" },
        { "lim_on", "KOL-L2" },
    } };

    // A unit counts as on only when the state has a child whose "id" is the power ID and whose
    // "value" parses as a number above 0.5. For example "1" is on, while "0.5", "abc" or a missing
    // value is off.
    bool powerIsOn (const juce::XmlElement& state, const char* powerId)
    {
        const auto* element = state.getChildByAttribute ("id", powerId);
        if (element == nullptr || ! element->hasAttribute ("value"))
            return false;
        const auto value = parseDecimalNumber (element->getStringAttribute ("value"));
        return value.has_value() && *value > 0.5;
    }

    // A read failure on either side counts as different text, so the import takes a new numbered
    // name rather than reusing a file it could not compare.
    bool sameText (const juce::File& a, const juce::File& b)
    {
        // A target beyond the cap cannot be a copy of a dropped preset, and is not read whole.
        const auto textA = readPresetText (a);
        const auto textB = readPresetText (b);
        return textA.has_value() && textB.has_value() && *textA == *textB;
    }
} // namespace

// Only the extension is checked, so a drag is accepted even when the file later fails the checks
// in droppedPresetFile.
bool isInterestedInPresetDrag (const juce::StringArray& paths)
{
    for (const auto& p : paths)
        if (hasPresetExtension (p))
            return true;
    return false;
}

juce::File droppedPresetFile (const juce::StringArray& paths)
{
    for (const auto& p : paths)
    {
        if (! hasPresetExtension (p))
            continue;
        // An empty or relative path gives an empty File, because juce::File expects an absolute
        // path.
        if (p.isEmpty() || ! juce::File::isAbsolutePath (p))
            return {};
        const juce::File file (p);
        // A FIFO or device is no preset file: reading one would block.
        if (! platform::isRegularFile (file) || file.getSize() > maxPresetFileBytes)
            return {};
        return file;
    }
    return {};
}

DroppedPresetInfo inspectDroppedPreset (const juce::File& file)
{
    DroppedPresetInfo info;
    // The state is the root's first child. An unreadable or refused file, or a root with no child,
    // gives an info with no units, which handlePresetDrop treats as a plain import.
    const auto xml = parsePresetXml (file);
    const auto* state = xml != nullptr ? xml->getFirstChildElement() : nullptr;
    if (state == nullptr)
        return info;

    for (const auto& unit : noticeUnits)
        if (powerIsOn (*state, unit.powerId))
            info.units.add (unit.name);

    // A missing attribute gives empty text, which leaves out the last paragraph of the notice
    // message.
    info.origin = state->getStringAttribute ("quirsoOrigin")
                      .replace ("[VaRivi]", "[Speech]")
                      .replace ("[Anime]_Vo_Serifu", "[Anime]_Vo_Speech");
    return info;
}

juce::String dropNoticeTitle() { return juce::String::fromUTF8 ("プリセットが届きました"); }
juce::String dropNoticeLoadButton() { return juce::String::fromUTF8 ("このまま読み込む"); }
juce::String dropNoticeFullButton() { return juce::String::fromUTF8 ("フル版を見てみる"); }

// Unit names are joined by a middle dot, for example two units on gives "A・B", followed by two
// fixed lines; the origin paragraph is added only when the origin is not empty.
juce::String dropNoticeMessage (const DroppedPresetInfo& info)
{
    auto message = juce::String::fromUTF8 ("このプリセットには ") + info.units.joinIntoString (juce::String::fromUTF8 ("・"))
                   + juce::String::fromUTF8 (" の設定も入っています。\n");
    message << "VORNA 1U" << juce::String::fromUTF8 (" で鳴るのは VORNA の段だけなので、\n");
    message << juce::String::fromUTF8 ("作った人が聴いていた音とは、少し違って聞こえます。\n");
    if (info.origin.isNotEmpty())
        message << "\n" << juce::String::fromUTF8 ("どうやら VORNA PRO の「") << info.origin
                << juce::String::fromUTF8 ("」がベースになっているみたいです。");
    return message;
}

juce::File importTargetFor (const juce::File& dropped)
{
    const auto user = getUserPresetFolder();
    // Without a user folder nothing is copied, and the dropped file is loaded where it lies.
    if (user == juce::File())
        return dropped;

    auto target = user.getChildFile (dropped.getFileName());
    // A file dropped from the user folder itself is loaded in place rather than copied onto
    // itself.
    if (target == dropped)
        return dropped;

    // When the existing file has the same text, the target stays as it is, and the check below
    // then skips the copy.
    if (target.existsAsFile() && ! sameText (target, dropped))
        target = target.getNonexistentSibling (true);

    // The copy's result is ignored; the existsAsFile check below decides whether the copy or the
    // dropped file is used.
    if (! target.exists())
        (void) platform::copyRegularFile (dropped, target, (size_t) maxPresetFileBytes);

    return target.existsAsFile() ? target : dropped;
}

bool importDroppedPreset (VORNAProcessor& processor, const juce::File& dropped, juce::File* loadedFile)
{
    // The import target is loaded rather than the drop, so the preset name taken below is the
    // copy's name, for example a numbered sibling.
    const auto file = importTargetFor (dropped);
    if (! loadPresetFile (processor.parameters, file, &processor.undoManager))
        return false;

    // The name is set only after a successful load, so a failed import leaves the previous name
    // shown.
    processor.setPresetNameProperty (presetNameOf (file));
    if (loadedFile != nullptr)
        *loadedFile = file;
    return true;
}

bool openFullEditionPage()
{
    return platform::openWithDesktop (fullEditionPageAddress);
}

void dropNoticeFinished (juce::Component::SafePointer<juce::Component> editor, int result,
                         const std::function<void()>& import)
{
    if (result == dropNoticeResults::load)
    {
        // The SafePointer reads null once the editor is deleted, so a notice closed after the
        // editor has gone imports nothing.
        if (editor != nullptr && import)
            import();
    }
    else if (result == dropNoticeResults::fullEdition)
    {
        openFullEditionPage();
    }
}

void handlePresetDrop (juce::Component& editor, const juce::StringArray& paths,
                       std::function<void (const juce::File& dropped)> import)
{
    const auto file = droppedPresetFile (paths);
    if (file == juce::File())
        return;

    const auto info = inspectDroppedPreset (file);
    // With no extra units on, the preset sounds the same here, so the file is imported without any
    // notice.
    if (info.units.isEmpty())
    {
        if (import)
            import (file);
        return;
    }

    juce::Component::SafePointer<juce::Component> safeEditor (&editor);
    // The alert is created with new and entered modally with deleteWhenDismissed set to true, so
    // the modal manager deletes it when it closes.
    auto* notice = new juce::AlertWindow (dropNoticeTitle(), dropNoticeMessage (info), juce::MessageBoxIconType::NoIcon,
                                          &editor);
    notice->addButton (dropNoticeLoadButton(), dropNoticeResults::load, juce::KeyPress (juce::KeyPress::returnKey));
    // No key on the second button: cancelling the notice must not open a web page.
    notice->addButton (dropNoticeFullButton(), dropNoticeResults::fullEdition);

    notice->enterModalState (true,
                             juce::ModalCallbackFunction::create ([safeEditor, file, import] (int result) {
                                 // The outer lambda holds its own copies of file and import,
                                 // because it runs after this function returns. The inner lambda
                                 // captures by reference, which works because dropNoticeFinished
                                 // calls it before returning.
                                 dropNoticeFinished (safeEditor, result, [&] {
                                     if (import)
                                         import (file);
                                 });
                             }),
                             true);
}
} // namespace vorna
