#include "measurement/Temperature.h"

namespace tarnix {

double KelvinToFahrenheit(double kelvin) {
    return kelvin * 1.8 - 459.67;
}

}  // namespace tarnix
