#include "figure_analogies.h"
