#include "word_generators.h"
