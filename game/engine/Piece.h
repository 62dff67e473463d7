#pragma once

#include <cstdint>

namespace vorna
{
/** One creature of the play board (or, with `chaser` set, an oni hunter). Other records refer
    to a piece by its index in the console's piece list; `id` is what its board cells hold. */
struct Piece
{
    int32_t type = 0;
    int32_t orderIndex = 0;
    int32_t id = 0;
    int32_t dashCount = 0;
    int32_t lastDir = -1;           // 0 down, 1 up, 2 left, 3 right; -1 before the first step
    float x = -40.0f, y = 0.0f;
    int32_t facing = 0;
    int32_t walkFrame = 0;
    float animClock = 0.0f;
    float moveProgress = 0.0f;
    float idleTimer = 0.0f;
    float moveSpeed = 1.0f;
    bool onBoard = false;
    bool moving = false;
    int32_t col = 0, row = 0;
    int32_t targetCol = 0, targetRow = 0;
    int32_t fleeSteps = 0;
    float fleeX = 0.0f, fleeY = 0.0f;
    bool active = true;
    bool visible = false;
    float appearTime = 0.0f;
    float popClock = -1.0f;
    bool held = false;
    bool gone = false;
    bool respawnPending = false;
    bool spawned = false;
    float appearDelay = 0.0f;
    float respawnTimer = 0.0f;
    float lift = 0.0f;
    bool gliding = false;
    float glideFromX = 0.0f, glideFromY = 0.0f, glideToX = 0.0f, glideToY = 0.0f;
    float glideClock = 0.0f;
    float glideDuration = 0.0f;
    float glideLift = 0.0f;
    bool hopGlide = false;
    float blockedTimer = 0.0f;
    bool chaser = false;
    float chaserPose = -1.0f;
    float chaserLife = 0.0f, chaserAppear = 0.0f, chaserAttackClock = 0.0f, chaserRecoilClock = 0.0f, chaserCooldown = 0.0f;
    int32_t chaserState = 0;        // 0 hunting, 1 attacking, 2 recoiling
    int32_t chaserTarget = -1;
    int32_t openingCell = -1;       // board index the dealt opening holds for it until it comes in, -1 none
};
} // namespace vorna
