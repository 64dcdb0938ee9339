#include "crossover.h"
