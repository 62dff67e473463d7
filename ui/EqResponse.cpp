/*
 * Gives one point of the high-cut curve by setting up a new HiCutFilter for every call and asking
 * for its response, so no filter state carries between points.
 */
#include "ui/EqResponse.h"

#include "plugin/HiCutFilter.h"

#include <algorithm>

namespace vorna
{
double eqResponseDb (double frequency, double filterFrequency, double gainDb, double slope, double sampleRate)
{
    HiCutFilter filter;
    filter.setFrequency (filterFrequency);
    filter.setGainDb (gainDb);
    filter.setSlope (std::clamp (slope, 0.0, 1.0));
    filter.setSampleRate (sampleRate);
    filter.update();
    return filter.responseDb (std::max (1.0, frequency));
}
} // namespace vorna
