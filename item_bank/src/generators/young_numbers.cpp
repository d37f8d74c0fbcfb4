#include "young_numbers.h"
