/*
 * Tests psy::Data::load on model files built with DataFileWriter: generated models load at many
 * working rates, version 1 and version 2 files of one model give equal data, and damaged headers,
 * entries, tables and sizes fail with their own error text. Each test works in its own temporary
 * folder, removed again in TearDown. Most tests start from tinyModel, change one entry through
 * entry, setDims, replaceF or replaceD, then write the bytes and load them through loadBytes or
 * loadError. loadError folds success into "ok", so each case compares one string.
 */
#include "DataFile.h"
#include "DataFileWriter.h"
#include "Resampler.h"
#include "SyntheticModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <unistd.h>

using kestralune::modelgen::DataFileWriter;
using kestralune::modelgen::ModelShape;
namespace fs = std::filesystem;

namespace
{
class DataFileTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The process id and the test name make the folder unique, so parallel runs and different
        // tests never share files.
        dir = fs::temp_directory_path() / ("kestralune_datafile_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name = "psy.bin") const { return (dir / name).string(); }

    // Writes bytes to the test file and loads it; returns the error text ("" on success).
    bool loadBytes(const std::vector<uint8_t>& bytes, double rate, std::string& error, psy::Data& data)
    {
        std::string werr;
        // A failed write is reported as a test failure, but the load is still attempted.
        EXPECT_TRUE(DataFileWriter::writeBytes(path(), bytes, werr)) << werr;
        return data.load(path(), rate, error);
    }
    std::string loadError(const DataFileWriter& w, double rate = 48000)
    {
        psy::Data data;
        std::string error;
        // "ok" cannot be mistaken for an error, as every error text checked here differs from it.
        if (loadBytes(w.bytes(), rate, error, data)) return "ok";
        return error;
    }

    fs::path dir;
};

// Versions 1 and 2 are the two file forms that RawAndLowRankFilesHoldTheSameModel compares.
DataFileWriter tinyModel(int version = 2, double fileRate = 48000)
{
    return kestralune::modelgen::syntheticModelWriter(fileRate, ModelShape::tiny(), version);
}

DataFileWriter::Entry& entry(DataFileWriter& w, const std::string& name)
{
    // The first entry with the name is returned; later duplicates are not reached.
    for (auto& e : w.entries())
        if (e.name == name) return e;
    ADD_FAILURE() << "no entry " << name;
    // On a miss the test is already marked failed, and a shared spare entry is returned so that
    // the caller's assignment still has a target.
    static DataFileWriter::Entry none;
    return none;
}

void setDims(DataFileWriter::Entry& e, std::vector<uint32_t> dims)
{
    // ndims takes the full count even above six, while at most six dimensions are stored; unused
    // slots are zeroed.
    e.ndims = uint8_t(dims.size());
    std::memset(e.dims, 0, sizeof e.dims);
    for (size_t i = 0; i < dims.size() && i < 6; ++i)
        e.dims[i] = dims[i];
}

// Replaces an entry's content with raw floats of the given shape, keeping its place.
void replaceF(DataFileWriter& w, const std::string& name, std::vector<uint32_t> dims,
              const std::vector<float>& v)
{
    DataFileWriter tmp(2, 0);
    DataFileWriter::Entry fresh = tmp.addF(name, dims, v);
    // A scratch writer builds the entry, and assigning it over the old one keeps the entry's place
    // in the file's name table.
    entry(w, name) = fresh;
}

void replaceD(DataFileWriter& w, const std::string& name, const std::vector<double>& v)
{
    DataFileWriter tmp(2, 0);
    DataFileWriter::Entry fresh = tmp.addD(name, {uint32_t(v.size())}, v);
    entry(w, name) = fresh;
}

std::vector<uint8_t> lowRankPayload(uint32_t k, uint32_t n, const std::vector<float>& ab)
{
    // Eight header bytes: k in bytes 0 to 3 and n in bytes 4 to 7, copied in host byte order,
    // followed by the compressed floats.
    std::vector<uint8_t> p(8);
    std::memcpy(p.data(), &k, 4);
    std::memcpy(p.data() + 4, &n, 4);
    const std::vector<uint8_t> blob = DataFileWriter::zBlob(ab);
    p.insert(p.end(), blob.begin(), blob.end());
    return p;
}
} // namespace

