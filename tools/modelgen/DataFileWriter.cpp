/*
 * Turns entries added through the add* methods into one byte image and writes it. The image is a
 * 12-byte header (magic, rate, entry count), then one 60-byte table record per entry, then the
 * payloads in the order they were added. Each record's offset is the sum of the payload sizes
 * before it, unless that entry overrides it. 'z' payloads hold the floats' byte planes as a zlib
 * stream behind a uint64 length. 'r' payloads put k and n in front of one such blob.
 */
#include "DataFileWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kestralune::modelgen
{
namespace
{
// Little-endian: least significant byte first, whatever the host order.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void put64(std::vector<uint8_t>& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

template <typename T> std::vector<uint8_t> rawBytes(const std::vector<T>& values)
{
    std::vector<uint8_t> out(values.size() * sizeof(T));
    // Guarded because memcpy with a null data() pointer is undefined even for zero bytes.
    if (!out.empty()) std::memcpy(out.data(), values.data(), out.size());
    return out;
}
} // namespace

DataFileWriter::Entry& DataFileWriter::add(const std::string& name, uint8_t type,
                                           const std::vector<uint32_t>& dims)
{
    Entry e;
    e.name = name;
    e.type = type;
    e.ndims = uint8_t(dims.size());
    // Dims past the sixth are dropped while ndims keeps the full count, so a record can claim more
    // dimensions than it stores.
    for (size_t i = 0; i < dims.size() && i < 6; ++i)
        e.dims[i] = dims[i];
    list.push_back(std::move(e));
    // The reference is into the vector, so the next add may reallocate it and invalidate this
    // reference.
    return list.back();
}

DataFileWriter::Entry& DataFileWriter::addF(const std::string& name, const std::vector<uint32_t>& dims,
                                            const std::vector<float>& values)
{
    Entry& e = add(name, 'f', dims);
    e.payload = rawBytes(values);
    return e;
}

DataFileWriter::Entry& DataFileWriter::addD(const std::string& name, const std::vector<uint32_t>& dims,
                                            const std::vector<double>& values)
{
    Entry& e = add(name, 'd', dims);
    e.payload = rawBytes(values);
    return e;
}

DataFileWriter::Entry& DataFileWriter::addZ(const std::string& name, const std::vector<uint32_t>& dims,
                                            const std::vector<float>& values, int level)
{
    Entry& e = add(name, 'z', dims);
    e.payload = zBlob(values, level);
    return e;
}

DataFileWriter::Entry& DataFileWriter::addR(const std::string& name, const std::vector<uint32_t>& dims,
                                            const std::vector<float>& a, const std::vector<float>& b,
                                            uint32_t k, uint32_t n, int level)
{
    Entry& e = add(name, 'r', dims);
    std::vector<float> ab(a);
    ab.insert(ab.end(), b.begin(), b.end());
    // Layout: k and n as uint32, then a single blob of a followed by b; the reader has to split a
    // from b using k and n.
    put32(e.payload, k);
    put32(e.payload, n);
    std::vector<uint8_t> blob = zBlob(ab, level);
    e.payload.insert(e.payload.end(), blob.begin(), blob.end());
    return e;
}

DataFileWriter::Entry& DataFileWriter::addRaw(const std::string& name, uint8_t type,
                                              const std::vector<uint32_t>& dims, std::vector<uint8_t> payload)
{
    Entry& e = add(name, type, dims);
    e.payload = std::move(payload);
    return e;
}

std::vector<uint8_t> DataFileWriter::zBlobOfBytes(const std::vector<uint8_t>& raw, int level)
{
    // compressBound is zlib's worst case. If compression fails, len becomes 0 and the blob is just
    // an 8-byte zero length.
    uLongf len = compressBound(uLong(raw.size()));
    std::vector<uint8_t> out(8 + len);
    if (compress2(out.data() + 8, &len, raw.data(), uLong(raw.size()), level) != Z_OK) len = 0;
    out.resize(8 + len);
    // The length is only known after compression, so it is written back into the 8 reserved bytes.
    for (int i = 0; i < 8; ++i)
        out[size_t(i)] = uint8_t(uint64_t(len) >> (8 * i));
    return out;
}

std::vector<uint8_t> DataFileWriter::zBlob(const std::vector<float>& values, int level)
{
    const size_t count = values.size();
    // Plane p holds byte p of every value. For 3 values, planes[0..2] are byte 0 of values 0..2
    // and planes[3..5] are their byte 1.
    std::vector<uint8_t> planes(count * 4);
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t b[4];
        std::memcpy(b, &values[i], 4);
        for (size_t p = 0; p < 4; ++p)
            planes[p * count + i] = b[p];
    }
    return zBlobOfBytes(planes, level);
}

std::vector<float> DataFileWriter::lowRankRows(const std::vector<float>& a, const std::vector<float>& b,
                                               uint32_t k, uint32_t n, uint32_t rowLen)
{
    // k == 0 gives no rows; elements of a past m * k are ignored.
    const size_t m = k ? a.size() / k : 0;
    std::vector<float> rows(m * rowLen, 0.0f);
    std::vector<double> acc(n);
    for (size_t r = 0; r < m; ++r)
    {
        std::fill(acc.begin(), acc.end(), 0.0);
        for (uint32_t j = 0; j < k; ++j)
        {
            const float c = a[r * k + j];
            if (c == 0) continue;
            for (uint32_t i = 0; i < n; ++i)
                acc[i] += double(b[size_t(j) * n + i]) * double(c);
        }
        // Columns past rowLen are cut off; when rowLen > n, the rest of the row stays zero.
        for (uint32_t i = 0; i < n && i < rowLen; ++i)
            rows[r * rowLen + i] = float(acc[i]);
    }
    return rows;
}

std::vector<uint8_t> DataFileWriter::bytes() const
{
    std::vector<uint8_t> out;
    const char* magic = version == 1 ? "PSY1" : version == 2 ? "PSY2" : "PSY?";
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(magic[i]));
    put32(out, rate);
    // The override changes only the stored count; the table still has one record per entry and the
    // offsets follow from that.
    put32(out, countOverride >= 0 ? uint32_t(countOverride) : uint32_t(list.size()));
    // A record is 24 name bytes, type, ndims, two zero bytes, 24 dim bytes and an 8-byte offset,
    // 60 in all. With two entries the first payload starts at 12 + 120 = 132.
    uint64_t pos = 12 + 60 * uint64_t(list.size());
    for (const Entry& e : list)
    {
        for (size_t i = 0; i < 24; ++i)
            out.push_back(i < e.name.size() ? uint8_t(e.name[i]) : 0);
        out.push_back(e.type);
        out.push_back(e.ndims);
        out.push_back(0);
        out.push_back(0);
        for (uint32_t d : e.dims)
            put32(out, d);
        put64(out, e.offsetOverride ? e.offset : pos);
        // pos always advances by the real payload size, so entries after an overridden one keep
        // their true offsets.
        pos += e.payload.size();
    }
    for (const Entry& e : list)
        out.insert(out.end(), e.payload.begin(), e.payload.end());
    return out;
}

bool DataFileWriter::writeBytes(const std::string& path, const std::vector<uint8_t>& bytes,
                                std::string& error)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        error = "cannot write " + path;
        return false;
    }
    // fclose is checked as well, because a buffered write can fail only when flushed. An empty
    // image still creates an empty file.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool DataFileWriter::write(const std::string& path, std::string& error) const
{
    return writeBytes(path, bytes(), error);
}

} // namespace kestralune::modelgen
