#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestralune::modelgen
{

// Writes measurement data files: a 12-byte header, a table of 60-byte entries, then each entry's
// payload. Besides well-formed files it can write damaged ones: every field of an entry can be
// overridden after it was added, and the finished bytes can be patched before writing.
class DataFileWriter
{
  public:
    struct Entry
    {
        std::string name;             // up to 24 bytes are stored; longer names are cut
        uint8_t type = 'f';           // type byte as stored
        uint8_t ndims = 0;            // as stored (may exceed 6 in a damaged file)
        uint32_t dims[6] = {};        // as stored
        std::vector<uint8_t> payload; // bytes placed at the entry's offset
        bool offsetOverride = false;  // store `offset` instead of the payload's real position
        uint64_t offset = 0;
    };

    // version 1 writes "PSY1", version 2 "PSY2"; any other value writes the magic "PSY?".
    DataFileWriter(int version, uint32_t rate) : version(version), rate(rate) {}

    // Raw float32 ('f') and float64 ('d') arrays.
    Entry& addF(const std::string& name, const std::vector<uint32_t>& dims, const std::vector<float>& values);
    Entry& addD(const std::string& name, const std::vector<uint32_t>& dims,
                const std::vector<double>& values);
    // zlib-compressed byte planes ('z').
    Entry& addZ(const std::string& name, const std::vector<uint32_t>& dims, const std::vector<float>& values,
                int level = 6);
    // Low-rank product ('r'): a is M x k, b is k x n (n = stored row length).
    Entry& addR(const std::string& name, const std::vector<uint32_t>& dims, const std::vector<float>& a,
                const std::vector<float>& b, uint32_t k, uint32_t n, int level = 6);
    // Any type byte with an arbitrary payload.
    Entry& addRaw(const std::string& name, uint8_t type, const std::vector<uint32_t>& dims,
                  std::vector<uint8_t> payload);

    std::vector<Entry>& entries() { return list; }

    // Header fields written by bytes(); countOverride < 0 writes the real entry count.
    int version;
    uint32_t rate;
    int64_t countOverride = -1;

    std::vector<uint8_t> bytes() const;
    bool write(const std::string& path, std::string& error) const;
    static bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

    // A 'z' blob: uint64 compressed length, then the zlib stream of the values' byte planes.
    static std::vector<uint8_t> zBlob(const std::vector<float>& values, int level = 6);
    // A zlib stream of arbitrary bytes behind a uint64 length (for damaged blobs).
    static std::vector<uint8_t> zBlobOfBytes(const std::vector<uint8_t>& raw, int level = 6);
    // The rows an 'r' entry decodes to, computed the way the reader does (double sums in k order,
    // zero coefficients skipped), so that raw and low-rank files hold the same values.
    static std::vector<float> lowRankRows(const std::vector<float>& a, const std::vector<float>& b,
                                          uint32_t k, uint32_t n, uint32_t rowLen);

  private:
    Entry& add(const std::string& name, uint8_t type, const std::vector<uint32_t>& dims);
    std::vector<Entry> list;
};

} // namespace kestralune::modelgen