// ---- Generated models -------------------------------------------------------------------------

TEST_F(DataFileTest, GeneratedModelsLoadAtEveryWorkingRate)
{
    const ModelShape shape = ModelShape::tiny();
    for (double fileRate : {44100.0, 48000.0, 96000.0})
    {
        std::string error;
        ASSERT_TRUE(kestralune::modelgen::writeSyntheticModel(path(), fileRate, shape, 2, error)) << error;
        // The working rates include ones no file is made for (88.2, 192 and 32 kHz), so every file
        // is resampled up and down.
        for (double rate : {44100.0, 48000.0, 96000.0, 88200.0, 192000.0, 32000.0})
        {
            SCOPED_TRACE(std::to_string(fileRate) + " -> " + std::to_string(rate));
            psy::Data data;
            ASSERT_TRUE(data.load(path(), rate, error)) << error;
            EXPECT_EQ(data.fileRate, fileRate);
            EXPECT_DOUBLE_EQ(data.ratio, rate / fileRate);
            ASSERT_EQ(data.ds.size(), size_t(shape.nDs));
            EXPECT_NEAR(data.ds[2], 2.0 / 15, 1e-15);
            EXPECT_NEAR(data.ds[7], 7.0 / 15, 1e-15);
            EXPECT_EQ(data.mCount, shape.mCount);
            // The file's row length scales with its rate from the 48 kHz shape: a kLen of 1000
            // would be 919 at 44.1 kHz (918.75 rounded).
            const int kFile = int(std::lround(shape.kLen * fileRate / 48000));
            psy::RowResampler rs;
            rs.setup(rate / fileRate);
            // The loaded length must be exactly what a RowResampler set up for the same ratio
            // makes of the file's length.
            EXPECT_EQ(data.kLen, rs.outLength(kFile));
            EXPECT_EQ(data.K.size(), size_t(2 * shape.mCount) * size_t(data.kLen));
            EXPECT_EQ(data.KR.size(), data.K.size());
            EXPECT_EQ(data.early.size(), size_t(4 * shape.nDs) * size_t(data.earlyLen));
            EXPECT_EQ(data.earlyR.size(), data.early.size());
            // 4 x 6 x 5 = 120 pan rows.
            EXPECT_EQ(data.pan.size(), size_t(4 * 6 * 5) * size_t(data.panLen));
            EXPECT_EQ(data.M.size(), size_t(2 * shape.mCount * 8) * size_t(data.mLen));
            EXPECT_EQ(data.zone.size(), size_t(9) * size_t(data.zoneLen));
            // tau is in working-rate samples: 0.02 d^2 seconds.
            EXPECT_NEAR(data.tau.back(), 0.02 * rate, 1e-6 * rate);
            // The zone centre is neutral: a unit impulse, DC gain 1 at any rate.
            double dc = 0;
            for (int i = 0; i < data.zoneLen; ++i)
                dc += data.zone[size_t(4 * data.zoneLen + i)];
            // The tolerance leaves room for error from resampling.
            EXPECT_NEAR(dc, 1.0, 2e-3);
        }
    }
}

TEST_F(DataFileTest, RawAndLowRankFilesHoldTheSameModel)
{
    psy::Data v1, v2;
    std::string error;
    ASSERT_TRUE(loadBytes(tinyModel(1).bytes(), 48000, error, v1)) << error;
    ASSERT_TRUE(loadBytes(tinyModel(2).bytes(), 48000, error, v2)) << error;
    EXPECT_EQ(v1.ds, v2.ds);
    EXPECT_EQ(v1.gate_db, v2.gate_db);
    EXPECT_EQ(v1.dry, v2.dry);
    EXPECT_EQ(v1.early, v2.early);
    EXPECT_EQ(v1.earlyR, v2.earlyR);
    EXPECT_EQ(v1.pan, v2.pan);
    EXPECT_EQ(v1.M, v2.M);
    EXPECT_EQ(v1.K, v2.K);
    EXPECT_EQ(v1.KR, v2.KR);
    // K and KR differ, so the equal comparisons above do not just compare one table with itself.
    EXPECT_NE(v1.K, v1.KR);
}

