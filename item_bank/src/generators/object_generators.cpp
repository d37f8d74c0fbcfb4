#include "object_generators.h"
