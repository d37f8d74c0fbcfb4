#include "number_matrix.h"
