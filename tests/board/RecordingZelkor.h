// A stand-in for Zelkor.dll that records every call and answers as a test
// scripts it; a successful scan writes 1000 + channel (or another base) into
// the words of the channel range the last block selected, as the real board
// does.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "board/BoardControl.h"
#include "board/BoardLibrary.h"

namespace tarnix {

struct RecordingZelkor : BoardLibrary {
    bool loads = true;
    std::deque<std::int32_t> picks;              // successive PickBoard results
    std::map<int, std::uint32_t> setupFailures;  // 1-based WriteAdcSetup call → code
    std::map<int, std::uint32_t> scanFailures;   // 1-based ReadAdcScan call → code
    std::uint16_t wordBase = 1000;               // a scan's word of channel c: wordBase + c

    std::vector<std::string> calls;
    std::vector<ConfigBlock> blocks;  // every block sent

    bool Load() override {
        calls.push_back("Load");
        return loads;
    }
    std::uint32_t RescanBoards() override {
        calls.push_back("RescanBoards");
        return 0;
    }
    std::int32_t PickBoard(std::int32_t which) override {
        calls.push_back("PickBoard " + std::to_string(which));
        const std::int32_t index = picks.empty() ? -1 : picks.front();
        if (!picks.empty()) {
            picks.pop_front();
        }
        return index;
    }
    std::uint32_t WriteSetup(std::int32_t index, const ConfigBlock& block) override {
        blocks.push_back(block);
        char text[64];
        std::snprintf(text, sizeof text, "WriteAdcSetup %d %02X %02X", static_cast<int>(index),
                      block[18], block[20]);
        calls.push_back(text);
        const auto failure = setupFailures.find(static_cast<int>(blocks.size()));
        return failure == setupFailures.end() ? 0 : failure->second;
    }
    std::uint32_t ReadScan(std::int32_t index, ScanWords& words) override {
        calls.push_back("ReadAdcScan " + std::to_string(index));
        ++scans;
        const auto failure = scanFailures.find(scans);
        if (failure != scanFailures.end()) {
            return failure->second;
        }
        const ConfigBlock& block = blocks.back();
        const int first = (block[18] & 0x0F) | (block[20] & 0x0F) << 4;
        const int last = block[18] >> 4 | (block[20] >> 4) << 4;
        for (int channel = first; channel <= last && channel < 128; ++channel) {
            words[channel] = static_cast<std::uint16_t>(wordBase + channel);
        }
        return 0;
    }
    std::uint32_t ReleaseBoard(std::int32_t index) override {
        calls.push_back("ReleaseBoard " + std::to_string(index));
        return 0;
    }

    // The scans asked for so far.
    int Scans() const { return scans; }

private:
    int scans = 0;
};

}  // namespace tarnix
