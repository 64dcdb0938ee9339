#include "dropdown.h"
