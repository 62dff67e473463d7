#include "RemoteTestSupport.h"
#include "game/engine/PuLeNOverlay.h"
#include "plugin/Folders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace vorna;

namespace
{
class ConsolePairing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        console = std::make_unique<PuLeNOverlay>();
        console->stopTimer();
    }
    void TearDown() override
    {
        console.reset();
    }
    vorna::test::ScopedGameSettingsFolder settings { "pairing" };
    const juce::File& folder = settings.folder;
    std::unique_ptr<PuLeNOverlay> console;
};

juce::String decodeQr (const std::vector<std::vector<bool>>& modules, const juce::File& png)
{
    const int border = 4, scale = 6, size = (int) modules.size();
    juce::Image image (juce::Image::RGB, (size + 2 * border) * scale, (size + 2 * border) * scale, true);
    image.clear (image.getBounds(), juce::Colours::white);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (modules[(size_t) y][(size_t) x])
                image.clear ({ (x + border) * scale, (y + border) * scale, scale, scale }, juce::Colours::black);
    {
        png.deleteFile();
        juce::FileOutputStream out (png);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    juce::ChildProcess zbar;
    if (! zbar.start (juce::StringArray { "zbarimg", "--raw", "-q", png.getFullPathName() }, juce::ChildProcess::wantStdOut))
        return "<zbarimg missing>";
    return zbar.readAllProcessOutput().trim();
}

/** The inodes of the listening TCP sockets on the port, of any process. */
std::set<unsigned long> listeningSockets (int port)
{
    std::set<unsigned long> inodes;
    for (const char* table : { "/proc/net/tcp", "/proc/net/tcp6" })
    {
        std::ifstream in (table);
        std::string line;
        std::getline (in, line);   // the heading
        while (std::getline (in, line))
        {
            std::istringstream fields (line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
            unsigned long inode = 0;
            if (! (fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode))
                continue;
            const auto colon = local.rfind (':');
            if (state == "0A" && colon != std::string::npos && std::stoi (local.substr (colon + 1), nullptr, 16) == port)
                inodes.insert (inode);
        }
    }
    return inodes;
}

/** Whether a descriptor of this process is the socket with that inode. */
bool thisProcessHoldsSocket (unsigned long inode)
{
    const auto wanted = "socket:[" + std::to_string (inode) + "]";
    for (const auto& fd : juce::File ("/proc/self/fd").findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
    {
        char target[256];
        const auto n = ::readlink (fd.getFullPathName().toRawUTF8(), target, sizeof (target));
        if (n > 0 && std::string (target, (size_t) n) == wanted)
            return true;
    }
    return false;
}
} // namespace

TEST_F (ConsolePairing, PhoneCommandStartsTheServerAndItsQrCodeReadsBackTheAddress)
{
    console->startPhoneRemote();
    ASSERT_NE (console->remote.server, nullptr);
    EXPECT_TRUE (console->shell.phoneScreenOpen);
    const int port = console->remote.server->port;
    EXPECT_GE (port, 45789);
    EXPECT_LE (port, 45808);
    EXPECT_TRUE (console->remote.remoteUrl.startsWith ("http://"));
    const auto& secret = console->remote.server->secret();
    ASSERT_GE (secret.size(), 11u);
    EXPECT_TRUE (console->remote.remoteUrl.endsWith (":" + juce::String (port) + "/" + juce::String (secret) + "/"))
        << console->remote.remoteUrl;
    EXPECT_EQ (decodeQr (console->remote.qrModules, folder.getChildFile ("qr.png")), console->remote.remoteUrl);

    // A second command toggles the pairing screen and keeps the server.
    console->startPhoneRemote();
    EXPECT_FALSE (console->shell.phoneScreenOpen);
    EXPECT_EQ (console->remote.server->port, port);
}

TEST_F (ConsolePairing, DiagnosticsSwitchPrintsThePhoneAddressOnceTheServerStarts)
{
    {
        ::setenv ("VORNA_SHOGI_DEBUG", "1", 1);
        vorna::test::StdoutCapture out (folder.getChildFile ("stdout.txt"));
        console->startPhoneRemote();
        console->startPhoneRemote();   // toggles the screen; the server and its address stay
        console->startPhoneRemote();
        const auto printed = out.text();
        ::unsetenv ("VORNA_SHOGI_DEBUG");
        ASSERT_NE (console->remote.server, nullptr);
        EXPECT_EQ (printed, "VORNA: phone remote at " + console->remote.remoteUrl + "\n");
    }
    {
        // Without the switch the address stays off the output.
        auto quiet = std::make_unique<PuLeNOverlay>();
        quiet->stopTimer();
        vorna::test::StdoutCapture out (folder.getChildFile ("stdout-quiet.txt"));
        quiet->startPhoneRemote();
        ASSERT_NE (quiet->remote.server, nullptr);
        EXPECT_EQ (out.text(), "");
    }
}

TEST_F (ConsolePairing, TouchesFromTheNetworkReachTheConsoleOnTheNextTick)
{
    console->startPhoneRemote();
    ASSERT_NE (console->remote.server, nullptr);

    // The phone answers the stage-10 prompt: its press lands on the "no" half.
    console->enterPhase (7);
    console->yesNo.state = 2;
    vorna::test::LoopbackClient phone (console->remote.server->port);
    ASSERT_TRUE (phone.connected());
    const auto reply = phone.request (vorna::test::get (*console->remote.server, "/t?e=d&x=240&y=270"));
    ASSERT_TRUE (reply.has_value());
    EXPECT_EQ (reply->status(), "204 No Content");
    {
        const juce::ScopedLock lock (console->remote.touchLock);
        EXPECT_EQ (console->remote.touchQueue.size(), 1u);
    }
    console->drainTouches();
    EXPECT_EQ (console->yesNo.state, 3);
    EXPECT_EQ (console->yesNo.answer, 1);
}

TEST_F (ConsolePairing, StrangersLightNoPhoneAndGetNoFramesUntilThePhoneLoadsItsPage)
{
    console->startPhoneRemote();
    ASSERT_NE (console->remote.server, nullptr);
    auto& server = *console->remote.server;
    console->setSize (480, 720);
    juce::Image screen (juce::Image::ARGB, 480, 720, true);
    auto paintOnce = [&]
    {
        juce::Graphics g (screen);
        console->paint (g);
    };

    // A port scan's silent connection, a request for "/" and one with a wrong secret: the
    // phone icon stays dark and no paint hands a frame to the encoder.
    auto wrong = server.secret();
    wrong.back() = wrong.back() == 'A' ? 'B' : 'A';
    vorna::test::LoopbackClient silent (server.port);
    for (const auto& target : { std::string ("/"), "/" + wrong + "/" })
    {
        vorna::test::LoopbackClient stranger (server.port);
        const auto answer = stranger.request (vorna::test::get (target));
        ASSERT_TRUE (answer.has_value()) << target;
        EXPECT_EQ (answer->status(), "404 Not Found") << target;
        EXPECT_FALSE (console->sideBarLook().phoneLit) << target;
        paintOnce();
        EXPECT_FALSE (console->paintCaches.remoteFramePhase) << target;
    }

    // The phone loads its page: the icon lights and every other paint goes to the phone.
    vorna::test::LoopbackClient phone (server.port);
    const auto page = phone.request (vorna::test::get (server, "/"));
    ASSERT_TRUE (page.has_value());
    EXPECT_EQ (page->status(), "200 OK");
    EXPECT_TRUE (console->sideBarLook().phoneLit);
    paintOnce();
    EXPECT_TRUE (console->paintCaches.remoteFramePhase);
    EXPECT_TRUE (vorna::test::waitUntil ([&] { return server.framesEncoded() >= 1; }));
}

TEST_F (ConsolePairing, DrainOrderAndTheBoundedQueue)
{
    console->shell.phoneScreenOpen = true;
    std::thread other ([this]
    {
        console->queueTouch ({ 0, 10.0f, 10.0f });   // closes the pairing screen, nothing more
        console->queueTouch ({ 1, 12.0f, 12.0f });
    });
    other.join();
    console->drainTouches();
    EXPECT_FALSE (console->shell.phoneScreenOpen);
    EXPECT_TRUE (console->remote.touchQueue.empty());

    for (int i = 0; i < (int) PuLeNOverlay::maxQueuedTouches + 50; ++i)
        console->queueTouch ({ i == 0 ? 0 : 1, (float) i, 0.0f });
    console->queueTouch ({ 2, 999.0f, 0.0f });
    const auto& queue = console->remote.touchQueue;
    EXPECT_EQ (queue.size(), PuLeNOverlay::maxQueuedTouches);
    EXPECT_EQ (queue.front().kind, 0);   // the press survives, the oldest moves went
    EXPECT_EQ (queue.back().kind, 2);
}

TEST_F (ConsolePairing, HapticsGoThroughTheHookAndTheSwitchIsWritten)
{
    std::vector<std::pair<int, float>> events;
    console->onHaptic = [&events] (int code, float strength) { events.emplace_back (code, strength); };
    console->sendHapticEvent (17, 0.0f);
    console->setHapticsEnabled (false);
    console->sendHapticEvent (17, 0.0f);   // switched off: dropped
    const std::vector<std::pair<int, float>> expected { { 17, 0.0f }, { 36, 0.0f }, { 35, 0.0f } };
    EXPECT_EQ (events, expected);
    EXPECT_EQ (folder.getChildFile ("pulen_haptics.txt").loadFileAsString(), "0\r\n");

    // Switching on tells the host, records it and sends a test pulse the player can feel.
    events.clear();
    console->setHapticsEnabled (true);
    console->sendHapticEvent (17, 0.0f);
    const std::vector<std::pair<int, float>> switchedOn { { 35, 1.0f }, { 34, 0.0f }, { 17, 0.0f } };
    EXPECT_EQ (events, switchedOn);
    EXPECT_EQ (folder.getChildFile ("pulen_haptics.txt").loadFileAsString(), "1\r\n");

    // The silent copy still reports the switch itself, but sends no pulse and writes no file.
    console->setHapticsEnabled (false);
    events.clear();
    console->silent = true;
    console->setHapticsEnabled (true);
    console->sendHapticEvent (17, 0.0f);
    const std::vector<std::pair<int, float>> silentOn { { 35, 1.0f } };
    EXPECT_EQ (events, silentOn);
    EXPECT_EQ (folder.getChildFile ("pulen_haptics.txt").loadFileAsString(), "0\r\n");
}

TEST_F (ConsolePairing, DestroyingTheConsoleWhileAPhoneIsConnectedJoinsTheServerFirst)
{
    console->startPhoneRemote();
    ASSERT_NE (console->remote.server, nullptr);
    const int port = console->remote.server->port;
    const auto move = vorna::test::get (*console->remote.server, "/t?e=m&x=1&y=2");
    std::atomic<bool> stop { false };
    std::atomic<int> answered { 0 };
    std::thread phone ([&stop, &answered, port, &move]
    {
        while (! stop)
        {
            vorna::test::LoopbackClient client (port);
            if (client.connected() && client.request (move))
                ++answered;
        }
    });
    // The phone is talking to the console before it goes.
    const bool phoneTalks = vorna::test::waitUntil ([&answered] { return answered.load() > 0; });
    if (! phoneTalks)
    {
        stop = true;
        phone.join();
        FAIL() << "the phone never got an answer";
    }

    // This console's own listening socket, told from any other program's on the same port (the
    // remote takes the first free port of a fixed range) by its inode.
    unsigned long ownSocket = 0;
    for (const auto inode : listeningSockets (port))
        if (thisProcessHoldsSocket (inode))
            ownSocket = inode;
    ASSERT_NE (ownSocket, 0u) << "no listening socket of this process on port " << port;

    console.reset();   // under the sanitizers this also shows no thread touched a freed console
    stop = true;
    phone.join();
    EXPECT_FALSE (thisProcessHoldsSocket (ownSocket)) << "the console's server socket is still open";
    EXPECT_EQ (listeningSockets (port).count (ownSocket), 0u) << "the console's server still listens";
}
