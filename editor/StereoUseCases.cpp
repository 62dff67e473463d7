/*
 * Compares the current stereo values with the fixed use-case table to light its buttons, and
 * writes a use case's or a memory's mode, focus and width to the parameters.
 */
#include "editor/StereoUseCases.h"

#include "plugin/ParameterAccess.h"

#include <cmath>

namespace vorna
{
int roundedStereoMode (float modeValue)
{
    // std::lround rounds halves away from zero, so a raw 2.5 counts as mode 3.
    return (int) std::lround (modeValue);
}

std::array<bool, numStereoUseCases> litStereoUseCases (float focus, float width, float modeValue, bool highlightOff)
{
    std::array<bool, numStereoUseCases> lit {};
    if (highlightOff)
        return lit;

    const int mode = roundedStereoMode (modeValue);
    for (size_t i = 0; i < stereoUseCases.size(); ++i)
    {
        const auto& u = stereoUseCases[i];
        // Rows with anyMode ignore the mode: THRU lights whenever focus and width are both within
        // 0.05 of 0.
        lit[i] = (u.anyMode || u.mode == mode)
                 && std::abs (focus - u.focus) < stereoMatchTolerance
                 && std::abs (width - u.width) < stereoMatchTolerance;
    }
    return lit;
}

void applyStereoSetting (StereoParameters& parameters, int mode, float focus, float width)
{
    parameters.mode.setValueAsCompleteGesture ((float) mode);
    setRealValueWithGesture (parameters.focus, focus);
    setRealValueWithGesture (parameters.width, width);
}

bool applyStereoUseCase (int index, StereoParameters& parameters, std::atomic<bool>& stereoResetRequest,
                         const std::function<void (int guide)>& showGuide)
{
    if (index < 0 || index >= numStereoUseCases)
        return false;

    const auto& u = stereoUseCases[(size_t) index];
    applyStereoSetting (parameters, u.mode, u.focus, u.width);

    // THRU raises the reset request and shows no guide.
    if (index == thruUseCase)
        stereoResetRequest.store (true);
    else if (u.guide >= 0 && showGuide)
        showGuide (u.guide);
    return true;
}
} // namespace vorna
