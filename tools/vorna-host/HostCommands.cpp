/*
 * Reads the command line into `Options`, generates test signals and drives a VST3 plug-in through
 * JUCE's hosting for the info, render and editor commands; churn goes to `runChurn`. `run` finds
 * the plug-in, creates an instance and probes its layouts while it is inactive. It then applies,
 * in order, saved state, bus layout, program, parameter settings, restored state and raw chunks,
 * and only then prepares to play. Render feeds the source through block by block and writes a WAV;
 * info and render then print the description and can save the host state or the plug-in's own
 * chunk. The editor part runs JUCE's Linux message loop by hand and reads the window's pixels from
 * the X server through libX11 loaded at run time.
 */
#include "HostCommands.h"

#include <cmath>
#include <csignal>
#include <iostream>

namespace vornahost
{
// The defaults in parentheses are text only; `parseOptions` sets none of them.
juce::String usage()
{
    return "usage: vorna-host info|render|editor|churn <bundle.vst3> [options]\n"
           "  --rate <Hz>             sample rate (48000)\n"
           "  --block <n>             block size (512)\n"
           "  --layout mono|stereo|mono-stereo   main bus layout (stereo)\n"
           "  --program <n>           select a program first\n"
           "  --set <name|index>=<0..1>          set a normalised parameter value\n"
           "  --set-text <name|index>=<text>     set a parameter from its text\n"
           "  --load-state <file>     restore state before anything else\n"
           "  --save-state <file>     save state at the end\n"
           "  --restore <file>        restore a saved state after the settings\n"
           "  --load-chunk <file>     hand the plug-in this raw state chunk after the settings (repeatable)\n"
           "  --save-chunk <file>     write the plug-in's own raw state chunk at the end\n"
           "  --in <file.wav>         render this file (default: a generated signal)\n"
           "  --signal <spec>         demo | silence | impulse[:pos] | sine:<hz>[:<dBFS>] | noise[:<dBFS>]\n"
           "  --seconds <s>           length of a generated signal (4)\n"
           "  --out <file>            where render writes its WAV, editor its screenshot PNG\n"
           "  --wait <ms>             how long editor lets the window run before the shot (1500)\n"
           "  --play                  editor: no shot; the window stays until you close it\n"
           "  --reopen-on-usr1        editor --play: SIGUSR1 closes the editor and opens a new one\n"
           "  --ignore-sigchld        editor --play: run with SIGCHLD ignored, as some hosts do\n"
           "  --second-editor         editor --play: also show a second instance's editor in its own window\n"
           "  --bypass                render through the bypassed path\n"
           "  --rounds <n>            churn: instances created, played and deleted (100)\n"
           "  --delete-wait <ms>      churn: time a deletion waits in the queue with what the plug-in posts (30)\n"
           "  --race-update           churn: play until the plug-in's own update lands, then delete later\n"
           "                          instances around that moment, with one more instance kept open\n"
           "  --json                  print what the host sees as JSON";
}

// Returns an empty string on success, or a message naming the first problem. A repeated option
// overwrites the earlier value, except `--load-chunk`, which collects files in order, and
// `--set`/`--set-text`, which are keyed by name.
juce::String parseOptions (const juce::StringArray& args, Options& o)
{
    if (args.size() < 2)
        return "missing command or bundle";
    o.command = args[0];
    if (o.command != "info" && o.command != "render" && o.command != "editor" && o.command != "churn")
        return "unknown command: " + o.command;
    // Relative to the working directory; an absolute path is kept as given.
    o.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]);

    for (int i = 2; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // Advances `i` so the value is not read as an option. At the end of the arguments it gives
        // an empty string, which the number readers turn into 0. A trailing "--rate" therefore
        // fails later as 0 Hz.
        const auto next = [&] () -> juce::String { return i + 1 < args.size() ? args[++i] : juce::String(); };
        const auto file = [&] { return juce::File::getCurrentWorkingDirectory().getChildFile (next()); };
        // Splits at the first '=', so "gain=0.5=x" gives key "gain" and value "0.5=x". A value
        // without '=' fails.
        const auto pair = [&] (juce::StringPairArray& into) {
            const auto v = next();
            if (! v.containsChar ('='))
                return false;
            into.set (v.upToFirstOccurrenceOf ("=", false, false), v.fromFirstOccurrenceOf ("=", false, false));
            return true;
        };

        if (a == "--rate") o.sampleRate = next().getDoubleValue();
        else if (a == "--block") o.blockSize = next().getIntValue();
        else if (a == "--layout") o.layout = next();
        else if (a == "--program") o.program = next().getIntValue();
        else if (a == "--set") { if (! pair (o.setNormalised)) return "--set needs name=value"; }
        else if (a == "--set-text") { if (! pair (o.setText)) return "--set-text needs name=text"; }
        else if (a == "--load-state") o.loadState = file();
        else if (a == "--save-state") o.saveState = file();
        else if (a == "--restore") o.restoreState = file();
        else if (a == "--load-chunk") o.loadChunks.add (file());
        else if (a == "--save-chunk") o.saveChunk = file();
        else if (a == "--in") o.input = file();
        else if (a == "--out") o.output = file();
        else if (a == "--signal") o.signal = next();
        else if (a == "--seconds") o.seconds = next().getDoubleValue();
        else if (a == "--wait") o.waitMs = next().getIntValue();
        else if (a == "--bypass") o.bypass = true;
        else if (a == "--json") o.json = true;
        else if (a == "--play") o.play = true;
        else if (a == "--reopen-on-usr1") o.reopenOnSignal = true;
        else if (a == "--ignore-sigchld") o.ignoreChildSignal = true;
        else if (a == "--second-editor") o.secondEditor = true;
        else if (a == "--rounds") o.rounds = next().getIntValue();
        else if (a == "--delete-wait") o.deleteWaitMs = next().getIntValue();
        else if (a == "--race-update") o.raceUpdate = true;
        else return "unknown option: " + a;
    }

    // Ranges and pairings are checked only after every option is read, so flag order does not
    // matter. "--reopen-on-usr1 --play" passes just like the reverse order.
    if (o.sampleRate < 8000.0 || o.sampleRate > 768000.0) return "sample rate out of range";
    if (o.blockSize < 1 || o.blockSize > 65536) return "block size out of range";
    if (o.layout != "mono" && o.layout != "stereo" && o.layout != "mono-stereo") return "unknown layout";
    // An empty `juce::File()` marks an option that was not given, here and in `run`.
    if (o.command == "render" && o.output == juce::File()) return "render needs --out";
    if (o.command == "editor" && o.output == juce::File() && ! o.play) return "editor needs --out or --play";
    if (o.reopenOnSignal && (o.command != "editor" || ! o.play)) return "--reopen-on-usr1 needs editor --play";
    if (o.ignoreChildSignal && (o.command != "editor" || ! o.play)) return "--ignore-sigchld needs editor --play";
    if (o.secondEditor && (o.command != "editor" || ! o.play)) return "--second-editor needs editor --play";
    if (o.waitMs < 0 || o.waitMs > 60000) return "wait out of range";
    if (o.seconds <= 0.0 || o.seconds > 600.0) return "seconds out of range";
    if (o.rounds < 1 || o.rounds > 100000) return "rounds out of range";
    if (o.deleteWaitMs < 0 || o.deleteWaitMs > 10000) return "delete wait out of range";
    return {};
}

