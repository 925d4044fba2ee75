#include "measurement/ThermocoupleReference.h"

#include <cmath>
#include <span>

#include "measurement/PiecewisePolynomial.h"

namespace tarnix {

namespace {

// NIST ITS-90 reference functions: E in mV of t in °C.
constexpr double JRef1[] = {0.000000000000E+00,  0.503811878150E-01,  0.304758369300E-04,
                            -0.856810657200E-07, 0.132281952950E-09,  -0.170529583370E-12,
                            0.209480906970E-15,  -0.125383953360E-18, 0.156317256970E-22};
constexpr double JRef2[] = {0.296456256810E+03,  -0.149761277860E+01, 0.317871039240E-02,
                            -0.318476867010E-05, 0.157208190040E-08,  -0.306913690560E-12};
constexpr double KRef1[] = {0.000000000000E+00,  0.394501280250E-01,  0.236223735980E-04,
                            -0.328589067840E-06, -0.499048287770E-08, -0.675090591730E-10,
                            -0.574103274280E-12, -0.310888728940E-14, -0.104516093650E-16,
                            -0.198892668780E-19, -0.163226974860E-22};
constexpr double KRef2[] = {-0.176004136860E-01, 0.389212049750E-01,  0.185587700320E-04,
                            -0.994575928740E-07, 0.318409457190E-09,  -0.560728448890E-12,
                            0.560750590590E-15,  -0.320207200030E-18, 0.971511471520E-22,
                            -0.121047212750E-25};
// Type K above 0 °C adds a0 exp(a1 (t - a2)^2).
constexpr double KA0 = 0.118597600000E+00;
constexpr double KA1 = -0.118343200000E-03;
constexpr double KA2 = 0.126968600000E+03;
constexpr double TRef1[] = {0.000000000000E+00, 0.387481063640E-01, 0.441944343470E-04,
                            0.118443231050E-06, 0.200329735540E-07, 0.901380195590E-09,
                            0.226511565930E-10, 0.360711542050E-12, 0.384939398830E-14,
                            0.282135219250E-16, 0.142515947790E-18, 0.487686622860E-21,
                            0.107955392700E-23, 0.139450270620E-26, 0.797951539270E-30};
constexpr double TRef2[] = {0.000000000000E+00,  0.387481063640E-01,  0.332922278800E-04,
                            0.206182434040E-06,  -0.218822568460E-08, 0.109968809280E-10,
                            -0.308157587720E-13, 0.454791352900E-16,  -0.275129016730E-19};
constexpr double ERef1[] = {0.000000000000E+00,  0.586655087080E-01,  0.454109771240E-04,
                            -0.779980486860E-06, -0.258001608430E-07, -0.594525830570E-09,
                            -0.932140586670E-11, -0.102876055340E-12, -0.803701236210E-15,
                            -0.439794973910E-17, -0.164147763550E-19, -0.396736195160E-22,
                            -0.558273287210E-25, -0.346578420130E-28};
constexpr double ERef2[] = {0.000000000000E+00,  0.586655087100E-01,  0.450322755820E-04,
                            0.289084072120E-07,  -0.330568966520E-09, 0.650244032700E-12,
                            -0.191974955040E-15, -0.125366004970E-17, 0.214892175690E-20,
                            -0.143880417820E-23, 0.359608994810E-27};
constexpr double NRef1[] = {0.000000000000E+00,  0.261591059620E-01,  0.109574842280E-04,
                            -0.938411115540E-07, -0.464120397590E-10, -0.263033577160E-11,
                            -0.226534380030E-13, -0.760893007910E-16, -0.934196678350E-19};
constexpr double NRef2[] = {0.000000000000E+00,  0.259293946010E-01,  0.157101418800E-04,
                            0.438256272370E-07,  -0.252611697940E-09, 0.643118193390E-12,
                            -0.100634715190E-14, 0.997453389920E-18,  -0.608632456070E-21,
                            0.208492293390E-24,  -0.306821961510E-28};
constexpr double RRef1[] = {0.000000000000E+00,  0.528961729765E-02,  0.139166589782E-04,
                            -0.238855693017E-07, 0.356916001063E-10,  -0.462347666298E-13,
                            0.500777441034E-16,  -0.373105886191E-19, 0.157716482367E-22,
                            -0.281038625251E-26};
constexpr double RRef2[] = {0.295157925316E+01,  -0.252061251332E-02, 0.159564501865E-04,
                            -0.764085947576E-08, 0.205305291024E-11,  -0.293359668173E-15};
constexpr double RRef3[] = {0.152232118209E+03, -0.268819888545E+00, 0.171280280471E-03,
                            -0.345895706453E-07, -0.934633971046E-14};
constexpr double SRef1[] = {0.000000000000E+00,  0.540313308631E-02,  0.125934289740E-04,
                            -0.232477968689E-07, 0.322028823036E-10,  -0.331465196389E-13,
                            0.255744251786E-16,  -0.125068871393E-19, 0.271443176145E-23};
constexpr double SRef2[] = {0.132900444085E+01, 0.334509311344E-02, 0.654805192818E-05,
                            -0.164856259209E-08, 0.129989605174E-13};
constexpr double SRef3[] = {0.146628232636E+03, -0.258430516752E+00, 0.163693574641E-03,
                            -0.330439046987E-07, -0.943223690612E-14};
constexpr double BRef1[] = {0.000000000000E+00,  -0.246508183460E-03, 0.590404211710E-05,
                            -0.132579316360E-08, 0.156682919010E-11,  -0.169445292400E-14,
                            0.629903470940E-18};
constexpr double BRef2[] = {-0.389381686210E+01, 0.285717474700E-01,  -0.848851047850E-04,
                            0.157852801640E-06,  -0.168353448640E-09, 0.111097940130E-12,
                            -0.445154310330E-16, 0.989756408210E-20,  -0.937913302890E-24};

constexpr Piece JReference[] = {{-210.0, 760.0, JRef1}, {760.0, 1200.0, JRef2}};
constexpr Piece KReference[] = {{-270.0, 0.0, KRef1}, {0.0, 1372.0, KRef2}};
constexpr Piece TReference[] = {{-270.0, 0.0, TRef1}, {0.0, 400.0, TRef2}};
constexpr Piece EReference[] = {{-270.0, 0.0, ERef1}, {0.0, 1000.0, ERef2}};
constexpr Piece NReference[] = {{-270.0, 0.0, NRef1}, {0.0, 1300.0, NRef2}};
constexpr Piece RReference[] = {
    {-50.0, 1064.18, RRef1}, {1064.18, 1664.5, RRef2}, {1664.5, 1768.1, RRef3}};
constexpr Piece SReference[] = {
    {-50.0, 1064.18, SRef1}, {1064.18, 1664.5, SRef2}, {1664.5, 1768.1, SRef3}};
constexpr Piece BReference[] = {{0.0, 630.615, BRef1}, {630.615, 1820.0, BRef2}};

std::span<const Piece> ReferenceOf(ThermocoupleType type) {
    switch (type) {
        case ThermocoupleType::J:
            return JReference;
        case ThermocoupleType::K:
            return KReference;
        case ThermocoupleType::T:
            return TReference;
        case ThermocoupleType::E:
            return EReference;
        case ThermocoupleType::N:
            return NReference;
        case ThermocoupleType::R:
            return RReference;
        case ThermocoupleType::S:
            return SReference;
        case ThermocoupleType::B:
            break;
    }
    return BReference;
}

}  // namespace

char ThermocoupleLetter(ThermocoupleType type) {
    constexpr char letters[] = "JKTENRSB";
    return letters[static_cast<int>(type)];
}

std::optional<ThermocoupleType> ThermocoupleTypeOf(std::string_view text) {
    if (text.size() != 1) {
        return std::nullopt;
    }
    const char letter =
        static_cast<char>(text[0] >= 'a' && text[0] <= 'z' ? text[0] - 32 : text[0]);
    for (const ThermocoupleType type : AllThermocoupleTypes) {
        if (ThermocoupleLetter(type) == letter) {
            return type;
        }
    }
    return std::nullopt;
}

CelsiusRange ReferenceRange(ThermocoupleType type) {
    const std::span<const Piece> pieces = ReferenceOf(type);
    return {pieces.front().from, pieces.back().to};
}

std::optional<double> ReferenceMillivolts(ThermocoupleType type, double celsius) {
    std::optional<double> emf = Evaluate(ReferenceOf(type), celsius);
    if (emf && type == ThermocoupleType::K && celsius > 0) {
        *emf += KA0 * std::exp(KA1 * (celsius - KA2) * (celsius - KA2));
    }
    return emf;
}

}  // namespace tarnix
