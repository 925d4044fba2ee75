// Temperature scale conversion; the whole measurement path works in °F.
#pragma once

namespace tarnix {

double KelvinToFahrenheit(double kelvin);

}  // namespace tarnix
