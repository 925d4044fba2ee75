#include "measurement/LM335.h"

namespace tarnix {

double CountsToKelvin(double counts) {
    return counts * 0.00762939453125;
}

}  // namespace tarnix