// Clears the buffer first, so an unknown kind returns false with the buffer silent. The buffer's
// size sets the length and channel count. Each channel gets the same signal except noise and
// demo's hi-hat.
bool generateSignal (const juce::String& spec, double fs, juce::AudioBuffer<float>& buffer)
{
    const auto parts = juce::StringArray::fromTokens (spec, ":", "");
    const auto kind = parts[0];
    const int n = buffer.getNumSamples();
    buffer.clear();

    // Level parts are in dBFS. A missing one gives the fallback −12 dBFS, a gain of about 0.25.
    const auto dbOr = [&] (int index, float fallback) {
        return parts.size() > index ? parts[index].getFloatValue() : fallback;
    };

    if (kind == "silence")
        return true;

    if (kind == "impulse")
    {
        // Defaults to sample 1000 at 0.5 on every channel. A position outside the buffer leaves
        // silence but still counts as success.
        const int pos = parts.size() > 1 ? parts[1].getIntValue() : 1000;
        if (pos >= 0 && pos < n)
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, pos, 0.5f);
        return true;
    }

    if (kind == "sine")
    {
        const double hz = parts.size() > 1 ? parts[1].getDoubleValue() : 1000.0;
        const float amp = juce::Decibels::decibelsToGain (dbOr (2, -12.0f));
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, amp * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / fs));
        return true;
    }

    if (kind == "noise")
    {
        const float amp = juce::Decibels::decibelsToGain (dbOr (1, -12.0f));
        // A fixed seed makes the noise repeat between runs. The sequence runs on across channels,
        // so the second channel gets different values from the first.
        juce::Random random (1234);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, amp * (random.nextFloat() * 2.0f - 1.0f));
        return true;
    }

    if (kind == "demo")
    {
        // A small loop of bass, chord and hi-hat so every band has something to do.
        juce::Random random (42);
        // Beats are 0.5 s: a 55 Hz bass at 0.45 decays as e^(−6t) inside each beat. Three chord
        // tones at 0.08 each play throughout, and a hi-hat at 0.15 decays as e^(−40t) from half a
        // beat in. The sum stays under 0.45 + 0.24 + 0.15 = 0.84.
        const double beat = 0.5;
        const double chord[] = { 220.0, 277.18, 329.63 };
        for (int i = 0; i < n; ++i)
        {
            const double t = i / fs;
            const double inBeat = std::fmod (t, beat);
            const double bassEnv = std::exp (-inBeat * 6.0);
            const double hatEnv = std::exp (-std::fmod (t + beat * 0.5, beat) * 40.0);
            double s = 0.45 * bassEnv * std::sin (juce::MathConstants<double>::twoPi * 55.0 * t);
            for (double f : chord)
                s += 0.08 * std::sin (juce::MathConstants<double>::twoPi * f * t);
            const double hat = hatEnv * 0.15 * (random.nextDouble() * 2.0 - 1.0);
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, i, (float) (s + (c == 0 ? hat : -0.5 * hat)));
        }
        return true;
    }
    // The caller reports an unknown signal and exits with 2.
    return false;
}

