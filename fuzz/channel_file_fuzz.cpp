// Feeds arbitrary bytes to the channel file's reader, as a plant's spreadsheet
// or anyone with the folder could save them: it must never crash, hang or
// read out of bounds, say at most ten lines and a count, and never leave a
// channel read with a type its line did not give.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "channels/ChannelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& [separator, decimal] : {std::pair{',', '.'}, {';', ','}}) {
        const tarnix::ChannelFile file = tarnix::ReadChannelFile(bytes, separator, decimal);
        if (file.problems.size() > tarnix::ChannelFile::MostProblemLines + 1) {
            __builtin_trap();
        }
        for (std::size_t k = 0; k < file.channels.size(); ++k) {
            // A channel without a good line has the defaults or is not read.
            const tarnix::ChannelSensor& sensor = file.sensors[k];
            if (!file.channels[k] && sensor.type && !(sensor == tarnix::ChannelSensor{})) {
                __builtin_trap();
            }
            if (sensor.offset < -tarnix::LargestOffset || sensor.offset > tarnix::LargestOffset) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
