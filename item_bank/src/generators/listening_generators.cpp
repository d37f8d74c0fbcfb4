#include "listening_generators.h"