namespace
{
    // A key of digits only is an index, so a parameter whose name is all digits cannot be reached
    // by name. An index out of range gives null.
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& p, const juce::String& key)
    {
        const auto& params = p.getParameters();
        if (key.containsOnly ("0123456789"))
        {
            const int index = key.getIntValue();
            return juce::isPositiveAndBelow (index, params.size()) ? params[index] : nullptr;
        }
        for (auto* param : params)
            if (param->getName (256) == key)
                return param;
        return nullptr;
    }

    // Normalised values go first, then text values. The first unknown name stops the run with the
    // earlier settings already applied.
    bool applySettings (juce::AudioPluginInstance& p, const Options& o)
    {
        for (const auto& key : o.setNormalised.getAllKeys())
        {
            auto* param = findParameter (p, key);
            if (param == nullptr)
            {
                std::cerr << "no parameter " << key << std::endl;
                return false;
            }
            // Clamped to 0..1, so "1.5" becomes 1.0 and text that is not a number reads as 0.
            param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, o.setNormalised[key].getFloatValue()));
        }
        for (const auto& key : o.setText.getAllKeys())
        {
            auto* param = findParameter (p, key);
            if (param == nullptr)
            {
                std::cerr << "no parameter " << key << std::endl;
                return false;
            }
            // The plug-in itself turns the text into a normalised value.
            param->setValueNotifyingHost (param->getValueForText (o.setText[key]));
        }
        return true;
    }
} // namespace

// One input and one output bus. Only "stereo" gives a stereo input, and only "mono" gives a mono
// output, so "mono-stereo" is mono in and stereo out.
juce::AudioProcessor::BusesLayout layoutFor (const juce::String& name)
{
    juce::AudioProcessor::BusesLayout l;
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    l.inputBuses.add (name == "stereo" ? stereo : mono);
    l.outputBuses.add (name == "mono" ? mono : stereo);
    return l;
}

namespace
{
    // Asked while the plug-in is inactive: an active VST3 instance cannot be queried for layouts.
    juce::var probeLayouts (juce::AudioPluginInstance& p)
    {
        // Each of the six cases is stored under its name as accepted or refused. `run` calls this
        // right after creating the instance, before `prepareToPlay`.
        auto* layouts = new juce::DynamicObject();
        const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
        const std::pair<const char*, std::pair<juce::AudioChannelSet, juce::AudioChannelSet>> cases[] = {
            { "mono/mono", { mono, mono } },
            { "stereo/stereo", { stereo, stereo } },
            { "mono/stereo", { mono, stereo } },
            { "stereo/mono", { stereo, mono } },
            { "quad/quad", { juce::AudioChannelSet::quadraphonic(), juce::AudioChannelSet::quadraphonic() } },
            { "stereo/5.1", { stereo, juce::AudioChannelSet::create5point1() } },
        };
        for (const auto& [name, sets] : cases)
        {
            juce::AudioProcessor::BusesLayout l;
            l.inputBuses.add (sets.first);
            l.outputBuses.add (sets.second);
            layouts->setProperty (name, p.checkBusesLayoutSupported (l));
        }
        return juce::var (layouts);
    }

