#include "grid_figures.h"
