#pragma once

namespace vorna
{
/** The number of orders of the n-th stage of a world (3, 5, 8, then growing to at most 900);
    k scales the growth from stage 7 on (stage setup uses 8). */
int stageQuota (int n, float k);
} // namespace vorna
