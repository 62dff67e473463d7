/*
 * Computes the layout of the MAX MAGNET cut-in as pure functions of its time t: where each actor
 * stands, which cached sprite it uses, how the "GREAT!!" line is sized and placed, how the king
 * squashes and moves, the timer text, a rotated and scaled sprite copy, and a count-up banner
 * value. Nothing is kept between calls, so a frame can ask for any t in any order. actorSpriteKey
 * reads the pose that actorPose filled in. rotateSprite makes the images that rotationKey names in
 * a cache.
 */
#include "game/engine/CutInPicture.h"

#include <algorithm>
#include <cmath>

namespace vorna::cutinpicture
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

float lerp (float a, float b, float f) { return a + (b - a) * f; }
} // namespace

bool actorPose (int actor, float t, CutInPose& pose)
{
    pose = CutInPose {};
    // a mirrors actor 1 about x 160 (actor 0 works right of centre, actor 1 left) and flips its
    // angles. hx is where the hops end beside the king. te is the entry time, 0.4 s or 0.8 s;
    // before it the actor is off the stage.
    const float a = actor == 0 ? 1.0f : -1.0f;
    const float hx = actor == 0 ? 228.0f : 92.0f;
    const float te = actor == 0 ? 0.4f : 0.8f;
    if (t < te)
        return false;

    // x1 ends the burst-in and x2 ends the shrink: 260 and 280 for actor 0, 60 and 40 for actor 1.
    const float x1 = 160.0f + 100.0f * a;
    const float x2 = 160.0f + 120.0f * a;

    if (t < 1.6f) // bursts in large from its bottom corner, wobbles, dips and hops
    {
        // u runs 0..1 over the 0.16 s after entry. easeOutBack overshoots past 1 before settling,
        // so the actor swings past x1 and above y 350 before it comes to rest there.
        const float u = std::clamp ((t - te) / 0.16f, 0.0f, 1.0f);
        const float e = easeOutBack (u);
        const float x0 = 160.0f + 228.0f * a;
        pose.scale = 14;
        pose.big = true;
        pose.x = x0 + (x1 - x0) * e;
        pose.y = 480.0f - 130.0f * e;
        // From the time it settles until 1.12 s, the sine rounded to -1, 0 or 1 tilts the 45
        // degree lean by 5 degrees either way, two wobbles per second.
        const int w = (u >= 1.0f && t < 1.12f) ? (int) std::lround (std::sin (4.0f * pi * (t - te))) : 0;
        pose.angle = (int) a * (45 + 5 * w);
        // A 12 px dip from 1.12 to 1.2 s, then a 70 px half-sine hop that peaks at 1.4 s and lands
        // at 1.6 s.
        if (t >= 1.12f && t < 1.2f)
            pose.y += 12.0f;
        if (t >= 1.2f)
        {
            pose.y -= 70.0f * std::sin ((t - 1.2f) / 0.4f * pi);
            pose.airborne = 1;
        }
        return true;
    }

    if (t < 2.0f) // shrinks to play size in seven steps
    {
        static constexpr int scales[] = { 14, 12, 10, 8, 6, 4, 2 };
        static constexpr int angles[] = { 45, 45, 30, 30, 15, 0, 0 };
        // g runs 0..1 over 0.4 s and k picks one of the seven steps. For example t 1.8 gives g
        // 0.5, k 3, scale 8 and angle 30 times a.
        const float g = (t - 1.6f) / 0.4f;
        const int k = std::clamp ((int) (7.0f * g), 0, 6);
        pose.scale = scales[k];
        pose.angle = (int) a * angles[k];
        pose.big = pose.scale >= 10;
        const float m = easeOut (g);
        pose.x = x1 + (x2 - x1) * m;
        // y eases from 350 to 400 under a 60 px arc; for the first 0.06 s it sits 8 px lower.
        pose.y = 350.0f + 50.0f * m - 60.0f * std::sin (g * pi);
        if (t < 1.66f)
            pose.y += 8.0f;
        pose.shadowY = 416.0f;
        pose.airborne = 1;
        return true;
    }

    if (t < 3.2f) // three hops up to the king
    {
        // k is the hop in progress, 0..2, at 0.4 s each. Stations 0..3 space x evenly from x2 to
        // hx and y from 400 up to 284. Each hop waits 0.04 s, flies 0.3 s in a 22 px arc, then
        // stands 0.06 s at the next station. landedAt reports the last touchdown: for example the
        // wait before hop 1 gives 2.34.
        const int k = std::clamp ((int) ((t - 2.0f) / 0.4f), 0, 2);
        auto stationX = [&] (int j) { return x2 + (hx - x2) * (float) j / 3.0f; };
        auto stationY = [] (int j) { return 400.0f - 116.0f * (float) j / 3.0f; };
        const float d = t - 2.0f - 0.4f * (float) k;
        float ground;
        if (d < 0.04f)
        {
            ground = stationY (k);
            pose.x = stationX (k);
            pose.y = ground + 2.0f;
            pose.landedAt = k == 0 ? 2.0f : 2.0f + 0.4f * (float) k - 0.06f;
        }
        else if (d < 0.34f)
        {
            const float f = (d - 0.04f) / 0.3f;
            ground = lerp (stationY (k), stationY (k + 1), f);
            pose.x = lerp (stationX (k), stationX (k + 1), f);
            pose.y = ground - 22.0f * std::sin (f * pi);
            pose.airborne = 1;
            pose.landedAt = -1.0f;
        }
        else
        {
            ground = stationY (k + 1);
            pose.x = stationX (k + 1);
            pose.y = ground;
            pose.landedAt = 2.34f + 0.4f * (float) k;
        }
        pose.shadowY = ground + 16.0f;
        return true;
    }

    if (t < 4.8f) // beside the king: a jump towards the centre, a small hop at the ring burst
    {
        pose.x = hx;
        pose.y = 284.0f;
        if (t < 3.26f)
        {
            pose.y = 288.0f;
            pose.landedAt = 3.14f;
        }
        else if (t < 3.76f)
        {
            // Over 3.26 to 3.76 s, l rises 0 to 1 in 0.14 s with an ease-out, holds 0.06 s, then
            // falls back over 0.3 s. Since m = (2 - l)l, the return starts slowly. o carries the
            // actor to 36 px beside the centre and 70 px up, and the angle steps 0, 15, 30 degrees
            // with l.
            float l, m;
            if (t < 3.4f)
            {
                l = (t - 3.26f) / 0.14f;
                m = easeOut (l);
            }
            else if (t < 3.46f)
            {
                l = m = 1.0f;
            }
            else
            {
                l = 1.0f - (t - 3.46f) / 0.3f;
                m = (2.0f - l) * l;
            }
            const float o = std::clamp (m, 0.0f, 1.0f);
            pose.x = hx + (160.0f + 36.0f * a - hx) * o;
            pose.y = 284.0f - 70.0f * o;
            pose.angle = 15 * (int) a * std::clamp ((int) (2.0f * std::clamp (l, 0.0f, 1.0f) + 0.5f), 0, 2);
            pose.airborne = 1;
        }
        else
        {
            pose.landedAt = 3.76f;
            // A 10 px hop lasting 0.2 s that begins at 4.0 s.
            if (t >= 4.0f && t < 4.2f)
            {
                pose.y = 284.0f - 10.0f * std::sin ((t - 4.0f) / 0.2f * pi);
                pose.airborne = 1;
            }
        }
        return true;
    }

    // From 4.8 s the actor is hidden until appear, 5.6 s or 5.8 s, then it peeks up at xa.
    const float appear = actor == 0 ? 5.6f : 5.8f;
    const float xa = actor == 0 ? 272.0f : 48.0f;
    if (t < appear)
        return false;

    if (t < 6.4f) // peeks out from behind the line
    {
        // It rises 32 px with easeOutBack over 0.16 s, then makes 10 px hops at 6.0 and 6.2 s.
        const float o = std::clamp ((t - appear) / 0.16f, 0.0f, 1.0f);
        pose.x = xa;
        pose.y = 218.0f + 32.0f * (1.0f - easeOutBack (o));
        pose.shadowY = 234.0f;
        pose.airborne = o < 1.0f ? 1 : 0;
        for (const float p : { 6.0f, 6.2f })
            if (t >= p && t < p + 0.16f)
            {
                pose.y -= 10.0f * std::sin ((t - p) / 0.16f * pi);
                pose.airborne = 1;
            }
        return true;
    }

    if (t < 7.2f) // leaps away, growing as it comes towards the viewer
    {
        // r = o squared speeds the exit up: x heads to -192 or 512, y lifts 30 px early on and
        // then drops 454 px. Scale steps evenly from 2 to 16; for example o 0.5 gives r 0.25,
        // lround(1.75) = 2 and scale 6. The angle steps to 45 degrees, opposite to a.
        const float o = (t - 6.4f) / 0.8f;
        const float r = o * o;
        const float target = actor == 0 ? -192.0f : 512.0f;
        pose.x = xa + (target - xa) * r;
        pose.y = 218.0f - 30.0f * std::sin (std::min (2.0f * o, 1.0f) * pi / 2.0f) * (1.0f - r) + 454.0f * r;
        pose.scale = 2 * (int) std::lround (7.0f * r) + 2;
        pose.angle = -15 * (int) a * std::clamp ((int) (4.0f * o), 0, 3);
        pose.big = pose.scale >= 10;
        pose.airborne = 1;
        return true;
    }
    return false;
}

