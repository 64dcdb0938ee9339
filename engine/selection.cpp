#include "environ.h"
