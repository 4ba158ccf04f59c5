/*
 * Fills the staging coefficient buffers of the six convolvers and the FIR bank from the shared
 * data set for the current parameters; process and checkParameters then load them into the current
 * or the idle slot. Each builder first clears its staging buffers, so any output it does not write
 * stays silent. Each stage has a bypass switch (p[11], p[2], p[4]) that writes unit impulses
 * instead of responses. Positions in the data tables come from gridSegment, and responses at
 * neighbouring grid points are blended linearly, or bilinearly for two-dimensional tables.
 */
#include "Engine.h"

#include "GridSegment.h"

#include <algorithm>
#include <cstddef>

namespace psy
{

namespace
{

// The table must hold at least two entries, as gridSegment requires.
GridSegment segment(const std::vector<double>& table, float x)
{
    return gridSegment(table.data(), static_cast<int>(table.size()), static_cast<double>(x));
}

// Switches count as on from 0.5 up; a NaN compares false and so reads as off.
bool on(float v)
{
    return v >= 0.5f;
}

void clear(std::vector<float>& v)
{
    std::fill(v.begin(), v.end(), 0.0f);
}

// Row n of a key stored as rows of len floats.
const float* row(const std::vector<float>& rows, int n, int len)
{
    return rows.data() + static_cast<std::size_t>(n) * static_cast<std::size_t>(len);
}

// Staging holds the outputs back to back, irLen floats each, so output o starts at o * irLen.
float* out(MultiConv& mc, int o)
{
    return mc.staging.data() + static_cast<std::size_t>(o) * mc.irLen;
}

// Width-loss blend of the four rows of one distance point pair (layout of "dry", "early" and
// "earlyR": row 4i + c without, 4i + 2 + c with width loss), scaled, into dst.
void blendPair(const std::vector<float>& rows, int len, int i, int c, float t, float wl, float scale,
               float* dst)
{
    // a0 and a1 are the plain rows at points i and i + 1, b0 and b1 the width-loss rows. Example:
    // t = 0.25, wl = 0.5, a0 = 1 and the rest 0 give a = 0.75, b = 0, dst = 0.375 x scale.
    const float* a0 = row(rows, 4 * i + c, len);
    const float* a1 = row(rows, 4 * i + 4 + c, len);
    const float* b0 = row(rows, 4 * i + 2 + c, len);
    const float* b1 = row(rows, 4 * i + 6 + c, len);
    const float omt = 1.0f - t;
    for (int k = 0; k < len; ++k)
    {
        const float a = a0[k] * omt + a1[k] * t;
        const float b = b0[k] * omt + b1[k] * t;
        dst[k] = (a + (b - a) * wl) * scale;
    }
}

} // namespace

void Engine::buildZone(const float* p)
{
    const Data& d = sh->data;
    clear(mc4.staging);
    clear(mc5.staging);
    if (on(p[4]))
    {
        // A unit impulse at the first sample of output 0, the same place out(mc, 0) writes.
        mc4.staging[0] = 1.0f;
        mc5.staging[0] = 1.0f;
        return;
    }
    const GridSegment s = segment(d.zone_z, p[3]);
    // With no zone taps the cleared staging leaves both zone outputs silent; otherwise left and
    // right get the same response.
    if (d.zoneLen < 1) return;
    const float t = static_cast<float>(s.t);
    const float* a = row(d.zone, s.i, d.zoneLen);
    const float* b = row(d.zone, s.i + 1, d.zoneLen);
    float* l = out(mc4, 0);
    float* r = out(mc5, 0);
    for (int k = 0; k < d.zoneLen; ++k)
    {
        const float v = a[k] + (b[k] - a[k]) * t;
        l[k] = v;
        r[k] = v;
    }
}

void Engine::buildPan(const float* p)
{
    const Data& d = sh->data;
    clear(mc2.staging);
    clear(mc3.staging);
    if (on(p[2]))
    {
        // Only the straight paths get an impulse; the cross paths stay zero.
        out(mc2, 0)[0] = 1.0f;
        out(mc3, 1)[0] = 1.0f;
        return;
    }
    double h = p[0];
    // Example: p[0] = 0.8 becomes h = 0.2 with mirrored set, so only h <= 0.5 is ever looked up;
    // exactly 0.5 is not mirrored.
    const bool mirrored = h > 0.5;
    if (mirrored) h = 1.0 - h;
    const GridSegment sh_ = gridSegment(d.pan_h.data(), static_cast<int>(d.pan_h.size()), h);
    const GridSegment sv = segment(d.pan_v, p[1]);
    const int V = static_cast<int>(d.pan_v.size());
    const int len = d.panLen;
    if (len < 1) return;
    const float t = static_cast<float>(sh_.t), u = static_cast<float>(sv.t);
    const float omt = 1.0f - t, omu = 1.0f - u;
    // Each (h, v) grid point holds four consecutive rows at 4 (hi x V + vi). Example: V = 3, sh_.i
    // = 1, sv.i = 2 give b00 = 20, b01 = 24, b10 = 32, b11 = 36.
    const int b00 = 4 * (sh_.i * V + sv.i), b01 = b00 + 4;
    const int b10 = 4 * ((sh_.i + 1) * V + sv.i), b11 = b10 + 4;

    auto interpolate = [&](int r, float* dst)
    {
        const float* r00 = row(d.pan, b00 + r, len);
        const float* r01 = row(d.pan, b01 + r, len);
        const float* r10 = row(d.pan, b10 + r, len);
        const float* r11 = row(d.pan, b11 + r, len);
        for (int k = 0; k < len; ++k)
            dst[k] = (r00[k] * omu + r01[k] * u) * omt + (r10[k] * omu + r11[k] * u) * t;
    };
    // Right of centre: the left input takes the right input's responses with the outputs swapped.
    interpolate(mirrored ? 3 : 0, out(mc2, 0));
    interpolate(mirrored ? 2 : 1, out(mc2, 1));
    interpolate(mirrored ? 1 : 2, out(mc3, 0));
    interpolate(mirrored ? 0 : 3, out(mc3, 1));
}

void Engine::buildDistance(const float* p)
{
    const Data& d = sh->data;
    clear(mc0.staging);
    clear(mc1.staging);
    clear(firBank.staging);
    if (on(p[11]))
    {
        // mid = left + right, side = left - right.
        out(mc0, 0)[0] = 1.0f;
        out(mc0, 1)[0] = 1.0f;
        // mc1 carries the right input; its negated second output lets process's (a + s) / 2 and (a
        // - s) / 2 give back the left and right inputs.
        out(mc1, 0)[0] = 1.0f;
        out(mc1, 1)[0] = -1.0f;
        return;
    }
    // Only sg[1] and sg[3] are read, so mc1's second direct output gets -g, like the -1 of the
    // bypass matrix.
    static constexpr double sg[4] = {1, 1, 1, -1};
    const double dist = p[5], att = p[6], prox = p[7];
    const float wl = p[8], dif = p[9];

    const GridSegment s = segment(d.ds, p[5]);
    // The tabulated gain is pulled toward 1 by att. Example: table value 0.5, att = 0.5 give g =
    // -0.5 x 0.5 + 1 = 0.75; att = 1 always gives g = 1.
    const double g = ((1.0 - s.t) * d.g0[s.i] + s.t * d.g0[s.i + 1] - 1.0) * (1.0 - att) + 1.0;
    const float gf = static_cast<float>(g);
    const float e = static_cast<float>(static_cast<double>(dif) * g);
    const float t = static_cast<float>(s.t);
    // Below 2/15 the direct part comes from the proximity table over distance and p[7], with no
    // width loss.
    const bool close = dist < 2.0 / 15.0;

    for (int c = 0; c < 2; ++c)
    {
        int n;
        // One direct response per channel is built here, then copied into mc0 and mc1 with their
        // own signs.
        float* direct = buildBuf.data();
        if (close)
        {
            const GridSegment sa = segment(d.prx_d, p[5]);
            const GridSegment sb = gridSegment(d.prx_p.data(), static_cast<int>(d.prx_p.size()), prox);
            const int P = static_cast<int>(d.prx_p.size());
            n = d.prxLen;
            const float ta = static_cast<float>(sa.t), tb = static_cast<float>(sb.t);
            const float omta = 1.0f - ta, omtb = 1.0f - tb;
            // Two channel rows per (distance, proximity) grid point.
            auto X = [&](int x, int y) { return row(d.prx, 2 * (x * P + y) + c, n); };
            const float* x00 = X(sa.i, sb.i);
            const float* x01 = X(sa.i, sb.i + 1);
            const float* x10 = X(sa.i + 1, sb.i);
            const float* x11 = X(sa.i + 1, sb.i + 1);
            for (int k = 0; k < n; ++k)
                direct[k] = (x00[k] * omtb + x01[k] * tb) * omta + (x10[k] * omtb + x11[k] * tb) * ta;
        }
        else
        {
            n = d.dryLen;
            blendPair(d.dry, n, s.i, c, t, wl, 1.0f, direct);
        }
        if (n >= 1)
        {
            const float gl = gf;
            const float gr = static_cast<float>(sg[2 * c + 1] * g);
            float* o0 = out(mc0, c);
            float* o1 = out(mc1, c);
            for (int k = 0; k < n; ++k)
            {
                o0[k] = direct[k] * gl;
                o1[k] = direct[k] * gr;
            }
        }
        // The negated test also catches a NaN: without diffusion the early and late parts stay
        // silent.
        if (!(dif > 0.0f)) continue;
        if (d.earlyLen >= 1)
        {
            blendPair(d.early, d.earlyLen, s.i, c, t, wl, e, out(mc0, 2 + c));
            blendPair(d.earlyR, d.earlyLen, s.i, c, t, wl, e, out(mc1, 2 + c));
        }
    }
    if (!(dif > 0.0f)) return;

    // Late head filters. The distance gain is not applied: they filter the direct outputs.
    if (dist < d.late_d[0]) return;
    // Below late_d[0] the function has already returned with the FIR staging cleared, so commit
    // flags every filter silent.
    const GridSegment sq = segment(d.late_d, p[5]);
    if (d.mCount < 1 || d.mLen < 1) return;
    const float tq = static_cast<float>(sq.t), omtq = 1.0f - tq;
    const int mc = d.mCount, len = d.mLen;
    const int taps = firBank.taps;
    for (int m = 0; m < mc; ++m)
    {
        for (int c = 0; c < 2; ++c)
        {
            const int r0 = 2 * (sq.i * mc + m) + c, r1 = 2 * ((sq.i + 1) * mc + m) + c;
            const float* h0 = row(d.M, r0, len);
            const float* h1 = row(d.M, r1, len);
            const float* k0 = row(d.MR, r0, len);
            const float* k1 = row(d.MR, r1, len);
            // Filter 2m + c reads input c (mc0's direct output c) and filter 2mc + 2m + c reads
            // input 2 + c (mc1's). Example: mc = 2, m = 1, c = 1 give filters 3 and 7, inputs 1
            // and 3.
            float* fl = firBank.staging.data() + static_cast<std::size_t>(2 * m + c) * taps;
            float* fr = firBank.staging.data() + static_cast<std::size_t>(2 * mc + 2 * m + c) * taps;
            // Only the first len taps are written; the rest of each row keeps the zeros from
            // clear.
            for (int k = 0; k < len; ++k)
            {
                fl[k] = (h0[k] * omtq + h1[k] * tq) * dif;
                fr[k] = (k0[k] * omtq + k1[k] * tq) * dif;
            }
        }
    }
}

} // namespace psy