int actorSpriteKey (int actor, const CutInPose& pose)
{
    // Actor 0 uses key 1 only at full burst size (scale 14), otherwise 3 in the air and 2 on the
    // ground. Actor 1 has only 5 in the air and 4 on the ground.
    if (actor == 0)
        return (pose.big && pose.scale >= 14) ? 1 : pose.airborne != 0 ? 3 : 2;
    return pose.airborne != 0 ? 5 : 4;
}

LineLayout lineLayout (float t, bool repeated, int maxCol)
{
    LineLayout l;
    float s, y;
    // A repeated cut-in keeps pixel size 6 and drops the line from y -50 at 4.3 s to 261 at 4.8 s,
    // speeding up as it falls. On a first showing the pixel size grows 2, 4, 6 while the line
    // rises from 206 to 96, then it falls to 261 by 4.8 s.
    if (repeated && t < 4.8f)
    {
        s = 6.0f;
        const float v = std::clamp (2.0f * (t - 4.3f), 0.0f, 1.0f);
        y = 311.0f * v * v - 50.0f;
    }
    else if (t < 3.84f)
    {
        s = 2.0f;
        y = 206.0f - 40.0f * (t - 3.6f) / 0.24f;
    }
    else if (t < 4.04f)
    {
        s = 4.0f;
        y = 166.0f - 50.0f * (t - 3.84f) / 0.2f;
    }
    else if (t < 4.3f)
    {
        s = 6.0f;
        y = 116.0f - 20.0f * std::sin ((t - 4.04f) / 0.26f * pi / 2.0f);
    }
    else if (t < 4.8f)
    {
        s = 6.0f;
        const float q = 2.0f * (t - 4.3f);
        y = 96.0f + 165.0f * q * q;
    }
    else
    {
        s = 6.0f;
        y = 261.0f;
    }

    // top is y less 6.5 pixel heights; from 4.8 s on with s 6 that is 261 - 39 = 222, which
    // matches the fixed top used after 4.92 s. The two 0.06 s frames before that squash the line
    // to pixel height 4 and then stretch it to 8.
    l.pixelW = (int) s;
    if (t >= 4.8f && t < 4.86f)
    {
        l.pixelH = 4;
        l.top = 246;
    }
    else if (t >= 4.86f && t < 4.92f)
    {
        l.pixelH = 8;
        l.top = 198;
    }
    else if (t >= 4.92f)
    {
        l.pixelH = (int) s;
        l.top = 222;
    }
    else
    {
        l.pixelH = (int) s;
        l.top = (int) (y - 6.5f * s);
    }
    // Clearing the low bit keeps top even.
    l.top &= ~1;

    // Trails show only while a first showing grows. The colour goes dark until 4.8 s, orange until
    // 5.6 s, then rainbow. The shine sweeps from -7 to maxCol + 15 over 5.2 to 5.6 s.
    l.trail = t < 4.04f && ! repeated;
    l.mode = t < 4.8f ? 0 : t < 5.6f ? 1 : 2;
    l.shine = (t >= 5.2f && t < 5.6f) ? (float) (maxCol + 22) * (t - 5.2f) / 0.4f - 7.0f : -99.0f;
    return l;
}