TEST_F(DataFileTest, GenerationIsDeterministic)
{
    // Two separate builds must give byte-identical files for both versions.
    EXPECT_EQ(tinyModel(2).bytes(), tinyModel(2).bytes());
    EXPECT_EQ(tinyModel(1, 44100).bytes(), tinyModel(1, 44100).bytes());
}

TEST_F(DataFileTest, FullSizeFileLoads)
{
    std::string error;
    ASSERT_TRUE(kestralune::modelgen::writeSyntheticModel(path(), 48000, ModelShape::full(), 2, error))
        << error;
    psy::Data data;
    ASSERT_TRUE(data.load(path(), 48000, error)) << error;
    EXPECT_EQ(data.dryLen, 512);
    EXPECT_EQ(data.earlyLen, 4800);
    EXPECT_EQ(data.prxLen, 512);
    EXPECT_EQ(data.panLen, 256);
    EXPECT_EQ(data.zoneLen, 2048);
    EXPECT_EQ(data.mCount, 4);
    EXPECT_EQ(data.mLen, 256);
    EXPECT_EQ(data.kLen, 144000);
    // The late path never plays the taps below its block size; unit energy per tail row.
    for (int row = 0; row < 8; ++row)
    {
        double e = 0, head = 0;
        for (int i = 0; i < data.kLen; ++i)
        {
            const double v = data.K[size_t(row) * size_t(data.kLen) + size_t(i)];
            e += v * v;
            if (i < 2048) head += std::fabs(v);
        }
        EXPECT_NEAR(e, 1.0, 1e-3);
        // Every tail row must be exactly zero over its first 2048 taps.
        EXPECT_EQ(head, 0.0);
    }
}

TEST_F(DataFileTest, FullSizeHighRateFileLoadsAtDxdRates)
{
    // Hosts from 64 kHz up get the 96 kHz file; 352.8 kHz needs interpolation of every row.
    std::string error;
    ASSERT_TRUE(kestralune::modelgen::writeSyntheticModel(path(), 96000, ModelShape::full(), 2, error))
        << error;
    psy::Data data;
    ASSERT_TRUE(data.load(path(), 352800, error)) << error;
    // 352800 / 96000 = 3.675, and the 96 kHz file's rows are 288000 taps, twice the 48 kHz length.
    EXPECT_EQ(data.kLen, int(std::ceil(288000 * 3.675)));
}

TEST_F(DataFileTest, GateTableNeedsNoGridShape)
{
    // The gate table only adds the points at or beyond its knee: one point, or repeated
    // distances, serve it.
    for (const std::vector<double>& gate : {std::vector<double>{0.8}, std::vector<double>{0.5, 0.5, 0.9}})
    {
        DataFileWriter w = tinyModel();
        replaceD(w, "gate_d", gate);
        replaceD(w, "gate_db", std::vector<double>(gate.size(), -20.0));
        EXPECT_EQ(loadError(w), "ok");
    }
}

// ---- Failures ---------------------------------------------------------------------------------

TEST_F(DataFileTest, FilesThatCannotBeReadWhole)
{
    psy::Data data;
    std::string error;
    EXPECT_FALSE(data.load(path("absent.bin"), 48000, error));
    EXPECT_EQ(error, "cannot open " + path("absent.bin"));
    // A folder named like the file fails the same way as a missing file.
    fs::create_directories(path("folder.bin"));
    EXPECT_FALSE(data.load(path("folder.bin"), 48000, error));
    EXPECT_EQ(error, "cannot open " + path("folder.bin"));
}

