/*
 * Entry point: passes the arguments after the program name to parseOptions, and on an error prints
 * it with the usage text and exits with 2; otherwise returns run's exit code.
 */
#include "HostCommands.h"

#include <iostream>

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInit;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    vornahost::Options options;
    if (const auto error = vornahost::parseOptions (args, options); error.isNotEmpty())
    {
        std::cerr << error << "\n\n" << vornahost::usage() << std::endl;
        return 2;
    }
    return vornahost::run (options);
}