    // Values are read when this is called, so after a render they show what the plug-in reports
    // then. The layouts come from the probe made before activation.
    juce::var describe (juce::AudioPluginInstance& p, const Options& o, const juce::var& layouts)
    {
        auto* root = new juce::DynamicObject();
        const auto desc = p.getPluginDescription();
        root->setProperty ("name", desc.name);
        root->setProperty ("vendor", desc.manufacturerName);
        root->setProperty ("version", desc.version);
        root->setProperty ("category", desc.category);
        root->setProperty ("sampleRate", o.sampleRate);
        root->setProperty ("blockSize", o.blockSize);
        root->setProperty ("latency", p.getLatencySamples());
        root->setProperty ("tail", p.getTailLengthSeconds());

        juce::Array<juce::var> params;
        const auto& list = p.getParameters();
        for (int i = 0; i < list.size(); ++i)
        {
            auto* param = list[i];
            auto* obj = new juce::DynamicObject();
            obj->setProperty ("index", i);
            obj->setProperty ("name", param->getName (256));
            obj->setProperty ("default", param->getDefaultValue());
            // The default value as the plug-in's own text would show it.
            obj->setProperty ("defaultText", param->getText (param->getDefaultValue(), 256));
            obj->setProperty ("value", param->getValue());
            obj->setProperty ("text", param->getCurrentValueAsText());
            obj->setProperty ("label", param->getLabel());
            obj->setProperty ("automatable", param->isAutomatable());
            params.add (juce::var (obj));
        }
        root->setProperty ("parameters", params);

        juce::Array<juce::var> programs;
        for (int i = 0; i < p.getNumPrograms(); ++i)
            programs.add (p.getProgramName (i));
        root->setProperty ("programs", programs);
        root->setProperty ("currentProgram", p.getCurrentProgram());

        root->setProperty ("layouts", layouts);
        return juce::var (root);
    }

    // A host state wraps the plug-in's own chunk: an XML "VST3PluginState" whose "IComponent"
    // element holds it in base64, as JUCE's VST3 hosting writes it.
    juce::MemoryBlock wrapChunk (const juce::MemoryBlock& chunk)
    {
        // `copyXmlToBinary` gives the same binary form that `getXmlFromBinary` in `unwrapChunk`
        // reads back.
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
        juce::MemoryBlock wrapped;
        juce::AudioProcessor::copyXmlToBinary (state, wrapped);
        return wrapped;
    }

    // Returns an empty block when the state is not this XML or has no "IComponent" element. `run`
    // reports that case as a write failure.
    juce::MemoryBlock unwrapChunk (const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock chunk;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* component = xml->getChildByName ("IComponent"))
                chunk.fromBase64Encoding (component->getAllSubText());
        return chunk;
    }
} // namespace

// The restore file is applied first, then each chunk in command-line order. Each call hands over a
// full state, so a later chunk follows an earlier one.
bool restoreAfterSettings (juce::AudioPluginInstance& p, const Options& o)
{
    if (o.restoreState != juce::File())
    {
        juce::MemoryBlock block;
        if (! o.restoreState.loadFileAsData (block))
        {
            std::cerr << "cannot read " << o.restoreState.getFullPathName() << std::endl;
            return false;
        }
        p.setStateInformation (block.getData(), (int) block.getSize());
    }
    for (const auto& f : o.loadChunks)
    {
        // An empty chunk is handed over too: hosts do that with an empty project entry.
        juce::MemoryBlock chunk;
        // A missing file fails. An empty existing file is not read, and its empty chunk is still
        // wrapped and handed over.
        if (! f.existsAsFile() || (f.getSize() > 0 && ! f.loadFileAsData (chunk)))
        {
            std::cerr << "cannot read " << f.getFullPathName() << std::endl;
            return false;
        }
        const auto wrapped = wrapChunk (chunk);
        p.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
        // Written to stderr, so JSON on stdout stays parseable.
        std::cerr << "restored chunk " << f.getFileName() << std::endl;
    }
    return true;
}

