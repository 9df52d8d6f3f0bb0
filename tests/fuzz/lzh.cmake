# Fuzz targets of the lzh area.
