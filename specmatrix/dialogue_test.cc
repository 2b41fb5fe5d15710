#include "dialogue.h"
#include <gtest/gtest.h>
