#include "measurement/Thermocouple.h"

#include <cmath>
#include <span>

#include "measurement/TypeK.h"

namespace tarnix {

namespace {

// One piece of a function: a polynomial in x = the piece's variable (°C for
// the reference functions, mV for the inverses), coefficients from the
// constant term up, valid from `from` to `to` (both ends included).
struct Piece {
    double from;
    double to;
    std::span<const double> c;
};

double Polynomial(std::span<const double> c, double x) {
    double sum = 0;
    for (auto k = c.size(); k-- > 0;) {
        sum = sum * x + c[k];
    }
    return sum;
}

std::optional<double> Evaluate(std::span<const Piece> pieces, double x) {
    for (const Piece& piece : pieces) {
        if (x >= piece.from && x <= piece.to) {
            return Polynomial(piece.c, x);
        }
    }
    return std::nullopt;
}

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

// NIST's approximate inverses: t in °C of E in mV.
constexpr double JInv1[] = {0.0000000E+00,  1.9528268E+01,  -1.2286185E+00,
                            -1.0752178E+00, -5.9086933E-01, -1.7256713E-01,
                            -2.8131513E-02, -2.3963370E-03, -8.3823321E-05};
constexpr double JInv2[] = {0.000000E+00,  1.978425E+01, -2.001204E-01, 1.036969E-02,
                            -2.549687E-04, 3.585153E-06, -5.344285E-08, 5.099890E-10};
constexpr double JInv3[] = {-3.11358187E+03, 3.00543684E+02,  -9.94773230E+00,
                            1.70276630E-01,  -1.43033468E-03, 4.73886084E-06};
constexpr double KInv1[] = {0.0000000E+00,  2.5173462E+01,  -1.1662878E+00,
                            -1.0833638E+00, -8.9773540E-01, -3.7342377E-01,
                            -8.6632643E-02, -1.0450598E-02, -5.1920577E-04};
constexpr double KInv2[] = {0.000000E+00, 2.508355E+01,  7.860106E-02, -2.503131E-01,
                            8.315270E-02, -1.228034E-02, 9.804036E-04, -4.413030E-05,
                            1.057734E-06, -1.052755E-08};
constexpr double KInv3[] = {-1.318058E+02, 4.830222E+01, -1.646031E+00, 5.464731E-02,
                            -9.650715E-04, 8.802193E-06, -3.110810E-08};
constexpr double TInv1[] = {0.0000000E+00, 2.5949192E+01, -2.1316967E-01, 7.9018692E-01,
                            4.2527777E-01, 1.3304473E-01, 2.0241446E-02,  1.2668171E-03};
constexpr double TInv2[] = {0.000000E+00,  2.592800E+01, -7.602961E-01, 4.637791E-02,
                            -2.165394E-03, 6.048144E-05, -7.293422E-07};
constexpr double EInv1[] = {0.0000000E+00,  1.6977288E+01,  -4.3514970E-01,
                            -1.5859697E-01, -9.2502871E-02, -2.6084314E-02,
                            -4.1360199E-03, -3.4034030E-04, -1.1564890E-05};
constexpr double EInv2[] = {0.0000000E+00,  1.7057035E+01,  -2.3301759E-01, 6.5435585E-03,
                            -7.3562749E-05, -1.7896001E-06, 8.4036165E-08,  -1.3735879E-09,
                            1.0629823E-11,  -3.2447087E-14};
constexpr double NInv1[] = {0.0000000E+00, 3.8436847E+01, 1.1010485E+00, 5.2229312E+00,
                            7.2060525E+00, 5.8488586E+00, 2.7754916E+00, 7.7075166E-01,
                            1.1582665E-01, 7.3138868E-03};
constexpr double NInv2[] = {0.00000E+00,  3.86896E+01,  -1.08267E+00, 4.70205E-02,
                            -2.12169E-06, -1.17272E-04, 5.39280E-06,  -7.98156E-08};
constexpr double NInv3[] = {1.972485E+01, 3.300943E+01,  -3.915159E-01,
                            9.855391E-03, -1.274371E-04, 7.767022E-07};
constexpr double RInv1[] = {0.0000000E+00,  1.8891380E+02, -9.3835290E+01, 1.3068619E+02,
                            -2.2703580E+02, 3.5145659E+02, -3.8953900E+02, 2.8239471E+02,
                            -1.2607281E+02, 3.1353611E+01, -3.3187769E+00};
constexpr double RInv2[] = {1.334584505E+01,  1.472644573E+02, -1.844024844E+01, 4.031129726E+00,
                            -6.249428360E-01, 6.468412046E-02, -4.458750426E-03, 1.994710149E-04,
                            -5.313401790E-06, 6.481976217E-08};
constexpr double RInv3[] = {-8.199599416E+01, 1.553962042E+02,  -8.342197663E+00,
                            4.279433549E-01,  -1.191577910E-02, 1.492290091E-04};
constexpr double RInv4[] = {3.406177836E+04, -7.023729171E+03, 5.582903813E+02, -1.952394635E+01,
                            2.560740231E-01};
constexpr double SInv1[] = {0.00000000E+00,  1.84949460E+02, -8.00504062E+01, 1.02237430E+02,
                            -1.52248592E+02, 1.88821343E+02, -1.59085941E+02, 8.23027880E+01,
                            -2.34181944E+01, 2.79786260E+00};
constexpr double SInv2[] = {1.291507177E+01,  1.466298863E+02, -1.534713402E+01, 3.145945973E+00,
                            -4.163257839E-01, 3.187963771E-02, -1.291637500E-03, 2.183475087E-05,
                            -1.447379511E-07, 8.211272125E-09};
constexpr double SInv3[] = {-8.087801117E+01, 1.621573104E+02,  -8.536869453E+00,
                            4.719686976E-01,  -1.441693666E-02, 2.081618890E-04};
constexpr double SInv4[] = {5.333875126E+04, -1.235892298E+04, 1.092657613E+03, -4.265693686E+01,
                            6.247205420E-01};
constexpr double BInv1[] = {9.8423321E+01,  6.9971500E+02,  -8.4765304E+02,
                            1.0052644E+03,  -8.3345952E+02, 4.5508542E+02,
                            -1.5523037E+02, 2.9886750E+01,  -2.4742860E+00};
constexpr double BInv2[] = {2.1315071E+02,  2.8510504E+02,  -5.2742887E+01,
                            9.9160804E+00,  -1.2965303E+00, 1.1195870E-01,
                            -6.0625199E-03, 1.8661696E-04,  -2.4878585E-06};

constexpr Piece JInverse[] = {{-8.095, 0.0, JInv1}, {0.0, 42.919, JInv2}, {42.919, 69.553, JInv3}};
constexpr Piece KInverse[] = {{-5.891, 0.0, KInv1}, {0.0, 20.644, KInv2}, {20.644, 54.886, KInv3}};
constexpr Piece TInverse[] = {{-5.603, 0.0, TInv1}, {0.0, 20.872, TInv2}};
constexpr Piece EInverse[] = {{-8.825, 0.0, EInv1}, {0.0, 76.373, EInv2}};
constexpr Piece NInverse[] = {{-3.990, 0.0, NInv1}, {0.0, 20.613, NInv2}, {20.613, 47.513, NInv3}};
// The 250 … 1200 °C and 1064 … 1664.5 °C pieces overlap; each is taken up to
// where the next begins.
constexpr Piece RInverse[] = {{-0.226, 1.923, RInv1},
                              {1.923, 11.361, RInv2},
                              {11.361, 19.739, RInv3},
                              {19.739, 21.103, RInv4}};
constexpr Piece SInverse[] = {{-0.235, 1.874, SInv1},
                              {1.874, 10.332, SInv2},
                              {10.332, 17.536, SInv3},
                              {17.536, 18.693, SInv4}};
constexpr Piece BInverse[] = {{0.291, 2.431, BInv1}, {2.431, 13.820, BInv2}};

struct TypeFunctions {
    std::span<const Piece> reference;
    std::span<const Piece> inverse;
    CelsiusRange inverseRange;
};

TypeFunctions FunctionsOf(ThermocoupleType type) {
    switch (type) {
        case ThermocoupleType::J:
            return {JReference, JInverse, {-210.0, 1200.0}};
        case ThermocoupleType::K:
            return {KReference, KInverse, {-200.0, 1372.0}};
        case ThermocoupleType::T:
            return {TReference, TInverse, {-200.0, 400.0}};
        case ThermocoupleType::E:
            return {EReference, EInverse, {-200.0, 1000.0}};
        case ThermocoupleType::N:
            return {NReference, NInverse, {-200.0, 1300.0}};
        case ThermocoupleType::R:
            return {RReference, RInverse, {-50.0, 1768.1}};
        case ThermocoupleType::S:
            return {SReference, SInverse, {-50.0, 1768.1}};
        case ThermocoupleType::B:
            break;
    }
    return {BReference, BInverse, {250.0, 1820.0}};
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
    const std::span<const Piece> pieces = FunctionsOf(type).reference;
    return {pieces.front().from, pieces.back().to};
}

CelsiusRange InverseRange(ThermocoupleType type) {
    return FunctionsOf(type).inverseRange;
}

std::optional<double> ReferenceMillivolts(ThermocoupleType type, double celsius) {
    std::optional<double> emf = Evaluate(FunctionsOf(type).reference, celsius);
    if (emf && type == ThermocoupleType::K && celsius > 0) {
        *emf += KA0 * std::exp(KA1 * (celsius - KA2) * (celsius - KA2));
    }
    return emf;
}

std::optional<double> InverseCelsius(ThermocoupleType type, double millivolts) {
    return Evaluate(FunctionsOf(type).inverse, millivolts);
}

std::optional<double> ThermocoupleFahrenheit(ThermocoupleType type, double measuredMillivolts,
                                             double coldJunctionF) {
    if (type == ThermocoupleType::K) {
        return MillivoltsToFahrenheit(measuredMillivolts + FahrenheitToMillivolts(coldJunctionF));
    }
    const std::optional<double> coldJunction =
        ReferenceMillivolts(type, (coldJunctionF - 32.0) / 1.8);
    if (!coldJunction) {
        return std::nullopt;
    }
    const std::optional<double> celsius = InverseCelsius(type, measuredMillivolts + *coldJunction);
    if (!celsius) {
        return std::nullopt;
    }
    return *celsius * 1.8 + 32.0;
}

}  // namespace tarnix
