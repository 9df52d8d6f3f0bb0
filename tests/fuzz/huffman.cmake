# Fuzz targets of the huffman area.
