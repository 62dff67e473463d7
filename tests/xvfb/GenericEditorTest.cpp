/*
 * Opens the processor's own editor as a title-barred desktop window, checks that it is on the
 * desktop with a nonzero width, then removes it.
 */
#include "plugin/VORNAProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST (EditorWindow, EditorOpensOnTheDesktopAndCloses)
{
    VORNAProcessor p;
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    vorna::test::pumpMessages (100);
    EXPECT_TRUE (editor->isOnDesktop());
    EXPECT_GT (editor->getWidth(), 0);
    editor->removeFromDesktop();
}
