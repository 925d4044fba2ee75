// One poll's data path: a full scan converted to readings and every reading
// formatted, as the CSV row and the DDE table need them.
#include <benchmark/benchmark.h>

#include <string>

#include "measurement/FormatReading.h"
#include "measurement/Readings.h"
#include "measurement/Sensors.h"
#include "measurement/TypeK.h"
#include "station/MakePollRecord.h"

namespace {

tarnix::ScanWords PlantScan() {
    tarnix::ScanWords words;
    for (int w = 0; w < tarnix::ScanWordCount; ++w) {
        // A spread of temperatures from cold to hot, a few open channels.
        words[w] = static_cast<std::uint16_t>(w % 17 == 0 ? 65535 : 32000 + 19 * w * w % 2400);
    }
    words[tarnix::CjcChannel] = 38666;
    return words;
}

void BM_PollDataPath(benchmark::State& state) {
    const tarnix::ScanWords words = PlantScan();
    for (auto _ : state) {
        const tarnix::Readings readings = tarnix::ConvertScan(words);
        std::size_t bytes = 0;
        for (double r : readings) {
            bytes += tarnix::FormatReading(r, '.').size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_PollDataPath);

// The whole data path of a poll: the scan converted, then its record made
// (thousandths, value texts, CSV row and DDE table in one pass).
void BM_PollRecord(benchmark::State& state) {
    const tarnix::ScanWords words = PlantScan();
    const tarnix::LocalTime time{2024, 3, 7, 9, 0, 4};
    for (auto _ : state) {
        const tarnix::PollRecord poll =
            tarnix::MakePollRecord(time, tarnix::ConvertScan(words), '.');
        benchmark::DoNotOptimize(poll.row.size() + poll.table.size());
    }
}
BENCHMARK(BM_PollRecord);

// A poll's scan converted with all its channels type K, or of every type in
// turn with an offset each (the types J … B through NIST's functions, the
// cold junction in each channel's own type).
void BM_ChannelsOfTypes(benchmark::State& state) {
    const bool mixed = state.range(0) != 0;
    const tarnix::ScanWords words = PlantScan();
    tarnix::Sensors sensors;
    if (mixed) {
        for (int channel = 0; channel < tarnix::ChannelCount; ++channel) {
            sensors[static_cast<std::size_t>(channel)] = {
                tarnix::AllThermocoupleTypes[channel % 8], 1500};
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnix::ConvertScan(words, sensors));
    }
}
BENCHMARK(BM_ChannelsOfTypes)->Arg(0)->Arg(1)->ArgName("mixed");

void BM_MillivoltsToFahrenheit(benchmark::State& state) {
    double mv = -6.4;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnix::MillivoltsToFahrenheit(mv));
        mv += 0.37;
        if (mv > 54.8) {
            mv = -6.4;
        }
    }
}
BENCHMARK(BM_MillivoltsToFahrenheit);

}  // namespace
