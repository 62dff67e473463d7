/*
 * Reads, lists, saves and applies preset files. Every read goes through readPresetText, which
 * accepts only a regular file under the byte cap holding well-formed UTF-8. It then passes through
 * parsePresetXml, which refuses document type declarations and deep nesting before parsing. Folder
 * scans collect each folder's preset files sorted by case-folded path, then descend depth first up
 * to maxPresetScanDepth, sharing a PresetScanGuard so that a folder reached twice through links is
 * entered once. Saving wraps a copy of the parameter state in a preset root element. Loading
 * accepts either that wrapped form or a bare state tree and applies it through applyPresetState.
 */
#include "editor/PresetFiles.h"

#include "editor/SettingsFiles.h"
#include "editor/XmlNesting.h"
#include "platform/RegularFile.h"
#include "plugin/ParameterAccess.h"
#include "plugin/Folders.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace vorna
{
namespace
{
    const juce::Identifier presetRootTag { "VORNAPreset" };
    const juce::Identifier stateTreeTag { "VORNA" };
    const juce::Identifier idAttribute { "id" };
    const juce::Identifier valueAttribute { "value" };

    // Paths are compared case-folded first, so "a", "B", "c" sort in that order rather than B, a,
    // c as plain code points would.
    bool pathLess (const juce::File& a, const juce::File& b)
    {
        const auto order = a.getFullPathName().toUpperCase().compare (b.getFullPathName().toUpperCase());
        if (order != 0)
            return order < 0;
        // Names that differ only in case: any fixed order will do, so scans repeat exactly.
        return a.getFullPathName().compare (b.getFullPathName()) < 0;
    }

    // Only the folder's direct children are listed; subfolders are handled by scanPresetFolder.
    juce::Array<juce::File> presetFilesIn (const juce::File& folder)
    {
        // Matched here rather than by wildcard: the extension counts in any case, as drops do.
        juce::Array<juce::File> files;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
            if (hasPresetExtension (f.getFileName()))
                files.add (f);
        sortPresetFiles (files);
        return files;
    }

    /** The plain number a "value" holds, or nothing when it is missing or not finite. */
    std::optional<float> storedValue (const juce::ValueTree& element)
    {
        if (! element.isValid() || ! element.hasProperty (valueAttribute))
            return std::nullopt;

        const auto& v = element.getProperty (valueAttribute);
        std::optional<double> number;
        // Numeric and boolean values convert directly, with true becoming 1.0. Anything else, such
        // as text read from XML, is parsed as a decimal, so "0.25" gives 0.25 and "abc" gives
        // nothing.
        if (v.isInt() || v.isInt64() || v.isDouble() || v.isBool())
            number = (double) v;
        else
            number = parseDecimalNumber (v.toString());

        return finiteFloat (number);
    }

    // Looks first for a child whose "id" matches. Falls back to a child tagged with the parameter
    // ID, but only when that ID is a valid identifier, since juce::Identifier requires one.
    juce::ValueTree parameterElement (const juce::ValueTree& state, const juce::String& paramId)
    {
        auto byId = state.getChildWithProperty (idAttribute, paramId);
        if (byId.isValid())
            return byId;
        if (! juce::Identifier::isValidIdentifier (paramId))
            return {};
        return state.getChildWithName (juce::Identifier (paramId));
    }

    bool writeDocument (const juce::XmlElement& root, const juce::File& target)
    {
        // The whole document is built in memory first, so the target receives the finished bytes
        // in a single replaceFileContents call.
        juce::MemoryOutputStream document;
        root.writeTo (document, juce::XmlElement::TextFormat());
        return replaceFileContents (target, document.getData(), document.getDataSize());
    }
} // namespace

juce::String presetNameMissingMessage() { return juce::String::fromUTF8 ("名前を入力してください"); }
juce::String presetStateFailedMessage() { return juce::String::fromUTF8 ("状態の取得に失敗しました"); }
juce::String presetWriteFailedMessage() { return juce::String::fromUTF8 ("書き込みに失敗しました"); }

//==============================================================================
bool PresetScanGuard::enter (const juce::File& folder)
{
    std::error_code error;
    // canonical resolves links and ".." parts, so two routes to one folder give one key. A path
    // that does not exist or cannot be resolved sets the error and is not entered.
    const auto resolved = std::filesystem::canonical (std::filesystem::path (folder.getFullPathName().toStdString()), error);
    if (error)
        return false;
    // insert().second is false when the key was already present, which refuses a second entry into
    // the same folder.
    return visited.insert (resolved.string()).second;
}

void sortPresetFiles (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(), pathLess);
}

