#pragma once

#include <string>
#include <vector>

namespace psy
{

// The measured acoustic model of one data file, resampled to the working rate.
// Filled once by load and never changed afterwards.
struct Data
{
    double sampleRate = 0;
    double fileRate = 0;
    double ratio = 1.0;
    std::vector<double> ds, g0, tau, prx_d, prx_p, late_d, pan_h, pan_v, zone_z, gate_d, gate_db;
    int dryLen = 0;
    std::vector<float> dry;
    int earlyLen = 0;
    std::vector<float> early, earlyR;
    int prxLen = 0;
    std::vector<float> prx;
    int panLen = 0;
    std::vector<float> pan;
    int zoneLen = 0;
    std::vector<float> zone;
    int mCount = 0;
    int mLen = 0;
    std::vector<float> M, MR;
    int kLen = 0;
    std::vector<float> K, KR;

    // False on failure with error set (left as passed for a row entry of the wrong type).
    bool load(const std::string& path, double workingRate, std::string& error);
};

} // namespace psy