TEST_F(DataFileTest, HeaderFailures)
{
    auto header = [](const char* magic, uint32_t rate, uint32_t count)
    {
        // A header is four magic bytes, the file rate and the name-table entry count, twelve bytes
        // in all.
        std::vector<uint8_t> b(magic, magic + 4);
        b.resize(12);
        std::memcpy(b.data() + 4, &rate, 4);
        std::memcpy(b.data() + 8, &count, 4);
        return b;
    };
    std::vector<uint8_t> eleven = header("PSY2", 48000, 0);
    eleven.pop_back();
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        double rate;
        std::string expected;
    } cases[] = {
        {"empty", {}, 48000, "bad header "},
        {"eleven bytes", eleven, 48000, "bad header "},
        {"rate zero", header("PSY2", 0, 0), 48000, "bad header "},
        {"rate absurd", header("PSY1", 4000000000u, 0), 48000, "bad header "},
        {"name table past the end", header("PSY2", 48000, 1), 48000, "bad header "},
        {"name table count huge", header("PSY2", 48000, 0xFFFFFFFFu), 48000, "bad header "},
        {"working rate NaN", header("PSY2", 48000, 0), std::nan(""), "bad header "},
        {"working rate infinite", header("PSY2", 48000, 0), HUGE_VAL, "bad header "},
        {"working rate below 1 kHz", header("PSY2", 48000, 0), 999, "bad header "},
        {"twelve bytes", header("PSY1", 48000, 0), 48000, "missing ds"},
        {"twelve bytes, version 2", header("PSY2", 44100, 0), 1000, "missing ds"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        psy::Data data;
        std::string error;
        EXPECT_FALSE(loadBytes(c.bytes, c.rate, error, data));
        // Header errors end with the file's path; a missing key names only the key.
        const std::string expected = c.expected == "missing ds" ? c.expected : c.expected + path();
        EXPECT_EQ(error, expected);
    }
}

