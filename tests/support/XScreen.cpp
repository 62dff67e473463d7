// Reading a whole X screen, for tests that look at windows other processes put there. Xlib's
// macros would clash with code that follows in a batch, so this file sorts last.
#include "support/XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vorna::test
{
juce::Image grabScreen (const juce::String& displayName)
{
    auto* display = XOpenDisplay (displayName.toRawUTF8());
    if (display == nullptr)
        return {};

    juce::Image image;
    const auto root = DefaultRootWindow (display);
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, root, &attributes) != 0)
    {
        if (auto* xi = XGetImage (display, root, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap))
        {
            image = juce::Image (juce::Image::RGB, attributes.width, attributes.height, false);
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x)
                {
                    const auto p = XGetPixel (xi, x, y);
                    pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) (p >> 16), (juce::uint8) (p >> 8), (juce::uint8) p));
                }
            XDestroyImage (xi);
        }
    }
    XCloseDisplay (display);
    return image;
}
} // namespace vorna::test
