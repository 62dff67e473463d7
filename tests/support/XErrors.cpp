// The test binaries act as the host: a host installs its own X error handler, and without
// one Xlib's default handler ends the process on the first harmless error (for example a
// window-manager property asked for on a bare X server that runs no window manager).
#include <X11/Xlib.h>

namespace vorna::test
{
namespace
{
    int ignoreXError (Display*, XErrorEvent*) { return 0; }
} // namespace

void installTolerantXErrorHandler()
{
    XSetErrorHandler (&ignoreXError);
}
} // namespace vorna::test