bool hasPresetExtension (const juce::String& pathOrName)
{
    return pathOrName.endsWithIgnoreCase (presetFileExtension);
}

void scanPresetFolder (const juce::File& folder, const juce::String& groupName, juce::Array<PresetGroup>& groups)
{
    PresetScanGuard guard;
    // A fresh guard is entered with the starting folder first, which meets the other overload's
    // precondition.
    if (guard.enter (folder))
        scanPresetFolder (folder, groupName, groups, guard, 0);
}

void scanPresetFolder (const juce::File& folder, const juce::String& groupName, juce::Array<PresetGroup>& groups,
                       PresetScanGuard& guard, int depth)
{
    // A folder with no presets adds no group, but its subfolders are still scanned.
    if (auto files = presetFilesIn (folder); ! files.isEmpty())
        groups.add (PresetGroup { groupName, std::move (files) });

    // Depth 0 is the folder first given. A folder at maxPresetScanDepth still lists its own files,
    // but its subfolders are not visited.
    if (depth >= maxPresetScanDepth)
        return;

    auto folders = folder.findChildFiles (juce::File::findDirectories, false, "*");
    sortPresetFiles (folders);

    // A subfolder refused by the guard is skipped along with its whole subtree, for example a link
    // back to a parent folder, which resolves to a path already entered.
    for (const auto& sub : folders)
        if (guard.enter (sub))
            scanPresetFolder (sub, groupName + " / " + sub.getFileName(), groups, guard, depth + 1);
}

//==============================================================================
juce::String legalPresetName (const juce::String& typedName)
{
    // For example "  Bass  " gives "Bass", while a name of only spaces gives empty text, which
    // callers treat as no name.
    return juce::File::createLegalFileName (typedName.trim());
}

juce::File presetFileForName (const juce::String& typedName)
{
    const auto legal = legalPresetName (typedName);
    if (legal.isEmpty())
        return {};
    const auto user = getUserPresetFolder();
    if (user == juce::File())
        return {};
    // For example "Bass" maps to the file "Bass.vornapreset" inside the user folder.
    return user.getChildFile (legal + presetFileExtension);
}

juce::String presetNameOf (const juce::File& file)
{
    const auto name = file.getFileName();
    // For example "a.b.vornapreset" gives "a.b", and ".vornapreset" gives empty text.
    const auto dot = name.lastIndexOfChar ('.');
    return dot >= 0 ? name.substring (0, dot) : name;
}

std::optional<juce::String> readPresetText (const juce::File& file)
{
    // Never through a blocking stream: a FIFO or device named like a preset, dropped or lying in
    // a preset folder, would hold the message thread until something wrote to it.
    const auto read = platform::readRegularFile (file, (size_t) maxPresetFileBytes);
    if (read.status != platform::RegularFileRead::Status::ok)
        return std::nullopt;

    auto* start = read.bytes.data();
    auto size = read.bytes.size();
    // The three-byte UTF-8 byte-order mark is stripped before validation, so it never ends up as a
    // character at the start of the text.
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (start))
    {
        start += 3;
        size -= 3;
    }
    // Only text that passes this check reaches String::fromUTF8.
    if (! isWellFormedUtf8 (start, size))
        return std::nullopt;
    return juce::String::fromUTF8 (start, (int) size);
}

std::unique_ptr<juce::XmlElement> parsePresetXml (const juce::File& file)
{
    const auto text = readPresetText (file);
    // The check searches the whole text, so a file that only mentions a document type declaration
    // inside a comment is refused as well.
    if (! text.has_value() || text->containsIgnoreCase ("<!DOCTYPE") || ! xmlNestingWithin (*text, maxPresetXmlDepth))
        return nullptr;

    juce::XmlDocument document (*text);
    // getDocumentElement returns null when parsing fails, which every caller treats as "not a
    // preset".
    return document.getDocumentElement();
}

