// -lh4- and -lh5- members through the shared static-Huffman window loop.
#include <gtest/gtest.h>

#include "lzh_builder.h"
