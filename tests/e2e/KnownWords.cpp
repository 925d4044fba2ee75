#include "e2e/KnownWords.h"

#include <algorithm>

namespace tarnix::test {

namespace {

// The cold junction: 38666 counts are 38666 x 125/16384 = 294.9981689453125 K,
// that is 294.9981689453125 x 1.8 - 459.67 = 71.3267041015625 F. On the
// table's segment 70 F (0.843 mV) ... 80 F (1.068 mV) its EMF is
// cj = 0.843 + 0.13267041015625 x 0.225 = 0.87285084228515625 mV.
constexpr int ColdJunctionWord = 38666;

struct Case {
    int word;
    const char* text;  // with a point as the decimal symbol; empty: no reading
};

// A thermocouple word w is w / 32.768 - 1000 mV; with cj added, the EMF E is
// looked up in the type K table between the entries T(g) <= E < T(g + 1), and
// the reading is 10 x (g + (E - T(g)) / (T(g + 1) - T(g))) F.
const Case Cases[13] = {
    // 0 mV: the cold junction's own temperature.
    {32768, "71.327"},
    // E = -6.45136791: above the -450 F entry (-6.456), below -440 F (-6.447):
    // -450 + 10 x 0.0046321 / 0.009 = -444.853.
    {32528, "-444.853"},
    // E = -6.48188, below the table: pinned to -450, which is no reading.
    {32527, ""},
    // E = -3.00288158: -120 F (-3.065) ... -110 F (-2.883):
    // -120 + 10 x 0.06211842 / 0.182 = -116.587.
    {32641, "-116.587"},
    // The cold junction's word on a thermocouple: E = 181.9, far above the table.
    {ColdJunctionWord, ""},
    // E = 36.85307545: 1630 F (36.836) ... 1640 F (37.058):
    // 1630 + 10 x 0.01707545 / 0.222 = 1630.769.
    {33947, "1630.769"},
    // E = 39.99638600: 1770 F (39.922) ... 1780 F (40.140):
    // 1770 + 10 x 0.07438600 / 0.218 = 1773.412.
    {34050, "1773.412"},
    // E = 54.82792897: 2490 F (54.656) ... 2500 F (54.845):
    // 2490 + 10 x 0.17192897 / 0.189 = 2499.097.
    {34536, "2499.097"},
    // E = 54.85844655, above the table: pinned to 2500, no reading.
    {34537, ""},
    // An open channel, at either end of the range.
    {65535, ""},
    {0, ""},
    // E = 24.49345631: 1090 F (24.382) ... 1100 F (24.618):
    // 1090 + 10 x 0.11145631 / 0.236 = 1094.723.
    {33542, "1094.723"},
    // E = 1.51371998: 90 F (1.294) ... 100 F (1.520):
    // 90 + 10 x 0.21971998 / 0.226 = 99.722.
    {32789, "99.722"},
};

const Case& CaseOfWord(int adChannel) {
    return Cases[adChannel % 13];
}

// A thermocouple channel's A/D channel: channels 8 ... 119 sit on 16 ... 127.
int AdChannel(int channel) {
    return channel <= 7 ? channel : channel + 8;
}

}  // namespace

int KnownWord(int adChannel) {
    return adChannel == 8 ? ColdJunctionWord : CaseOfWord(adChannel).word;
}

std::string KnownWordsScript() {
    std::string script = "# every A/D channel at a hand-checked word\n";
    for (int k = 0; k < 128; ++k) {
        script += "word " + std::to_string(k) + " " + std::to_string(KnownWord(k)) + "\n";
    }
    return script;
}

std::vector<std::string> KnownWordsReadings(char decimal) {
    std::vector<std::string> readings;
    for (int channel = 0; channel < 120; ++channel) {
        std::string text = CaseOfWord(AdChannel(channel)).text;
        std::replace(text.begin(), text.end(), '.', decimal);
        readings.push_back(text);
    }
    return readings;
}

std::string KnownWordsTable(char decimal) {
    std::string table =
        "Ch\t\xB0"
        "F\r\n";
    const std::vector<std::string> readings = KnownWordsReadings(decimal);
    for (int channel = 0; channel < 120; ++channel) {
        table +=
            std::to_string(channel) + "\t" + readings[static_cast<std::size_t>(channel)] + "\r\n";
    }
    return table;
}

std::string CsvHeader() {
    std::string header = "\"Time\"";
    for (int n = 0; n < 120; ++n) {
        header += ",\"T" + std::to_string(n) + "\"";
    }
    return header + "\r\n";
}

}  // namespace tarnix::test
