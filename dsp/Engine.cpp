/*
 * Engine::prepare loads the measured model for a path and sample rate and makes this engine ready
 * to run it. A static cache, guarded by a mutex, hands one shared set (FFT setup, data, late
 * spectra) to every engine using the same path and rate. The data is built and checked against its
 * grids by shortKey before it is published. Any failure leaves the engine with no set and sh null.
 * On success it sizes the per-engine convolvers, FIR bank, late convolver and big-event unit, then
 * splits one work vector into 128-float buffers.
 */
#include "Engine.h"

#include "BigEvent.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

namespace psy
{

namespace
{

// The builders, the late spectra and the big-event table index the rows through the grid sizes.
// A data set whose arrays fall short of those grids is refused here, so that nothing downstream
// ever reads past a table or a row. Returns the key that falls short, or null.
const char* shortKey(const Data& d)
{
    // A negative length fails here, before the cast to size_t could wrap it into a huge row size.
    auto rows = [](const std::vector<float>& v, std::size_t count, int len)
    { return len >= 0 && v.size() >= count * static_cast<std::size_t>(len); };

    const std::size_t nD = d.ds.size();
    if (nD < 2) return "ds";
    if (d.g0.size() < nD) return "g0";
    if (d.tau.size() < nD) return "tau";
    if (d.prx_d.size() < 2) return "prx_d";
    if (d.prx_p.size() < 2) return "prx_p";
    if (d.late_d.size() < 2) return "late_d";
    if (d.pan_h.size() < 2) return "pan_h";
    if (d.pan_v.size() < 2) return "pan_v";
    if (d.zone_z.size() < 2) return "zone_z";
    if (d.gate_db.size() < d.gate_d.size()) return "gate_db";
    if (!rows(d.dry, 4 * nD, d.dryLen)) return "dry";
    if (!rows(d.early, 4 * nD, d.earlyLen)) return "early";
    if (!rows(d.earlyR, 4 * nD, d.earlyLen)) return "earlyR";
    if (!rows(d.prx, 2 * d.prx_d.size() * d.prx_p.size(), d.prxLen)) return "prx";
    if (!rows(d.pan, 4 * d.pan_h.size() * d.pan_v.size(), d.panLen)) return "pan";
    if (!rows(d.zone, d.zone_z.size(), d.zoneLen)) return "zone";
    // Rejected first, since a negative count would wrap m2 into a huge value.
    if (d.mCount < 0) return "M";
    const std::size_t m2 = 2 * static_cast<std::size_t>(d.mCount);
    if (!rows(d.M, m2 * d.late_d.size(), d.mLen)) return "M";
    if (!rows(d.MR, m2 * d.late_d.size(), d.mLen)) return "MR";
    if (!rows(d.K, m2, d.kLen)) return "K";
    if (!rows(d.KR, m2, d.kLen)) return "KR";
    return nullptr;
}

} // namespace

bool Engine::prepare(const std::string& path, double rate, std::string& error)
{
    static std::mutex mtx;
    // The map holds weak pointers, so a set is freed once no engine holds it. Its expired entry
    // stays in the map and is refilled on the next look-up.
    static std::map<std::pair<std::string, double>, std::weak_ptr<Shared>> cache;

    // Checked first, so that a refused rate costs nothing. NaN fails the test too (it would
    // break the cache's ordering).
    if (!(rate >= minSampleRate && rate <= maxSampleRate))
    {
        // A refused rate also drops any earlier set, so sh null marks the engine as unprepared.
        shared.reset();
        sh = nullptr;
        char text[96];
        std::snprintf(text, sizeof text, "unsupported sample rate %.10g Hz (%.10g to %.10g Hz)", rate,
                      minSampleRate, maxSampleRate);
        error = text;
        return false;
    }

    std::shared_ptr<Shared> found;
    {
        std::unique_lock<std::mutex> lock(mtx);
        // operator[] adds an empty entry for a new key. lock() then returns null for both a new
        // key and an expired set, so both take the load path.
        std::weak_ptr<Shared>& entry = cache[std::make_pair(path, rate)];
        found = entry.lock();
        if (!found)
        {
            auto fresh = std::make_shared<Shared>();
            bool ok = fresh->fft.create(12);
            if (!ok)
                error = "cannot create FFT setup";
            else
                ok = fresh->data.load(path, rate, error);
            if (ok)
            {
                if (const char* key = shortKey(fresh->data))
                {
                    error = std::string("bad data ") + key + " in " + path;
                    ok = false;
                }
            }
            if (!ok)
            {
                shared.reset();
                sh = nullptr;
                lock.unlock();
                return false; // the new object dies here, outside the lock
            }
            const Data& d = fresh->data;
            // The late spectra are built while the lock is still held and before the set is
            // published, so no other engine can see it half built.
            fresh->late.build(fresh->fft, d.K.data(), d.KR.data(), d.kLen, d.mCount, d.ratio);
            entry = fresh;
            found = std::move(fresh);
        }
    }

    shared = std::move(found);
    sh = shared.get();
    sampleRate = rate;
    const Data& d = sh->data;

    // mc0 and mc1 take the longest of the dry, prx and early rows.
    const int ld = std::max({d.dryLen, d.prxLen, d.earlyLen});
    mc0.init(&sh->fft, 4, ld);
    mc2.init(&sh->fft, 2, d.panLen);
    mc4.init(&sh->fft, 1, d.zoneLen);
    mc1.init(&sh->fft, 4, ld);
    mc3.init(&sh->fft, 2, d.panLen);
    mc5.init(&sh->fft, 1, d.zoneLen);
    firBank.configure(d.mCount, d.mLen);
    lateConv.configure(&sh->fft, &sh->late);
    bfe = std::make_unique<Bfe>(sampleRate);

    const int numFir = 4 * d.mCount;
    // The 22 fixed buffers are 2 inputs, 8 in mc0Out and mc1Out, 2 late, 4 in mc2Out and mc3Out,
    // mc4Out, mc5Out, the ramp, 2 dry and the big-event buffer. Adding a buffer means raising 22.
    work.assign(static_cast<std::size_t>(22 + numFir) * 128, 0.0f);
    float* b = work.data();
    auto next = [&b]()
    {
        float* r = b;
        b += 128;
        return r;
    };
    inBuf[0] = next();
    inBuf[1] = next();
    for (float*& o : mc0Out)
        o = next();
    for (float*& o : mc1Out)
        o = next();
    firOut.assign(static_cast<std::size_t>(numFir), nullptr);
    for (float*& o : firOut)
        o = next();
    lateOut[0] = next();
    lateOut[1] = next();
    mc2Out[0] = next();
    mc2Out[1] = next();
    mc3Out[0] = next();
    mc3Out[1] = next();
    mc4Out = next();
    mc5Out = next();
    rampBuf = next();
    dryBuf[0] = next();
    dryBuf[1] = next();
    bfeBuf = next();
    firIn.assign(4, nullptr);
    lateIn.assign(static_cast<std::size_t>(numFir), nullptr);

    buildBuf.assign(static_cast<std::size_t>(std::max({ld, d.panLen, d.zoneLen, d.mLen, 0})), 0.0f);
    Bfe::buildGateTable(d.gate_d, d.gate_db, gateD, gateDb);

    // These are one-pole coefficients with 5 ms and 1 ms time constants. At 48000 Hz, gainCoef = 1
    // - exp(-1/240) ≈ 0.00416 and limRelease = exp(-1/48) ≈ 0.979.
    gainCoef = 1.0 - std::exp(-1.0 / (0.005 * sampleRate));
    limRelease = std::exp(-1.0 / (0.001 * sampleRate));
    // reset runs last, after every unit and buffer above has been sized.
    reset();
    return true;
}

} // namespace psy
