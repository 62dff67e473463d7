#pragma once

#include "plugin/VORNAProcessor.h"

namespace vorna::test
{
/** The real (not normalised) value of a parameter. */
inline float real (VORNAProcessor& p, const char* id)
{
    auto* r = p.parameters.getParameter (id);
    return r->convertFrom0to1 (r->getValue());
}

/** Sets a real value the way a host would, without a gesture. */
inline void setReal (VORNAProcessor& p, const char* id, float v)
{
    auto* r = p.parameters.getParameter (id);
    r->setValueNotifyingHost (r->convertTo0to1 (v));
}
} // namespace vorna::test
