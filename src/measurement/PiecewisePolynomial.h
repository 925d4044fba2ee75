// A function given in pieces, each a polynomial over an interval of its
// variable, as NIST publishes the thermocouple functions.
#pragma once

#include <optional>
#include <span>

namespace tarnix {

// One piece of a function: a polynomial in x = the piece's variable (°C for
// the reference functions, mV for the inverses), coefficients from the
// constant term up, valid from `from` to `to` (both ends included).
struct Piece {
    double from;
    double to;
    std::span<const double> c;
};

inline double Polynomial(std::span<const double> c, double x) {
    double sum = 0;
    for (auto k = c.size(); k-- > 0;) {
        sum = sum * x + c[k];
    }
    return sum;
}

inline std::optional<double> Evaluate(std::span<const Piece> pieces, double x) {
    for (const Piece& piece : pieces) {
        if (x >= piece.from && x <= piece.to) {
            return Polynomial(piece.c, x);
        }
    }
    return std::nullopt;
}

}  // namespace tarnix
