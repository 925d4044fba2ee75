// A library named like the board's that has only two of its five entry
// points, for the binding's test of a missing entry point.
#include <cstdint>

extern "C" {

std::uint32_t __stdcall Zelkor_RescanBoards() {
    return 0;
}

std::int32_t __stdcall Zelkor_PickBoard(std::int32_t) {
    return 0;
}

}  // extern "C"
