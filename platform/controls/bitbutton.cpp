#include "bitbutton.h"
