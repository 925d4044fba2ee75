// The five calls of the board maker's library Zelkor.dll as the board control
// makes them. The run-time binding to the real library implements this, and so
// does the tests' recording fake.
#pragma once

#include <cstdint>

namespace tarnix {

class ZelkorLibrary {
public:
    virtual ~ZelkorLibrary() = default;

    // Makes the five calls available. False when they are not, after reporting
    // what is missing. Called before the first call.
    virtual bool Load() = 0;

    // Re-enumerates the attached boards.
    virtual std::uint32_t Zelkor_RescanBoards() = 0;
    // With -2: the index of the first board found, or -1.
    virtual std::int32_t Zelkor_PickBoard(std::int32_t which) = 0;
    // Sends the configuration block; *size is its length in bytes (in: 21).
    // 0 on success, else the library's error code.
    virtual std::uint32_t Zelkor_WriteAdcSetup(std::int32_t index, std::uint8_t* config,
                                               std::uint32_t* size) = 0;
    // Reads one scan of the configured channel range into the 128 words, each
    // channel at its own position. 0 on success, else the library's error code.
    virtual std::uint32_t Zelkor_ReadAdcScan(std::int32_t index, std::uint16_t* words) = 0;
    // Releases an index, whether or not a board sits there.
    virtual std::uint32_t Zelkor_ReleaseBoard(std::int32_t index) = 0;
};

}  // namespace tarnix
