// A simulated board whose every A/D channel reads a known word, and the texts
// the program must show for it, worked out by hand from the conversion rules.
#pragma once

#include <string>
#include <vector>

namespace tarnix::test {

// The board script: A/D channel 8 (the cold junction) reads 38666, every
// other channel k one of the hand-checked words, chosen by k mod 13 so that a
// channel read from the wrong word shows the wrong text.
std::string KnownWordsScript();

// The word A/D channel adChannel (0 ... 127) reads on that board: what a test
// library that stands in for the board scans.
int KnownWord(int adChannel);

// The 120 reading texts (channels 0 ... 119) that script must give, with
// decimal as the decimal symbol.
std::vector<std::string> KnownWordsReadings(char decimal = '.');

// The DDE table of those readings.
std::string KnownWordsTable(char decimal = '.');

// The CSV header line, CR LF included.
std::string CsvHeader();

}  // namespace tarnix::test
