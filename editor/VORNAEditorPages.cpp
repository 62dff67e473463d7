// Stereo use cases and memories, and the credits page.
#include "editor/CreditContent.h"
#include "editor/SettingsFiles.h"
#include "editor/StereoUseCases.h"
#include "editor/VORNAEditor.h"
#include "platform/Clock.h"
#include "plugin/ParameterIds.h"

//==============================================================================
void VORNAEditor::applyStereoUseCase (int index)
{
    // Cleared before the parameter checks, so it stays cleared even when nothing is applied.
    useCaseHighlightOff = false;
    auto* focus = processor.parameters.getParameter (vorna::ids::stFocus);
    auto* width = processor.parameters.getParameter (vorna::ids::stWidth);
    // Needs the mode attachment and both parameters; with any missing, no use case is applied and
    // the buttons are not refreshed.
    if (stModeAttachment == nullptr || focus == nullptr || width == nullptr)
        return;

    vorna::StereoParameters params { *stModeAttachment, *focus, *width };
    // The callback lets the use case show a guide on the scope display;
    // processor.stereoResetRequest is passed along as well.
    vorna::applyStereoUseCase (index, params, processor.stereoResetRequest,
                               [this] (int guide) { scopeDisplay.showGuide (guide); });
    updateStereoButtons();
}

void VORNAEditor::updateStereoButtons()
{
    // lit is indexed by use case: entries 0, 1 and 2 drive the thru, master and mono buttons, and
    // modeButtonUseCases maps each mode button to its entry.
    const auto lit = vorna::litStereoUseCases (rawValue (vorna::ids::stFocus), rawValue (vorna::ids::stWidth),
                                               rawValue (vorna::ids::stMode), useCaseHighlightOff);
    // dontSendNotification so updating the light does not fire the button's click handling.
    thruButton.setToggleState (lit[0], juce::dontSendNotification);
    masterButton.setToggleState (lit[1], juce::dontSendNotification);
    monoButton.setToggleState (lit[2], juce::dontSendNotification);
    for (size_t k = 0; k < vorna::modeButtonUseCases.size(); ++k)
        stereoUseCaseButtons[k].setToggleState (lit[(size_t) vorna::modeButtonUseCases[k]], juce::dontSendNotification);
    // Memory buttons light by comparing stored values to the current ones, so they are refreshed
    // here too.
    updateMemoryButtons();
}

void VORNAEditor::updateMemoryButtons()
{
    // The three current values are read once and compared against every slot.
    const float f = rawValue (vorna::ids::stFocus), w = rawValue (vorna::ids::stWidth),
                m = rawValue (vorna::ids::stMode);
    for (int k = 0; k < vorna::numStereoMemories; ++k)
    {
        const auto& memory = stereoMemories[(size_t) k];
        memButtons[k].setButtonText (vorna::memoryButtonCaption (memory));
        memButtons[k].setToggleState (vorna::memoryButtonLit (memory, f, w, m), juce::dontSendNotification);
    }
}

void VORNAEditor::loadStereoMemory()
{
    vorna::loadStereoMemory (stereoMemories);
}

void VORNAEditor::saveStereoMemory()
{
    vorna::saveStereoMemory (stereoMemories);
}

// Each slot runs a small state machine: an empty slot is armed to store on its first press; a
// second press on the armed slot within 4000 ms performs the armed action; a used slot outside
// that window is recalled.
void VORNAEditor::handleStereoMemory (int slot, juce::ModifierKeys)
{
    if (! juce::isPositiveAndBelow (slot, vorna::numStereoMemories))
        return;

    const auto now = vorna::platform::millisecondCounter();
    // Example: slot 2 empty, pressed at 1000 ms and armed; pressed again at 3000 ms gives 2000 <
    // 4000, so it is stored; at 6000 ms it would be 5000 and the slot would only re-arm.
    if (slot == memoryArmSlot && (juce::uint32) (now - memoryArmTime) < 4000u)
    {
        if (memoryArmAction == 1)
        {
            vorna::storeStereoMemory (stereoMemories, slot, rawValue (vorna::ids::stFocus),
                                      rawValue (vorna::ids::stWidth), rawValue (vorna::ids::stMode));
            saveStereoMemory();
            memoryArmSlot = -1;
            updateMemoryButtons();
            // After storing, the caption is opened for renaming at once.
            beginMemoryRename (slot);
            return;
        }
        // Action 2 comes from armMemoryClear; it empties the slot and saves.
        if (memoryArmAction == 2)
        {
            vorna::clearStereoMemory (stereoMemories, slot);
            saveStereoMemory();
            memoryArmSlot = -1;
            updateMemoryButtons();
            repaint();
            return;
        }
    }

    // Used slot not armed, or armed too long ago: recall its stored values.
    if (stereoMemories[(size_t) slot].used)
    {
        useCaseHighlightOff = false;
        auto* focus = processor.parameters.getParameter (vorna::ids::stFocus);
        auto* width = processor.parameters.getParameter (vorna::ids::stWidth);
        // The recall is skipped when the attachment or a parameter is missing, but the slot is
        // still disarmed and the buttons refreshed.
        if (stModeAttachment != nullptr && focus != nullptr && width != nullptr)
        {
            vorna::StereoParameters params { *stModeAttachment, *focus, *width };
            vorna::recallStereoMemory (stereoMemories[(size_t) slot], params);
        }
        memoryArmSlot = -1;
        updateMemoryButtons();
        repaint();
        return;
    }

    // Empty slot: arm it to store on the next press within 4000 ms.
    memoryArmSlot = slot;
    memoryArmAction = 1;
    memoryArmTime = now;
    repaint();
}

