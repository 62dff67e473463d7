#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <set>
#include <string>

namespace vorna
{
/** The largest preset file that is read at all; exactly this many bytes is accepted. */
inline constexpr juce::int64 maxPresetFileBytes = 1048576;
inline constexpr const char* presetFileExtension = ".vornapreset";

/** The deepest element nesting a preset document may have; a preset needs three levels
    (root, state, parameter). Deeper documents are refused before they are parsed. */
inline constexpr int maxPresetXmlDepth = 16;

/** How far below a scanned folder the scan descends. */
inline constexpr int maxPresetScanDepth = 32;

/** The failure messages of a save, shown by the caller. */
juce::String presetNameMissingMessage();  // "名前を入力してください"
juce::String presetStateFailedMessage();  // "状態の取得に失敗しました"
juce::String presetWriteFailedMessage();  // "書き込みに失敗しました"

//==============================================================================
/** One bank of the preset box: a folder's preset files under the folder's display name. */
struct PresetGroup
{
    juce::String name;
    juce::Array<juce::File> files;
};

/** The folders one scan has entered, by resolved path, so that links cannot lead it in
    circles or list one folder twice. */
class PresetScanGuard
{
public:
    /** True when the folder resolves and was not entered before. */
    bool enter (const juce::File& folder);

private:
    std::set<std::string> visited;
};

/** Sorts by full path, upper-cased and compared code point by code point. */
void sortPresetFiles (juce::Array<juce::File>& files);

/** True for a name that ends with ".vornapreset" in any case. */
bool hasPresetExtension (const juce::String& pathOrName);

/** Appends the group of the folder (when it holds preset files) and, depth first, the
    groups of its subfolders, named "parent / child". */
void scanPresetFolder (const juce::File& folder, const juce::String& groupName, juce::Array<PresetGroup>& groups);

/** The same scan sharing a guard with other scans; the folder itself must have been
    entered through the guard already. */
void scanPresetFolder (const juce::File& folder, const juce::String& groupName, juce::Array<PresetGroup>& groups,
                       PresetScanGuard& guard, int depth = 0);

//==============================================================================
/** The typed name, trimmed and made a legal file name (empty when nothing is left). */
juce::String legalPresetName (const juce::String& typedName);

/** The file a save of this name writes: the "User" folder + legal name + ".vornapreset".
    Empty when the name has nothing legal in it or the preset root is unknown. */
juce::File presetFileForName (const juce::String& typedName);

/** A preset's name: its file name up to the last dot (all of it when there is no dot). */
juce::String presetNameOf (const juce::File& file);

/** The whole file as text when it is a regular file (a link to one counts) of at most
    maxPresetFileBytes holding well-formed UTF-8 (a byte-order mark is skipped). Never blocks:
    anything else (a FIFO, a device, a folder) is refused without being opened for a blocking
    read. */
std::optional<juce::String> readPresetText (const juce::File& file);

/** The XML document of a preset file, read under the size cap and parsed from memory.
    Documents with a document type declaration are refused, so no entity is ever expanded
    from a declaration or fetched from another file, and so are documents nested deeper than
    maxPresetXmlDepth, which would exhaust the parser's stack. Every preset read (the preset
    box, drops, imports) goes through here. */
std::unique_ptr<juce::XmlElement> parsePresetXml (const juce::File& file);

//==============================================================================
/** Writes the current state under the name into the "User" folder through a temporary
    file, replacing a file of that name. On failure returns false with the message to show;
    an older file of that name is then left as it was. */
bool savePreset (juce::AudioProcessorValueTreeState& tree, const juce::String& name, juce::String& errorMessage,
                 juce::File* writtenFile = nullptr);

/** Reads a preset file and applies it as one undo step named "Preset: " + its name.
    uiSelect, when given, receives the root's "uiSelect" attribute. */
bool loadPresetFile (juce::AudioProcessorValueTreeState& tree, const juce::File& file, juce::UndoManager* undoManager,
                     juce::String* uiSelect = nullptr);

/** Applies every parameter of a state tree, one gesture each: the values found first, then
    the defaults of the parameters the state lacks. Returns false and changes nothing when
    the state names no parameter. A non-finite value counts as missing. */
bool applyPresetState (juce::AudioProcessorValueTreeState& tree, const juce::ValueTree& state,
                       const juce::String& presetName, juce::UndoManager* undoManager);
} // namespace vorna