int lineOriginX (int minCol, int maxCol, int pixelW)
{
    // Centres columns minCol..maxCol on x 160 at pixelW, with the low bit cleared. For example
    // columns 0..39 at 6 px give 160 - 120 = 40.
    return (160 - (minCol + maxCol + 1) * pixelW / 2) & ~1;
}

int lineColumnX (int k, int minCol, int maxCol)
{
    // left is the 6 px origin plus one, the same as cutin::lineLeft. k * d / 48 spreads the 48
    // parts over the d columns by integer division, and even snaps the result. For example d 40
    // and k 24 give column minCol + 20.
    const int d = maxCol - minCol + 1;
    const int left = ((160 - ((minCol + maxCol) * 6 + 6) / 2) & ~1) + 1;
    return even ((float) (left + 6 * (k * d / 48 + minCol)));
}

KingLayout kingLayout (float t)
{
    KingLayout k;
    // The king shows from 1.84 to 7.9 s. Each squash runs 0.18 s as three 0.06 s head rows of 2,
    // 10 and 4; at other times the row stays 6.
    if (t < 1.84f || t >= 7.9f)
        return k;
    k.visible = true;

    static constexpr float squashStarts[] = { 2.0f, 3.4f, 7.3f };
    for (const float s : squashStarts)
        if (t >= s && t < s + 0.18f)
        {
            static constexpr int rows[] = { 2, 10, 4 };
            k.headRow = rows[std::clamp ((int) ((t - s) / 0.06f), 0, 2)];
        }

    // The base falls in from -20 to 300 over 0.16 s. A 64 px jump runs from 6.84 to 7.3 s, and
    // from 7.48 s the base moves 480 px up over 0.42 s, with no shadow.
    k.base = t < 2.0f ? 320.0f * std::pow ((t - 1.84f) / 0.16f, 2.0f) - 20.0f : 300.0f;
    if (t >= 6.84f && t < 7.3f)
        k.base = 300.0f - 64.0f * std::sin ((t - 6.84f) / 0.46f * pi);
    if (t >= 7.48f)
        k.base -= 480.0f * std::pow ((t - 7.48f) / 0.42f, 2.0f);
    k.shadow = t < 7.48f;
    k.clipped = t >= 4.8f && t < 6.4f;
    return k;
}

