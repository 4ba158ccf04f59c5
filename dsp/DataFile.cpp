#include "DataFile.h"

#include "DataFileBuffer.h"
#include "Resampler.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace psy
{
namespace
{
// Limits for files from outside: far above what the installed files need (the largest is about
// 15 MB and decodes and resamples to well under 100 MB), far below what could exhaust memory or
// hold the cache lock for more than a few seconds.
constexpr uint64_t maxFileSize = uint64_t(256) << 20;
constexpr uint64_t maxDecodedFloats = uint64_t(1) << 25; // per load, all 'z' and 'r' entries
constexpr uint64_t maxLowRankWork = uint64_t(1) << 31;   // multiply-adds of all 'r' entries
constexpr uint64_t maxZlibRatio = 1032;                  // deflate's largest expansion
constexpr int64_t maxRowLength = int64_t(1) << 21;       // taps per resampled row
constexpr uint64_t maxKeyFloats = uint64_t(1) << 24;     // floats per resampled key
constexpr uint64_t maxRowFloats = uint64_t(1) << 25;     // floats of all resampled keys
constexpr double maxResampleWork = 4294967296.0;         // multiply-adds of all resampling (DXD rates need ~1.4 G)
constexpr uint32_t minFileRate = 1000, maxFileRate = 192000;
constexpr double minWorkingRate = 1000.0, maxWorkingRate = 1.0e7;
constexpr int maxBands = 64;                 // late bands ("M" second dimension)
constexpr uint64_t maxTableValues = 1 << 20; // values per grid or gain table

// The keys the model is made of. Other entries are checked like these but not kept, so that a name
// table of many unknown names cannot grow the maps.
const char* const modelKeys[] = {"ds",    "g0",     "tau",    "prx_d",   "prx_p", "late_d", "pan_h",
                                 "pan_v", "zone_z", "gate_d", "gate_db", "dry",   "early",  "earlyR",
                                 "prx",   "pan",    "zone",   "M",       "MR",    "K",      "KR"};

bool isModelKey(const std::string& name)
{
    for (const char* k : modelKeys)
        if (name == k) return true;
    return false;
}

bool mulChecked(uint64_t a, uint64_t b, uint64_t& out)
{
    if (a != 0 && b > UINT64_MAX / a) return false;
    out = a * b;
    return true;
}

uint32_t read32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v; // the engine runs on little-endian machines only
}

uint64_t read64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// src: a uint64 length S followed by a zlib stream of count float32 byte planes.
bool inflateFloats(const uint8_t* src, size_t avail, size_t count, std::vector<float>& out)
{
    if (avail < 8) return false;
    const uint64_t s = read64(src);
    if (s > avail - 8) return false;
    uint64_t bytes = 0;
    // Refuse a stream that cannot inflate to the declared size before allocating for it.
    if (!mulChecked(count, 4, bytes) || bytes / maxZlibRatio > s || bytes > UINT32_MAX) return false;
    // Not zero-filled: inflate writes every byte that is read afterwards.
    std::unique_ptr<uint8_t[]> planes(new uint8_t[bytes ? size_t(bytes) : 1]);
    uLongf destLen = uLongf(bytes);
    if (uncompress(planes.get(), &destLen, src + 8, uLong(s)) != Z_OK || destLen != bytes) return false;
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t b[4] = {planes[i], planes[count + i], planes[2 * count + i], planes[3 * count + i]};
        std::memcpy(&out[i], b, 4);
    }
    return true;
}

struct Entry
{
    uint8_t type = 0;
    std::vector<int> dims;
    const uint8_t* values = nullptr;
    uint64_t count = 0;
};

bool finiteAscending(const std::vector<double>& t)
{
    if (t.size() < 2) return false;
    for (size_t i = 0; i < t.size(); ++i)
    {
        if (!std::isfinite(t[i])) return false;
        if (i > 0 && !(t[i] > t[i - 1])) return false;
    }
    return true;
}
} // namespace

