#include "figure_series.h"
