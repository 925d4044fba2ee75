// The unit people read temperatures in: °F as the files, DDE, Modbus and the
// historian always keep them, or °C.
#pragma once

namespace tarnix {

enum class TemperatureUnit { Fahrenheit, Celsius };

}  // namespace tarnix
