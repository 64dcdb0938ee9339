#include "groupbox.h"