juce::String timeText (float seconds)
{
    // A hair below each tenth so a float just above it (0.3f) does not round up a tenth.
    const double tenths = std::max (0.0, std::ceil (10.0 * (double) seconds - 1.0e-3));
    // For example 2.31 s gives ceil(23.099) = 24 and shows " 2.4". Negative times show " 0.0".
    return juce::String (tenths / 10.0, 1).paddedLeft (' ', 4);
}

juce::Image rotateSprite (const juce::Image& sprite, int scale, int angle)
{
    const int w = sprite.getWidth(), h = sprite.getHeight();
    scale = std::max (1, scale);
    // The output square fits the scaled half-diagonal on each side of the centre and is even. For
    // example a 16 x 16 sprite at scale 2 gives m 23, which is odd, so n is 26. An invalid sprite
    // returns this clear image.
    const int m = (int) std::ceil (std::hypot ((double) w, (double) h) * 0.5 * scale);
    const int n = std::max (2, m % 2 == 0 ? m + 2 : m + 3);
    juce::Image out (juce::Image::ARGB, n, n, true);
    if (! sprite.isValid())
        return out;

    const double theta = juce::degreesToRadians ((double) angle);
    const double c = std::cos (theta), s = std::sin (theta);
    const juce::Image::BitmapData src (sprite, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (out, juce::Image::BitmapData::writeOnly);
    for (int i = 0; i < n; ++i)
    {
        // H and L are twice the offset of each output pixel's centre from the image centre. Every
        // output pixel is rotated back into sprite space and sampled from its nearest pixel, so
        // the result has no holes. Pixels at half alpha or more are copied fully opaque; the rest
        // stay clear, which gives hard edges.
        const double H = 2 * i - n + 1;
        for (int j = 0; j < n; ++j)
        {
            const double L = 2 * j - n + 1;
            const int sx = (int) std::floor ((L * c - H * s) / scale + w / 2.0);
            const int sy = (int) std::floor ((L * s + H * c) / scale + h / 2.0);
            if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                continue;
            const auto colour = src.getPixelColour (sx, sy);
            if (colour.getAlpha() >= 128)
                dst.setPixelColour (j, i, colour.withAlpha ((juce::uint8) 255));
        }
    }
    return out;
}

int bannerValue (int target, float t, float countFrom, float countTo)
{
    if (t < countFrom)
        return 0;
    // The 0.01 s floor on the span avoids dividing by zero. For example target 300000 over 9.5 to
    // 10.5 s at t 10.0 gives u 0.5 and 0.75 of the target, 225000.
    const float u = std::clamp ((t - countFrom) / std::max (countTo - countFrom, 0.01f), 0.0f, 1.0f);
    return (int) std::lround ((double) target * (1.0 - (1.0 - u) * (1.0 - u)));
}
} // namespace vorna::cutinpicture
