#include "mutation.h"
