// The coffee-break window's page case: the page host, touches and frames to and from the page,
// the QR panel and the phone toggle. Until the page host exists there is no page to show, so
// the window opens the game.
#include "coffee/CoffeeWindow.h"

namespace vorna
{
bool CoffeeWindow::openPage() { return false; }

void CoffeeWindow::hidePageThenClose() { postClose(); }

void CoffeeWindow::pageTimerStep() {}

void CoffeeWindow::togglePhone() {}

void CoffeeWindow::forwardPageFrame (const juce::var*) {}
} // namespace vorna
