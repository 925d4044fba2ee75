// Feeds arbitrary bytes to the simulated board's script reader: it must report
// faults in its error list and never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "SimScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tarnix::sim::SimScript script = tarnix::sim::ParseSimScript(text);
    // Reading is a pure function of the text: the same bytes, the same faults.
    if (tarnix::sim::ParseSimScript(text).errors != script.errors) {
        __builtin_trap();
    }
    return 0;
}