void VORNAEditor::armMemoryClear (int slot)
{
    // Only a used slot in range can be armed for clearing; any other slot disarms whatever was
    // armed.
    if (juce::isPositiveAndBelow (slot, vorna::numStereoMemories) && stereoMemories[(size_t) slot].used)
    {
        memoryArmSlot = slot;
        memoryArmAction = 2;
        memoryArmTime = vorna::platform::millisecondCounter();
    }
    else
    {
        memoryArmSlot = -1;
    }
    repaint();
}

void VORNAEditor::beginMemoryRename (int slot)
{
    if (! juce::isPositiveAndBelow (slot, vorna::numStereoMemories))
        return;
    // Installs the hook memoryRename uses to refresh the button captions.
    memoryRename.onButtonsChanged = [this] { updateMemoryButtons(); };
    // The rename is placed over the slot's own button.
    memoryRename.begin (slot, memButtons[slot].getBounds());
}

void VORNAEditor::endMemoryRename (bool commit)
{
    memoryRename.end (commit);
}

//==============================================================================
void VORNAEditor::showCredit (int page, bool anchored)
{
    auto content = std::make_unique<vorna::CreditContent> (0, vorna::readLanguageIndex());
    // Page 0 is shown as built; any other page marks the content as opened on a page and jumps to
    // it.
    if (page != 0)
    {
        content->openedOnPage = true;
        content->showPage (page);
    }

    // The callbacks hold a SafePointer, so they do nothing once the editor is gone.
    const juce::Component::SafePointer<VORNAEditor> safe (this);
    content->onTutorial = [safe] {
        // Deferred through the message loop because closeCredit destroys creditContent, which in
        // the anchored case is the object whose callback is running.
        juce::MessageManager::callAsync ([safe] {
            if (safe != nullptr)
            {
                safe->closeCredit();
                safe->openAllSections();
            }
        });
    };
    // A skin change reapplies the theme colours, tells children the look-and-feel changed, then
    // lays out and repaints.
    content->onSkinChanged = [safe] {
        if (safe == nullptr)
            return;
        safe->rackLookAndFeel.applyThemeColours();
        safe->sendLookAndFeelChange();
        safe->resized();
        safe->repaint();
    };
    content->onSizeChanged = [safe] {
        if (safe == nullptr)
            return;
        // Keeps the credit open for 1500 ms past now while the new scale factor is applied.
        safe->creditKeepOpenUntil = vorna::platform::deadlineAfter (vorna::platform::millisecondCounter(), 1500);
        safe->uiScale = vorna::readScaleFactor();
        safe->updateScaleTransform();
    };

    if (anchored)
    {
        // Anchored callouts are owned by the editor: any earlier one is closed first, and the
        // callout points at the logo with the same 3 px margin the click test uses.
        closeCredit();
        creditContent = std::move (content);
        creditCallout = std::make_unique<juce::CallOutBox> (*creditContent, layoutRect ("titleLogo").expanded (3), this);
        creditCallout->setAlwaysOnTop (true);
        // Zero clears both hover timers for the new callout.
        creditLeaveStart = 0;
        creditKeepOpenUntil = 0;
        return;
    }

    // Fallback target for unanchored pages; page 3 points at the credits button, or at an empty
    // rectangle when there is no bottom bar.
    juce::Rectangle<int> area { 24, 6, 290, 52 };
    if (page == 3)
        area = sectionCount() >= 2 ? vorna::bottomBarButtonRect (vorna::creditsButton, foldOffset (vorna::numRackSections)) : juce::Rectangle<int>();
    // The launched box owns the content and is not held in creditCallout, so closeCredit and the
    // mouseDown nullptr test do not see it.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), area, this);
    box.setAlwaysOnTop (true);
}

void VORNAEditor::closeCredit()
{
    // The callout is hidden and destroyed before creditContent, since it was built on a reference
    // to that content.
    if (creditCallout != nullptr)
        creditCallout->setVisible (false);
    creditCallout.reset();
    creditContent.reset();
    creditHoverStart = 0;
    creditLeaveStart = 0;
}
