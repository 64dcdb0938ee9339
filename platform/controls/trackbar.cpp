#include "trackbar.h"