namespace detail
{
bool loadDataBuffer(Data& data, const uint8_t* buf, size_t size, const std::string& path, double workingRate,
                    std::string& error)
{
    if (size < 12 || (std::memcmp(buf, "PSY1", 4) != 0 && std::memcmp(buf, "PSY2", 4) != 0))
    {
        error = "bad header " + path;
        return false;
    }
    const bool v2 = buf[3] == '2';
    const uint32_t rate = read32(buf + 4);
    const uint32_t count = read32(buf + 8);
    // The header's rate and the working rate must give a usable resampling ratio.
    if (rate < minFileRate || rate > maxFileRate || !std::isfinite(workingRate) ||
        workingRate < minWorkingRate || workingRate > maxWorkingRate || uint64_t(count) * 60 > size - 12)
    {
        error = "bad header " + path;
        return false;
    }

    std::map<std::string, Entry> entries;
    std::map<std::string, std::vector<float>> decoded;
    uint64_t decodedTotal = 0, lowRankWork = 0;
    for (uint32_t e = 0; e < count; ++e)
    {
        const uint8_t* p = buf + 12 + size_t(e) * 60;
        const std::string name(reinterpret_cast<const char*>(p),
                               strnlen(reinterpret_cast<const char*>(p), 24));
        const uint8_t type = p[24];
        const int ndims = p[25];
        const uint64_t offset = read64(p + 52);
        const std::string bad = "bad data " + name + " in " + path;
        if (ndims > 6)
        {
            error = bad;
            return false;
        }
        Entry entry;
        entry.type = type;
        uint64_t n = 1;
        for (int d = 0; d < ndims; ++d)
        {
            const uint32_t dim = read32(p + 28 + 4 * d);
            if (dim >= 0x80000000u || !mulChecked(n, dim, n))
            {
                error = bad;
                return false;
            }
            entry.dims.push_back(int(dim));
        }
        entry.count = n;
        const size_t avail = offset > size ? 0 : size_t(size - offset);
        const uint8_t* at = avail ? buf + offset : buf; // never formed past the end
        if (v2 && (type == 'z' || type == 'r'))
        {
            std::vector<float> ignored;
            std::vector<float>& out = isModelKey(name) ? decoded[name] : ignored;
            if (type == 'z')
            {
                if (n > maxDecodedFloats - decodedTotal || !inflateFloats(at, avail, size_t(n), out))
                {
                    error = bad;
                    return false;
                }
                decodedTotal += n;
            }
            else
            {
                if (avail < 8 || ndims < 1)
                {
                    error = bad;
                    return false;
                }
                const uint32_t K = read32(at);
                const uint32_t N = read32(at + 4);
                const uint64_t L = uint64_t(entry.dims.back());
                if (K == 0 || N == 0 || N > L)
                {
                    error = bad;
                    return false;
                }
                const uint64_t M = n / L;
                uint64_t ab = 0, work = 0;
                if (!mulChecked(M + N, K, ab) || !mulChecked(M, uint64_t(K) * N, work) ||
                    ab > maxDecodedFloats || n > maxDecodedFloats - decodedTotal ||
                    work > maxLowRankWork - lowRankWork)
                {
                    error = bad;
                    return false;
                }
                std::vector<float> scratch;
                if (!inflateFloats(at + 8, avail - 8, size_t(ab), scratch))
                {
                    error = bad;
                    return false;
                }
                decodedTotal += n;
                lowRankWork += work;
                out.assign(size_t(n), 0.0f);
                const float* A = scratch.data();
                const float* B = scratch.data() + M * K;
                std::vector<double> acc(M ? N : 0);
                for (uint64_t m = 0; m < M; ++m)
                {
                    std::fill(acc.begin(), acc.end(), 0.0);
                    for (uint32_t k = 0; k < K; ++k)
                    {
                        const float a = A[m * K + k];
                        if (a == 0) continue;
                        const float* b = B + uint64_t(k) * N;
                        for (uint32_t i = 0; i < N; ++i)
                            acc[i] += double(b[i]) * double(a);
                    }
                    for (uint32_t i = 0; i < N; ++i)
                        out[m * L + i] = float(acc[i]);
                }
            }
            entry.type = 'f';
            entry.values = reinterpret_cast<const uint8_t*>(out.data());
        }
        else
        {
            const uint64_t elem = type == 'd' ? 8 : 4;
            if (offset > size || n > (size - offset) / elem)
            {
                error = "truncated " + path;
                return false;
            }
            entry.values = buf + offset;
        }
        if (isModelKey(name)) entries[name] = std::move(entry);
    }

    data.fileRate = rate;
    data.sampleRate = workingRate;
    data.ratio = workingRate / double(rate);
    RowResampler rs;
    rs.setup(data.ratio);

    auto findEntry = [&](const char* key) -> const Entry*
    {
        const auto it = entries.find(key);
        if (it == entries.end())
        {
            error = std::string("missing ") + key;
            return nullptr;
        }
        return &it->second;
    };
    auto badData = [&](const char* key)
    {
        error = std::string("bad data ") + key + " in " + path;
        return false;
    };
    auto loadTable = [&](const char* key, std::vector<double>& table)
    {
        const Entry* e = findEntry(key);
        if (!e) return false;
        if (e->count > maxTableValues) return badData(key);
        table.resize(size_t(e->count));
        for (uint64_t i = 0; i < e->count; ++i)
        {
            if (e->type == 'd')
                std::memcpy(&table[i], e->values + 8 * i, 8);
            else
            {
                float f;
                std::memcpy(&f, e->values + 4 * i, 4);
                table[i] = f;
            }
        }
        return true;
    };
    uint64_t rowFloats = 0;
    double resampleWork = 0;
    // minRows: rows the builders read; sameLen: row length the entry must share (0: any); dims: the
    // entry's dimensions, for the callers that need more than the row length.
    auto loadRows = [&](const char* key, std::vector<float>& rows, int& length, int64_t minRows, int sameLen,
                        std::vector<int>* dims)
    {
        const Entry* e = findEntry(key);
        if (!e) return false;
        if (e->type != 'f') return false; // wrong type: no text
        if (e->dims.empty() || e->dims.back() < 1) return badData(key);
        const int L = e->dims.back();
        const uint64_t nRows = e->count / uint64_t(L);
        if (uint64_t(minRows) > nRows || (sameLen > 0 && L != sameLen)) return badData(key);
        const int64_t lout = rs.outLength(L);
        uint64_t total = 0;
        if (lout < 1 || lout > maxRowLength || !mulChecked(nRows, uint64_t(lout), total) ||
            total > maxKeyFloats || total > maxRowFloats - rowFloats)
            return badData(key);
        const double nPre = (rs.sameRate || rs.intFactor) ? 0.0 : std::ceil(rs.ratio * rs.kernel.halfWidth);
        resampleWork += double(nRows) * (double(lout) + nPre) * rs.workPerTap();
        if (resampleWork > maxResampleWork) return badData(key);
        rowFloats += total;
        if (dims) *dims = e->dims;
        rows.assign(size_t(total), 0.0f);
        // Raw rows sit unaligned in the file buffer: copy them before use.
        if (rs.sameRate || rs.intFactor)
        {
            std::vector<float> in(static_cast<size_t>(L));
            for (uint64_t r = 0; r < nRows; ++r)
            {
                std::memcpy(in.data(), e->values + r * uint64_t(L) * 4, size_t(L) * 4);
                rs.resampleRow(in.data(), L, rows.data() + r * uint64_t(lout));
            }
        }
        else
        {
            std::vector<float> in(static_cast<size_t>(nRows * uint64_t(L)));
            if (!in.empty()) std::memcpy(in.data(), e->values, in.size() * 4);
            rs.resampleRows(in.data(), L, int64_t(nRows), rows.data());
        }
        length = int(lout);
        return true;
    };

    // Grid tables need two strictly ascending finite points for the segment look-ups.
    auto loadGrid = [&](const char* key, std::vector<double>& table)
    { return loadTable(key, table) && (finiteAscending(table) || badData(key)); };
    auto loadAtLeast = [&](const char* key, std::vector<double>& table, size_t n)
    { return loadTable(key, table) && (table.size() >= n || badData(key)); };

    if (!loadGrid("ds", data.ds) || !loadAtLeast("g0", data.g0, data.ds.size()) ||
        !loadAtLeast("tau", data.tau, data.ds.size()))
        return false;
    // A delay must be a number: the big-event taps convert it to an index.
    for (double t : data.tau)
        if (!std::isfinite(t)) return badData("tau");
    if (!loadGrid("prx_d", data.prx_d) || !loadGrid("prx_p", data.prx_p) ||
        !loadGrid("late_d", data.late_d) || !loadGrid("pan_h", data.pan_h) ||
        !loadGrid("pan_v", data.pan_v) || !loadGrid("zone_z", data.zone_z) ||
        !loadTable("gate_d", data.gate_d) || !loadAtLeast("gate_db", data.gate_db, data.gate_d.size()))
        return false;

    const int64_t nD = int64_t(data.ds.size());
    const int64_t nPrx = 2 * int64_t(data.prx_d.size()) * int64_t(data.prx_p.size());
    const int64_t nPan = 4 * int64_t(data.pan_h.size()) * int64_t(data.pan_v.size());
    const int64_t nLate = int64_t(data.late_d.size());
    int unused = 0;
    std::vector<int> dims;
    if (!loadRows("dry", data.dry, data.dryLen, 4 * nD, 0, nullptr) ||
        !loadRows("early", data.early, data.earlyLen, 4 * nD, 0, &dims))
        return false;
    const int earlyL = dims.back();
    if (!loadRows("earlyR", data.earlyR, unused, 4 * nD, earlyL, nullptr) ||
        !loadRows("prx", data.prx, data.prxLen, nPrx, 0, nullptr) ||
        !loadRows("pan", data.pan, data.panLen, nPan, 0, nullptr) ||
        !loadRows("zone", data.zone, data.zoneLen, int64_t(data.zone_z.size()), 0, nullptr))
        return false;
    // "M" names the number of late bands in its second dimension; check it before reading the rows.
    {
        const Entry* m = findEntry("M");
        if (!m) return false;
        if (m->type == 'f' && (m->dims.size() < 2 || m->dims[1] > maxBands)) return badData("M");
    }
    const int64_t bands = 2 * int64_t(entries["M"].dims.size() >= 2 ? entries["M"].dims[1] : 0);
    if (!loadRows("M", data.M, data.mLen, bands * nLate, 0, &dims)) return false;
    const int mL = dims.back();
    if (!loadRows("MR", data.MR, unused, bands * nLate, mL, nullptr) ||
        !loadRows("K", data.K, data.kLen, bands, 0, &dims))
        return false;
    const int kL = dims.back();
    if (!loadRows("KR", data.KR, unused, bands, kL, nullptr)) return false;
    data.mCount = entries["M"].dims[1];

    for (double& t : data.tau)
        t *= data.ratio;
    return true;
}
} // namespace detail

bool Data::load(const std::string& path, double workingRate, std::string& error)
{
    const std::string cannotOpen = "cannot open " + path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
    {
        error = cannotOpen;
        return false;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
    {
        error = cannotOpen;
        return false;
    }
    const std::streamoff end = in.tellg();
    if (end < 0 || uint64_t(end) > maxFileSize)
    {
        error = cannotOpen;
        return false;
    }
    // The read fills every byte, so the buffer is not zero-filled first.
    const size_t size = size_t(end);
    std::unique_ptr<uint8_t[]> buf(new uint8_t[size ? size : 1]);
    in.seekg(0);
    if (!in || !in.read(reinterpret_cast<char*>(buf.get()), std::streamsize(size)) ||
        in.gcount() != std::streamsize(size))
    {
        error = cannotOpen;
        return false;
    }
    return detail::loadDataBuffer(*this, buf.get(), size, path, workingRate, error);
}

} // namespace psy
