/*
 * Runs the phone remote and the haptics switch. startPhoneRemote builds a PuLeNRemote server once,
 * stores its page URL and that URL's QR module grid, and toggles the QR screen. The server's touch
 * callback feeds queueTouch, which appends to touchQueue under touchLock. drainTouches takes the
 * whole queue under the same lock and routes each touch by the pause, yes/no and QR-screen state.
 * stopPhoneRemote sets closing before stopping the server, so touches that arrive late are
 * refused. Haptic calls reach onHaptic through sendHapticEvent, except the cancel and state codes,
 * which setHapticsEnabled and cancelHaptics send directly.
 */
#include "game/engine/PuLeNOverlay.h"

#include "game/records/GameFiles.h"

#include <qrcodegen/qrcodegen.hpp>

namespace vorna
{
namespace
{
// Encodes the text at medium error correction and lets the library choose the smallest version
// that fits. Mask -1 means the library picks the mask, and true lets it raise the correction level
// when room is left. The result is a square grid of getSize() rows, indexed [y][x], with true for
// a dark module.
std::vector<std::vector<bool>> qrModulesFor (const juce::String& text)
{
    using qrcodegen::QrCode;
    using qrcodegen::QrSegment;
    const auto utf8 = text.toStdString();
    const auto segments = QrSegment::makeSegments (utf8.c_str());
    const auto code = QrCode::encodeSegments (segments, QrCode::Ecc::MEDIUM, QrCode::MIN_VERSION, QrCode::MAX_VERSION, -1, true);
    std::vector<std::vector<bool>> modules ((size_t) code.getSize(), std::vector<bool> ((size_t) code.getSize()));
    for (int y = 0; y < code.getSize(); ++y)
        for (int x = 0; x < code.getSize(); ++x)
            modules[(size_t) y][(size_t) x] = code.getModule (x, y);
    return modules;
}
} // namespace

void PuLeNOverlay::startPhoneRemote()
{
    // The server is built only once; later calls reuse it and just toggle the QR screen.
    if (remote.server == nullptr)
    {
        auto server = std::make_unique<PuLeNRemote>();
        server->onTouch = [this] (const PuLeNRemote::Touch& t) { queueTouch (t); };
        // If start fails, the new server is destroyed at the end of this block and remote.server
        // stays null.
        if (server->start())
        {
            remote.remoteUrl = server->pageUrl (lanAddress());
            remote.qrModules = qrModulesFor (remote.remoteUrl);
            announcePhoneUrl (remote.remoteUrl);
            // The server is moved in only after the URL and QR grid are set, so a non-null server
            // comes with both.
            remote.server = std::move (server);
        }
    }
    // Each call flips the QR screen, but only while a server exists; after a failed start this
    // forces the screen closed.
    shell.phoneScreenOpen = ! shell.phoneScreenOpen && remote.server != nullptr;
    repaint();
}

void PuLeNOverlay::stopPhoneRemote()
{
    {
        const juce::ScopedLock lock (remote.touchLock);
        // closing is set under the lock that queueTouch checks, so no touch enters the queue after
        // this block, even before the server stops.
        remote.closing = true;
    }
    if (remote.server != nullptr)
        remote.server->stop();
}

void PuLeNOverlay::queueTouch (const PuLeNRemote::Touch& touch)
{
    const juce::ScopedLock lock (remote.touchLock);
    if (remote.closing)
        return;
    auto& queue = remote.touchQueue;
    // One entry is removed at the cap before the push, so the queue never grows past
    // maxQueuedTouches.
    if (queue.size() >= maxQueuedTouches)
    {
        // Drop the oldest move; when only presses and releases are queued, the oldest of those.
        auto oldestMove = std::find_if (queue.begin(), queue.end(), [] (const auto& t) { return t.kind == 1; });
        queue.erase (oldestMove != queue.end() ? oldestMove : queue.begin());
    }
    queue.push_back (touch);
}

void PuLeNOverlay::drainTouches()
{
    std::vector<PuLeNRemote::Touch> touches;
    {
        const juce::ScopedLock lock (remote.touchLock);
        // Swapping with an empty vector takes the whole queue in one short lock. Routing and the
        // pointer handlers then run without the lock, so new touches can queue meanwhile.
        touches.swap (remote.touchQueue);
    }
    for (const auto& t : touches)
    {
        // The facts are rebuilt for each touch because an earlier touch in the same batch may open
        // or close the pause menu, the yes/no box or the QR screen.
        routing::TouchFacts f;
        f.paused = pauseMenuOpen();
        f.yesNoActive = yesNo.state != 0;
        f.qrOpen = shell.phoneScreenOpen;
        const auto route = routing::routeTouch (f, t.kind);
        // Presses and moves from the network with unusable positions are dropped; a release
        // still ends its gesture at the last known position.
        const bool usable = routing::isUsablePosition (t.x, t.y);
        if (! usable && route != routing::Touch::up && route != routing::Touch::pauseUp)
            continue;
        switch (route)
        {
            case routing::Touch::pauseDown: pausePointerDown (t.x, t.y); break;
            case routing::Touch::pauseUp: pausePointerUp (t.x, t.y); break;
            case routing::Touch::yesNo: yesNoClick (t.x, t.y); break;
            case routing::Touch::closeQr:
                shell.phoneScreenOpen = false;
                repaint();
                break;
            case routing::Touch::down: pointerDown (t.x, t.y); break;
            case routing::Touch::move: pointerDrag (t.x, t.y); break;
            case routing::Touch::up: pointerUp (t.x, t.y); break;
            case routing::Touch::dropped: break;
        }
    }
}

bool PuLeNOverlay::remotePhoneConnected() const
{
    // connectionCount is read atomically, so this can be asked while the server updates it.
    return remote.server != nullptr && remote.server->connectionCount.load() > 0;
}

void PuLeNOverlay::postFrameToRemote (const juce::Image& frame)
{
    if (remote.server != nullptr)
        remote.server->postFrame (frame);
}

void PuLeNOverlay::sendHapticEvent (int code, float strength)
{
    // A haptic is dropped when haptics are off, when no callback is set, or when the overlay is
    // silent.
    if (shell.hapticsOn && onHaptic && ! silent)
        onHaptic (code, strength);
}

void PuLeNOverlay::cancelHaptics()
{
    if (onHaptic)
        onHaptic (36, 0.0f);
}

void PuLeNOverlay::setHapticsEnabled (bool on)
{
    // The cancel goes out before hapticsOn changes, and the test pulse is sent only after
    // hapticsOn is set, because sendHapticEvent ignores calls while it is false.
    if (! on && onHaptic)
        onHaptic (36, 0.0f);
    shell.hapticsOn = on;
    if (onHaptic)
        onHaptic (35, on ? 1.0f : 0.0f);
    if (! silent)
        writeGameFile (hapticsFilePath(), on ? "1\n" : "0\n");
    playButtonBlip();
    if (on)
        sendHapticEvent (34, 0.0f);   // a test pulse, so the player feels the switch work
    repaint();
}
} // namespace vorna
