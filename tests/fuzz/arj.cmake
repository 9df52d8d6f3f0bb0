# Fuzz targets of the arj area.
