#include "imagebox.h"