namespace
{
    // Reads the object built by `describe`. Layouts are printed in the order they were probed.
    void printHuman (const juce::var& info)
    {
        std::cout << "plug-in   " << info["name"].toString() << " by " << info["vendor"].toString()
                  << ", version " << info["version"].toString() << "\n"
                  << "category  " << info["category"].toString() << "\n"
                  << "latency   " << (int) info["latency"] << " samples at " << (double) info["sampleRate"]
                  << " Hz, block " << (int) info["blockSize"] << "\n"
                  << "tail      " << (double) info["tail"] << " s\n"
                  << "layouts\n";
        if (auto* obj = info["layouts"].getDynamicObject())
            for (const auto& prop : obj->getProperties())
                std::cout << "  " << prop.name.toString() << ": " << ((bool) prop.value ? "accepted" : "refused") << "\n";

        std::cout << "programs (current " << (int) info["currentProgram"] << ")\n";
        if (auto* arr = info["programs"].getArray())
            for (int i = 0; i < arr->size(); ++i)
                std::cout << "  " << i << "  " << (*arr)[i].toString() << "\n";

        std::cout << "parameters\n";
        if (auto* arr = info["parameters"].getArray())
            for (const auto& p : *arr)
                std::cout << "  " << juce::String ((int) p["index"]).paddedLeft (' ', 3) << "  "
                          << p["name"].toString().paddedRight (' ', 34) << " default "
                          << p["defaultText"].toString().paddedRight (' ', 10) << " now "
                          << p["text"].toString().paddedRight (' ', 10)
                          << ((bool) p["automatable"] ? "" : "  (not automatable)") << "\n";
        std::cout.flush();
    }
} // namespace

// When a bundle holds several plug-ins, the first description found is used.
bool findPlugin (juce::VST3PluginFormat& format, const juce::File& bundle, juce::PluginDescription& out)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        std::cerr << "no VST3 plug-in in " << bundle.getFullPathName() << std::endl;
        return false;
    }
    out = *found[0];
    return true;
}