TEST_F(DataFileTest, DamagedEntriesAreRejectedWithTheirName)
{
    using Mutate = std::function<void(DataFileWriter&)>;
    const uint32_t big = 0x80000000u;
    struct Case
    {
        const char* what;
        Mutate mutate;
        std::string expected; // "bad data <key>", "truncated", "missing <key>"
    } cases[] = {
        // Name-table entries, whatever their key.
        {"ndims 7", [](DataFileWriter& w) { entry(w, "g0").ndims = 7; }, "bad data g0"},
        {"dimension 2^31", [&](DataFileWriter& w) { entry(w, "g0").dims[0] = big; }, "bad data g0"},
        {"element count overflows 64 bits",
         [](DataFileWriter& w) {
             // 0x7FFFFFFF cubed is about 2^93 elements, past 64 bits.
             setDims(entry(w, "zone"), {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF});
         },
         "bad data zone"},
        {"unknown entry checked too",
         [](DataFileWriter& w) {
             // Seven dimensions, more than the six stored, fail even for a key the loader does not
             // use.
             w.addRaw("extra", 'f', {1, 2, 3, 4, 5, 6, 7}, {});
         },
         "bad data extra"},
        {"raw past the end", [](DataFileWriter& w) { entry(w, "dry").dims[0] = 1000; }, "truncated"},
        {"raw offset wraps",
         [](DataFileWriter& w)
         {
             auto& e = entry(w, "g0");
             e.offsetOverride = true;
             // An offset this close to the maximum wraps when the entry's size is added to it.
             e.offset = ~uint64_t(0) - 16;
         },
         "truncated"},
        {"raw count wraps with offset",
         [](DataFileWriter& w) {
             setDims(entry(w, "tau"), {0x7FFFFFFF, 0x7FFFFFFF});
         },
         "truncated"},
        // 'z' blobs.
        {"z offset past the end",
         [](DataFileWriter& w)
         {
             auto& e = entry(w, "K");
             e.offsetOverride = true;
             // 2^40 lies far beyond the end of the file.
             e.offset = uint64_t(1) << 40;
         },
         "bad data K"},
        {"z stored length too large", [](DataFileWriter& w) { entry(w, "K").payload[5] = 0x7F; },
         "bad data K"},
        {"z stream damaged", [](DataFileWriter& w) { entry(w, "K").payload[20] ^= 0xFF; }, "bad data K"},
        {"z inflates to fewer bytes", [](DataFileWriter& w) { entry(w, "K").dims[0] += 1; }, "bad data K"},
        {"z inflates to more bytes", [](DataFileWriter& w) { entry(w, "K").dims[0] -= 1; }, "bad data K"},
        {"z bomb refused before allocating",
         [](DataFileWriter& w) {
             // A declared size of about 2^62 floats must be refused before any buffer is allocated
             // or any inflating starts.
             setDims(entry(w, "KR"), {0x7FFFFFFF, 0x7FFFFFFF});
         },
         "bad data KR"},
        {"z only the length", [](DataFileWriter& w) { entry(w, "KR").payload.resize(0); }, "bad data KR"},
        // 'r' blobs.
        {"r no dimensions", [](DataFileWriter& w) { entry(w, "pan").ndims = 0; }, "bad data pan"},
        {"r rank zero", [](DataFileWriter& w) { entry(w, "pan").payload[0] = 0; }, "bad data pan"},
        {"r stored length zero",
         [](DataFileWriter& w) { std::memset(entry(w, "pan").payload.data() + 4, 0, 4); }, "bad data pan"},
        {"r stored length above the row length", [](DataFileWriter& w) { entry(w, "pan").dims[3] = 23; },
         "bad data pan"},
        {"r fewer than 8 bytes", [](DataFileWriter& w) { entry(w, "early").payload.resize(7); },
         "bad data early"},
        {"r blob damaged", [](DataFileWriter& w) { entry(w, "early").payload[30] ^= 0x55; },
         "bad data early"},
        {"r row count does not match the blob", [](DataFileWriter& w) { entry(w, "early").dims[0] = 15; },
         "bad data early"},
        {"r work too large",
         [](DataFileWriter& w)
         {
             auto& e = entry(w, "MR");
             setDims(e, {0x7FFFFFFF, 0x7FFFFFFF});
             // 1000 ranks by 0x7FFFFFFF stored taps over about 2^62 rows is more work than the
             // loader accepts.
             e.payload = lowRankPayload(1000, 0x7FFFFFFF, {1.0f});
         },
         "bad data MR"},
        // Grid tables and their companions.
        {"ds one value", [](DataFileWriter& w) { replaceD(w, "ds", {0.0}); }, "bad data ds"},
        {"ds not strictly ascending",
         [](DataFileWriter& w) {
             // A grid table needs at least two finite values in strictly rising order; a repeated
             // 0.5 fails.
             replaceD(w, "ds", {0, 0.5, 0.5, 1});
         },
         "bad data ds"},
        {"ds NaN",
         [](DataFileWriter& w) {
             replaceD(w, "ds", {0, std::nan(""), 1});
         },
         "bad data ds"},
        {"ds infinite",
         [](DataFileWriter& w) {
             replaceD(w, "ds", {0, 0.5, HUGE_VAL});
         },
         "bad data ds"},
        {"g0 shorter than ds", [](DataFileWriter& w) { entry(w, "g0").dims[0] = 15; }, "bad data g0"},
        {"tau shorter than ds", [](DataFileWriter& w) { entry(w, "tau").dims[0] = 3; }, "bad data tau"},
        {"tau NaN", [](DataFileWriter& w) { replaceD(w, "tau", std::vector<double>(16, std::nan(""))); },
         "bad data tau"},
        {"prx_d descending",
         [](DataFileWriter& w) {
             replaceD(w, "prx_d", {0.1, 0.0});
         },
         "bad data prx_d"},
        {"prx_p", [](DataFileWriter& w) { replaceD(w, "prx_p", {}); }, "bad data prx_p"},
        {"late_d", [](DataFileWriter& w) { replaceD(w, "late_d", {1.0}); }, "bad data late_d"},
        {"pan_h",
         [](DataFileWriter& w) {
             replaceD(w, "pan_h", {0.2, 0.1});
         },
         "bad data pan_h"},
        {"pan_v",
         [](DataFileWriter& w) {
             replaceD(w, "pan_v", {0.0, -HUGE_VAL});
         },
         "bad data pan_v"},
        {"zone_z", [](DataFileWriter& w) { replaceD(w, "zone_z", {0.5}); }, "bad data zone_z"},
        {"table longer than any grid",
         [](DataFileWriter& w)
         {
             // 2^20 + 1 values exceed the longest grid accepted, even when strictly rising.
             std::vector<double> t((1 << 20) + 1);
             for (size_t i = 0; i < t.size(); ++i)
                 t[i] = double(i);
             replaceD(w, "zone_z", t);
         },
         "bad data zone_z"},
        {"gate_db shorter than gate_d", [](DataFileWriter& w) { entry(w, "gate_db").dims[0] = 6; },
         "bad data gate_db"},
        // Row keys: the rows the grids reach and the shapes the engine relies on.
        {"dry no dimensions", [](DataFileWriter& w) { entry(w, "dry").ndims = 0; }, "bad data dry"},
        {"dry row length zero", [](DataFileWriter& w) { entry(w, "dry").dims[3] = 0; }, "bad data dry"},
        {"dry too few rows", [](DataFileWriter& w) { entry(w, "dry").dims[0] = 15; }, "bad data dry"},
        {"earlyR row length differs",
         [](DataFileWriter& w) {
             replaceF(w, "earlyR", {16, 2, 2, 599}, std::vector<float>(64 * 599));
         },
         "bad data earlyR"},
        {"earlyR too few rows",
         [](DataFileWriter& w) {
             replaceF(w, "earlyR", {63, 600}, std::vector<float>(63 * 600));
         },
         "bad data earlyR"},
        {"prx too few rows", [](DataFileWriter& w) { entry(w, "prx").dims[1] = 4; }, "bad data prx"},
        {"pan too few rows",
         [](DataFileWriter& w) {
             replaceF(w, "pan", {119, 32}, std::vector<float>(119 * 32));
         },
         "bad data pan"},
        {"zone too few rows", [](DataFileWriter& w) { entry(w, "zone").dims[0] = 8; }, "bad data zone"},
        {"M one dimension", [](DataFileWriter& w) { replaceF(w, "M", {32}, std::vector<float>(32)); },
         "bad data M"},
        {"M too few rows",
         [](DataFileWriter& w) {
             replaceF(w, "M", {7, 2, 2, 32}, std::vector<float>(28 * 32));
         },
         "bad data M"},
        {"M too many bands",
         [](DataFileWriter& w) {
             // 65 bands is more than the M entry accepts, even with one row of one tap.
             replaceF(w, "M", {1, 65, 1, 1}, std::vector<float>(65));
         },
         "bad data M"},
        {"MR row length differs",
         [](DataFileWriter& w) {
             replaceF(w, "MR", {8, 2, 2, 31}, std::vector<float>(32 * 31));
         },
         "bad data MR"},
        {"K too few rows",
         [](DataFileWriter& w) {
             replaceF(w, "K", {3, 6000}, std::vector<float>(3 * 6000));
         },
         "bad data K"},
        {"KR row length differs",
         [](DataFileWriter& w) {
             replaceF(w, "KR", {4, 10}, std::vector<float>(40));
         },
         "bad data KR"},
        {"missing key", [](DataFileWriter& w) { entry(w, "zone_z").name = "zone_y"; }, "missing zone_z"},
        {"missing last key", [](DataFileWriter& w) { entry(w, "KR").name = "KRR"; }, "missing KR"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DataFileWriter w = tinyModel();
        c.mutate(w);
        // "truncated" becomes "truncated <path>" and "bad data X" becomes "bad data X in <path>";
        // "missing" texts stay as they are.
        std::string expected = c.expected;
        if (expected == "truncated")
            expected = "truncated " + path();
        else if (expected.rfind("bad data ", 0) == 0)
            expected += " in " + path();
        EXPECT_EQ(loadError(w), expected);
    }
}

TEST_F(DataFileTest, ResampledSizesAreBounded)
{
    // A long row at a working rate far above the file rate would need gigabytes.
    DataFileWriter w = tinyModel();
    // 20000 taps at 1e7 / 48000, about 208 times the file rate, is over four million taps per row
    // across 64 rows.
    replaceF(w, "dry", {16, 2, 2, 20000}, std::vector<float>(64 * 20000));
    EXPECT_EQ(loadError(w, 1.0e7), "bad data dry in " + path());
    // Many rows at a low working rate: bounded by the interpolation work.
    DataFileWriter w2 = tinyModel();
    replaceF(w2, "dry", {4000000, 1}, std::vector<float>(4000000));
    // Four million one-tap rows at 1 kHz are refused for the interpolation work rather than for
    // output size.
    EXPECT_EQ(loadError(w2, 1000), "bad data dry in " + path());
    // The same file loads at ordinary rates.
    EXPECT_EQ(loadError(tinyModel(), 192000), "ok");
}

TEST_F(DataFileTest, RowEntryOfTheWrongTypeFailsWithoutText)
{
    for (const char* key : {"dry", "early", "earlyR", "prx", "pan", "zone", "M", "MR", "K", "KR"})
    {
        SCOPED_TRACE(key);
        DataFileWriter w = tinyModel(1);
        entry(w, key).type = 'x';
        psy::Data data;
        // The sentinel shows a wrong type fails the load without the loader writing any error
        // text.
        std::string error = "as passed";
        EXPECT_FALSE(loadBytes(w.bytes(), 48000, error, data));
        EXPECT_EQ(error, "as passed");
    }
    // A float64 row entry fails the same way.
    DataFileWriter w = tinyModel(2);
    DataFileWriter tmp(2, 0);
    entry(w, "zone") = tmp.addD("zone", {9, 128}, std::vector<double>(9 * 128));
    // The float64 zone also fails without text; loadError passes back its error, which starts
    // empty.
    EXPECT_EQ(loadError(w), "");
}

// ---- Format details ---------------------------------------------------------------------------

TEST_F(DataFileTest, VersionOneReadsCompressedTypesRaw)
{
    // A 'z' table in a version-1 file is read as float32 values.
    DataFileWriter w = tinyModel(1);
    const std::vector<float> ds = {0.0f, 0.25f, 0.5f, 1.0f};
    // In a version-1 file a 'z' entry is not inflated; its bytes are taken as raw float32 values.
    entry(w, "ds") =
        DataFileWriter(1, 0).addRaw("ds", 'z', {4},
                                    std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(ds.data()),
                                                         reinterpret_cast<const uint8_t*>(ds.data() + 4)));
    psy::Data data;
    std::string error;
    ASSERT_TRUE(loadBytes(w.bytes(), 48000, error, data)) << error;
    EXPECT_EQ(data.ds, (std::vector<double>{0.0, 0.25, 0.5, 1.0}));
    // A 'z' row entry in a version-1 file is raw of the wrong type: no text.
    entry(w, "prx").type = 'z';
    error = "";
    EXPECT_FALSE(loadBytes(w.bytes(), 48000, error, data));
    EXPECT_EQ(error, "");
}