//==============================================================================
bool savePreset (juce::AudioProcessorValueTreeState& tree, const juce::String& name, juce::String& errorMessage,
                 juce::File* writtenFile)
{
    const auto trimmed = name.trim();
    // The stored "presetName" attribute keeps the trimmed typed text, which may differ from the
    // legal file name used for the path.
    if (legalPresetName (trimmed).isEmpty())
    {
        errorMessage = presetNameMissingMessage();
        return false;
    }

    const auto target = presetFileForName (trimmed);
    // The name was already checked above, so an empty File here means only that the user folder is
    // unknown.
    if (target == juce::File())
    {
        errorMessage = presetWriteFailedMessage();
        return false;
    }

    juce::XmlElement root (presetRootTag);
    root.setAttribute ("app", "VORNA");
    root.setAttribute ("presetName", trimmed);

    // copyState returns a copy of the state, so the saved XML reflects the parameters at this
    // moment.
    auto state = tree.copyState().createXml();
    if (state == nullptr)
    {
        errorMessage = presetStateFailedMessage();
        return false;
    }
    // The root element takes ownership of the state element.
    root.addChildElement (state.release());

    if (! writeDocument (root, target))
    {
        errorMessage = presetWriteFailedMessage();
        return false;
    }

    if (writtenFile != nullptr)
        *writtenFile = target;
    return true;
}

bool loadPresetFile (juce::AudioProcessorValueTreeState& tree, const juce::File& file, juce::UndoManager* undoManager,
                     juce::String* uiSelect)
{
    const auto xml = parsePresetXml (file);

    // Tags are compared ignoring case. A wrapped preset keeps its state as the root's first child,
    // while a bare state tree is itself the root.
    const bool isPreset = xml != nullptr && xml->getTagName().equalsIgnoreCase (presetRootTag.toString());
    if (uiSelect != nullptr)
        *uiSelect = isPreset ? xml->getStringAttribute ("uiSelect") : juce::String();

    const juce::XmlElement* stateXml = nullptr;
    if (isPreset)
        stateXml = xml->getFirstChildElement();
    else if (xml != nullptr && xml->getTagName().equalsIgnoreCase (stateTreeTag.toString()))
        stateXml = xml.get();

    // An invalid ValueTree makes applyPresetState return false, so an unreadable file never
    // changes any parameter.
    const auto state = stateXml != nullptr ? juce::ValueTree::fromXml (*stateXml) : juce::ValueTree();
    return applyPresetState (tree, state, presetNameOf (file), undoManager);
}

bool applyPresetState (juce::AudioProcessorValueTreeState& tree, const juce::ValueTree& state,
                       const juce::String& presetName, juce::UndoManager* undoManager)
{
    if (! state.isValid())
        return false;

    struct Change
    {
        juce::RangedAudioParameter* parameter;
        float normalised;
    };
    std::vector<Change> found, defaults;

    // Parameters that are not RangedAudioParameter have no paramID to look up and are skipped.
    for (auto* p : tree.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
            continue;

        if (const auto value = storedValue (parameterElement (state, parameter->paramID)))
        {
            // normalisedForReal converts the stored number into the value that
            // setValueNotifyingHost takes.
            found.push_back ({ parameter, normalisedForReal (*parameter, *value) });
        }
        else
        {
            // A parameter the state lacks is reset to its default, so no value from the previous
            // preset is carried over.
            defaults.push_back ({ parameter, parameter->getDefaultValue() });
        }
    }

    // The function returns before any transaction opens, so a state that names no parameter leaves
    // no empty undo step.
    if (found.empty())
        return false;

    if (undoManager != nullptr)
        undoManager->beginNewTransaction ("Preset: " + presetName);

    // Found values are applied first, then the defaults. Each change gets its own begin and end
    // gesture, so the host sees a separate gesture for every parameter.
    for (const auto* list : { &found, &defaults })
    {
        for (const auto& change : *list)
        {
            change.parameter->beginChangeGesture();
            change.parameter->setValueNotifyingHost (change.normalised);
            change.parameter->endChangeGesture();
        }
    }
    return true;
}
} // namespace vorna