// Churn creates its own instances, so it leaves before any of the steps below.
int run (const Options& o)
{
    if (o.command == "churn")
        return runChurn (o);

    // The system then reaps the host's children itself: waiting for one fails with ECHILD.
    if (o.ignoreChildSignal)
        ::signal (SIGCHLD, SIG_IGN);

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    if (! findPlugin (format, o.bundle, description))
        return 1;

    juce::String error;
    auto instance = format.createInstanceFromDescription (description, o.sampleRate, o.blockSize, error);
    if (instance == nullptr)
    {
        std::cerr << "could not create the plug-in: " << error << std::endl;
        return 1;
    }

    // Probed first, while the instance has not yet been prepared.
    const auto layouts = probeLayouts (*instance);

    // `--load-state` is a full host state applied before the layout and settings, whereas
    // `--restore` comes after them.
    if (o.loadState != juce::File())
    {
        juce::MemoryBlock block;
        if (! o.loadState.loadFileAsData (block))
        {
            std::cerr << "cannot read " << o.loadState.getFullPathName() << std::endl;
            return 1;
        }
        instance->setStateInformation (block.getData(), (int) block.getSize());
    }

    if (! instance->setBusesLayout (layoutFor (o.layout)))
    {
        std::cerr << "the plug-in refused the layout " << o.layout << std::endl;
        return 1;
    }

    // Only a program of 0 or more is selected.
    if (o.program >= 0)
        instance->setCurrentProgram (o.program);
    if (! applySettings (*instance, o))
        return 1;
    if (! restoreAfterSettings (*instance, o))
        return 1;

    // Rate and block size are set just before `prepareToPlay`, after every state and setting is in
    // place.
    instance->setRateAndBufferSizeDetails (o.sampleRate, o.blockSize);
    instance->prepareToPlay (o.sampleRate, o.blockSize);

    int exitCode = 0;
    if (o.command == "editor")
    {
        // Two instances of the plug-in, each with its editor open, as in a DAW with two tracks.
        std::unique_ptr<juce::AudioPluginInstance> second;
        // The second instance gets no state, layout or settings; it is only created and prepared.
        if (o.secondEditor)
        {
            second = format.createInstanceFromDescription (description, o.sampleRate, o.blockSize, error);
            if (second == nullptr)
            {
                std::cerr << "could not create the second plug-in: " << error << std::endl;
                return 1;
            }
            second->prepareToPlay (o.sampleRate, o.blockSize);
        }
        exitCode = o.play ? showEditorUntilClosed (*instance, o.reopenOnSignal, second.get())
                          : showEditorAndCapture (*instance, o.output, o.waitMs);
        // The editor command releases and returns here, without printing a description or saving
        // state.
        if (second != nullptr)
            second->releaseResources();
        instance->releaseResources();
        return exitCode;
    }
    if (o.command == "render")
    {
        // Channel counts are read after `setBusesLayout`, so they follow the chosen layout.
        const int inChannels = instance->getTotalNumInputChannels();
        const int outChannels = instance->getTotalNumOutputChannels();
        juce::AudioBuffer<float> source;
        double sourceRate = o.sampleRate;

        if (o.input != juce::File())
        {
            juce::AudioFormatManager formats;
            formats.registerBasicFormats();
            std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (o.input));
            if (reader == nullptr)
            {
                std::cerr << "cannot read audio from " << o.input.getFullPathName() << std::endl;
                return 1;
            }
            sourceRate = reader->sampleRate;
            source.setSize (inChannels, (int) reader->lengthInSamples);
            // Reads the file into as many channels as the instance has inputs. The right channel
            // is used only when there is more than one input.
            reader->read (&source, 0, (int) reader->lengthInSamples, 0, true, inChannels > 1);
            // Samples are fed as they are, without resampling; only this note marks a rate
            // mismatch.
            if (std::abs (sourceRate - o.sampleRate) > 0.5)
                std::cerr << "note: the file is at " << sourceRate << " Hz; it is processed at " << o.sampleRate << " Hz\n";
        }
        else
        {
            source.setSize (inChannels, (int) std::lround (o.seconds * o.sampleRate));
            if (! generateSignal (o.signal, o.sampleRate, source))
            {
                std::cerr << "unknown signal " << o.signal << std::endl;
                return 2;
            }
        }

        const int total = source.getNumSamples();
        // `processBlock` works in place, so the block holds the larger of the input and output
        // counts. With mono-stereo it has two channels: input in channel 0 and channel 1 cleared.
        const int channels = std::max (inChannels, outChannels);
        juce::AudioBuffer<float> result (outChannels, total), block (channels, o.blockSize);
        juce::MidiBuffer midi;

        for (int pos = 0; pos < total; pos += o.blockSize)
        {
            // The last block can be shorter. For example, 4 s at 44100 Hz is 176400 samples, which
            // is 344 blocks of 512 plus one of 272.
            const int n = std::min (o.blockSize, total - pos);
            // With `avoidReallocating` set, the short last block reuses the same memory.
            block.setSize (channels, n, false, false, true);
            block.clear();
            for (int c = 0; c < inChannels; ++c)
                block.copyFrom (c, 0, source, c, pos, n);
            if (o.bypass)
                instance->processBlockBypassed (block, midi);
            else
                instance->processBlock (block, midi);
            for (int c = 0; c < outChannels; ++c)
                result.copyFrom (c, pos, block, c, 0, n);
        }

        // Deleted first because a file output stream writes after any existing contents.
        o.output.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream (o.output.createOutputStream());
        std::unique_ptr<juce::AudioFormatWriter> writer;
        if (stream != nullptr)
            writer.reset (wav.createWriterFor (stream.get(), o.sampleRate, (unsigned) outChannels, 32, {}, 0));
        if (writer == nullptr)
        {
            std::cerr << "cannot write " << o.output.getFullPathName() << std::endl;
            return 1;
        }
        // Once created, the writer owns the stream, so it is released only after that succeeds.
        stream.release();
        writer->writeFromAudioSampleBuffer (result, 0, total);
        writer.reset();

        // Peak across all output channels. Silence prints the decibel floor rather than failing.
        float peak = 0.0f;
        for (int c = 0; c < outChannels; ++c)
            peak = std::max (peak, result.getMagnitude (c, 0, total));
        if (! o.json)
            std::cout << "rendered " << total << " samples x " << outChannels << " channels to "
                      << o.output.getFullPathName() << " (peak " << juce::Decibels::gainToDecibels (peak) << " dBFS)\n";
    }

    // Described after rendering, so latency and current values are the ones after processing.
    const auto info = describe (*instance, o, layouts);
    if (o.json)
        std::cout << juce::JSON::toString (info, true) << std::endl;
    else
        printHuman (info);

    if (o.saveState != juce::File())
    {
        juce::MemoryBlock block;
        // The host state as JUCE's VST3 hosting returns it; `--save-chunk` below unwraps it
        // instead.
        instance->getStateInformation (block);
        if (! o.saveState.replaceWithData (block.getData(), block.getSize()))
        {
            std::cerr << "cannot write " << o.saveState.getFullPathName() << std::endl;
            exitCode = 1;
        }
    }

    if (o.saveChunk != juce::File())
    {
        juce::MemoryBlock block;
        instance->getStateInformation (block);
        const auto chunk = unwrapChunk (block);
        if (chunk.isEmpty() || ! o.saveChunk.replaceWithData (chunk.getData(), chunk.getSize()))
        {
            std::cerr << "cannot write " << o.saveChunk.getFullPathName() << std::endl;
            exitCode = 1;
        }
    }

    instance->releaseResources();
    return exitCode;
}
} // namespace vornahost