TEST_F(DataFileTest, BytePlanesOfCompressedFloats)
{
    // 1.0 and 2.0 as four planes: 00 00, 00 00, 80 00, 3F 40.
    DataFileWriter w = tinyModel();
    const std::vector<uint8_t> planes = {0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x3F, 0x40};
    entry(w, "ds") = DataFileWriter(2, 0).addRaw("ds", 'z', {2}, DataFileWriter::zBlobOfBytes(planes));
    entry(w, "g0") = DataFileWriter(2, 0).addRaw("g0", 'z', {1, 1, 2}, DataFileWriter::zBlobOfBytes(planes));
    psy::Data data;
    std::string error;
    ASSERT_TRUE(loadBytes(w.bytes(), 48000, error, data)) << error;
    EXPECT_EQ(data.ds, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(data.g0, (std::vector<double>{1.0, 2.0}));
    // One float: one byte per plane.
    EXPECT_EQ(DataFileWriter::zBlob({1.0f}).size(),
              8 + DataFileWriter::zBlobOfBytes({0, 0, 0x80, 0x3F}).size() - 8);
}

TEST_F(DataFileTest, LowRankRowsShorterThanTheRowLengthEndInZeros)
{
    // "zone": 9 rows of 128 taps from rank 2 with a stored length of 5.
    std::vector<float> a(9 * 2), b = {1, 2, 3, 4, 5, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    for (int m = 0; m < 9; ++m)
    {
        a[size_t(2 * m)] = float(m);
        a[size_t(2 * m + 1)] = m % 2 ? 0.0f : 2.0f;
    }
    DataFileWriter w = tinyModel();
    entry(w, "zone") = DataFileWriter(2, 0).addR("zone", {9, 128}, a, b, 2, 5);
    psy::Data data;
    std::string error;
    ASSERT_TRUE(loadBytes(w.bytes(), 48000, error, data)) << error;
    ASSERT_EQ(data.zoneLen, 128);
    for (int m = 0; m < 9; ++m)
        for (int n = 0; n < 128; ++n)
        {
            // Tap n < 5 of row m is b[n] x m plus 2 x 0.5 on even rows: m = 2, n = 3 gives 4 x 2 +
            // 1 = 9; taps from 5 on are zero.
            const float expected = n < 5 ? float(double(b[size_t(n)]) * m + (m % 2 ? 0.0 : 1.0)) : 0.0f;
            EXPECT_EQ(data.zone[size_t(m * 128 + n)], expected) << m << " " << n;
        }
}

TEST_F(DataFileTest, LowRankEntryWithNoRows)
{
    // A zero dimension before the last: M = 0 rows, yet the blob must still hold N x K floats.
    DataFileWriter w = tinyModel();
    w.entries().push_back(
        DataFileWriter(2, 0).addRaw("empty", 'r', {0, 4}, lowRankPayload(2, 3, {1, 2, 3, 4, 5, 6})));
    EXPECT_EQ(loadError(w), "ok");
    w.entries().back() =
        DataFileWriter(2, 0).addRaw("empty", 'r', {0, 4}, lowRankPayload(2, 3, {1, 2, 3, 4, 5}));
    EXPECT_EQ(loadError(w), "bad data empty in " + path());
}

TEST_F(DataFileTest, NamesAndDuplicates)
{
    // A 24-byte name has no terminating zero; the next byte is the type, not part of the name.
    DataFileWriter w = tinyModel();
    // The name fills the whole name field, so its 'r' type byte is not read as part of the name,
    // and with no dimensions the entry fails.
    w.entries().push_back(DataFileWriter(2, 0).addRaw("abcdefghijklmnopqrstuvwx", 'r', {}, {}));
    EXPECT_EQ(loadError(w), "bad data abcdefghijklmnopqrstuvwx in " + path());

    // The later of two entries with one name is used, whatever the types.
    DataFileWriter d = tinyModel();
    d.entries().push_back(DataFileWriter(2, 0).addF("g0", {16}, std::vector<float>(16, 0.5f)));
    d.entries().push_back(DataFileWriter(2, 0).addZ("tau", {16}, std::vector<float>(16, 3.0f)));
    d.entries().push_back(DataFileWriter(2, 0).addD("tau", {16}, std::vector<double>(16, 7.0)));
    psy::Data data;
    std::string error;
    ASSERT_TRUE(loadBytes(d.bytes(), 96000, error, data)) << error;
    EXPECT_EQ(data.g0, std::vector<double>(16, 0.5));
    // The later float64 tau (7.0) wins over the 'z' one, and at 96 kHz from a 48 kHz file it
    // doubles to 14 working-rate samples.
    EXPECT_EQ(data.tau, std::vector<double>(16, 14.0));
}

TEST_F(DataFileTest, LowRankWorkIsBoundedOverTheWholeFile)
{
    // Each entry alone is acceptable (3 x 2^28 multiply-adds declared); the third passes the total bound.
    const uint32_t m = 768, k = 256, n = 4096;
    std::vector<float> ab(size_t(m + n) * k, 0.0f);
    // The first m x k floats are zeros and the rest ones.
    std::fill(ab.begin() + size_t(m) * k, ab.end(), 1.0f);
    DataFileWriter w = tinyModel();
    for (const char* name : {"extra0", "extra1"})
        w.entries().push_back(DataFileWriter(2, 0).addRaw(name, 'r', {m, n}, lowRankPayload(k, n, ab)));
    EXPECT_EQ(loadError(w), "ok");
    w.entries().push_back(DataFileWriter(2, 0).addRaw("extra2", 'r', {m, n}, lowRankPayload(k, n, ab)));
    EXPECT_EQ(loadError(w), "bad data extra2 in " + path());
}
