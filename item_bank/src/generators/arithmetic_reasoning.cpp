#include "arithmetic_reasoning.h"
