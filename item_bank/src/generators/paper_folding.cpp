#include "paper_folding.h"
