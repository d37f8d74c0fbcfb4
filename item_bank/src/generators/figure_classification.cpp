#include "figure_classification.h"