//==============================================================================
// Editor screenshots. Xlib's macros would clash with the code above, so its headers come last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <atomic>
#include <csignal>
#include <dlfcn.h>
#include <iostream>

// JUCE's own step of its Linux message loop; the host runs the loop by hand.
namespace juce::detail
{
// Handles one message. With true it returns false when nothing is pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vornahost
{
// Keeps dispatching until the queue is empty, including messages posted while others are handled.
void dispatchPendingMessages()
{
    while (juce::detail::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// Always makes at least one pass, even at 0 ms, and sleeps 5 ms between passes. 20 ms is about
// four passes.
void runMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    do
    {
        dispatchPendingMessages();
        juce::Thread::sleep (5);
    } while (juce::Time::getMillisecondCounterHiRes() < end);
}

namespace
{

// Returning 0 tells Xlib the error is handled.
int ignoreXError (Display*, XErrorEvent*) { return 0; }

// A host installs its own X error handler: without one Xlib ends the process on the first
// harmless error, such as a window-manager property asked for where no window manager runs.
void installTolerantXErrorHandler()
{
    // Only the handler is set; a failed `dlopen` or lookup leaves Xlib's own handler in place.
    if (void* lib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
    {
        using SetHandler = XErrorHandler (*) (XErrorHandler);
        if (const auto set = reinterpret_cast<SetHandler> (::dlsym (lib, "XSetErrorHandler")))
            set (&ignoreXError);
        // The library stays loaded: JUCE uses the same instance.
    }
}

// Reads the window's pixels, children included (the plug-in's editor is a child window of
// ours), from the X server. libX11 is loaded at run time the way JUCE itself loads it.
juce::Image grabWindow (unsigned long windowId, int width, int height)
{
    // Returns an invalid image when the library, any of the four functions, the display or the
    // image cannot be had.
    void* lib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr)
        return {};

    using OpenDisplay = Display* (*) (const char*);
    using CloseDisplay = int (*) (Display*);
    using GetImage = XImage* (*) (Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int);
    using Sync = int (*) (Display*, Bool);
    const auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (lib, "XOpenDisplay"));
    const auto closeDisplay = reinterpret_cast<CloseDisplay> (::dlsym (lib, "XCloseDisplay"));
    const auto getImage = reinterpret_cast<GetImage> (::dlsym (lib, "XGetImage"));
    const auto sync = reinterpret_cast<Sync> (::dlsym (lib, "XSync"));

    juce::Image result;
    if (openDisplay != nullptr && closeDisplay != nullptr && getImage != nullptr && sync != nullptr)
    {
        if (auto* display = openDisplay (nullptr))
        {
            // Flushes pending drawing to the server before the pixels are read.
            sync (display, False);
            if (auto* xi = getImage (display, (Drawable) windowId, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap))
            {
                result = juce::Image (juce::Image::RGB, width, height, false);
                juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                    {
                        // Red, green and blue are taken from bits 16, 8 and 0 of each pixel.
                        const auto p = (juce::uint32) xi->f.get_pixel (xi, x, y);
                        out.setPixelColour (x, y, juce::Colour ((juce::uint8) (p >> 16), (juce::uint8) (p >> 8), (juce::uint8) p));
                    }
                // Frees the X image, then the display is closed. A read is done only when all of
                // this succeeded.
                xi->f.destroy_image (xi);
            }
            closeDisplay (display);
        }
    }
    ::dlclose (lib);
    return result;
}
} // namespace

// Shows the editor in a borderless top-level window, runs messages so it can paint, grabs the
// window and writes a PNG. The editor is removed before the window leaves the desktop.
int showEditorAndCapture (juce::AudioPluginInstance& instance, const juce::File& png, int runMilliseconds)
{
    installTolerantXErrorHandler();
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    if (editor == nullptr)
    {
        std::cerr << "the plug-in made no editor" << std::endl;
        return 1;
    }

    juce::Component window;
    window.setOpaque (true);
    window.addAndMakeVisible (*editor);
    // The window takes the editor's size, so the grab covers exactly the editor.
    window.setSize (editor->getWidth(), editor->getHeight());
    window.setTopLeftPosition (40, 40);
    window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    window.setVisible (true);
    window.toFront (true);
    // The editor only gets to paint while messages run, so the wait comes before the grab.
    runMessages (runMilliseconds);

    std::cout << "editor " << editor->getWidth() << " x " << editor->getHeight() << std::endl;

    int exitCode = 0;
    const auto* peer = window.getPeer();
    // The peer's native handle is the X window id that `grabWindow` reads.
    const auto image = peer != nullptr ? grabWindow ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                                     window.getWidth(), window.getHeight())
                                       : juce::Image();
    if (! image.isValid())
    {
        std::cerr << "cannot read the window from the display" << std::endl;
        exitCode = 1;
    }
    else
    {
        // Deleted first because the output stream would write after old contents.
        png.deleteFile();
        juce::FileOutputStream out (png);
        juce::PNGImageFormat format;
        if (! out.openedOk() || ! format.writeImageToStream (image, out))
        {
            std::cerr << "cannot write " << png.getFullPathName() << std::endl;
            exitCode = 1;
        }
    }

    // The editor is detached and deleted while the window still exists. 50 ms of messages then let
    // what the deletion posted run.
    window.removeChildComponent (editor.get());
    editor.reset();
    window.removeFromDesktop();
    runMessages (50);
    return exitCode;
}

namespace
{
// A desktop window whose close button ends the run.
class PlayWindow : public juce::Component
{
public:
    // Called when the title bar's close button is pressed; the loop below watches `closed`.
    void userTriedToCloseWindow() override { closed = true; }
    bool closed = false;
};

// Set from the signal handler, so it must be lock-free, which the assert checks at compile time.
std::atomic<bool> reopenRequested { false };
static_assert (std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void requestReopen (int) { reopenRequested = true; }
} // namespace

// Runs messages in 20 ms slices until the first window is closed. On SIGUSR1 it swaps in a fresh
// editor, and it keeps the window at the editor's size.
int showEditorUntilClosed (juce::AudioPluginInstance& instance, bool reopenOnSignal, juce::AudioPluginInstance* second)
{
    installTolerantXErrorHandler();
    if (reopenOnSignal)
        ::signal (SIGUSR1, requestReopen);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    if (editor == nullptr)
    {
        std::cerr << "the plug-in made no editor" << std::endl;
        return 1;
    }

    PlayWindow window;
    window.setName (instance.getName());
    window.setOpaque (true);
    window.addAndMakeVisible (*editor);
    window.setSize (editor->getWidth(), editor->getHeight());
    window.setTopLeftPosition (40, 40);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton
                         | juce::ComponentPeer::windowHasMinimiseButton | juce::ComponentPeer::windowAppearsOnTaskbar);
    window.setVisible (true);
    window.toFront (true);
    std::cout << "editor " << editor->getWidth() << " x " << editor->getHeight() << "; close its window to quit" << std::endl;

