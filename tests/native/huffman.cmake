# Tests of the huffman area.
