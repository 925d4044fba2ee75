// Temperature scale conversion; the whole measurement path works in °F.
#pragma once

namespace tarnix {

double KelvinToFahrenheit(double kelvin);
double CelsiusToFahrenheit(double celsius);
double FahrenheitToCelsius(double fahrenheit);

}  // namespace tarnix
