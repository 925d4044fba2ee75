#include "measurement/Temperature.h"

namespace tarnix {

double KelvinToFahrenheit(double kelvin) {
    return kelvin * 1.8 - 459.67;
}

double CelsiusToFahrenheit(double celsius) {
    return celsius * 1.8 + 32.0;
}

double FahrenheitToCelsius(double fahrenheit) {
    return (fahrenheit - 32.0) / 1.8;
}

}  // namespace tarnix
