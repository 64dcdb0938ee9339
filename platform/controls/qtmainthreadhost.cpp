#include "qtmainthreadhost.h"