    // A missing second editor is no error; its window is simply not shown.
    std::unique_ptr<juce::AudioProcessorEditor> secondEditor (second != nullptr ? second->createEditorIfNeeded() : nullptr);
    PlayWindow secondWindow;
    if (secondEditor != nullptr)
    {
        secondWindow.setName (second->getName());
        secondWindow.setOpaque (true);
        secondWindow.addAndMakeVisible (*secondEditor);
        secondWindow.setSize (secondEditor->getWidth(), secondEditor->getHeight());
        secondWindow.setTopLeftPosition (80 + window.getWidth(), 40);
        // The second window has only a title bar, so only the first window can end the loop.
        secondWindow.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        secondWindow.setVisible (true);
        std::cout << "second editor " << secondEditor->getWidth() << " x " << secondEditor->getHeight() << std::endl;
    }

    while (! window.closed)
    {
        runMessages (20);
        // `exchange` clears the flag, so several signals between two passes give one reopen.
        if (reopenRequested.exchange (false))
        {
            window.removeChildComponent (editor.get());
            editor.reset();
            // The old editor's messages run before a new one is asked for.
            runMessages (50);
            editor.reset (instance.createEditorIfNeeded());
            if (editor == nullptr)
            {
                std::cerr << "the plug-in made no editor" << std::endl;
                window.removeFromDesktop();
                return 1;
            }
            window.addAndMakeVisible (*editor);
            std::cout << "editor reopened" << std::endl;
        }
        // The editor may change its own size (folds, scaling): the window follows.
        if (window.getWidth() != editor->getWidth() || window.getHeight() != editor->getHeight())
            window.setSize (editor->getWidth(), editor->getHeight());
    }

    // Second editor first, then the first, each removed from its window before the window leaves
    // the desktop.
    if (secondEditor != nullptr)
    {
        secondWindow.removeChildComponent (secondEditor.get());
        secondEditor.reset();
        secondWindow.removeFromDesktop();
    }
    window.removeChildComponent (editor.get());
    editor.reset();
    window.removeFromDesktop();
    // Lets messages posted by the editors' deletion run before returning.
    runMessages (50);
    return 0;
}
} // namespace vornahost
