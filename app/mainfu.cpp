#include "mainfu.h"
